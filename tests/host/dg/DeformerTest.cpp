#include <maya/MFnDagNode.h>
#include <maya/MItGeometry.h>

#include "TestNodes.h"

namespace dgtest {
namespace {

class DeformerTest : public GraphTest {
protected:
    // orig (intermediate) -> deformer -> shape, under one transform.
    void SetUp() override {
        GraphTest::SetUp();
        xf = make("transform", "obj");
        orig = make("mesh", "objShapeOrig", xf);
        shape = make("mesh", "objShape", xf);
        MFnDagNode(orig).setIntermediateObject(true);
        ASSERT_TRUE(plug("objShapeOrig.outMesh").setValue(makePoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})));
        def = make("offsetDeformer", "def");
        ASSERT_TRUE(
            hostsim::scene::connect(plug("objShapeOrig.worldMesh[0]"), plug("def.input[0].inputGeometry")));
        ASSERT_TRUE(hostsim::scene::connect(plug("def.outputGeometry[0]"), plug("objShape.inMesh")));
    }
    MObject xf, orig, shape, def;
};

TEST_F(DeformerTest, TheBaseCopiesTheInputAndCallsDeform) {
    plug("def.weightList[0].weights[1]").setValue(0.5);
    plug("def.envelope").setValue(0.0);
    auto pts = pointsOf(plug("objShape.outMesh").asMObject());
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0], MPoint(0, 1, 0));  // an absent weight reads 1
    EXPECT_EQ(pts[1], MPoint(1, 0.5, 0));
    EXPECT_EQ(pts[2], MPoint(1, 2, 0));
    OffsetDeformer* d = user<OffsetDeformer>(def);
    EXPECT_EQ(d->calls, std::vector<unsigned>{0});
    EXPECT_EQ(d->envelopes, std::vector<float>{0.0f});  // called whatever the envelope
    // The input geometry itself is untouched.
    EXPECT_EQ(pointsOf(plug("objShapeOrig.outMesh").asMObject())[0], MPoint(0, 0, 0));
    // Clean: reading again does not deform again; a weight change does.
    plug("objShape.outMesh").asMObject();
    EXPECT_EQ(d->calls.size(), 1u);
    plug("def.weightList[0].weights[0]").setValue(0.0);
    EXPECT_EQ(pointsOf(plug("objShape.outMesh").asMObject())[0], MPoint(0, 0, 0));
    EXPECT_EQ(d->calls.size(), 2u);
}

TEST_F(DeformerTest, DeformRunsForEveryMultiIndex) {
    MObject other = make("mesh", "otherShape");
    plug("otherShape.outMesh").setValue(makePoints({{5, 5, 5}}));
    ASSERT_TRUE(hostsim::scene::connect(plug("otherShape.outMesh"), plug("def.input[3].inputGeometry")));
    // Reading the whole output array computes every element at once.
    EXPECT_EQ(plug("def.outputGeometry").evaluateNumElements(), 2u);
    OffsetDeformer* d = user<OffsetDeformer>(def);
    EXPECT_EQ(d->calls, (std::vector<unsigned>{0, 3}));
    EXPECT_EQ(pointsOf(plug("def.outputGeometry[3]").asMObject())[0], MPoint(5, 6, 5));
    EXPECT_EQ(d->calls.size(), 2u);
    (void)other;
}

TEST_F(DeformerTest, WorldSpaceOutputsFollowTheTransform) {
    plug("obj.tx").setValue(10.0);
    auto world = pointsOf(plug("objShape.worldMesh[0]").asMObject());
    ASSERT_EQ(world.size(), 3u);
    // The original's world-space points (moved by 10) feed the deformer, which adds 1 in y.
    EXPECT_EQ(world[1], MPoint(21, 1, 0));
    MDagPath p;
    MDagPath::getAPathTo(xf, p);
    MStatus st;
    MItGeometry it(p, &st);
    ASSERT_TRUE(st);  // on the transform: its first non-intermediate shape
    EXPECT_EQ(it.count(), 3);
    it.next();
    EXPECT_EQ(it.position(MSpace::kObject), MPoint(11, 1, 0));
    EXPECT_EQ(it.position(MSpace::kWorld), MPoint(21, 1, 0));
    EXPECT_TRUE(it.currentItem().hasFn(MFn::kMeshVertComponent));
}

}  // namespace
}  // namespace dgtest
