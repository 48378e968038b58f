// The ellipsoid projection and the normal rotation shared by the control transform and the control
// matrices. The ellipsoid is the unit sphere carried by the sphere matrix.
#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include <cmath>

#include "rig/kvTransform.h"

namespace {

const double halfPi = 1.5707963267948966;
// 1 + cos of the angle between two unit vectors below which they count as opposite: the arc between
// them no longer has a reliable axis of its own.
const double oppositeTolerance = 1.0e-10;

// The turn of `from` onto `to`, both at right angles to `normal`, keeping +Z on the normal. For
// vectors that point (nearly) opposite ways, as on the back of the midline of a symmetric rig, the
// shortest arc may turn about any axis at right angles to `from`; the half turn is taken about the
// normal itself then.
MQuaternion twistAboutNormal(const MVector& from, const MVector& to, const MVector& normal) {
    const MVector a = from.normal();
    const MVector b = to.normal();
    if (a.length() == 0.0 || b.length() == 0.0 || 1.0 + a * b > oppositeTolerance)
        return MQuaternion(from, to);
    return MQuaternion(std::atan2((a ^ b) * normal, a * b), normal);
}

}  // namespace

MPoint projectOntoEllipsoid(const MPoint& point, const MPoint& offset, MMatrix sphereMatrix,
                            MMatrix sphereInverseMatrix) {
    MPoint q(point.x + offset.x, point.y + offset.y, point.z + offset.z, 1.0);
    q = q * sphereInverseMatrix;
    const double r = std::sqrt(q.y * q.y + q.x * q.x + q.z * q.z);
    double theta = 0.0;
    double phi = 0.0;
    if (r != 0.0) {
        if (q.x != 0.0) {
            theta = std::atan(q.y / q.x);
            if (q.x < 0.0) theta = -theta;
        } else {
            theta = halfPi;
            if (q.y < 0.0) theta = -theta;
        }
        phi = std::acos(q.z / r);
    }
    MPoint u(std::cos(theta) * std::sin(phi), std::sin(theta) * std::sin(phi), std::cos(phi), 1.0);
    if (q.x < 0.0) u.x *= -1.0;
    u = u * sphereMatrix;
    return MPoint(u.x - offset.x, u.y - offset.y, u.z - offset.z, u.w);
}

MEulerRotation computeNormalRotation(const MVector& translation, const MPoint& offset, MMatrix sphereMatrix,
                                     MMatrix sphereInverseMatrix) {
    MTransformationMatrix sphere(sphereMatrix);
    double scale[3] = {1.0, 1.0, 1.0};
    sphere.getScale(scale, MSpace::kTransform);
    const MVector centre = sphere.getTranslation(MSpace::kTransform);

    MPoint q(translation.x + offset.x, translation.y + offset.y, translation.z + offset.z, 1.0);
    q = q * sphereInverseMatrix;
    // A flattened ellipsoid (a zero scale) keeps that axis as it is rather than filling the control's
    // rotation with infinities.
    if (scale[0] != 0.0) q.x /= scale[0];
    if (scale[1] != 0.0) q.y /= scale[1];
    if (scale[2] != 0.0) q.z /= scale[2];
    q = q * sphereMatrix;

    MVector normal(q.x - centre.x, q.y - centre.y, q.z - centre.z);
    normal.normalize();

    MTransformationMatrix rotation;
    rotation.rotateTo(MQuaternion(MVector(0.0, 0.0, 1.0), normal));
    const MVector turnedX = MVector(1.0, 0.0, 0.0) * rotation.asMatrix();
    // A fixed twist: the control's X axis ends at right angles to the normal and the down axis.
    const MVector wantedX = normal ^ MVector::yNegAxis;
    rotation.rotateBy(twistAboutNormal(turnedX, wantedX, normal), MSpace::kTransform);
    return rotation.eulerRotation();
}
