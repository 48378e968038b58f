#pragma once

#include <maya/MStatus.h>

class MVector;
class MMatrix;
class MEulerRotation;

// A rotation as a quaternion (x, y, z, w); the default is the identity. Composition follows the
// row-vector convention: a * b is the rotation a followed by b, so (a * b).asMatrix() equals
// a.asMatrix() * b.asMatrix().
class MQuaternion {
public:
    MQuaternion() = default;
    MQuaternion(double xx, double yy, double zz, double ww) : x(xx), y(yy), z(zz), w(ww) {}
    MQuaternion(const double q[4]) : x(q[0]), y(q[1]), z(q[2]), w(q[3]) {}
    // The shortest-arc rotation turning `a` onto `b`, whatever their lengths. For opposite vectors
    // the half turn is about the unit of a ^ (1, 0, 0), or a ^ (0, 1, 0) when a lies along x. A zero
    // vector gives the identity.
    MQuaternion(const MVector& a, const MVector& b);
    // `angle` radians about `axis` (right-handed); a zero axis gives the identity.
    MQuaternion(double angle, const MVector& axis);

    double& operator[](unsigned i);
    double operator[](unsigned i) const;
    MStatus get(double q[4]) const;

    // The rotation matrix R with v * R = v rotated (the quaternion need not be a unit one).
    MMatrix asMatrix() const;
    // The rotation as XYZ Euler angles.
    MEulerRotation asEulerRotation() const;
    // The rotation of an orthonormal (rotation) matrix's upper 3x3.
    MQuaternion& operator=(const MMatrix& rotation);

    MQuaternion operator*(const MQuaternion& o) const;
    MQuaternion& operator*=(const MQuaternion& o);
    MQuaternion operator+(const MQuaternion& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    MQuaternion operator-(const MQuaternion& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    MQuaternion operator-() const { return {-x, -y, -z, -w}; }
    MQuaternion scaleIt(double s) const { return {x * s, y * s, z * s, w * s}; }

    // Exact component comparison.
    bool operator==(const MQuaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const MQuaternion& o) const { return !(*this == o); }
    // Component comparison within `tolerance` (q and -q, the same rotation, do not match).
    bool isEquivalent(const MQuaternion& o, double tolerance = 1.0e-10) const;

    MQuaternion conjugate() const { return {-x, -y, -z, w}; }
    MQuaternion& conjugateIt();
    // Identity for the zero quaternion.
    MQuaternion inverse() const;
    MQuaternion& invertIt();
    // Unit length; the zero quaternion is left unchanged.
    MQuaternion normal() const;
    MQuaternion& normalizeIt();
    MStatus normalize();

    // Angle in [0, 2pi] and unit axis; false (axis x, angle 0) for the identity.
    bool getAxisAngle(MVector& axis, double& angle) const;
    MQuaternion& setAxisAngle(const MVector& axis, double angle);
    MQuaternion& setToXAxis(double angle);
    MQuaternion& setToYAxis(double angle);
    MQuaternion& setToZAxis(double angle);

    static const MQuaternion identity;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};
