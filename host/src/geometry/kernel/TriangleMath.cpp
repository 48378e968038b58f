/*
 * Finds the closest point of a triangle and the crossing of a ray with one, from dot and cross
 * products and with no stored state. The closest-point search rules out corners and sides in turn,
 * and only a point that passes them all is projected onto the plane. The ray test rejects
 * near-parallel rays before it divides, then checks the corner weights one after the other.
 */
#include "geometry/kernel/TriangleMath.h"

#include <cmath>

namespace hostsim::geo {

namespace {

Vec3 closestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab = b - a;
    double l2 = lengthSquared(ab);
    // A side of no length would divide zero by zero below.
    if (l2 == 0.0) return a;
    double t = dot(p - a, ab) / l2;
    if (t <= 0.0) return a;
    if (t >= 1.0) return b;
    return a + ab * t;
}

}  // namespace

Vec3 closestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) return a;
    Vec3 bp = p - b;
    double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) return b;
    // vc is the unscaled weight of c, and vb and va below are those of b and a; one that is not
    // positive puts p on or beyond the opposite side. For a = (0, 0), b = (4, 0), c = (0, 4) and p
    // = (1, -1), d1 = 4, d3 = -12 and vc = -64, so the answer lies 4/16 along ab, at (1, 0).
    double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        double den = d1 - d3;
        return den > 0.0 ? a + ab * (d1 / den) : a;
    }
    Vec3 cp = p - c;
    double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) return c;
    double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        double den = d2 - d6;
        return den > 0.0 ? a + ac * (d2 / den) : a;
    }
    double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        double den = (d4 - d3) + (d5 - d6);
        return den > 0.0 ? b + (c - b) * ((d4 - d3) / den) : b;
    }
    double sum = va + vb + vc;
    // Written as a negation so that a NaN sum takes this branch too.
    if (!(sum > 0.0)) {
        // A degenerate triangle: the nearest of its three sides.
        Vec3 s[3] = {closestOnSegment(p, a, b), closestOnSegment(p, b, c), closestOnSegment(p, c, a)};
        int k = 0;
        for (int i = 1; i < 3; ++i)
            if (distanceSquared(p, s[i]) < distanceSquared(p, s[k])) k = i;
        return s[k];
    }
    // Inside: drop p onto the plane, which keeps the in-plane coordinates of p exactly when the
    // triangle lies in an axis plane.
    Vec3 n = cross(ab, ac);
    double nn = lengthSquared(n);
    // The squared normal can underflow to zero for a tiny triangle; the weights then place the
    // point without dividing by it.
    if (!(nn > 0.0)) return a + ab * (vb / sum) + ac * (vc / sum);
    return p - n * (dot(ap, n) / nn);
}

bool intersectRayTriangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c,
                          double tolerance, RayTriangleHit& hit) {
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 pv = cross(d, e2);
    double det = dot(e1, pv);
    double scale = length(e1) * length(e2) * length(d);
    // Scaling by the lengths makes this a test of angle, independent of the size of triangle or
    // direction. A zero direction or a side of no length gives 0 > 0 and is a miss. The sign of
    // det is not tested, so both sides of the triangle can be hit.
    if (!(std::fabs(det) > 1e-14 * scale)) return false;
    double inv = 1.0 / det;
    Vec3 tv = o - a;
    double u = dot(tv, pv) * inv;
    if (u < -tolerance || u > 1.0 + tolerance) return false;
    Vec3 qv = cross(tv, e1);
    double v = dot(d, qv) * inv;
    // The third weight is 1 - u - v, so bounding the sum bounds it as well; u needs no second
    // test.
    if (v < -tolerance || u + v > 1.0 + tolerance) return false;
    hit.t = dot(e2, qv) * inv;
    hit.u = u;
    hit.v = v;
    return std::isfinite(hit.t);
}

}  // namespace hostsim::geo
