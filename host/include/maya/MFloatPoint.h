/*
 * Holds a point as four public floats and ties it to MFloatVector: point minus point gives a
 * vector, while a vector added to or taken from a point gives a point. Default construction gives
 * (0, 0, 0, 1).
 */
#pragma once

#include <maya/MStatus.h>

class MPoint;
class MFloatVector;

// A single-precision homogeneous point.
class MFloatPoint {
public:
    MFloatPoint() = default;
    MFloatPoint(float xx, float yy, float zz = 0.0f, float ww = 1.0f) : x(xx), y(yy), z(zz), w(ww) {}
    // All four components, rounded to single precision.
    MFloatPoint(const MPoint& p);
    // The vector's end point, w = 1.
    MFloatPoint(const MFloatVector& v);

    float& operator[](unsigned i);
    float operator[](unsigned i) const;

    MFloatVector operator-(const MFloatPoint& o) const;
    MFloatPoint operator+(const MFloatVector& v) const;
    MFloatPoint operator-(const MFloatVector& v) const;
    // Exact and not projective: (2, 0, 0, 2) differs from (1, 0, 0, 1), and a NaN component makes
    // a point unequal to itself.
    bool operator==(const MFloatPoint& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const MFloatPoint& o) const { return !(*this == o); }
    bool isEquivalent(const MFloatPoint& o, float tolerance = 1.0e-5f) const;
    float distanceTo(const MFloatPoint& o) const;
    MFloatPoint& cartesianize();

    static const MFloatPoint origin;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};
