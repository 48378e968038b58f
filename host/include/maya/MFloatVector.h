/*
 * Does single-precision vector arithmetic on three public floats. The inline operators return new
 * vectors and leave their operands unchanged, whereas normalize() works on the object itself and
 * reports through MStatus.
 */
#pragma once

#include <maya/MStatus.h>

class MVector;
class MFloatPoint;

// A single-precision direction.
class MFloatVector {
public:
    MFloatVector() = default;
    MFloatVector(float xx, float yy, float zz = 0.0f) : x(xx), y(yy), z(zz) {}
    MFloatVector(const MVector& v);
    MFloatVector(const MFloatPoint& p);

    float& operator[](unsigned i);
    float operator[](unsigned i) const;

    MFloatVector operator+(const MFloatVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    MFloatVector operator-(const MFloatVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    MFloatVector operator-() const { return {-x, -y, -z}; }
    MFloatVector operator*(float s) const { return {x * s, y * s, z * s}; }
    // Divides without a zero check: under IEEE arithmetic s = 0 gives infinities, or NaN for
    // components that are zero.
    MFloatVector operator/(float s) const { return {x / s, y / s, z / s}; }
    float operator*(const MFloatVector& o) const { return x * o.x + y * o.y + z * o.z; }
    // Cross product: (1, 0, 0) ^ (0, 1, 0) gives (0, 0, 1). In C++ ^ binds looser than + and ==,
    // so mixed expressions need parentheses.
    MFloatVector operator^(const MFloatVector& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    bool operator==(const MFloatVector& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const MFloatVector& o) const { return !(*this == o); }
    bool isEquivalent(const MFloatVector& o, float tolerance = 1.0e-5f) const;

    float length() const;
    MStatus normalize();
    MFloatVector normal() const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline MFloatVector operator*(float s, const MFloatVector& v) { return v * s; }
