/*
 * Builds, combines and applies 4 x 4 transforms to points, directions and normals. Points take the
 * translation and directions do not, while normals need a separate 3 x 3 matrix, made once by
 * normalMatrix and then passed to transformNormal for each normal.
 */
#include "geometry/kernel/Mat4.h"

namespace hostsim::geo {

Mat4 Mat4::translation(const Vec3& t) {
    Mat4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::scale(const Vec3& s) {
    Mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// The comparison is exact, so a matrix that differs from the identity only by rounding gives
// false.
bool Mat4::isIdentity() const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != (i == j ? 1.0 : 0.0)) return false;
    return true;
}

// Order matters: for x = 3, moving by 1 and then scaling by 2 gives 8, while scaling first gives
// 7.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

Vec3 transformPoint(const Vec3& p, const Mat4& M) {
    const auto& m = M.m;
    Vec3 r{p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
           p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
           p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
    double w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    if (w != 1.0 && w != 0.0) r = r / w;
    return r;
}

Vec3 transformVector(const Vec3& v, const Mat4& M) {
    const auto& m = M.m;
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

bool normalMatrix(const Mat4& M, double out[3][3]) {
    const auto& a = M.m;
    // Cofactors of the upper 3 x 3 part: the inverse transpose is the cofactor matrix over the determinant.
    double c[3][3];
    // The signs of the cofactors are already folded into the order of the products, so no separate
    // sign step follows.
    c[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    c[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    c[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    c[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    c[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    // Expands along the first row and reuses its cofactors.
    double det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    // The identity is written before the determinant test, so out is usable even when false is
    // returned.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = (i == j) ? 1.0 : 0.0;
    if (det == 0.0 || !std::isfinite(det)) return false;
    // For a scale of (2, 1, 1) the determinant is 2 and the cofactor diagonal is 1, 2, 2, which
    // gives 0.5, 1, 1.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = c[i][j] / det;
    return true;
}

Vec3 transformNormal(const Vec3& n, const double nm[3][3]) {
    Vec3 r{n.x * nm[0][0] + n.y * nm[1][0] + n.z * nm[2][0], n.x * nm[0][1] + n.y * nm[1][1] + n.z * nm[2][1],
           n.x * nm[0][2] + n.y * nm[1][2] + n.z * nm[2][2]};
    return normalized(r);
}

}  // namespace hostsim::geo
