/*
 * Provides conversions, indexing, transforms and length and angle arithmetic for 3D vectors.
 * Matrix products treat the vector as a row and read only the upper 3x3 block, so translation has
 * no effect. Rotating by a quaternion and transforming a normal both go through that same product.
 */
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Components.h"

const MVector MVector::zero(0.0, 0.0, 0.0);
const MVector MVector::one(1.0, 1.0, 1.0);
const MVector MVector::xAxis(1.0, 0.0, 0.0);
const MVector MVector::yAxis(0.0, 1.0, 0.0);
const MVector MVector::zAxis(0.0, 0.0, 1.0);
const MVector MVector::xNegAxis(-1.0, 0.0, 0.0);
const MVector MVector::yNegAxis(0.0, -1.0, 0.0);
const MVector MVector::zNegAxis(0.0, 0.0, -1.0);

// The point's w is dropped without dividing by it.
MVector::MVector(const MPoint& p) : x(p.x), y(p.y), z(p.z) {}
MVector::MVector(const MFloatVector& v) : x(v.x), y(v.y), z(v.z) {}
MVector::MVector(const MFloatPoint& p) : x(p.x), y(p.y), z(p.z) {}

double& MVector::operator[](unsigned i) { return hostsim::componentAt<double>("MVector", i, {&x, &y, &z}); }
// Shares the index handling of the writable overload; the cast is only used to read.
double MVector::operator[](unsigned i) const { return const_cast<MVector&>(*this)[i]; }

MVector MVector::operator*(const MMatrix& m) const {
    const auto& a = m.matrix;
    return {x * a[0][0] + y * a[1][0] + z * a[2][0], x * a[0][1] + y * a[1][1] + z * a[2][1],
            x * a[0][2] + y * a[1][2] + z * a[2][2]};
}
// The full product exists before the assignment, so all three results use the old components.
MVector& MVector::operator*=(const MMatrix& m) { return *this = *this * m; }

bool MVector::isEquivalent(const MVector& o, double tolerance) const {
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance &&
           std::fabs(z - o.z) <= tolerance;
}

bool MVector::isParallel(const MVector& o, double tolerance) const {
    MVector a = normal(), b = o.normal();
    // For unit vectors the cross product's length is the sine of the angle, so opposite vectors
    // count as parallel too. A zero vector stays zero in normal() and passes with any tolerance of
    // zero or more.
    return (a ^ b).length() <= tolerance;
}

double MVector::length() const { return std::sqrt(x * x + y * y + z * z); }

MStatus MVector::normalize() {
    double len = length();
    // A zero vector has no direction and is left as it is, still with success.
    if (len > 0.0) *this /= len;
    return MS::kSuccess;
}

MVector MVector::normal() const {
    MVector v(*this);
    v.normalize();
    return v;
}

double MVector::angle(const MVector& o) const {
    double la = length(), lb = o.length();
    if (la == 0.0 || lb == 0.0) return 0.0;
    // atan2 of the cross and dot products keeps precision near 0 and pi.
    return std::atan2((*this ^ o).length(), *this * o);
}

MQuaternion MVector::rotateTo(const MVector& o) const { return MQuaternion(*this, o); }
MVector MVector::rotateBy(const MQuaternion& q) const { return *this * q.asMatrix(); }
// The inverse transpose keeps a normal perpendicular to its surface under uneven scale: doubling x
// turns (1, 1, 0) into (0.5, 1, 0). The result is not normalised.
MVector MVector::transformAsNormal(const MMatrix& m) const { return *this * m.inverse().transpose(); }
