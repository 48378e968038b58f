/*
 * Checks how a transform's channels become matrices and when its limit and validation hooks run.
 * All but the first test use LimitedTransform, whose counters tell a value that was set from one
 * that arrived through a connection: a set passes validateAndSetValue, while a connected value
 * skips it and, on translateX, is limited only in the matrix. Since computing a matrix runs the
 * limits too, the order of reads and counter checks matters. Matrices follow the row-vector
 * convention, so translation sits in row 3 and a child's matrix stands to the left of its
 * parent's.
 */
#include <maya/MEulerRotation.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnTransform.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MTransformationMatrix.h>

#include <cmath>

#include "TestNodes.h"
#include "script/Engine.h"

namespace dgtest {
namespace {

class TransformTest : public GraphTest {};

// Reading the plug makes the graph evaluate it, so tests also call this just to force a compute.
MMatrix matrixOf(const MPlug& p) { return MFnMatrixData(p.asMObject()).matrix(); }

TEST_F(TransformTest, MatricesComposeScaleRotationTranslationUnderTheParent) {
    MObject grp = make("transform", "grp");
    MObject t = make("transform", "t", grp);
    plug("grp.ty").setValue(5.0);
    hostsim::dg::setNumbers(plug("t.translate"), {1, 2, 3});
    hostsim::dg::setNumbers(plug("t.rotate"), {0.3, -0.2, 1.1});
    hostsim::dg::setNumbers(plug("t.scale"), {2, 1, 0.5});
    // Value 4 selects the order YXZ, matching kYXZ in the expected matrix below.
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
    // The inverse gets a tolerance because it may be rounded differently; the matrices above must
    // match exactly.
    EXPECT_TRUE(matrixOf(plug("t.worldInverseMatrix[0]")).isEquivalent(world.inverse(), 1e-12));
    // The parent's move reaches the child.
    plug("grp.ty").setValue(6.0);
    // world is a copy taken before the move, so its y is still 2 + 5 = 7 while the plug now gives
    // 2 + 6 = 8.
    EXPECT_EQ(matrixOf(plug("t.worldMatrix[0]"))[3][1] - world[3][1], 1.0);
    MFnTransform fn(t);
    EXPECT_EQ(fn.getTranslation(MSpace::kWorld).y, matrixOf(plug("t.worldMatrix[0]"))[3][1]);
    // With the parent at y = 6, reaching world y = 0 takes a local y of -6, so this fails if the
    // parent is ignored.
    ASSERT_TRUE(fn.setTranslation(MVector(0, 0, 0), MSpace::kWorld));
    EXPECT_NEAR(matrixOf(plug("t.worldMatrix[0]"))[3][1], 0.0, 1e-12);
}

TEST_F(TransformTest, LimitsMoveTheTransformOncePerCompute) {
    MObject t = make("limitedTransform", "lt");
    make("countingNode", "c");
    LimitedTransform* node = user<LimitedTransform>(t);
    EXPECT_EQ(t.apiType(), MFn::kPluginTransformNode);
    EXPECT_TRUE(t.hasFn(MFn::kTransform));
    // A value arriving through a connection is stored as it comes; only the matrix is limited.
    ASSERT_TRUE(hostsim::scene::connect(plug("c.sum"), plug("lt.tx")));
    plug("c.inA").setValue(5.0);
    EXPECT_EQ(node->limitCalls, 0);  // nothing is computed before a read
    // The sum 5 + 0 reaches the limit as 5 and leaves it as 1. This first read is the one that
    // computes; the two reads after it must reuse that result.
    EXPECT_EQ(matrixOf(plug("lt.matrix"))[3][0], 1.0);
    matrixOf(plug("lt.worldMatrix[0]"));
    matrixOf(plug("lt.inverseMatrix"));
    EXPECT_EQ(node->limitCalls, 1);
    EXPECT_EQ(plug("lt.tx").asDouble(), 5.0);
    EXPECT_EQ(node->validateCalls, 0);
    ASSERT_TRUE(hostsim::scene::disconnect(plug("c.sum"), plug("lt.tx")));
    // The x of 3 is limited to 1 before it is stored, which is the second limit call. Reading the
    // matrix afterwards computes it again and makes the third.
    ASSERT_TRUE(node->translateTo(MVector(3, 2, 0)));
    EXPECT_EQ(node->limitCalls, 2);
    EXPECT_EQ(plug("lt.tx").asDouble(), 1.0);
    EXPECT_EQ(matrixOf(plug("lt.matrix"))[3][1], 2.0);
    EXPECT_EQ(node->limitCalls, 3);
}

// The channels' sets run the limits before they are stored and before the attribute message.
TEST_F(TransformTest, ChannelSetsAreLimitedBeforeTheyAreStored) {
    struct Case {
        const char* plug;
        std::vector<double> value;
        const char* validated;
        MVector translate;
    };
    // Each case starts from (0.5, 2, 3). Only x is capped, so 5 and 4 become 1 while y = 7 and z =
    // 6 pass, and channels that are not set keep their starting values.
    const Case cases[] = {
        {"lt.tx", {5}, "lt.translateX", MVector(1, 2, 3)},
        {"lt.ty", {7}, "lt.translateY", MVector(0.5, 7, 3)},
        {"lt.translate", {4, -1, 6}, "lt.translate", MVector(1, -1, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plug);
        // A fresh session per case frees the name "lt" and drops the previous node.
        hostsim::Session::reset();
        MObject t = make("limitedTransform", "lt");
        LimitedTransform* node = user<LimitedTransform>(t);
        ASSERT_TRUE(hostsim::dg::setNumbers(plug("lt.translate"), {0.5, 2, 3}));
        // Setting the starting values already went through the hooks, so the counters are cleared
        // to count the tested set alone.
        node->validateCalls = node->limitCalls = 0;
        double atMessage = 0;
        // The lambda captures nothing, as a plain function pointer requires, and writes through
        // the client data pointer. It is removed after the set because that pointer refers to a
        // local of this loop pass.
        MCallbackId id = MNodeMessage::addAttributeChangedCallback(
            t,
            [](MNodeMessage::AttributeMessage, MPlug& p, MPlug&, void* seen) {
                *static_cast<double*>(seen) = MPlug(p.node(), MPxTransform::translateX).asDouble();
            },
            &atMessage);
        ASSERT_TRUE(hostsim::dg::setNumbers(plug(c.plug), c.value));
        MMessage::removeCallback(id);
        // Setting the whole translate counts as one call, made with the compound's plug and not
        // once per child.
        EXPECT_EQ(node->validateCalls, 1);
        EXPECT_EQ(node->validatedPlug, c.validated);
        // Checked before the matrix is read below, since that read runs the limits again.
        EXPECT_EQ(node->limitCalls, 1);
        EXPECT_EQ(atMessage, c.translate.x);
        EXPECT_EQ(MVector(plug("lt.tx").asDouble(), plug("lt.ty").asDouble(), plug("lt.tz").asDouble()),
                  c.translate);
        EXPECT_EQ(matrixOf(plug("lt.matrix"))[3][2], c.translate.z);
    }
}

TEST_F(TransformTest, RotateScaleAndRotateOrderSetsGoThroughValidateAndSetValue) {
    MObject t = make("limitedTransform", "lt");
    LimitedTransform* node = user<LimitedTransform>(t);
    // Order matters: rx and sz are first set to 2, then the compounds overwrite them, so the final
    // values 0.25 and 2 come from the sets of rotate and scale.
    const char* const plugs[] = {"lt.rx", "lt.rotate", "lt.sz", "lt.scale", "lt.rotateOrder"};
    for (const char* p : plugs) {
        SCOPED_TRACE(p);
        int before = node->validateCalls;
        ASSERT_TRUE(plug(p).isCompound() ? hostsim::dg::setNumbers(plug(p), {0.25, 0.5, 2})
                                         : plug(p).setValue(2));
        EXPECT_EQ(node->validateCalls, before + 1);
    }
    EXPECT_EQ(plug("lt.rx").asDouble(), 0.25);
    EXPECT_EQ(plug("lt.sz").asDouble(), 2.0);
    EXPECT_EQ(plug("lt.rotateOrder").asInt(), 2);
    MTransformationMatrix tm;
    double s[3] = {0.25, 0.5, 2};
    tm.setScale(s, MSpace::kTransform);
    // rotateOrder 2 is ZXY, so the expected rotation uses kZXY with the same three angles.
    tm.rotateTo(MEulerRotation(0.25, 0.5, 2, MEulerRotation::kZXY));
    EXPECT_TRUE(matrixOf(plug("lt.matrix")).isEquivalent(tm.asMatrix(), 1e-12));
}

// Undo sets the previous value back through the same path, so a value that came through a connection
// is limited when it is restored.
TEST_F(TransformTest, UndoRestoresTheChannelsThroughValidateAndSetValue) {
    MObject t = make("limitedTransform", "lt");
    make("countingNode", "c");
    LimitedTransform* node = user<LimitedTransform>(t);
    ASSERT_TRUE(hostsim::scene::connect(plug("c.sum"), plug("lt.tx")));
    plug("c.inA").setValue(5.0);
    // This read pulls 5 through the connection; the plug must still hold it after the disconnect,
    // giving undo a previous value above the limit.
    EXPECT_EQ(plug("lt.tx").asDouble(), 5.0);
    ASSERT_TRUE(hostsim::scene::disconnect(plug("c.sum"), plug("lt.tx")));
    EXPECT_EQ(plug("lt.tx").asDouble(), 5.0);
    hostsim::mel::RunOptions user;
    user.undo = true;
    ASSERT_TRUE(hostsim::mel::runText("setAttr lt.tx 0.5", user).ok);
    EXPECT_EQ(plug("lt.tx").asDouble(), 0.5);
    // The setAttr was validated as well, so the count restarts here to show undo alone.
    node->validateCalls = 0;
    ASSERT_TRUE(hostsim::mel::runText("undo", user).ok);
    EXPECT_EQ(node->validateCalls, 1);
    EXPECT_EQ(node->validatedPlug, "lt.translateX");
    // Undo hands back 5 and the limit stores 1. Redo then sets 0.5, which lies under the limit and
    // returns unchanged.
    EXPECT_EQ(plug("lt.tx").asDouble(), 1.0);
    ASSERT_TRUE(hostsim::mel::runText("redo", user).ok);
    EXPECT_EQ(node->validateCalls, 2);
    EXPECT_EQ(plug("lt.tx").asDouble(), 0.5);
}

TEST_F(TransformTest, ValidateAndSetValueForSetsNotForConnections) {
    MObject t = make("limitedTransform", "lt");
    make("countingNode", "c");
    LimitedTransform* node = user<LimitedTransform>(t);
    ASSERT_TRUE(plug("lt.offset").setValue(2.0));
    EXPECT_EQ(node->validateCalls, 1);
    EXPECT_EQ(plug("lt.offset").asDouble(), 2.0);
    ASSERT_TRUE(hostsim::scene::connect(plug("c.sum"), plug("lt.offset")));
    // The new value 3 + 0 arrives through the connection, so the count stays at the one call made
    // by the direct set.
    plug("c.inA").setValue(3.0);
    EXPECT_EQ(plug("lt.offset").asDouble(), 3.0);
    EXPECT_EQ(node->validateCalls, 1);
}

}  // namespace
}  // namespace dgtest
