#pragma once

#include <maya/MStatus.h>
#include <maya/MVector.h>

class MFloatPoint;
class MMatrix;

// A double-precision homogeneous point (x, y, z, w); w is 1 for an ordinary point.
// Arithmetic with vectors and scalars acts on x, y and z and keeps w.
class MPoint {
public:
    MPoint() = default;
    MPoint(double xx, double yy, double zz = 0.0, double ww = 1.0) : x(xx), y(yy), z(zz), w(ww) {}
    MPoint(const double d[4]) : x(d[0]), y(d[1]), z(d[2]), w(d[3]) {}
    MPoint(const MVector& v) : x(v.x), y(v.y), z(v.z) {}
    MPoint(const MFloatPoint& p);

    // Components 0..3; any other index throws std::out_of_range.
    double& operator[](unsigned i);
    double operator[](unsigned i) const;
    MStatus get(double d[4]) const {
        d[0] = x, d[1] = y, d[2] = z, d[3] = w;
        return MS::kSuccess;
    }

    MVector operator-(const MPoint& o) const { return {x - o.x, y - o.y, z - o.z}; }
    MPoint operator+(const MVector& v) const { return {x + v.x, y + v.y, z + v.z, w}; }
    MPoint operator-(const MVector& v) const { return {x - v.x, y - v.y, z - v.z, w}; }
    // Sum of x, y and z, keeping this point's w (for weighted sums of points).
    MPoint operator+(const MPoint& o) const { return {x + o.x, y + o.y, z + o.z, w}; }
    MPoint& operator+=(const MVector& v) {
        x += v.x, y += v.y, z += v.z;
        return *this;
    }
    MPoint& operator-=(const MVector& v) {
        x -= v.x, y -= v.y, z -= v.z;
        return *this;
    }
    MPoint operator*(double s) const { return {x * s, y * s, z * s, w}; }
    MPoint operator/(double s) const { return {x / s, y / s, z / s, w}; }
    MPoint& operator*=(double s) {
        x *= s, y *= s, z *= s;
        return *this;
    }
    MPoint& operator/=(double s) {
        x /= s, y /= s, z /= s;
        return *this;
    }
    // p * M keeping all four components (no division by w).
    MPoint operator*(const MMatrix& m) const;
    MPoint& operator*=(const MMatrix& m);

    // Exact on all four components; NaN never matches.
    bool operator==(const MPoint& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const MPoint& o) const { return !(*this == o); }
    // Compares the cartesian forms within `tolerance` per component.
    bool isEquivalent(const MPoint& o, double tolerance = 1.0e-10) const;

    // Euclidean distance over x, y and z.
    double distanceTo(const MPoint& o) const;
    // (x/w, y/w, z/w, 1); unchanged when w is 0.
    MPoint& cartesianize();
    // (x/w, y/w, z/w, w); unchanged when w is 0.
    MPoint& rationalize();
    // (x*w, y*w, z*w, w).
    MPoint& homogenize();

    static const MPoint origin;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

inline MPoint operator*(double s, const MPoint& p) { return p * s; }
