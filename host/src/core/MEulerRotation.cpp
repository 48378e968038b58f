/*
 * Turns three angles plus a rotation order into matrices and quaternions, and recovers angles from
 * a matrix. The order is first mapped to axis indices and a parity, which lets one set of formulas
 * serve all six orders. Reordering goes through the matrix, so it keeps the orientation while the
 * angles may change completely. The arithmetic and comparison operators work on the raw angles
 * instead, without regard to the orientation they describe.
 */
#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Components.h"

const MEulerRotation MEulerRotation::identity;

namespace {

// Axis indices (0 = x, 1 = y, 2 = z) in the order the rotations are applied.
struct Axes {
    int first, second, third;
    bool even;  // (first, second, third) is an even permutation of (x, y, z)
};

Axes axesOf(MEulerRotation::RotationOrder order) {
    switch (order) {
        case MEulerRotation::kXYZ:
            return {0, 1, 2, true};
        case MEulerRotation::kYZX:
            return {1, 2, 0, true};
        case MEulerRotation::kZXY:
            return {2, 0, 1, true};
        case MEulerRotation::kXZY:
            return {0, 2, 1, false};
        case MEulerRotation::kYXZ:
            return {1, 0, 2, false};
        case MEulerRotation::kZYX:
            return {2, 1, 0, false};
    }
    // Reached when the order holds a value outside the enumeration, so asMatrix, asQuaternion and
    // decompose throw for it.
    throw std::invalid_argument("MEulerRotation: invalid rotation order " + std::to_string(order));
}

// Row-vector rotation about one axis.
MMatrix axisMatrix(int axis, double angle) {
    // MMatrix starts as identity, so only the four entries in the plane of the other two axes need
    // writing.
    MMatrix m;
    double c = std::cos(angle), s = std::sin(angle);
    int a = (axis + 1) % 3, b = (axis + 2) % 3;
    m.matrix[a][a] = c;
    m.matrix[a][b] = s;
    m.matrix[b][a] = -s;
    m.matrix[b][b] = c;
    return m;
}

MVector axisVector(int axis) {
    MVector v;
    v[axis] = 1.0;
    return v;
}

double boundAngle(double a) {
    // remainder gives [-pi, pi]; moving the lower end up leaves (-pi, pi], so a half turn has one
    // form. 270 degrees becomes -90.
    double r = std::remainder(a, 2.0 * M_PI);
    if (r <= -M_PI) r += 2.0 * M_PI;
    return r;
}

}  // namespace

MEulerRotation::MEulerRotation(const MVector& v, RotationOrder ord) : x(v.x), y(v.y), z(v.z), order(ord) {}

double& MEulerRotation::operator[](unsigned i) {
    return hostsim::componentAt<double>("MEulerRotation", i, {&x, &y, &z});
}
double MEulerRotation::operator[](unsigned i) const { return const_cast<MEulerRotation&>(*this)[i]; }

MEulerRotation& MEulerRotation::setValue(double xx, double yy, double zz, RotationOrder ord) {
    x = xx, y = yy, z = zz, order = ord;
    return *this;
}
MVector MEulerRotation::asVector() const { return {x, y, z}; }

MMatrix MEulerRotation::asMatrix() const {
    Axes a = axesOf(order);
    // With row vectors the leftmost factor acts first, so the product follows the rotation order
    // from left to right.
    return axisMatrix(a.first, (*this)[a.first]) * axisMatrix(a.second, (*this)[a.second]) *
           axisMatrix(a.third, (*this)[a.third]);
}

MQuaternion MEulerRotation::asQuaternion() const {
    Axes a = axesOf(order);
    return MQuaternion((*this)[a.first], axisVector(a.first)) *
           MQuaternion((*this)[a.second], axisVector(a.second)) *
           MQuaternion((*this)[a.third], axisVector(a.third));
}

MEulerRotation MEulerRotation::decompose(const MMatrix& matrix, RotationOrder order) {
    Axes ax = axesOf(order);
    // c[a][b] is the column-vector form (the transpose), rows of the input normalised.
    double c[3][3];
    // Dividing by the row length removes scale; a row of zero length is replaced by the identity
    // row.
    for (int r = 0; r < 3; ++r) {
        const double* row = matrix.matrix[r];
        double len = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        for (int k = 0; k < 3; ++k) c[k][r] = len > 0.0 ? row[k] / len : (k == r ? 1.0 : 0.0);
    }
    const int i = ax.first, j = ax.second, k = ax.third;
    const double s = ax.even ? 1.0 : -1.0;
    double cosMiddle = std::sqrt(c[i][i] * c[i][i] + c[j][i] * c[j][i]);
    double a1, a2, a3;
    // cosMiddle is never negative, so the middle angle stays within -90 to 90 degrees.
    a2 = std::atan2(-s * c[k][i], cosMiddle);
    if (cosMiddle > 1.0e-12) {
        a1 = std::atan2(s * c[k][j], c[k][k]);
        a3 = std::atan2(s * c[j][i], c[i][i]);
    } else {
        // With the middle angle at 90 degrees the first and third axes line up and only their
        // combined turn is known. The third is set to zero and the first takes it all: kXYZ (30,
        // 90, 10) comes back as (20, 90, 0).
        a1 = std::atan2(-s * c[j][k], c[j][j]);
        a3 = 0.0;
    }
    MEulerRotation e(0.0, 0.0, 0.0, order);
    e[i] = boundAngle(a1);
    e[j] = a2;
    e[k] = boundAngle(a3);
    return e;
}

MEulerRotation MEulerRotation::reorder(RotationOrder ord) const { return decompose(asMatrix(), ord); }
MEulerRotation& MEulerRotation::reorderIt(RotationOrder ord) { return *this = reorder(ord); }

MEulerRotation MEulerRotation::bound() const {
    return MEulerRotation(boundAngle(x), boundAngle(y), boundAngle(z), order);
}
MEulerRotation& MEulerRotation::boundIt() { return *this = bound(); }

MEulerRotation MEulerRotation::operator+(const MEulerRotation& o) const {
    // The result keeps the left operand's order; the order of `o` is ignored.
    return MEulerRotation(x + o.x, y + o.y, z + o.z, order);
}
MEulerRotation MEulerRotation::operator-(const MEulerRotation& o) const {
    return MEulerRotation(x - o.x, y - o.y, z - o.z, order);
}
MEulerRotation MEulerRotation::operator-() const { return MEulerRotation(-x, -y, -z, order); }
MEulerRotation MEulerRotation::operator*(double s) const {
    return MEulerRotation(x * s, y * s, z * s, order);
}

bool MEulerRotation::operator==(const MEulerRotation& o) const {
    return x == o.x && y == o.y && z == o.z && order == o.order;
}
bool MEulerRotation::isEquivalent(const MEulerRotation& o, double tolerance) const {
    // Angles are compared as numbers, so 0 and 360 degrees differ, as do equal orientations in
    // different orders.
    return order == o.order && std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance &&
           std::fabs(z - o.z) <= tolerance;
}
bool MEulerRotation::isZero(double tolerance) const {
    return std::fabs(x) <= tolerance && std::fabs(y) <= tolerance && std::fabs(z) <= tolerance;
}
