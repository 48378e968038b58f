/*
 * Checks that the deformer command places a deformer between a shape and a hidden copy of its
 * original, and that edits on either side reach the deformed points. The tests use a deformer that
 * raises points along y by its offset, and read the results through mesh function sets, an
 * iterator and scene lookups. Expected positions add up the offsets and, in world space, the
 * transform.
 */
#include <hostsim/Output.h>
#include <hostsim/Script.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnMesh.h>
#include <maya/MItGeometry.h>

#include "GeometryFixture.h"
#include "OffsetDeformer.h"

namespace {

class DeformedMesh : public GeometryTest {
protected:
    void SetUp() override {
        // The deformer commands in these tests find the type by name, so it has to be registered
        // before they run.
        OffsetTestDeformer::registerOnce();
        GeometryTest::SetUp();
    }
};

TEST_F(DeformedMesh, DeformerCommandWiresAnIntermediateOriginal) {
    ASSERT_TRUE(hostsim::script::runAsApi("polyCube; deformer -type offsetTestDeformer -n lift pCube1;"));
    EXPECT_EQ(hostsim::script::lastResult(), "lift");
    MObject orig = hostsim::scene::findNode("pCubeShape1Orig");
    ASSERT_FALSE(orig.isNull());
    EXPECT_TRUE(MFnDagNode(orig).isIntermediateObject());
    EXPECT_EQ(hostsim::scene::nameOf(MFnDagNode(orig).parent(0)), "|pCube1");

    MFnMesh fn(pathOf("pCube1"));
    EXPECT_EQ(fn.name(), "pCubeShape1");  // the visible shape, not the intermediate one
    MPointArray pts;
    ASSERT_TRUE(fn.getPoints(pts));
    ASSERT_EQ(pts.length(), 8u);
    EXPECT_EQ(pts[0], MPoint(-0.5, 0.5, 0.5));  // (-0.5, -0.5, 0.5) lifted by 1
    MFnMesh origFn(orig);
    origFn.getPoints(pts);
    EXPECT_EQ(pts[0], MPoint(-0.5, -0.5, 0.5));

    // A change upstream reaches the deformed points; world space adds the transform.
    plug("lift.offset").setValue(2.0);
    plug("pCube1.translateX").setValue(10.0);
    MPoint p;
    ASSERT_TRUE(fn.getPoint(0, p, MSpace::kWorld));
    // The original point is (-0.5, -0.5, 0.5): y becomes -0.5 + 2 = 1.5 and x becomes -0.5 + 10 =
    // 9.5. The iterator below works in object space and so still reports x as -0.5.
    EXPECT_EQ(p, MPoint(9.5, 1.5, 0.5));
    MItGeometry it(pathOf("pCube1"));
    EXPECT_EQ(it.position(), MPoint(-0.5, 1.5, 0.5));
    // Editing the history node rebuilds the mesh under the deformer.
    plug("polyCube1.width").setValue(4.0);
    fn.getPoint(0, p);
    // A width of 4 puts the corner at x = -2, while the offset of 2 still applies on top of the
    // rebuilt mesh.
    EXPECT_EQ(p, MPoint(-2, 1.5, 0.5));
}

TEST_F(DeformedMesh, SecondDeformerChainsOnTheFirst) {
    ASSERT_TRUE(
        hostsim::script::runAsApi("polyPlane -sx 1 -sy 1; deformer -type offsetTestDeformer pPlane1; "
                                  "deformer -type offsetTestDeformer pPlane1;"));
    MPoint p;
    MFnMesh(pathOf("pPlane1")).getPoint(0, p);
    // The plane lies at y = 0 and each deformer adds its default of 1, so 2 proves that the second
    // works on the result of the first and does not replace it.
    EXPECT_EQ(p, MPoint(-0.5, 2, 0.5));
    EXPECT_TRUE(hostsim::scene::findNode("pPlaneShape1Orig1").isNull());  // one original only
}

TEST_F(DeformedMesh, DeformerCommandErrorsChangeNothing) {
    ASSERT_TRUE(hostsim::script::runAsApi("polyCube;"));
    // Taken after the cube exists, so the final comparison covers only what the three refused
    // commands might leave behind.
    size_t before = hostsim::scene::nodes().size();
    hostsim::output::clearLog();
    EXPECT_FALSE(hostsim::script::runAsApi("deformer -type transform pCube1;"));
    EXPECT_FALSE(hostsim::script::runAsApi("deformer -type offsetTestDeformer nothing;"));
    EXPECT_FALSE(hostsim::script::runAsApi("deformer -type noSuchType pCube1;"));
    auto errors = hostsim::output::texts(hostsim::output::Kind::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "deformer: 'transform' is not a deformer type.");
    EXPECT_EQ(errors[1], "deformer: No object matches name: nothing");
    EXPECT_EQ(errors[2], "deformer: Unknown deformer type: noSuchType");
    EXPECT_EQ(hostsim::scene::nodes().size(), before);
}

}  // namespace
