/*
 * Implements a single-precision point with a homogeneous w. Differences and distances use x, y and
 * z as stored, without dividing by w, so cartesianize() has to come first when w is not 1.
 */
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MPoint.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Components.h"

const MFloatPoint MFloatPoint::origin;

MFloatPoint::MFloatPoint(const MPoint& p)
    : x(static_cast<float>(p.x)),
      y(static_cast<float>(p.y)),
      z(static_cast<float>(p.z)),
      w(static_cast<float>(p.w)) {}
MFloatPoint::MFloatPoint(const MFloatVector& v) : x(v.x), y(v.y), z(v.z) {}

float& MFloatPoint::operator[](unsigned i) {
    return hostsim::componentAt<float>("MFloatPoint", i, {&x, &y, &z, &w});
}
// The cast lets both overloads share one range check; returning by value keeps the object
// unmodified.
float MFloatPoint::operator[](unsigned i) const { return const_cast<MFloatPoint&>(*this)[i]; }

MFloatVector MFloatPoint::operator-(const MFloatPoint& o) const { return {x - o.x, y - o.y, z - o.z}; }
MFloatPoint MFloatPoint::operator+(const MFloatVector& v) const { return {x + v.x, y + v.y, z + v.z, w}; }
MFloatPoint MFloatPoint::operator-(const MFloatVector& v) const { return {x - v.x, y - v.y, z - v.z, w}; }

bool MFloatPoint::isEquivalent(const MFloatPoint& o, float tolerance) const {
    // w is compared like the rest, so (2, 0, 0, 2) and (1, 0, 0, 1) differ here, whereas MPoint
    // divides by w first.
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance &&
           std::fabs(z - o.z) <= tolerance && std::fabs(w - o.w) <= tolerance;
}

float MFloatPoint::distanceTo(const MFloatPoint& o) const {
    float dx = x - o.x, dy = y - o.y, dz = z - o.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

MFloatPoint& MFloatPoint::cartesianize() {
    // w is overwritten last because the divisions need it; at w == 0 the point stays as it is.
    if (w != 0.0f) x /= w, y /= w, z /= w, w = 1.0f;
    return *this;
}
