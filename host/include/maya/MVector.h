#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MPoint;
class MFloatVector;
class MFloatPoint;
class MMatrix;
class MQuaternion;

// A double-precision direction. Row-vector convention: v * M carries v by M without translation.
class MVector {
public:
    enum Axis { kXaxis, kYaxis, kZaxis, kWaxis };

    MVector() = default;
    MVector(double xx, double yy, double zz = 0.0) : x(xx), y(yy), z(zz) {}
    MVector(const double d[3]) : x(d[0]), y(d[1]), z(d[2]) {}
    MVector(const MPoint& p);
    MVector(const MFloatVector& v);
    MVector(const MFloatPoint& p);

    // Components 0, 1, 2; any other index throws std::out_of_range.
    double& operator[](unsigned i);
    double operator[](unsigned i) const;
    double operator()(unsigned i) const { return (*this)[i]; }
    MStatus get(double d[3]) const {
        d[0] = x, d[1] = y, d[2] = z;
        return MS::kSuccess;
    }

    MVector operator+(const MVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    MVector operator-(const MVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    MVector operator-() const { return {-x, -y, -z}; }
    MVector& operator+=(const MVector& o) {
        x += o.x, y += o.y, z += o.z;
        return *this;
    }
    MVector& operator-=(const MVector& o) {
        x -= o.x, y -= o.y, z -= o.z;
        return *this;
    }
    MVector operator*(double s) const { return {x * s, y * s, z * s}; }
    MVector operator/(double s) const { return {x / s, y / s, z / s}; }
    MVector& operator*=(double s) {
        x *= s, y *= s, z *= s;
        return *this;
    }
    MVector& operator/=(double s) {
        x /= s, y /= s, z /= s;
        return *this;
    }
    // Dot product.
    double operator*(const MVector& o) const { return x * o.x + y * o.y + z * o.z; }
    // Cross product.
    MVector operator^(const MVector& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    // v * M with w = 0: the translation row does not apply.
    MVector operator*(const MMatrix& m) const;
    MVector& operator*=(const MMatrix& m);

    bool operator==(const MVector& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const MVector& o) const { return !(*this == o); }
    bool isEquivalent(const MVector& o, double tolerance = 1.0e-10) const;
    bool isParallel(const MVector& o, double tolerance = 1.0e-10) const;

    double length() const;
    // The zero vector stays unchanged.
    MStatus normalize();
    MVector normal() const;
    // Angle to `o` in radians, in [0, pi]; 0 when either vector is zero.
    double angle(const MVector& o) const;
    // The shortest-arc rotation turning this vector onto `o`.
    MQuaternion rotateTo(const MVector& o) const;
    MVector rotateBy(const MQuaternion& q) const;
    // Carries a normal: v * transpose(inverse(M)).
    MVector transformAsNormal(const MMatrix& m) const;

    static const MVector zero;
    static const MVector one;
    static const MVector xAxis;
    static const MVector yAxis;
    static const MVector zAxis;
    static const MVector xNegAxis;
    static const MVector yNegAxis;
    static const MVector zNegAxis;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline MVector operator*(double s, const MVector& v) { return v * s; }
