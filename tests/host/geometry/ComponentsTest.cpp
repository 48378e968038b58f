/*
 * Checks how component texts, such as a vertex range or a surface CV, become component objects,
 * and what happens when they are out of range. The tests build shapes through script commands, put
 * texts into selection lists and read the results back through function sets and iterators. The
 * failure tests also compare the exact error texts and make sure that no list item or scene node
 * is left behind.
 */
#include <hostsim/Output.h>
#include <hostsim/Script.h>
#include <maya/MFnDoubleIndexedComponent.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MItGeometry.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include "GeometryFixture.h"

namespace {

using Components = GeometryTest;

// Vertices 0 to 5 and 7 end up in one item of seven elements, while the face and the edge keep
// items of their own, which makes three. Reading the item back as strings gives two texts, because
// 7 does not join the range 0:5.
TEST_F(Components, TextsInSelectionListsNameTheirShape) {
    ASSERT_TRUE(hostsim::script::runAsApi("polyCube; nurbsPlane -u 2 -v 3 -d 1;"));
    MSelectionList list;
    ASSERT_TRUE(list.add("pCube1.vtx[0:5]"));
    ASSERT_TRUE(list.add("pCube1.vtx[7]"));
    ASSERT_TRUE(list.add("pCube1.f[2]"));
    ASSERT_TRUE(list.add("pCube1.e[11]"));
    EXPECT_EQ(list.length(), 3u);  // the vertices merge into one item
    MDagPath path;
    MObject comp;
    ASSERT_TRUE(list.getDagPath(0, path, comp));
    EXPECT_EQ(path.partialPathName(), "pCubeShape1");
    MFnSingleIndexedComponent fn(comp);
    EXPECT_EQ(fn.elementCount(), 7);
    EXPECT_EQ(fn.componentType(), MFn::kMeshVertComponent);
    MStringArray texts;
    list.getSelectionStrings(0, texts);
    ASSERT_EQ(texts.length(), 2u);
    EXPECT_EQ(texts[0], "pCube1.vtx[0:5]");

    // Surface CVs by (u, v) or by their flat index u x numCVsInV + v (3 x 4 CVs here).
    MSelectionList cvs;
    ASSERT_TRUE(cvs.add("nurbsPlane1.cv[1][2]"));
    ASSERT_TRUE(cvs.getDagPath(0, path, comp));
    MFnSingleIndexedComponent flat(comp);
    // The same component object can be read flat or as a pair: CV (1, 2) is element 1 x 4 + 2 = 6,
    // and the iterator reports that index too.
    EXPECT_EQ(flat.element(0), 1 * 4 + 2);
    MFnDoubleIndexedComponent pair(comp);
    int u = -1, v = -1;
    ASSERT_TRUE(pair.getElement(0, u, v));
    EXPECT_EQ(u, 1);
    EXPECT_EQ(v, 2);
    MItGeometry it(path, comp);
    ASSERT_EQ(it.count(), 1);
    EXPECT_EQ(it.index(), 6);
    MSelectionList flatList;
    ASSERT_TRUE(flatList.add("nurbsPlane1.cv[0:11]"));
    MItGeometry all(pathOf("nurbsPlane1"));
    // A degree 1 surface has one more CV than patches in each direction, so 2 x 3 patches give 3 x
    // 4 = 12 CVs, and 0:11 above covers them exactly.
    EXPECT_EQ(all.count(), 12);
}

// The cube has 8 vertices, 12 edges and 6 faces, so most of these texts go one past the last
// index. A range that is only partly valid, such as vtx[3:8], is refused as a whole and not cut
// down to 3:7.
TEST_F(Components, OutOfRangeTextsFailAndAddNothing) {
    ASSERT_TRUE(
        hostsim::script::runAsApi("polyCube; nurbsPlane -u 2 -v 3 -d 1; curve -d 1 -p 0 0 0 -p 1 0 0;"));
    MSelectionList list;
    for (const char* text : {"pCube1.vtx[8]", "pCube1.vtx[3:8]", "pCube1.e[12]", "pCube1.f[6]",
                             "pCube1.cv[0]", "nurbsPlane1.cv[3][0]", "nurbsPlane1.cv[0][4]",
                             "nurbsPlane1.cv[12]", "curve1.cv[2]", "pCube1.vtx[-1]", "pCube1.vtx[a]"})
        EXPECT_FALSE(list.add(text)) << text;
    EXPECT_EQ(list.length(), 0u);
    // Through MEL the error names the text.
    hostsim::output::clearLog();
    EXPECT_FALSE(hostsim::script::runAsApi("pointPosition nurbsPlane1.cv[3][0];"));
    auto errors = hostsim::output::texts(hostsim::output::Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "pointPosition: The component 'cv[3][0]' of 'nurbsPlaneShape1' does not exist (3 x 4 CVs).");
}

TEST_F(Components, DegenerateNurbsThroughMelAreErrorsThatMakeNothing) {
    // Counted before any command runs, so a transform or history node left by a failed creation
    // would show in the comparison at the end.
    size_t nodes = hostsim::scene::nodes().size();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"curve -d 3 -p 0 0 0 -p 1 0 0 -p 2 0 0;", "curve: 3 CVs are fewer than degree + 1 (4)"},
        {"curve -d 1 -p 0 0 0 -p 1 0 0 -k 1 -k 0;", "curve: knot 1 is smaller than knot 0"},
        {"curve -d 1 -p 0 0 0 -p 1 0 0 -k 0;", "curve: 1 knots given, 2 expected (numCVs + degree - 1)"},
        {"nurbsPlane -u 0;", "nurbsPlane: -patchesU must be at least 1."},
    };
    for (const auto& [text, message] : cases) {
        // The log is emptied for each command, so exactly one error can be expected and matched
        // with its own case.
        hostsim::output::clearLog();
        EXPECT_FALSE(hostsim::script::runAsApi(text)) << text;
        auto errors = hostsim::output::texts(hostsim::output::Kind::Error);
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(errors[0], message);
    }
    EXPECT_EQ(hostsim::scene::nodes().size(), nodes);
}

TEST_F(Components, SingleIndexedSetsRefuseBadInput) {
    MFnSingleIndexedComponent fn;
    MStatus st;
    // kMesh is the type of a shape and not of a component, so no component object is made for it.
    EXPECT_TRUE(fn.create(MFn::kMesh, &st).isNull());
    EXPECT_EQ(st, MS::kInvalidParameter);
    MObject c = fn.create(MFn::kMeshVertComponent);
    EXPECT_EQ(fn.addElement(-1), MS::kInvalidParameter);
    fn.addElement(3);
    fn.addElement(3);
    // Adding 3 twice keeps one element, since the component is a set. Index 1 is therefore already
    // past its end.
    EXPECT_EQ(fn.elementCount(), 1);
    fn.element(1, &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    MFnDoubleIndexedComponent pairs;
    pairs.create(MFn::kSurfaceCVComponent);
    EXPECT_EQ(pairs.addElement(1, 1), MS::kInvalidParameter);  // the grid is not known yet
    // Completing a 2 x 3 grid makes the component hold its 6 pairs without adding them one by one.
    pairs.setCompleteData(2, 3);
    EXPECT_EQ(pairs.elementCount(), 6);
}

}  // namespace
