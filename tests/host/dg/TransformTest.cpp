#include <maya/MEulerRotation.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnTransform.h>

#include <cmath>

#include "TestNodes.h"

namespace dgtest {
namespace {

class TransformTest : public GraphTest {};

MMatrix matrixOf(const MPlug& p) { return MFnMatrixData(p.asMObject()).matrix(); }

TEST_F(TransformTest, MatricesComposeScaleRotationTranslationUnderTheParent) {
    MObject grp = make("transform", "grp");
    MObject t = make("transform", "t", grp);
    plug("grp.ty").setValue(5.0);
    hostsim::dg::setNumbers(plug("t.translate"), {1, 2, 3});
    hostsim::dg::setNumbers(plug("t.rotate"), {0.3, -0.2, 1.1});
    hostsim::dg::setNumbers(plug("t.scale"), {2, 1, 0.5});
    plug("t.rotateOrder").setValue(4);
    MTransformationMatrix tm;
    double s[3] = {2, 1, 0.5};
    tm.setScale(s, MSpace::kTransform);
    tm.rotateTo(MEulerRotation(0.3, -0.2, 1.1, MEulerRotation::kYXZ));
    tm.setTranslation(MVector(1, 2, 3), MSpace::kTransform);
    EXPECT_EQ(matrixOf(plug("t.matrix")), tm.asMatrix());
    MMatrix world = tm.asMatrix() * matrixOf(plug("grp.worldMatrix[0]"));
    EXPECT_EQ(matrixOf(plug("t.worldMatrix[0]")), world);
    EXPECT_EQ(matrixOf(plug("t.parentMatrix[0]"))[3][1], 5.0);
    EXPECT_TRUE(matrixOf(plug("t.worldInverseMatrix[0]")).isEquivalent(world.inverse(), 1e-12));
    // The parent's move reaches the child.
    plug("grp.ty").setValue(6.0);
    EXPECT_EQ(matrixOf(plug("t.worldMatrix[0]"))[3][1] - world[3][1], 1.0);
    MFnTransform fn(t);
    EXPECT_EQ(fn.getTranslation(MSpace::kWorld).y, matrixOf(plug("t.worldMatrix[0]"))[3][1]);
    ASSERT_TRUE(fn.setTranslation(MVector(0, 0, 0), MSpace::kWorld));
    EXPECT_NEAR(matrixOf(plug("t.worldMatrix[0]"))[3][1], 0.0, 1e-12);
}

TEST_F(TransformTest, LimitsMoveTheTransformOncePerCompute) {
    MObject t = make("limitedTransform", "lt");
    LimitedTransform* node = user<LimitedTransform>(t);
    EXPECT_EQ(t.apiType(), MFn::kPluginTransformNode);
    EXPECT_TRUE(t.hasFn(MFn::kTransform));
    plug("lt.tx").setValue(5.0);
    plug("lt.ty").setValue(2.0);
    EXPECT_EQ(node->limitCalls, 0);  // nothing is computed before a read
    EXPECT_EQ(matrixOf(plug("lt.matrix"))[3][0], 1.0);
    EXPECT_EQ(matrixOf(plug("lt.worldMatrix[0]"))[3][1], 2.0);
    matrixOf(plug("lt.inverseMatrix"));
    EXPECT_EQ(node->limitCalls, 1);
    EXPECT_EQ(plug("lt.tx").asDouble(), 5.0);  // the value stays; the matrix is limited
    ASSERT_TRUE(node->translateTo(MVector(3, 0, 0)));
    EXPECT_EQ(node->limitCalls, 2);
    EXPECT_EQ(plug("lt.tx").asDouble(), 1.0);
    EXPECT_EQ(matrixOf(plug("lt.matrix"))[3][1], 0.0);
    EXPECT_EQ(node->limitCalls, 3);
}

TEST_F(TransformTest, ValidateAndSetValueForSetsNotForConnections) {
    MObject t = make("limitedTransform", "lt");
    make("countingNode", "c");
    LimitedTransform* node = user<LimitedTransform>(t);
    ASSERT_TRUE(plug("lt.offset").setValue(2.0));
    EXPECT_EQ(node->validateCalls, 1);
    EXPECT_EQ(plug("lt.offset").asDouble(), 2.0);
    ASSERT_TRUE(hostsim::scene::connect(plug("c.sum"), plug("lt.offset")));
    plug("c.inA").setValue(3.0);
    EXPECT_EQ(plug("lt.offset").asDouble(), 3.0);
    EXPECT_EQ(node->validateCalls, 1);
}

}  // namespace
}  // namespace dgtest
