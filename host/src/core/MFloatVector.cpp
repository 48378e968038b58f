/*
 * Implements a single-precision 3D vector: conversions from double vectors and float points,
 * checked indexing, comparison within a tolerance, and length. Converting from a point drops w
 * without dividing by it.
 */
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MVector.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Components.h"

MFloatVector::MFloatVector(const MVector& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
MFloatVector::MFloatVector(const MFloatPoint& p) : x(p.x), y(p.y), z(p.z) {}

float& MFloatVector::operator[](unsigned i) {
    return hostsim::componentAt<float>("MFloatVector", i, {&x, &y, &z});
}
float MFloatVector::operator[](unsigned i) const { return const_cast<MFloatVector&>(*this)[i]; }

bool MFloatVector::isEquivalent(const MFloatVector& o, float tolerance) const {
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance &&
           std::fabs(z - o.z) <= tolerance;
}

float MFloatVector::length() const { return std::sqrt(x * x + y * y + z * z); }

MStatus MFloatVector::normalize() {
    float len = length();
    // A zero vector has no direction, so it is left unchanged and success is still returned;
    // normal() then gives a zero vector as well.
    if (len > 0.0f) x /= len, y /= len, z /= len;
    return MS::kSuccess;
}

MFloatVector MFloatVector::normal() const {
    MFloatVector v(*this);
    v.normalize();
    return v;
}
