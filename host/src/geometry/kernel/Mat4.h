// A 4 x 4 matrix in the host's row-vector convention: a point p is carried as p x M, so the
// translation sits in the last row. Used to carry geometry into world space.
#pragma once

#include "geometry/kernel/Vec3.h"

namespace hostsim::geo {

struct Mat4 {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 identity() { return Mat4{}; }
    static Mat4 translation(const Vec3& t);
    static Mat4 scale(const Vec3& s);
    bool isIdentity() const;
};

// a x b: the transform a, then b.
Mat4 operator*(const Mat4& a, const Mat4& b);

// p x M with w = 1; a result with w other than 1 is divided by it (w = 0 leaves the affine part).
Vec3 transformPoint(const Vec3& p, const Mat4& m);
// v x M without the translation.
Vec3 transformVector(const Vec3& v, const Mat4& m);

// The inverse transpose of the upper 3 x 3 part, which carries normals. False when that part is
// singular (the result is then left as the identity).
bool normalMatrix(const Mat4& m, double out[3][3]);
// A normal carried by a matrix from normalMatrix, normalised (zero stays zero).
Vec3 transformNormal(const Vec3& n, const double nm[3][3]);

}  // namespace hostsim::geo
