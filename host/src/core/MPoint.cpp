/*
 * Implements a double-precision homogeneous point. Matrix multiplication uses and updates w, while
 * distanceTo() ignores it and isEquivalent() divides it out first.
 */
#include <maya/MFloatPoint.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Components.h"

const MPoint MPoint::origin;

MPoint::MPoint(const MFloatPoint& p) : x(p.x), y(p.y), z(p.z), w(p.w) {}

double& MPoint::operator[](unsigned i) { return hostsim::componentAt<double>("MPoint", i, {&x, &y, &z, &w}); }
double MPoint::operator[](unsigned i) const { return const_cast<MPoint&>(*this)[i]; }

MPoint MPoint::operator*(const MMatrix& m) const {
    const auto& a = m.matrix;
    MPoint r;
    // The point is a row vector, so with w = 1 the bottom matrix row is added in full as
    // translation, and with w = 0 not at all.
    r.x = x * a[0][0] + y * a[1][0] + z * a[2][0] + w * a[3][0];
    r.y = x * a[0][1] + y * a[1][1] + z * a[2][1] + w * a[3][1];
    r.z = x * a[0][2] + y * a[1][2] + z * a[2][2] + w * a[3][2];
    r.w = x * a[0][3] + y * a[1][3] + z * a[2][3] + w * a[3][3];
    return r;
}
MPoint& MPoint::operator*=(const MMatrix& m) { return *this = *this * m; }

bool MPoint::isEquivalent(const MPoint& o, double tolerance) const {
    // Working on copies leaves both operands unchanged; (2, 4, 6, 2) and (1, 2, 3, 1) compare as
    // equal.
    MPoint a(*this), b(o);
    a.cartesianize();
    b.cartesianize();
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}

double MPoint::distanceTo(const MPoint& o) const {
    double dx = x - o.x, dy = y - o.y, dz = z - o.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

MPoint& MPoint::cartesianize() {
    if (w != 0.0) x /= w, y /= w, z /= w, w = 1.0;
    return *this;
}
MPoint& MPoint::rationalize() {
    // Unlike cartesianize(), w is kept, so homogenize() can undo this: (2, 4, 6, 2) becomes (1, 2,
    // 3, 2) and back.
    if (w != 0.0) x /= w, y /= w, z /= w;
    return *this;
}
MPoint& MPoint::homogenize() {
    x *= w, y *= w, z *= w;
    return *this;
}
