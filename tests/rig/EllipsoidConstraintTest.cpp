// The ellipsoid projection and the normal rotation on their own.
#include <gtest/gtest.h>
#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include <cmath>

#include "rig/kvTransform.h"

namespace {

const double kTol = 1e-9;

// MTransformationMatrix applies scale, then rotation, then translation, whatever the order of the
// setters. With (2, 3, 4), 90 degrees and (1, 2, 3), the point (1, 0, 0) goes to (2, 0, 0), then
// (0, 2, 0), then (1, 4, 3).
MMatrix scaleRotateZTranslate(double sx, double sy, double sz, double degreesZ, const MVector& t) {
    MTransformationMatrix m;
    const double s[3] = {sx, sy, sz};
    m.setScale(s, MSpace::kTransform);
    m.rotateTo(MEulerRotation(0.0, 0.0, degreesZ * M_PI / 180.0));
    m.setTranslation(t, MSpace::kTransform);
    return m.asMatrix();
}

void expectPoint(const MPoint& actual, double x, double y, double z, double tol = kTol) {
    EXPECT_NEAR(actual.x, x, tol);
    EXPECT_NEAR(actual.y, y, tol);
    EXPECT_NEAR(actual.z, z, tol);
}

struct ProjectionCase {
    const char* what;
    MPoint point;
    MPoint expected;
};

TEST(EllipsoidProjection, PointsOfTheUnitSphereGoToTheSurfaceInTheirOwnDirection) {
    const double r2 = std::sqrt(0.5);
    // The signs and the zero x are varied because a direction worked out from y / x alone would
    // lose the quadrant or divide by zero. The centre has no direction, so a fixed point, the +z
    // pole, is expected for it.
    const ProjectionCase cases[] = {
        {"centre goes to the pole", MPoint(0, 0, 0), MPoint(0, 0, 1)},
        {"first quadrant", MPoint(3, 4, 0), MPoint(0.6, 0.8, 0)},
        {"negative x", MPoint(-3, 4, 0), MPoint(-0.6, 0.8, 0)},
        {"negative x and y", MPoint(-3, -4, 0), MPoint(-0.6, -0.8, 0)},
        {"x exactly 0, negative y", MPoint(0, -2, 3), MPoint(0, -2 / std::sqrt(13.0), 3 / std::sqrt(13.0))},
        {"down the z axis", MPoint(0, 0, -5), MPoint(0, 0, -1)},
        {"already on the surface", MPoint(0.36, 0.48, 0.8), MPoint(0.36, 0.48, 0.8)},
        {"diagonal", MPoint(-2, 2, 0), MPoint(-r2, r2, 0)},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectPoint(projectOntoEllipsoid(c.point, MPoint(0, 0, 0), MMatrix(), MMatrix()), c.expected.x,
                    c.expected.y, c.expected.z);
    }
    // The figures a rigger checks by hand.
    const MPoint side = projectOntoEllipsoid(MPoint(0, -2, 3), MPoint(), MMatrix(), MMatrix());
    // 2 / sqrt(13) and 3 / sqrt(13) to four decimals; the tolerance is half a unit of the last
    // one.
    EXPECT_NEAR(side.y, -0.5547, 5e-5);
    EXPECT_NEAR(side.z, 0.8321, 5e-5);
}

TEST(EllipsoidProjection, TheOffsetIsAddedBeforeAndTakenOffAfterTheEllipsoidsMatrices) {
    const MMatrix sphere = scaleRotateZTranslate(2, 2, 2, 0, MVector(1, 0, 0));
    const MMatrix inverse = sphere.inverse();
    // The offset carries a point into the space of the ellipsoid and back. In the second check 0.5
    // + 0.5 is the centre x = 1, whose pole is (1, 0, 2), and less the offset that is (0.5, 0, 2).
    const MPoint offset(0.5, 0, 0);
    // (4.5 + 0.5) lies 2 radii out along +x from the centre at x = 1: the surface is at x = 3.
    expectPoint(projectOntoEllipsoid(MPoint(4.5, 0, 0), offset, sphere, inverse), 2.5, 0, 0);
    // The centre goes to the ellipsoid's pole, minus the offset.
    expectPoint(projectOntoEllipsoid(MPoint(0.5, 0, 0), offset, sphere, inverse), 0.5, 0, 2);
}

TEST(EllipsoidProjection, OnlyTheInverseGivenIsUsedToReachTheUnitSphere) {
    // A caller that supplies a stale inverse gets a point built from that inverse, not from the matrix.
    const MMatrix sphere = scaleRotateZTranslate(2, 2, 2, 0, MVector(0, 0, 0));
    // The identity leaves (5, 0, 0) as it is; its direction (1, 0, 0) then goes through the matrix
    // to (2, 0, 0).
    expectPoint(projectOntoEllipsoid(MPoint(5, 0, 0), MPoint(), sphere, MMatrix()), 2, 0, 0);
}

struct NormalCase {
    const char* what;
    MMatrix sphere;
    MVector translation;
    MVector normal;  // the radial direction expected, turned by the ellipsoid's rotation, unscaled
};

TEST(NormalRotation, TurnsZOntoTheNormalWithXAtRightAnglesToTheDownAxis) {
    const double r2 = std::sqrt(0.5);
    const MMatrix stretched = scaleRotateZTranslate(2, 3, 4, 90, MVector(1, 2, 3));
    // Sphere-space direction (1, 0, 1)/sqrt(2) turned by 90 degrees about z is (0, 1, 1)/sqrt(2).
    const MPoint onStretched = MPoint(r2, 0, r2) * stretched;
    const NormalCase cases[] = {
        {"along x", MMatrix(), MVector(5, 0, 0), MVector(1, 0, 0)},
        {"diagonal", MMatrix(), MVector(1, 1, 1), MVector(1, 1, 1).normal()},
        {"below", MMatrix(), MVector(0.3, -0.2, -2), MVector(0.3, -0.2, -2).normal()},
        {"scaled, turned and moved ellipsoid", stretched, MVector(onStretched), MVector(0, r2, r2)},
        // On the midline of a symmetric rig the control's X axis would start opposite to the one wanted
        // behind the centre: the half turn has to keep +Z on the normal.
        {"midline, behind", MMatrix(), MVector(0, -3, -4), MVector(0, -0.6, -0.8)},
        {"midline, in front", MMatrix(), MVector(0, -3, 4), MVector(0, -0.6, 0.8)},
        {"midline, straight behind", MMatrix(), MVector(0, 0, -5), MVector(0, 0, -1)},
        {"just right of the midline, behind", MMatrix(), MVector(1e-9, -3, -4),
         MVector(1e-9, -3, -4).normal()},
        {"just left of the midline, behind", MMatrix(), MVector(-1e-9, -3, -4),
         MVector(-1e-9, -3, -4).normal()},
        {"just right of the midline, in front", MMatrix(), MVector(1e-9, 3, 4), MVector(1e-9, 3, 4).normal()},
        {"midline of a turned ellipsoid, behind", scaleRotateZTranslate(2, 2, 2, 180, MVector(0, 0, 1)),
         MVector(0, 1.2, -0.6), MVector(0, 0.6, -0.8)},
    };
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MEulerRotation e = computeNormalRotation(c.translation, MPoint(), c.sphere, c.sphere.inverse());
        EXPECT_EQ(e.order, MEulerRotation::kXYZ);
        const MMatrix r = e.asMatrix();
        const MVector z = MVector(0, 0, 1) * r;
        const MVector x = MVector(1, 0, 0) * r;
        const MVector wantedX = (c.normal ^ MVector(0, -1, 0)).normal();
        EXPECT_TRUE(z.isEquivalent(c.normal, 1e-9)) << z.x << " " << z.y << " " << z.z;
        EXPECT_TRUE(x.isEquivalent(wantedX, 1e-9)) << x.x << " " << x.y << " " << x.z;
    }
}

TEST(NormalRotation, TheOffsetMovesThePointBeforeTheNormalIsTaken) {
    // -1 + 1 puts the point at (0, 0, 3), straight above the centre, so z stays where it is.
    // Without the offset the normal would lean towards -x.
    const MEulerRotation e = computeNormalRotation(MVector(-1, 0, 3), MPoint(1, 0, 0), MMatrix(), MMatrix());
    EXPECT_TRUE((MVector(0, 0, 1) * e.asMatrix()).isEquivalent(MVector(0, 0, 1), 1e-9));
}

TEST(NormalRotation, AFlattenedEllipsoidGivesAFiniteRotation) {
    // A zero z scale leaves the matrix without an inverse, so the identity is passed instead. One
    // axis of the matrix has no length, and dividing by that length would give NaN angles, hence
    // the check for finite values.
    const MMatrix flat = scaleRotateZTranslate(2, 2, 0, 0, MVector(0, 0, 0));
    const MEulerRotation e = computeNormalRotation(MVector(1, 1, 0), MPoint(), flat, MMatrix());
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
    EXPECT_TRUE((MVector(0, 0, 1) * e.asMatrix()).isEquivalent(MVector(1, 1, 0).normal(), 1e-9));
}

}  // namespace
