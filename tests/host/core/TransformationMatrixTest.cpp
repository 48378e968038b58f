/*
 * Covers how MTransformationMatrix builds a matrix from its parts and recovers them, and how
 * distances and angles convert between units. Expected matrices come from the two small helpers
 * multiplied in the order scale, rotation, translation, which suits row vectors. Recovered parts
 * are checked twice: against expected values, and by composing them again. The unit test changes
 * settings shared by the whole session, so it resets the session at both ends.
 */
#include <gtest/gtest.h>
#include <hostsim/Session.h>
#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MTransformationMatrix.h>

#include <cmath>

namespace {

// Only the diagonal is set; the rest relies on a default-constructed MMatrix being the identity.
MMatrix scaleMatrix(double x, double y, double z) {
    MMatrix m;
    m[0][0] = x, m[1][1] = y, m[2][2] = z;
    return m;
}

MMatrix translation(double x, double y, double z) {
    MMatrix m;
    // Vectors are rows multiplied from the left, so the offset sits in the fourth row, not the
    // fourth column.
    m[3][0] = x, m[3][1] = y, m[3][2] = z;
    return m;
}

TEST(MTransformationMatrixTest, ComposesScaleRotationTranslation) {
    MTransformationMatrix x;
    EXPECT_EQ(x.asMatrix(), MMatrix::identity);
    MEulerRotation e(0.1, 0.2, 0.3);
    const double s[3] = {2, 3, 4};
    // The setters run in the order translation, rotation, scale, yet the result is scale *
    // rotation * translation: the order of the calls does not set the order of composition.
    EXPECT_TRUE(x.setTranslation(MVector(5, 6, 7), MSpace::kTransform));
    x.rotateTo(e);
    EXPECT_TRUE(x.setScale(s, MSpace::kTransform));
    MMatrix expected = scaleMatrix(2, 3, 4) * e.asMatrix() * translation(5, 6, 7);
    EXPECT_TRUE(x.asMatrix().isEquivalent(expected, 1e-14));

    MTransformationMatrix back(expected);
    double bs[3];
    EXPECT_TRUE(back.getScale(bs, MSpace::kTransform));
    EXPECT_NEAR(bs[0], 2, 1e-14);
    EXPECT_NEAR(bs[1], 3, 1e-14);
    EXPECT_NEAR(bs[2], 4, 1e-14);
    EXPECT_EQ(back.getTranslation(MSpace::kTransform), MVector(5, 6, 7));
    EXPECT_TRUE(back.eulerRotation().isEquivalent(e, 1e-13));
    // An invalid space is refused with a status of its own instead of being treated as a default
    // space.
    EXPECT_EQ(back.setTranslation(MVector(), MSpace::kInvalid), MS::kInvalidParameter);
}

TEST(MTransformationMatrixTest, DecomposesMirrorAndShearAndRoundTrips) {
    struct Case {
        MMatrix m;
        double scale[3];
    };
    MMatrix shear;
    shear[1][0] = 0.5;
    shear[2][1] = -0.25;
    // A mirror is always reported on x, whichever axis it came from: scale (1, 1, -2) decomposes
    // to (-1, 1, 2), and the rotation takes up the difference as diag(-1, 1, -1). In the
    // zero-scale rows some axes have no direction to recover, yet the rotation must still be a
    // proper one.
    const Case cases[] = {
        {scaleMatrix(-1, 1, 1), {-1, 1, 1}},
        {scaleMatrix(1, 1, -2), {-1, 1, 2}},
        {shear * MEulerRotation(0.5, -1, 2).asMatrix() * translation(1, 2, 3), {1, 1, 1}},
        {scaleMatrix(0, 2, 3), {0, 2, 3}},
        {scaleMatrix(0, 0, 0) * translation(1, 1, 1), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        MTransformationMatrix t(c.m);
        double s[3];
        t.getScale(s, MSpace::kTransform);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[i], c.scale[i], 1e-14);
        EXPECT_TRUE(t.asMatrix().isEquivalent(c.m, 1e-14));
        MMatrix r = t.asRotateMatrix();
        // A matrix times its transpose is the identity for mirrors as well, so the determinant
        // check is needed to show that no mirror is left in the rotation.
        EXPECT_TRUE((r * r.transpose()).isEquivalent(MMatrix::identity, 1e-14));
        EXPECT_NEAR(r.det3x3(), 1.0, 1e-14);
    }
    double h[3];
    MTransformationMatrix(shear).getShear(h, MSpace::kTransform);
    // The three shears come from the entries below the diagonal, in the order [1][0], [2][0],
    // [2][1]; the middle one was never set and stays 0.
    EXPECT_EQ(h[0], 0.5);
    EXPECT_EQ(h[1], 0.0);
    EXPECT_EQ(h[2], -0.25);
}

TEST(MTransformationMatrixTest, RotateByAppliesAfterCurrentRotation) {
    MTransformationMatrix t;
    t.rotateTo(MQuaternion(M_PI / 2, MVector::zAxis));
    // In kTransform the new turn follows the current one: the x axis first turns to y about z,
    // then y turns to z about x.
    t.rotateBy(MQuaternion(M_PI / 2, MVector::xAxis), MSpace::kTransform);
    EXPECT_TRUE((MVector::xAxis * t.asMatrix()).isEquivalent(MVector::zAxis, 1e-15));
    MTransformationMatrix pre;
    pre.rotateTo(MQuaternion(M_PI / 2, MVector::zAxis));
    // In kObject the new turn comes first: turning about x leaves the x axis where it is, and the
    // older turn about z then takes it to y.
    pre.rotateBy(MQuaternion(M_PI / 2, MVector::xAxis), MSpace::kObject);
    EXPECT_TRUE((MVector::xAxis * pre.asMatrix()).isEquivalent(MVector::yAxis, 1e-15));
    // Setting an Euler rotation also takes over its rotation order, so the angles read back below
    // are in kZXY.
    t.rotateTo(MEulerRotation(0.1, 0.2, 0.3, MEulerRotation::kZXY));
    EXPECT_EQ(t.rotationOrder(), MTransformationMatrix::kZXY);
    EXPECT_TRUE(t.eulerRotation().isEquivalent(MEulerRotation(0.1, 0.2, 0.3, MEulerRotation::kZXY), 1e-14));
}

TEST(UnitsTest, DistanceAndAngle) {
    hostsim::Session::reset();
    EXPECT_EQ(MDistance(1, MDistance::kMeters).asCentimeters(), 100.0);
    EXPECT_DOUBLE_EQ(MDistance(1, MDistance::kInches).as(MDistance::kMillimeters), 25.4);
    EXPECT_EQ(MDistance::internalUnit(), MDistance::kCentimeters);
    EXPECT_EQ(MDistance::uiUnit(), MDistance::kCentimeters);
    EXPECT_EQ(MDistance::internalToUI(250), 250.0);
    EXPECT_TRUE(MDistance::setUIUnit(MDistance::kMeters));
    // UI units affect only the conversion: the internal value stays in centimetres, so 250 is
    // shown as 2.5 metres.
    EXPECT_EQ(MDistance::internalToUI(250), 2.5);
    EXPECT_EQ(MDistance::uiToInternal(2.5), 250.0);
    EXPECT_EQ(MDistance::setUIUnit(MDistance::kInvalid), MS::kInvalidParameter);
    MStatus st;
    // An invalid unit gives 0, which is also a valid distance, so only the status tells the two
    // apart.
    EXPECT_EQ(MDistance(1, MDistance::kInvalid).as(MDistance::kMeters, &st), 0.0);
    EXPECT_EQ(st, MS::kInvalidParameter);

    EXPECT_EQ(MAngle(180, MAngle::kDegrees).asRadians(), M_PI);
    EXPECT_EQ(MAngle(M_PI).asDegrees(), 180.0);
    EXPECT_EQ(MAngle::internalUnit(), MAngle::kRadians);
    EXPECT_EQ(MAngle::uiUnit(), MAngle::kDegrees);
    EXPECT_DOUBLE_EQ(MAngle(1, MAngle::kDegrees).asAngMinutes(), 60.0);
    MAngle::setUIUnit(MAngle::kRadians);
    EXPECT_EQ(MAngle::internalToUI(1.5), 1.5);
    // Puts both UI units back to centimetres and degrees, so the changes above do not leak into
    // later tests.
    hostsim::Session::reset();
    EXPECT_EQ(MDistance::uiUnit(), MDistance::kCentimeters);
    EXPECT_EQ(MAngle::uiUnit(), MAngle::kDegrees);
}

}  // namespace
