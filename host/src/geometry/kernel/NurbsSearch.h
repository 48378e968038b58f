// Helpers shared by the curve and surface closest-point searches.
#pragma once

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/kernel/Vec3.h"

namespace hostsim::geo::search {

// Squared distance from q to the axis-aligned box [lo, hi].
inline double boxDistanceSquared(const Vec3& q, const Vec3& lo, const Vec3& hi) {
    double dx = q.x < lo.x ? lo.x - q.x : (q.x > hi.x ? q.x - hi.x : 0.0);
    double dy = q.y < lo.y ? lo.y - q.y : (q.y > hi.y ? q.y - hi.y : 0.0);
    double dz = q.z < lo.z ? lo.z - q.z : (q.z > hi.z ? q.z - hi.z : 0.0);
    return dx * dx + dy * dy + dz * dz;
}

inline void growBox(Vec3& lo, Vec3& hi, const Vec3& p) {
    lo = {p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y, p.z < lo.z ? p.z : lo.z};
    hi = {p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y, p.z > hi.z ? p.z : hi.z};
}

// Parameter k of m + 1 evenly spaced over [t0, t1], with both ends exact.
inline double sampleParam(double t0, double t1, int k, int m) {
    return k == m ? t1 : t0 + (t1 - t0) * (static_cast<double>(k) / m);
}

// Values a converged parameter may be snapped to when they sit within rounding of it: knots and
// span midpoints, where symmetric geometry puts its exact answers.
inline void niceCandidates(const std::vector<double>& U, int degree, int numCVs, double t, double tol,
                           std::vector<double>& out) {
    out.clear();
    for (int s = degree; s <= numCVs; ++s) {
        if (std::fabs(U[s] - t) <= tol) out.push_back(U[s]);
        if (s < numCVs && U[s] < U[s + 1]) {
            double mid = 0.5 * (U[s] + U[s + 1]);
            if (std::fabs(mid - t) <= tol) out.push_back(mid);
        }
    }
    double dmid = 0.5 * (U[degree] + U[numCVs]);
    if (std::fabs(dmid - t) <= tol) out.push_back(dmid);
}

// The neighbours of t a few representable steps away, inside [lo, hi].
inline void ulpCandidates(double t, double lo, double hi, std::vector<double>& out) {
    double up = t, down = t;
    for (int i = 0; i < 3; ++i) {
        up = std::nextafter(up, std::numeric_limits<double>::infinity());
        down = std::nextafter(down, -std::numeric_limits<double>::infinity());
        if (up <= hi) out.push_back(up);
        if (down >= lo) out.push_back(down);
    }
}

}  // namespace hostsim::geo::search
