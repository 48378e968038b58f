/*
 * Runs creation, deformer, skin weight and colour set commands as user text, then steps through
 * undo and redo and compares the scene with its earlier state. The fixture's helpers look at node
 * names and world of one cube's points, so each test checks the effect of a command rather than
 * its return value alone. A test's commands share one undo history, so their order decides which
 * edit an undo reaches.
 */
#include <hostsim/Script.h>
#include <maya/MFnMesh.h>

#include "GeometryFixture.h"
#include "OffsetDeformer.h"

namespace {

class GeometryUndo : public GeometryTest {
protected:
    void SetUp() override {
        OffsetTestDeformer::registerOnce();
        GeometryTest::SetUp();
    }
    static bool run(const std::string& text) { return hostsim::script::runAsUser(text); }
    static bool exists(const std::string& name) { return !hostsim::scene::findNode(name).isNull(); }
    MPoint point(int v) {
        MPoint p;
        MFnMesh(pathOf("pCube1")).getPoint(v, p);
        return p;
    }
};

TEST_F(GeometryUndo, CreationCommandsUndoAndRedo) {
    for (const char* text : {"polyCube;", "curve -d 1 -p 0 0 0 -p 1 0 0;", "nurbsSphere;"}) {
        // Counts are taken afresh in each turn because the turn ends with redo and leaves its
        // nodes in the scene.
        size_t before = hostsim::scene::nodes().size();
        ASSERT_TRUE(run(text));
        size_t made = hostsim::scene::nodes().size();
        ASSERT_TRUE(run("undo;"));
        EXPECT_EQ(hostsim::scene::nodes().size(), before) << text;
        ASSERT_TRUE(run("redo;"));
        EXPECT_EQ(hostsim::scene::nodes().size(), made) << text;
    }
    EXPECT_TRUE(exists("pCube1"));
    EXPECT_TRUE(exists("polyCube1"));
}

TEST_F(GeometryUndo, DeformerUndoPutsTheOriginalGeometryBack) {
    ASSERT_TRUE(run("polyCube;"));
    ASSERT_TRUE(run("deformer -type offsetTestDeformer -n lift pCube1;"));
    // The deformer lifts the corner by 1 in y: -0.5 becomes 0.5.
    EXPECT_EQ(point(0), MPoint(-0.5, 0.5, 0.5));
    ASSERT_TRUE(run("undo;"));
    EXPECT_FALSE(exists("lift"));
    EXPECT_FALSE(exists("pCubeShape1Orig"));
    EXPECT_EQ(point(0), MPoint(-0.5, -0.5, 0.5));
    ASSERT_TRUE(run("redo;"));
    EXPECT_TRUE(exists("lift"));
    EXPECT_EQ(point(0), MPoint(-0.5, 0.5, 0.5));
    ASSERT_TRUE(run("undo;"));
    // A width of 2 puts the corner at x = -2 / 2 = -1, while y stays at -0.5 because the lift is
    // undone.
    ASSERT_TRUE(run("setAttr polyCube1.width 2;"));
    EXPECT_EQ(point(0), MPoint(-1, -0.5, 0.5));  // the history feeds the shape again
}

TEST_F(GeometryUndo, SkinPercentAndColourSetEditsUndo) {
    ASSERT_TRUE(
        run("polyCube; createNode joint -n a; createNode joint -n b; setAttr b.ty 1; skinCluster -n sc a b "
            "pCube1;"));
    ASSERT_TRUE(run("skinPercent -t a -v 0.5 sc pCube1.vtx[0];"));
    // The query must add no undo step, since the next undo has to reach the weight edit and bring
    // 0.5 back to 1.
    ASSERT_TRUE(hostsim::script::runAsApi("skinPercent -q -v -t a sc pCube1.vtx[0];"));
    EXPECT_EQ(hostsim::script::lastResult(), "0.5");
    ASSERT_TRUE(run("undo;"));
    ASSERT_TRUE(hostsim::script::runAsApi("skinPercent -q -v -t a sc pCube1.vtx[0];"));
    EXPECT_EQ(hostsim::script::lastResult(), "1");

    ASSERT_TRUE(run("polyColorSet -create -colorSet \"paint\" pCube1;"));
    ASSERT_TRUE(run("undo;"));
    ASSERT_TRUE(hostsim::script::runAsApi("size(`polyColorSet -q -allColorSets pCube1`);"));
    EXPECT_EQ(hostsim::script::lastResult(), "0");
}

}  // namespace
