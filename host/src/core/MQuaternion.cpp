/*
 * Implements rotations as quaternions and converts them to and from axis-angle, matrix and Euler
 * form. Products are ordered to agree with the row-vector matrices, so the left factor acts first
 * in both forms. Quaternions need not have unit length: asMatrix(), inverse() and getAxisAngle()
 * allow for the length themselves, whereas the product and isEquivalent() take the components as
 * they are.
 */
#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Components.h"

const MQuaternion MQuaternion::identity;

namespace {

// The standard product, in which the right factor `b` acts first; operator* swaps its operands to
// reverse that.
MQuaternion hamilton(const MQuaternion& a, const MQuaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

}  // namespace

MQuaternion::MQuaternion(const MVector& from, const MVector& to) {
    MVector a = from.normal(), b = to.normal();
    // A zero vector has no direction, so the members keep their default values.
    if (a.length() == 0.0 || b.length() == 0.0) return;
    double d = a * b;
    // For opposite vectors the cross product vanishes, so a half turn about some perpendicular
    // axis is built instead. If `a` lies along x, the cross with x is zero too and y takes over: x
    // to -x gives (0, 0, 1, 0).
    if (1.0 + d <= 1.0e-15) {
        MVector axis = a ^ MVector::xAxis;
        if (axis.length() < 1.0e-6) axis = a ^ MVector::yAxis;
        axis.normalize();
        x = axis.x, y = axis.y, z = axis.z, w = 0.0;
        return;
    }
    // The cross product has length sin(t) and the dot product is cos(t), so (c, 1 + d) normalises
    // to the half-angle form. For x to y, (0, 0, 1, 1) becomes about (0, 0, 0.707, 0.707).
    MVector c = a ^ b;
    *this = MQuaternion(c.x, c.y, c.z, 1.0 + d).normal();
}

MQuaternion::MQuaternion(double angle, const MVector& axis) { setAxisAngle(axis, angle); }

double& MQuaternion::operator[](unsigned i) {
    return hostsim::componentAt<double>("MQuaternion", i, {&x, &y, &z, &w});
}
double MQuaternion::operator[](unsigned i) const { return const_cast<MQuaternion&>(*this)[i]; }

MStatus MQuaternion::get(double q[4]) const {
    q[0] = x, q[1] = y, q[2] = z, q[3] = w;
    return MS::kSuccess;
}

MMatrix MQuaternion::asMatrix() const {
    MMatrix m;
    double n = x * x + y * y + z * z + w * w;
    if (n == 0.0) return m;
    // Dividing by the squared length makes the scale irrelevant: (0, 0, 2, 2) gives the same 90
    // degree turn about z as its unit form.
    double s = 2.0 / n;
    double xx = x * x * s, yy = y * y * s, zz = z * z * s;
    double xy = x * y * s, xz = x * z * s, yz = y * z * s;
    double wx = w * x * s, wy = w * y * s, wz = w * z * s;
    // Row-vector form: the transpose of the usual column-vector rotation.
    m.matrix[0][0] = 1.0 - (yy + zz);
    m.matrix[0][1] = xy + wz;
    m.matrix[0][2] = xz - wy;
    m.matrix[1][0] = xy - wz;
    m.matrix[1][1] = 1.0 - (xx + zz);
    m.matrix[1][2] = yz + wx;
    m.matrix[2][0] = xz + wy;
    m.matrix[2][1] = yz - wx;
    m.matrix[2][2] = 1.0 - (xx + yy);
    return m;
}

MEulerRotation MQuaternion::asEulerRotation() const {
    // The order is fixed to kXYZ; use reorder() on the result for another.
    return MEulerRotation::decompose(asMatrix(), MEulerRotation::kXYZ);
}

MQuaternion& MQuaternion::operator=(const MMatrix& rotation) {
    double r[3][3];
    // Row lengths are divided out so that scale does not distort the rotation; a zero row becomes
    // the identity row.
    for (int i = 0; i < 3; ++i) {
        double len = std::sqrt(rotation.matrix[i][0] * rotation.matrix[i][0] +
                               rotation.matrix[i][1] * rotation.matrix[i][1] +
                               rotation.matrix[i][2] * rotation.matrix[i][2]);
        for (int j = 0; j < 3; ++j) r[i][j] = len > 0.0 ? rotation.matrix[i][j] / len : (i == j ? 1.0 : 0.0);
    }
    double trace = r[0][0] + r[1][1] + r[2][2];
    // Each branch computes one component from the diagonal, with s four times that component, and
    // divides the others by s. Choosing by trace and largest diagonal entry keeps s well away from
    // zero for a rotation. A half turn about x has diagonal (1, -1, -1), so s = 4, x = 1 and w =
    // 0.
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = s / 4.0, x = (r[1][2] - r[2][1]) / s, y = (r[2][0] - r[0][2]) / s, z = (r[0][1] - r[1][0]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        double s = std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2.0;
        w = (r[1][2] - r[2][1]) / s, x = s / 4.0, y = (r[0][1] + r[1][0]) / s, z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        double s = std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2.0;
        w = (r[2][0] - r[0][2]) / s, x = (r[0][1] + r[1][0]) / s, y = s / 4.0, z = (r[1][2] + r[2][1]) / s;
    } else {
        double s = std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2.0;
        w = (r[0][1] - r[1][0]) / s, x = (r[0][2] + r[2][0]) / s, y = (r[1][2] + r[2][1]) / s, z = s / 4.0;
    }
    return *this;
}

MQuaternion MQuaternion::operator*(const MQuaternion& o) const { return hamilton(o, *this); }
MQuaternion& MQuaternion::operator*=(const MQuaternion& o) { return *this = *this * o; }

bool MQuaternion::isEquivalent(const MQuaternion& o, double tolerance) const {
    // q and -q describe the same rotation but are not equivalent here.
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance &&
           std::fabs(z - o.z) <= tolerance && std::fabs(w - o.w) <= tolerance;
}

MQuaternion& MQuaternion::conjugateIt() { return *this = conjugate(); }

MQuaternion MQuaternion::inverse() const {
    double n = x * x + y * y + z * z + w * w;
    if (n == 0.0) return MQuaternion();
    // The conjugate alone inverts only unit quaternions; dividing by the squared length covers the
    // rest, so (0, 0, 0, 2) gives (0, 0, 0, 0.5).
    return conjugate().scaleIt(1.0 / n);
}
MQuaternion& MQuaternion::invertIt() { return *this = inverse(); }

MQuaternion MQuaternion::normal() const {
    double n = std::sqrt(x * x + y * y + z * z + w * w);
    // Zero length cannot be scaled to one, so the zero quaternion is returned as it is.
    if (n == 0.0) return *this;
    return scaleIt(1.0 / n);
}
MQuaternion& MQuaternion::normalizeIt() { return *this = normal(); }
MStatus MQuaternion::normalize() {
    normalizeIt();
    return MS::kSuccess;
}

bool MQuaternion::getAxisAngle(MVector& axis, double& angle) const {
    MQuaternion q = normal();
    double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // With no vector part there is no axis to recover; x and angle 0 are filled in and false tells
    // the caller so.
    if (s < 1.0e-15) {
        axis = MVector::xAxis;
        angle = 0.0;
        return false;
    }
    // s is positive, so the angle lies between 0 and 2 pi, and a negative w gives more than pi.
    angle = 2.0 * std::atan2(s, q.w);
    axis = MVector(q.x / s, q.y / s, q.z / s);
    return true;
}

MQuaternion& MQuaternion::setAxisAngle(const MVector& axis, double angle) {
    MVector a = axis.normal();
    // Without a usable axis the angle is ignored and the default quaternion is stored.
    if (a.length() == 0.0) return *this = MQuaternion();
    double s = std::sin(angle / 2.0);
    x = a.x * s, y = a.y * s, z = a.z * s, w = std::cos(angle / 2.0);
    return *this;
}
MQuaternion& MQuaternion::setToXAxis(double angle) { return setAxisAngle(MVector::xAxis, angle); }
MQuaternion& MQuaternion::setToYAxis(double angle) { return setAxisAngle(MVector::yAxis, angle); }
MQuaternion& MQuaternion::setToZAxis(double angle) { return setAxisAngle(MVector::zAxis, angle); }
