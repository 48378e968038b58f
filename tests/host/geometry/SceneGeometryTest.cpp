// Geometry in scene files: meshes, curves and surfaces that shapes hold themselves come back bit for
// bit after a save and an open, deformed shapes are computed again, and malformed geometry values are
// refused with nothing changed.
#include <gtest/gtest.h>
#include <hostsim/Output.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "OffsetDeformer.h"
#include "dg/Graph.h"
#include "dg/Scene.h"
#include "dg/StockShapes.h"
#include "geometry/GeometryObjects.h"
#include "script/Engine.h"

namespace {

using hostsim::geometry::CurveObject;
using hostsim::geometry::MeshObject;
using hostsim::geometry::SurfaceObject;
using hostsim::output::Kind;

// Runs MEL text against a fresh session and looks at the results through the internal graph
// objects, so that stored geometry can be compared bit for bit rather than through the function
// sets.
class SceneGeometryTest : public testing::Test {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        OffsetTestDeformer::registerOnce();
        // The process id keeps test processes that run at the same time from writing to each
        // other's file.
        path_ = "/tmp/kv_scene_geometry_" + std::to_string(getpid()) + ".ma";
    }
    void TearDown() override {
        hostsim::Session::reset();
        std::remove(path_.c_str());
    }
    // The log is cleared before each run, so errors() afterwards holds only what this text
    // reported.
    static bool mel(const std::string& text) {
        hostsim::output::clearLog();
        return hostsim::mel::runText(text).ok;
    }
    static std::vector<std::string> errors() { return hostsim::output::texts(Kind::Error); }
    // Passing false asks for the shape's geometry in its own space. A missing node is recorded as
    // a failure and gives null, so callers check the result of their cast before using it.
    static hostsim::dg::DataImpl* own(const std::string& shape) {
        hostsim::dg::NodeImpl* n = hostsim::dg::findNode(shape);
        EXPECT_NE(n, nullptr) << shape;
        return n ? hostsim::dg::dataOf(hostsim::dg::shapeGeometry(n, false)) : nullptr;
    }
    // Passing true asks for the world-space geometry. A missing node or a value that is not
    // geometry gives an empty list, and the size check in the caller catches that.
    static std::vector<hostsim::geo::Vec3> worldPoints(const std::string& shape) {
        std::vector<hostsim::geo::Vec3> out;
        hostsim::dg::NodeImpl* n = hostsim::dg::findNode(shape);
        if (!n) return out;
        auto* g = dynamic_cast<hostsim::dg::GeometryData*>(
            hostsim::dg::dataOf(hostsim::dg::shapeGeometry(n, true)));
        for (unsigned i = 0; g && i < g->pointCount(); ++i)
            out.push_back(hostsim::geometry::toVec3(g->point(i)));
        return out;
    }
    // The rename comes first because the save writes to the scene's current name. The forced new
    // scene in between ensures that whatever is found after the open came from the file. The
    // function returns void because ASSERT_TRUE needs to return without a value.
    void saveAndOpen() {
        ASSERT_TRUE(
            mel("file -rename \"" + path_ + "\"; file -save; file -new -f; file -open \"" + path_ + "\";"))
            << (errors().empty() ? "" : errors()[0]);
    }
    std::string path_;
};

// Holds copies rather than pointers, since the objects they are taken from belong to a scene that
// is replaced before the comparison.
struct Saved {
    hostsim::geo::MeshData plane, cube;
    std::vector<std::string> cubeSets;
    std::vector<hostsim::geo::Color> cubeColors;
    std::string cubeCurrent;
    hostsim::geo::CurveData curve;
    hostsim::geo::SurfaceData surface;
    std::vector<hostsim::geo::Vec3> deformed;
};

TEST_F(SceneGeometryTest, ShapesHoldingTheirGeometryComeBackBitForBit) {
    // pointPosition makes the cube's mesh get computed before disconnectAttr cuts it off from
    // polyCube1, so the shape is left holding geometry of its own. The plane keeps its input, and
    // its deformer gives the contrasting case of a computed shape.
    ASSERT_TRUE(
        mel("polyPlane -sx 2 -sy 2; polyCube; pointPosition pCube1.vtx[0]; disconnectAttr polyCube1.output "
            "pCubeShape1.inMesh;"
            "curve -d 3 -p 0 0 0 -p 1 1 0 -p 2 0 0 -p 3 1 0.1 -n crv; nurbsPlane -n surf;"
            "deformer -type offsetTestDeformer -n lift pPlane1; setAttr lift.offset 0.3;"));
    // Values that need all 17 digits, a rational curve, a negative zero and colour sets.
    auto* cube = dynamic_cast<MeshObject*>(own("pCubeShape1"));
    ASSERT_NE(cube, nullptr);
    // 1/3 has no finite binary or decimal form, -0.0 tests that the sign is kept, and 1e-300 tests
    // the exponent.
    cube->mesh.setPoint(0, {1.0 / 3.0, -0.0, 1e-300});
    cube->mesh.colorSets().create("paint");
    cube->mesh.colorSets().setColors("paint", {{0.1f, 0.2f, 1.0f / 3.0f, 1.0f}, {0, 0, 0, 0.5f}});
    // This set gets no colours, so an empty set has to survive the file as well. Making paint
    // current afterwards separates the current set from the one created last.
    cube->mesh.colorSets().create("dirt");
    cube->mesh.colorSets().setCurrent("paint");
    auto* curve = dynamic_cast<CurveObject*>(own("crvShape"));
    ASSERT_TRUE(curve && curve->curve);
    hostsim::geo::CurveData cd = curve->curve->data();
    cd.weights = {1.0, 0.7, 2.0 / 3.0, 1.0};
    // 0.1 + 0.2 is 0.30000000000000004 as a double, so a writer that rounded to fewer digits would
    // bring back a different knot.
    cd.knots = {0, 0, 0, 0.1 + 0.2, 1, 1};
    curve->setCurve(hostsim::geo::NurbsCurve(cd));
    auto* surface = dynamic_cast<SurfaceObject*>(own("surfShape"));
    ASSERT_TRUE(surface && surface->surface);
    surface->surface->setCV(1, 2, {0.1, std::sqrt(2.0), -7e-17});

    // The snapshot is taken after the edits above, so it holds the awkward values and not the ones
    // the commands made.
    Saved before;
    before.plane = dynamic_cast<MeshObject*>(own("pPlaneShape1Orig"))->mesh.data();
    before.cube = cube->mesh.data();
    before.cubeSets = cube->mesh.colorSets().names();
    before.cubeColors = cube->mesh.colorSets().colors("paint");
    before.cubeCurrent = cube->mesh.colorSets().current();
    before.curve = curve->curve->data();
    before.surface = surface->surface->data();
    before.deformed = worldPoints("pPlaneShape1");
    // Two subdivisions each way give 3 x 3 = 9 points. The plane lies at y = 0, so the deformer
    // lifts its first point to exactly 0.3.
    ASSERT_EQ(before.deformed.size(), 9u);
    EXPECT_EQ(before.deformed[0].y, 0.3);

    saveAndOpen();
    std::ifstream in(path_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The deformed shape's output is computed, not saved; the original's is the polyPlane's.
    EXPECT_EQ(text.find("pPlaneShape1.outMesh\" -type"), std::string::npos);
    EXPECT_EQ(text.find("pPlaneShape1Orig.outMesh\" -type"), std::string::npos);
    // In the saved value 8 is the cube's point count, and the next three words are point 0 as
    // edited above, with the sign of its zero written out.
    EXPECT_NE(
        text.find("setAttr \"|pCube1|pCubeShape1.outMesh\" -type \"mesh\" 8 0.3333333333333333 -0.0 1e-300 "),
        std::string::npos)
        << text;

    auto* plane = dynamic_cast<MeshObject*>(own("pPlaneShape1Orig"));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->mesh.data().points, before.plane.points);
    EXPECT_EQ(plane->mesh.data().counts, before.plane.counts);
    EXPECT_EQ(plane->mesh.data().connects, before.plane.connects);
    // The shapes are looked up again here, because the earlier pointers refer to objects of the
    // scene that was closed.
    cube = dynamic_cast<MeshObject*>(own("pCubeShape1"));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->mesh.data().points, before.cube.points);
    // -0.0 == 0.0 is true, so the comparison of the points cannot notice a lost sign. Only signbit
    // can.
    EXPECT_TRUE(std::signbit(cube->mesh.data().points[0].y));
    EXPECT_EQ(cube->mesh.data().counts, before.cube.counts);
    EXPECT_EQ(cube->mesh.data().connects, before.cube.connects);
    EXPECT_EQ(cube->mesh.colorSets().names(), before.cubeSets);
    EXPECT_EQ(cube->mesh.colorSets().colors("paint"), before.cubeColors);
    EXPECT_TRUE(cube->mesh.colorSets().colors("dirt").empty());
    EXPECT_EQ(cube->mesh.colorSets().current(), before.cubeCurrent);
    curve = dynamic_cast<CurveObject*>(own("crvShape"));
    ASSERT_TRUE(curve && curve->curve);
    EXPECT_EQ(curve->curve->data().degree, before.curve.degree);
    EXPECT_EQ(curve->curve->data().form, before.curve.form);
    EXPECT_EQ(curve->curve->data().knots, before.curve.knots);
    EXPECT_EQ(curve->curve->data().cvs, before.curve.cvs);
    EXPECT_EQ(curve->curve->data().weights, before.curve.weights);
    surface = dynamic_cast<SurfaceObject*>(own("surfShape"));
    ASSERT_TRUE(surface && surface->surface);
    const auto& sd = surface->surface->data();
    EXPECT_EQ(sd.degreeU, before.surface.degreeU);
    EXPECT_EQ(sd.degreeV, before.surface.degreeV);
    EXPECT_EQ(sd.formU, before.surface.formU);
    EXPECT_EQ(sd.formV, before.surface.formV);
    EXPECT_EQ(sd.knotsU, before.surface.knotsU);
    EXPECT_EQ(sd.knotsV, before.surface.knotsV);
    EXPECT_EQ(sd.numCVsU, before.surface.numCVsU);
    EXPECT_EQ(sd.numCVsV, before.surface.numCVsV);
    EXPECT_EQ(sd.cvs, before.surface.cvs);
    // These points are computed again after the open, so they match only if the plane, the
    // deformer, its connections and the 0.3 offset all came back.
    EXPECT_EQ(worldPoints("pPlaneShape1"), before.deformed);
}

TEST_F(SceneGeometryTest, MalformedGeometryInAFileNamesTheLineAndLeavesAnEmptyScene) {
    struct Case {
        const char* value;
        const char* error;
    };
    // A mesh value starts with the point count and the coordinates, then the polygon count, the
    // vertex count of each polygon and the vertex indices. In the first case one polygon wants 3
    // indices, but only 0 and 1 are left.
    const Case cases[] = {
        {"\"mesh\" 3 0 0 0 1 0 0 0 1 0 1 3 0 1",
         "the polygon vertex counts add up to 3 but only 2 words follow"},
        {"\"mesh\" 4 0 0 0", "the point count is 4 but only 3 words follow"},
        {"\"mesh\" 3 0 0 0 1 0 0 0 1 0 1 3 0 1 7 0", "polygon 0 uses vertex 7, out of range (0 to 2)"},
        {"\"mesh\" 3 0 0 0 1 0 0 0 1 0 1 3 0 1 2 0 5", "1 word more than the value takes"},
    };
    for (const Case& c : cases) {
        {
            // The inner block closes the stream, which flushes the text to disk before the file is
            // opened by the script.
            std::ofstream out(path_);
            out << "createNode transform -n \"m\";\ncreateNode mesh -n \"mShape\" -p \"m\";\n"
                << "setAttr \"mShape.outMesh\" -type " << c.value << ";\n";
        }
        // The node keep is made just before the open, so its absence afterwards shows that the old
        // scene was dropped even though the open failed.
        EXPECT_FALSE(mel("createNode transform -n keep; file -open \"" + path_ + "\";")) << c.value;
        ASSERT_EQ(errors().size(), 1u) << c.value;
        EXPECT_EQ(errors()[0].rfind("file: '" + path_ +
                                        "' line 3: setAttr: bad -type mesh value for "
                                        "'mShape.outMesh': ",
                                    0),
                  0u)
            << errors()[0];
        EXPECT_NE(errors()[0].find(c.error), std::string::npos) << errors()[0];
        EXPECT_EQ(hostsim::dg::findNode("m"), nullptr);
        EXPECT_EQ(hostsim::dg::findNode("keep"), nullptr);
    }
}

TEST_F(SceneGeometryTest, SetAttrOfGeometryChecksTheWholeValueFirst) {
    ASSERT_TRUE(
        mel("polyPlane -sx 1 -sy 1; pointPosition pPlane1.vtx[0]; disconnectAttr polyPlane1.output "
            "pPlaneShape1.inMesh;"
            "curve -d 1 -p 0 0 0 -p 1 0 0 -n crv;"));
    auto* m = dynamic_cast<MeshObject*>(own("pPlaneShape1"));
    ASSERT_NE(m, nullptr);
    // A copy by value, so it stays as the reference whatever later commands do to the shape.
    const hostsim::geo::MeshData plane = m->mesh.data();
    // Two polygons are announced with 3 and 0 vertices, and only the words 1 and 2 follow. The
    // reported error is the empty polygon, so that check comes ahead of the one on the number of
    // indices.
    EXPECT_FALSE(mel("setAttr pPlaneShape1.outMesh -type \"mesh\" 3 0 0 0 1 0 0 0 1 0 2 3 0 1 2;"));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0],
              "setAttr: bad -type mesh value for 'pPlaneShape1.outMesh': polygon 1 has 0 "
              "vertices (at least 3).");
    EXPECT_FALSE(mel("setAttr pPlaneShape1.outMesh -type \"mesh\" 3 0 0 0 1 0 0 0 1 0 1 2 0 1 0;"));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0],
              "setAttr: bad -type mesh value for 'pPlaneShape1.outMesh': polygon 0 has 2 "
              "vertices (at least 3).");
    // The mesh value itself is well formed, which leaves the type of the attribute as the only
    // reason to refuse it.
    EXPECT_FALSE(mel("setAttr crvShape.local -type \"mesh\" 3 0 0 0 1 0 0 0 1 0 1 3 0 1 2 0;"));
    EXPECT_EQ(errors().at(0), "setAttr: the attribute 'crvShape.local' is of type nurbsCurve, not mesh.");
    // Curves and surfaces: counts against what follows, whole numbers, forms, then the geometry itself.
    const std::pair<const char*, const char*> curveCases[] = {
        {"1 1 2.5 0 1 2 0 0 0 1 0 0 0", "the knot count must be a whole number of at least 0"},
        {"1 7 2 0 1 2 0 0 0 1 0 0 0", "the form must be 1 (open), 2 (closed) or 3 (periodic)"},
        {"1 1 2 1 0 2 0 0 0 1 0 0 0", "curve: knot 1 is smaller than knot 0"},
        {"1 1 2 0 1 2 0 0 0 1 0 abc 0", "expected a number for the CV coordinates, got \"abc\""},
        {"1 1 2 0 1 9 0 0 0 1 0 0 0", "the CV count is 9 but only 7 words follow"},
        {"1 1 2 0 1 7.2e90 0 0 0 1 0 0 0", "the CV count is 7.2e+90 but only 7 words follow"},
    };
    for (const auto& [value, reason] : curveCases) {
        EXPECT_FALSE(mel(std::string("setAttr crvShape.local -type \"nurbsCurve\" ") + value + ";"));
        EXPECT_EQ(errors().at(0),
                  std::string("setAttr: bad -type nurbsCurve value for 'crvShape.local': ") + reason + ".");
    }
    // The curve still has its two original CVs after all the refused values, so none of them was
    // applied in part.
    EXPECT_EQ(dynamic_cast<CurveObject*>(own("crvShape"))->curve->numCVs(), 2);
    ASSERT_TRUE(mel("nurbsPlane -n surf;"));
    // The u count of 100000 is held against the 2 words left before the v count matters. The
    // product of the two, 10000000000, would not fit in 32 bits.
    EXPECT_FALSE(mel("setAttr surfShape.local -type \"nurbsSurface\" 1 1 1 1 2 0 1 2 0 1 100000 100000 0;"));
    EXPECT_EQ(errors().at(0),
              "setAttr: bad -type nurbsSurface value for 'surfShape.local': the CV count in u "
              "is 100000 but only 2 words follow.");
    EXPECT_EQ(dynamic_cast<SurfaceObject*>(own("surfShape"))->surface->numCVsU(), 4);
    m = dynamic_cast<MeshObject*>(own("pPlaneShape1"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mesh.data().points, plane.points);
    EXPECT_EQ(m->mesh.data().counts, plane.counts);
    // A good value, as a user types it, replaces the geometry.
    ASSERT_TRUE(mel("setAttr pPlaneShape1.outMesh -type \"mesh\" 3 0 0 0 1 0 0 0 1 0.5 1 3 0 1 2 0;"));
    // The shape is looked up again, so the check reads what it holds now: 3 vertices in place of
    // the plane's 4.
    m = dynamic_cast<MeshObject*>(own("pPlaneShape1"));
    ASSERT_EQ(m->mesh.numVertices(), 3);
    EXPECT_EQ(m->mesh.point(2).z, 0.5);
    // Three knots at degree 1 go with three CVs, at (0, 0, 0), (1, 2, 0) and (2, 0, 0).
    ASSERT_TRUE(mel("setAttr crvShape.local -type \"nurbsCurve\" 1 1 3 0 1 2 3 0 0 0 1 2 0 2 0 0 0;"));
    EXPECT_EQ(dynamic_cast<CurveObject*>(own("crvShape"))->curve->numCVs(), 3);
}

}  // namespace
