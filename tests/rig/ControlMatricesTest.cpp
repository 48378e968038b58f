// The constrained matrices of controls computed from their plugs, for the box-control fix.
#include <maya/MEulerRotation.h>
#include <maya/MFnPlugin.h>
#include <maya/MPxNode.h>
#include <maya/MTransformationMatrix.h>

#include <cmath>

#include "RigTestSupport.h"

namespace {

using namespace rigtest;

// A node type outside the DAG, with no transform or parent, for the case in which no matrix can be
// worked out.
class PlainNode : public MPxNode {
public:
    static void* creator() { return new PlainNode(); }
    static MStatus initialize() { return MStatus::kSuccess; }
};

// Maya matrices act on row vectors, so the translation sits in the fourth row.
MVector translationOf(const MMatrix& m) { return MVector(m[3][0], m[3][1], m[3][2]); }

class ControlMatricesTest : public InProcessTransform {};

TEST_F(ControlMatricesTest, TheTranslationIsProjectedEvenWithConstrainOff) {
    make("c");
    mel("setAttr c.translate 3 4 0");
    // Precondition: constrain is off by default, so the projection seen below cannot come from
    // that attribute.
    ASSERT_EQ(mel("getAttr c.constrain").toInt(), 0);
    const MMatrix local = getControlLocalMatrix(nodeNamed("c"), MMatrix());
    // (3, 4, 0) has length 5, so its projection onto the unit sphere is (0.6, 0.8, 0).
    EXPECT_TRUE(translationOf(local).isEquivalent(MVector(0.6, 0.8, 0), 1e-12));
    // The node's own matrix is not constrained.
    EXPECT_TRUE(mel("getAttr c.matrix").toFloatArray()[12] == 3.0);
}

TEST_F(ControlMatricesTest, RotateValuesAreCombinedInXyzOrderWhateverTheControlsOrder) {
    make("c");
    // Order 2 is not xyz, which is 0, so a result that followed the control's own order would
    // differ from the expected one. The unequal angles and scales keep a swapped axis from going
    // unnoticed.
    mel("setAttr c.rotateOrder 2; setAttr c.rotate 30 45 60; setAttr c.scale 1 2 3");
    const MMatrix local = getControlLocalMatrix(nodeNamed("c"), MMatrix());
    MTransformationMatrix expected;
    // The 30, 45 and 60 degrees set above, in the radians that MEulerRotation takes.
    expected.rotateTo(MEulerRotation(M_PI / 6, M_PI / 4, M_PI / 3, MEulerRotation::kXYZ));
    const double s[3] = {1, 2, 3};
    expected.setScale(s, MSpace::kTransform);
    // The control has no translation and so no direction to project along; the expected position
    // in that case is (0, 0, 1).
    expected.setTranslation(MVector(0, 0, 1), MSpace::kTransform);
    EXPECT_TRUE(local.isEquivalent(expected.asMatrix(), 1e-9));
}

TEST_F(ControlMatricesTest, WithTheNormalConstraintTheRotateValuesAreNotUsed) {
    make("c");
    mel("setAttr c.translate 5 0 0; setAttr c.doNormalConstraint 1");
    mel("setAttr c.rotate 10 20 30");
    const MMatrix turned = getControlLocalMatrix(nodeNamed("c"), MMatrix());
    // Two unrelated rotations must give the same matrix, which shows that the orientation comes
    // from the position alone while the normal constraint is on.
    mel("setAttr c.rotate -70 5 0");
    EXPECT_TRUE(getControlLocalMatrix(nodeNamed("c"), MMatrix()).isEquivalent(turned, 1e-12));
    // +Z of the control lies along the radial direction at (1, 0, 0).
    EXPECT_TRUE((MVector(0, 0, 1) * turned).isEquivalent(MVector(1, 0, 0), 1e-9));
}

TEST_F(ControlMatricesTest, AChainOfControlsUnderAPlainTransformComposesLocalMatricesUpToIt) {
    mel("createNode transform -n grp; setAttr grp.translate 10 0 0");
    make("a", "grp");
    make("b", "a");
    mel("setAttr a.translate 2 0 0; setAttr b.translate 0 5 0");

    // With identity parent-inverse-world matrices the offset is the parent's world position, so each
    // control lies on the unit sphere about the world origin.
    const MMatrix worldA = getControlWorldMatrix(nodeNamed("a"));
    EXPECT_TRUE(translationOf(worldA).isEquivalent(MVector(1, 0, 0), 1e-12));
    // b starts from the constrained position of a and not its raw one: (1, 0, 0) plus (0, 5, 0) is
    // (1, 5, 0), with length sqrt(26).
    const MMatrix worldB = getControlWorldMatrix(nodeNamed("b"));
    EXPECT_TRUE(translationOf(worldB).isEquivalent(MVector(1, 5, 0) / std::sqrt(26.0), 1e-12));

    const MMatrix plain = translation(10, 0, 0);
    const MMatrix localA = getControlLocalMatrix(nodeNamed("a"), plain);
    // The second argument is the parent's world matrix, built child first: localA * plain is the
    // world matrix of a.
    const MMatrix localB = getControlLocalMatrix(nodeNamed("b"), localA * plain);
    // The chain multiplied by hand from the innermost control outwards must equal what
    // getControlWorldMatrix found by itself.
    EXPECT_TRUE(worldB.isEquivalent(localB * localA * plain, 1e-12));
}

TEST_F(ControlMatricesTest, TheParentInverseWorldMatrixSetsTheOffset) {
    mel("createNode transform -n grp; setAttr grp.translate 10 0 0");
    make("c", "grp");
    mel("setAttr c.translate 2 0 0");
    // This is the inverse of grp's matrix, so the two cancel and the offset is zero.
    MPlug(nodeNamed("c"), kvTransform::parentInvWorldMatrix).setValue(matrixData(translation(-10, 0, 0)));
    // No offset: the local translation itself is projected.
    const MMatrix local = getControlLocalMatrix(nodeNamed("c"), translation(10, 0, 0));
    // Translation 2 projects to 1. With the offset left in, the control would be at 1 in world
    // space, which is -9 inside grp, so this check tells the two cases apart.
    EXPECT_TRUE(translationOf(local).isEquivalent(MVector(1, 0, 0), 1e-12));
}

TEST_F(ControlMatricesTest, NullAndNonDagNodesGiveTheIdentity) {
    MObject owner = MFnPlugin::findPlugin("lender");
    MFnPlugin plugin(owner);
    ASSERT_TRUE(plugin.registerNode("rigPlainNode", MTypeId(0x7E0101, 1), &PlainNode::creator,
                                    &PlainNode::initialize, MPxNode::kDependNode));
    mel("createNode rigPlainNode -n plain");
    EXPECT_EQ(getControlWorldMatrix(nodeNamed("plain")), MMatrix());
    EXPECT_EQ(getControlWorldMatrix(MObject()), MMatrix());
    // The result is the identity even though a parent matrix was passed: (1, 2, 3) must not show
    // up in the answer for a null node.
    EXPECT_EQ(getControlLocalMatrix(MObject(), translation(1, 2, 3)), MMatrix());
}

TEST_F(ControlMatricesTest, ATopLevelControlHasTheIdentityAsItsParentsWorldMatrix) {
    make("c");
    mel("setAttr c.translate 0 0 -4");
    // Without a parent there is no offset, so (0, 0, -4) projects straight to (0, 0, -1).
    EXPECT_TRUE(translationOf(getControlWorldMatrix(nodeNamed("c"))).isEquivalent(MVector(0, 0, -1), 1e-12));
    mel("createNode transform -n t; setAttr t.translate 1 2 3");
    // A plain transform is not a control, so its translation comes back unprojected.
    EXPECT_TRUE(getControlWorldMatrix(nodeNamed("t")).isEquivalent(translation(1, 2, 3), 1e-12));
}

}  // namespace
