/*
 * Ties the host's three forms of rotation, quaternion, Euler angles and matrix, to one convention:
 * rows are multiplied from the left and the first factor acts first. Most checks turn a result
 * into a matrix and compare it there, since different angles can describe the same rotation. Euler
 * results are measured against products of single-axis quaternion rotations, so those tests rely
 * on the quaternion ones. The special cases, opposite vectors, zero vectors and gimbal lock, are
 * fixed to one definite answer.
 */
#include <gtest/gtest.h>
#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <cmath>

namespace {

// The sine and cosine of 45 degrees; a quaternion stores half the angle, so this is a turn by 90
// degrees.
const double kHalf = std::sqrt(0.5);

TEST(MQuaternionTest, BetweenTwoVectors) {
    struct Case {
        MVector a, b;
        MQuaternion expected;
    };
    // Lengths must not matter, hence the unnormalized pairs. Opposite vectors leave the axis open,
    // and the expected values settle it: z turns to -z about y, x to -x about z. A zero vector
    // gives no rotation.
    const Case cases[] = {
        {MVector::xAxis, MVector::yAxis, MQuaternion(0, 0, kHalf, kHalf)},
        {MVector(3, 0, 0), MVector(0, 0.25, 0), MQuaternion(0, 0, kHalf, kHalf)},
        {MVector(0, 2, 0), MVector(0, 5, 0), MQuaternion()},
        {MVector::zAxis, MVector::zNegAxis, MQuaternion(0, 1, 0, 0)},
        {MVector(0, 0, 4), MVector(0, 0, -0.5), MQuaternion(0, 1, 0, 0)},
        {MVector::xAxis, MVector::xNegAxis, MQuaternion(0, 0, 1, 0)},
        {MVector::zero, MVector::xAxis, MQuaternion()},
    };
    for (const auto& c : cases) {
        MQuaternion q(c.a, c.b);
        EXPECT_TRUE(q.isEquivalent(c.expected, 1e-15)) << q.x << " " << q.y << " " << q.z << " " << q.w;
        // A zero vector has no direction to carry over, so only the quaternion itself is checked
        // for it.
        if (c.a.length() > 0) {
            EXPECT_TRUE((c.a.normal() * q.asMatrix()).isEquivalent(c.b.normal(), 1e-15));
        }
        EXPECT_TRUE(c.a.rotateTo(c.b).isEquivalent(q));
    }
    MVector n(0.3, -2, 5);
    EXPECT_TRUE((MVector::zAxis * MQuaternion(MVector::zAxis, n).asMatrix()).isEquivalent(n.normal(), 1e-15));
}

TEST(MQuaternionTest, CompositionIsFirstThenSecond) {
    MQuaternion z90(M_PI / 2, MVector::zAxis), x90(M_PI / 2, MVector::xAxis);
    // x turns to y about z, then y to z about x.
    EXPECT_TRUE((MVector::xAxis * (z90 * x90).asMatrix()).isEquivalent(MVector::zAxis, 1e-15));
    EXPECT_TRUE((z90 * x90).asMatrix().isEquivalent(z90.asMatrix() * x90.asMatrix(), 1e-15));
    EXPECT_TRUE((z90 * z90.inverse()).isEquivalent(MQuaternion(), 1e-15));
    // For a unit quaternion the conjugate is the turn by the opposite angle.
    EXPECT_TRUE(z90.conjugate().isEquivalent(MQuaternion(-M_PI / 2, MVector::zAxis), 1e-15));
    MVector axis;
    double angle;
    // The axis is given with length 3 and comes back with length 1. The identity has no axis to
    // report, which the false result below tells the caller.
    EXPECT_TRUE(MQuaternion(0.75, MVector(0, 0, 3)).getAxisAngle(axis, angle));
    EXPECT_DOUBLE_EQ(angle, 0.75);
    EXPECT_TRUE(axis.isEquivalent(MVector::zAxis));
    EXPECT_FALSE(MQuaternion().getAxisAngle(axis, angle));
    MQuaternion fromMatrix;
    fromMatrix = (z90 * x90).asMatrix();
    EXPECT_TRUE(fromMatrix.isEquivalent(z90 * x90, 1e-15));
}

// The rotation about one coordinate axis, 0 for x, 1 for y and 2 for z, used as the independent
// reference for the Euler orders.
MMatrix about(int axis, double angle) {
    MVector v;
    v[axis] = 1;
    return MQuaternion(angle, v).asMatrix();
}

TEST(MEulerRotationTest, OrdersComposeAndDecompose) {
    // The axis numbers list the order in which the turns are applied, while the angles stay stored
    // as x, y, z. For kYZX, {1, 2, 0} means a[1] about y, then a[2] about z, then a[0] about x.
    struct Case {
        MEulerRotation::RotationOrder order;
        int first, second, third;
    };
    const Case cases[] = {
        {MEulerRotation::kXYZ, 0, 1, 2}, {MEulerRotation::kYZX, 1, 2, 0}, {MEulerRotation::kZXY, 2, 0, 1},
        {MEulerRotation::kXZY, 0, 2, 1}, {MEulerRotation::kYXZ, 1, 0, 2}, {MEulerRotation::kZYX, 2, 1, 0},
    };
    const double angles[][3] = {{0.3, -0.5, 1.2}, {-2.9, 1.4, 3.0}, {0, 0, 0}, {M_PI / 2, 0.2, -0.4}};
    for (const auto& c : cases) {
        for (const auto& a : angles) {
            MEulerRotation e(a[0], a[1], a[2], c.order);
            MMatrix expected =
                about(c.first, a[c.first]) * about(c.second, a[c.second]) * about(c.third, a[c.third]);
            EXPECT_TRUE(e.asMatrix().isEquivalent(expected, 1e-14)) << c.order;
            EXPECT_TRUE(e.asQuaternion().asMatrix().isEquivalent(expected, 1e-14)) << c.order;
            // Decomposing may find other angles than the ones put in, so the matrix is what must
            // always match.
            MEulerRotation back = MEulerRotation::decompose(expected, c.order);
            EXPECT_TRUE(back.asMatrix().isEquivalent(expected, 1e-14)) << c.order;
            // The angles themselves come back when they lie in the decomposition's range.
            if (std::fabs(a[c.second]) < M_PI / 2 && std::fabs(a[c.first]) <= M_PI &&
                std::fabs(a[c.third]) <= M_PI) {
                EXPECT_TRUE(back.isEquivalent(e, 1e-12))
                    << c.order << ": " << back.x << " " << back.y << " " << back.z;
            } else {
                // The middle angle is kept within 90 degrees either way. With {-2.9, 1.4, 3.0} in
                // kYZX the middle one is z = 3.0, so other angles for the same rotation come back;
                // in kXYZ it is y = 1.4 and the input itself returns.
                EXPECT_LE(std::fabs(back[c.second]), M_PI / 2);
            }
        }
    }
}

TEST(MEulerRotationTest, OrderMattersAndGimbalLockIsDeterministic) {
    // x first: y goes to z, then 90 degrees about y takes z to x.
    EXPECT_TRUE((MVector::yAxis * MEulerRotation(M_PI / 2, M_PI / 2, 0).asMatrix())
                    .isEquivalent(MVector::xAxis, 1e-15));
    EXPECT_TRUE((MVector::yAxis * MEulerRotation(M_PI / 2, M_PI / 2, 0, MEulerRotation::kZYX).asMatrix())
                    .isEquivalent(MVector::zAxis, 1e-15));
    // With the middle angle at 90 degrees, the x and z turns act about the same line and only
    // their combination can be recovered. The whole of it goes to x, and z is exactly 0.
    MEulerRotation locked(0.4, M_PI / 2, 0.3);
    MEulerRotation back = MEulerRotation::decompose(locked.asMatrix(), MEulerRotation::kXYZ);
    EXPECT_EQ(back.z, 0.0);
    // Looser than elsewhere, because near 90 degrees the sine hardly changes, so a rounding error
    // of about 1e-16 in the matrix becomes about 1e-8 in the angle.
    EXPECT_NEAR(back.y, M_PI / 2, 1e-7);
    EXPECT_TRUE(back.asMatrix().isEquivalent(locked.asMatrix(), 1e-7));
    // Angles come back in (-pi, pi].
    MEulerRotation turned =
        MEulerRotation::decompose(MEulerRotation(3 * M_PI / 2, 0, -M_PI).asMatrix(), MEulerRotation::kXYZ);
    EXPECT_TRUE(turned.isEquivalent(MEulerRotation(-M_PI / 2, 0, M_PI), 1e-12))
        << turned.x << " " << turned.z;
    // Changing the order computes new angles for the same rotation, so the two matrices must agree
    // although the numbers differ.
    MEulerRotation r(0.3, -0.5, 1.2, MEulerRotation::kYZX);
    EXPECT_TRUE(r.reorder(MEulerRotation::kZXY).asMatrix().isEquivalent(r.asMatrix(), 1e-14));
    // Each angle is moved by a full turn into the range from -pi to pi: 7 becomes about 0.717, -4
    // about 2.283 and 3.5 about -2.783.
    EXPECT_TRUE(MEulerRotation(7, -4, 3.5)
                    .bound()
                    .isEquivalent(MEulerRotation(7 - 2 * M_PI, -4 + 2 * M_PI, 3.5 - 2 * M_PI)));
}

}  // namespace
