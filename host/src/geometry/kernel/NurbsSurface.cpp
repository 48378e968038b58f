/*
 * Evaluates a tensor-product surface and finds its closest point to a given point. The constructor
 * validates the data, expands the knots and samples the surface on a grid; moving a CV rebuilds
 * that grid, so it always matches the CVs. Evaluation goes through derivativesIn, which blends the
 * CVs of one patch and divides out the weights. A closest-point query picks starts from the grid,
 * runs bounded Newton steps patch by patch, keeps the best result and finally snaps its parameters
 * to nearby simple values.
 */
#include "geometry/kernel/NurbsSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/NurbsSearch.h"

namespace hostsim::geo {

namespace {

// The tolerance grows with the size of the data: with a largest coordinate of 1000, points up to
// 1e-7 apart count as equal.
bool samePoint(const Vec3& a, const Vec3& b, double scale) { return distance(a, b) <= 1e-10 * scale; }

// Orders candidates by squared distance, then by u, then by v. A negative best.distance means that
// nothing has been found yet, so the first candidate is always taken. With a best distance of 2, a
// candidate with d2 = 4 is a tie and wins only with a lower u, or the same u and a lower v.
bool better(double d2, double u, double v, const SurfaceClosestPoint& best) {
    if (best.distance < 0.0) return true;
    double bd2 = best.distance * best.distance;
    if (d2 != bd2) return d2 < bd2;
    if (u != best.u) return u < best.u;
    return v < best.v;
}

}  // namespace

std::string NurbsSurface::validate(const SurfaceData& d) {
    if (d.numCVsU < 0 || d.numCVsV < 0) return "surface: negative CV counts";
    // The casts come before the product so that two large int counts cannot overflow; the check
    // above has already ruled out negative values, which would wrap to huge sizes.
    size_t want = static_cast<size_t>(d.numCVsU) * static_cast<size_t>(d.numCVsV);
    std::string k = checkKnots(d.knotsU, d.numCVsU, d.degreeU, "surface in u");
    if (!k.empty()) return k;
    k = checkKnots(d.knotsV, d.numCVsV, d.degreeV, "surface in v");
    if (!k.empty()) return k;
    if (d.cvs.size() != want)
        return "surface: " + std::to_string(d.cvs.size()) + " CVs given, " + std::to_string(want) +
               " expected (numCVsInU x numCVsInV)";
    // Starting at 1 keeps the wrap tolerance from shrinking to nothing for tiny surfaces or for
    // CVs all at the origin.
    double scale = 1.0;
    for (size_t i = 0; i < d.cvs.size(); ++i) {
        const Vec3& p = d.cvs[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "surface: CV " + std::to_string(i) + " is not a finite point";
        scale = std::max({scale, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    if (!d.weights.empty()) {
        if (d.weights.size() != want)
            return "surface: " + std::to_string(d.weights.size()) + " weights given for " +
                   std::to_string(want) + " CVs";
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // weights. Evaluation divides by the blended weight, which positive weights keep above
        // zero.
        for (size_t i = 0; i < want; ++i)
            if (!(d.weights[i] > 0.0) || !std::isfinite(d.weights[i]))
                return "surface: weight " + std::to_string(i) + " is not a positive number";
    }
    // Indexes without a bounds check, which is valid here because the CV count has already been
    // matched against the product of the two counts.
    auto at = [&](int u, int v) { return d.cvs[static_cast<size_t>(u) * d.numCVsV + v]; };
    // The wrap of a closed or periodic direction, checked row by row.
    for (int dir = 0; dir < 2; ++dir) {
        Form form = dir == 0 ? d.formU : d.formV;
        int n = dir == 0 ? d.numCVsU : d.numCVsV, other = dir == 0 ? d.numCVsV : d.numCVsU;
        int deg = dir == 0 ? d.degreeU : d.degreeV;
        const char* name = dir == 0 ? "u" : "v";
        // Number of leading CV rows that must reappear at the end: one for a closed direction,
        // degree many for a periodic one, none for an open one.
        int wrap = form == Form::Closed ? 1 : (form == Form::Periodic ? deg : 0);
        // With at least 2 x degree CVs the leading and trailing groups do not overlap. Degree 3
        // with 6 CVs compares 0, 1, 2 with 3, 4, 5.
        if (form == Form::Periodic && n < 2 * deg)
            return std::string("surface: a periodic direction needs at least 2 x degree CVs (") + name + ")";
        for (int i = 0; i < wrap; ++i)
            for (int o = 0; o < other; ++o) {
                // A closed direction compares CV 0 with CV n - 1. A periodic one with degree 3 and
                // n = 8 compares 0, 1, 2 with 5, 6, 7.
                int first = form == Form::Closed ? 0 : i, last = form == Form::Closed ? n - 1 : n - deg + i;
                Vec3 a = dir == 0 ? at(first, o) : at(o, first);
                Vec3 b = dir == 0 ? at(last, o) : at(o, last);
                if (!samePoint(a, b, scale))
                    return std::string("surface: the CVs of the ") + formName(form) + " direction " + name +
                           " do not wrap";
            }
    }
    return "";
}

// The order matters: the knots are expanded only once the data are known to be valid, and
// buildSamples comes last because it evaluates the surface through those expanded knots.
NurbsSurface::NurbsSurface(SurfaceData data) : data_(std::move(data)) {
    std::string err = validate(data_);
    if (!err.empty()) throw GeometryError(err);
    Uu_ = fullKnots(data_.knotsU);
    Uv_ = fullKnots(data_.knotsV);
    buildSamples();
}

// Both indices are checked separately because a bad v could still give a valid flat index: with 4
// CVs in v, [0][5] would land on [1][1]. The whole sample grid is then recomputed, so each call
// costs a full resampling.
void NurbsSurface::setCV(int u, int v, const Vec3& p) {
    if (u < 0 || u >= data_.numCVsU || v < 0 || v >= data_.numCVsV)
        throw GeometryError("surface: CV [" + std::to_string(u) + "][" + std::to_string(v) +
                            "] is out of range (" + std::to_string(data_.numCVsU) + " x " +
                            std::to_string(data_.numCVsV) + ")");
    data_.cvs[static_cast<size_t>(u) * data_.numCVsV + v] = p;
    buildSamples();
}

void NurbsSurface::buildSamples() {
    // The density follows the higher of the two degrees and is shared by both directions: degrees
    // 3 and 2 give 8 steps per span.
    const int m = 2 * std::max(data_.degreeU, data_.degreeV) + 2;
    samplesPerSpan_ = m;
    auto params = [m](const std::vector<double>& U, int deg, int n, std::vector<double>& spans,
                      std::vector<int>& index) {
        std::vector<double> out;
        spans.clear();
        index.clear();
        for (int s = deg; s < n; ++s) {
            // Repeated knots make spans of zero length. They hold no part of the surface and would
            // only add duplicate parameters.
            if (!(U[s] < U[s + 1])) continue;
            index.push_back(s);
            if (spans.empty()) spans.push_back(U[s]);
            spans.push_back(U[s + 1]);
            // Spans after the first skip k = 0, since their start is the previous span's last
            // sample. S spans thus give S * m + 1 parameters, and refine relies on this layout to
            // turn a sample index back into a span.
            for (int k = out.empty() ? 0 : 1; k <= m; ++k)
                out.push_back(search::sampleParam(U[s], U[s + 1], k, m));
        }
        return out;
    };
    sampleU_ = params(Uu_, data_.degreeU, data_.numCVsU, spanU_, spanIndexU_);
    sampleV_ = params(Uv_, data_.degreeV, data_.numCVsV, spanV_, spanIndexV_);
    size_t nu = sampleU_.size(), nv = sampleV_.size();
    samples_.resize(nu * nv);
    for (size_t i = 0; i < nu; ++i)
        for (size_t j = 0; j < nv; ++j) samples_[i * nv + j] = pointAt(sampleU_[i], sampleV_[j]);
    // Reset before taking the maximum again, because a moved CV can also bring samples closer
    // together. closestPoint uses the result to decide how far from the nearest sample a start may
    // lie.
    sampleSpacing_ = 0.0;
    for (size_t i = 0; i < nu; ++i)
        for (size_t j = 0; j < nv; ++j) {
            const Vec3& p = samples_[i * nv + j];
            if (i + 1 < nu)
                sampleSpacing_ = std::max(sampleSpacing_, distance(p, samples_[(i + 1) * nv + j]));
            if (j + 1 < nv) sampleSpacing_ = std::max(sampleSpacing_, distance(p, samples_[i * nv + j + 1]));
        }
}

SurfaceDerivatives NurbsSurface::derivativesAt(double u, double v, int order) const {
    return derivativesIn(u, v, order, -1, -1);
}

SurfaceDerivatives NurbsSurface::derivativesIn(double u, double v, int order, int su, int sv) const {
    order = std::clamp(order, 0, kMaxDerivative);
    // NaN is replaced by the domain start first, because clamp cannot order it and would pass it
    // on to the span search.
    u = std::clamp(std::isnan(u) ? startU() : u, startU(), endU());
    v = std::clamp(std::isnan(v) ? startV() : v, startV(), endV());
    int p = data_.degreeU, q = data_.degreeV;
    // A negative index asks for the span containing the parameter. A caller working on one patch
    // passes its index instead, because on a shared knot the lookup yields just one of the two
    // adjoining spans.
    if (su < 0) su = findSpan(Uu_, data_.numCVsU, p, u);
    if (sv < 0) sv = findSpan(Uv_, data_.numCVsV, q, v);
    BasisTable Nu, Nv;
    basisDerivatives(Uu_, p, su, u, order, Nu);
    basisDerivatives(Uv_, q, sv, v, order, Nv);
    bool rational = isRational();
    // A[k][l] and w[k][l]: the k-th u and l-th v derivative of the homogeneous surface, k + l <= order.
    Vec3 A[3][3];
    double w[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i <= p; ++i) {
        // Only the p + 1 CV rows ending at su influence this span: with degree 3 and su = 5 these
        // are rows 2 to 5. The same holds for sv in v.
        int ci = su - p + i;
        for (int j = 0; j <= q; ++j) {
            size_t idx = static_cast<size_t>(ci) * data_.numCVsV + (sv - q + j);
            const Vec3& P = data_.cvs[idx];
            double wt = rational ? data_.weights[idx] : 1.0;
            for (int k = 0; k <= order; ++k)
                for (int l = 0; k + l <= order; ++l) {
                    double c = Nu[k][i] * Nv[l][j];
                    if (c == 0.0) continue;
                    A[k][l] += P * (c * wt);
                    w[k][l] += c * wt;
                }
        }
    }
    SurfaceDerivatives d;
    if (!rational) {
        // Without weights the homogeneous sums are already the answer. Entries above the requested
        // order were never accumulated and stay zero.
        d.p = A[0][0];
        d.du = A[1][0];
        d.dv = A[0][1];
        d.duu = A[2][0];
        d.duv = A[1][1];
        d.dvv = A[0][2];
        return d;
    }
    // A is the surface times its weight function, so each derivative follows from the product
    // rule, solved for the highest term. In one coordinate, A[1][0] = 6, w[1][0] = 1, w0 = 2 and p
    // = 2 give du = (6 - 2 * 1) / 2 = 2. Lower orders must be computed first, as the later
    // formulas reuse them.
    double w0 = w[0][0];
    d.p = A[0][0] / w0;
    if (order >= 1) {
        d.du = (A[1][0] - d.p * w[1][0]) / w0;
        d.dv = (A[0][1] - d.p * w[0][1]) / w0;
    }
    if (order >= 2) {
        d.duu = (A[2][0] - d.du * (2.0 * w[1][0]) - d.p * w[2][0]) / w0;
        d.dvv = (A[0][2] - d.dv * (2.0 * w[0][1]) - d.p * w[0][2]) / w0;
        d.duv = (A[1][1] - d.dv * w[1][0] - d.du * w[0][1] - d.p * w[1][1]) / w0;
    }
    return d;
}

Vec3 NurbsSurface::pointAt(double u, double v) const { return derivativesAt(u, v, 0).p; }

Vec3 NurbsSurface::normalAt(double u, double v) const {
    SurfaceDerivatives d = derivativesAt(u, v, 1);
    Vec3 n = cross(d.du, d.dv);
    // Relative to the derivatives' size: rounding leaves a tiny, meaningless du at a pole.
    double scale = lengthSquared(d.du) + lengthSquared(d.dv);
    // Both sides grow with the square of the surface's size, so scaling the surface does not
    // change the outcome. At a pole with du near 1e-17 and dv near 1 the cross product is far
    // below 1e-10 and the fallback takes over.
    if (scale > 0.0 && length(n) > 1e-10 * scale) return normalized(n);
    // A collapsed edge: take the limit from a little inside, toward the middle of the domain.
    double ru = endU() - startU(), rv = endV() - startV();
    // The steps are fractions of the domain's length, tried smallest first to stay close to the
    // requested point; a larger one is used only if the cross product is still exactly zero.
    for (double step : {1e-7, 1e-5, 1e-3}) {
        double uu = u + (u < 0.5 * (startU() + endU()) ? step : -step) * ru;
        double vv = v + (v < 0.5 * (startV() + endV()) ? step : -step) * rv;
        SurfaceDerivatives e = derivativesAt(uu, vv, 1);
        Vec3 m = cross(e.du, e.dv);
        if (length(m) > 0.0) return normalized(m);
    }
    return Vec3{};
}

// Gives the gradient g, and on request the Hessian H, of half the squared distance to q. The
// factor one half removes the 2 from every term, and Newton steps are unaffected because it
// cancels. A null H saves the second derivatives.
void NurbsSurface::gradient(double u, double v, const Vec3& q, double g[2], double H[2][2], int su,
                            int sv) const {
    SurfaceDerivatives d = derivativesIn(u, v, H ? 2 : 1, su, sv);
    Vec3 r = d.p - q;
    g[0] = dot(r, d.du);
    g[1] = dot(r, d.dv);
    if (H) {
        H[0][0] = dot(d.du, d.du) + dot(r, d.duu);
        H[0][1] = H[1][0] = dot(d.du, d.dv) + dot(r, d.duv);
        H[1][1] = dot(d.dv, d.dv) + dot(r, d.dvv);
        // Away from the surface the Hessian may be indefinite; then the Gauss-Newton part alone.
        double det = H[0][0] * H[1][1] - H[0][1] * H[1][0];
        // A positive leading entry and determinant mean H is positive definite, so the Newton step
        // points downhill. The negated tests also send NaN to the fallback.
        if (!(H[0][0] > 0.0) || !(det > 0.0)) {
            H[0][0] = dot(d.du, d.du);
            H[0][1] = H[1][0] = dot(d.du, d.dv);
            H[1][1] = dot(d.dv, d.dv);
        }
    }
}

// Newton on the gradient of the squared distance inside box = {u0, u1, v0, v1}, with the box's sides
// as bounds: a coordinate held at a side while the gradient pushes it outward stays there exactly.
void NurbsSurface::descend(const Vec3& q, double& u, double& v, const double box[4], int su, int sv) const {
    double ru = endU() - startU(), rv = endV() - startV();
    double d0 = distanceSquared(pointAt(u, v), q);
    for (int it = 0; it < 60; ++it) {
        double g[2], H[2][2];
        gradient(u, v, q, g, H, su, sv);
        // At the lower side a positive gradient means that the distance falls only by leaving the
        // box, so u is held; the upper side mirrors this. The equality tests work because clamping
        // puts the coordinate on the side exactly.
        bool freeU = !((u <= box[0] && g[0] > 0.0) || (u >= box[1] && g[0] < 0.0));
        bool freeV = !((v <= box[2] && g[1] > 0.0) || (v >= box[3] && g[1] < 0.0));
        double du = 0.0, dv = 0.0;
        if (freeU && freeV) {
            double det = H[0][0] * H[1][1] - H[0][1] * H[1][0];
            // Solves the two-by-two system H * step = -g by Cramer's rule. If the determinant is
            // not positive there is no usable joint step, and this iteration tries u alone.
            if (det > 0.0) {
                du = (-g[0] * H[1][1] + g[1] * H[0][1]) / det;
                dv = (-g[1] * H[0][0] + g[0] * H[1][0]) / det;
            } else {
                freeV = false;
            }
        }
        if (freeU && !freeV && H[0][0] > 0.0) du = -g[0] / H[0][0];
        if (freeV && !freeU && H[1][1] > 0.0) dv = -g[1] / H[1][1];
        if (du == 0.0 && dv == 0.0) break;
        double un = std::clamp(u + du, box[0], box[1]), vn = std::clamp(v + dv, box[2], box[3]);
        int halvings = 0;
        double dn = distanceSquared(pointAt(un, vn), q);
        // Halves the step until the distance no longer rises: from u = 0, a trial at 0.8 becomes
        // 0.4, then 0.2. The accepted distance therefore never increases, and if 40 halvings do
        // not help, the last accepted u and v stand.
        while (dn > d0 && halvings < 40) {
            un = u + 0.5 * (un - u);
            vn = v + 0.5 * (vn - v);
            dn = distanceSquared(pointAt(un, vn), q);
            ++halvings;
        }
        if (dn > d0) break;
        d0 = dn;
        if (un == u && vn == v) break;
        bool done = std::fabs(un - u) <= 1e-15 * ru && std::fabs(vn - v) <= 1e-15 * rv;
        u = un;
        v = vn;
        if (done) break;
    }
}

// Descends from sample (i, j) inside one patch at a time: the surface is smooth inside a patch but may
// crease along its knots. A descent held at a patch side while the distance still falls across it goes
// on in the neighbouring patch; one that would return to the patch it came from stops on the side (a
// crease's minimum).
void NurbsSurface::refine(const Vec3& q, int i, int j, SurfaceClosestPoint& best) const {
    int nsu = static_cast<int>(spanU_.size()) - 1, nsv = static_cast<int>(spanV_.size()) - 1;
    // Integer division maps a sample to its span, and a sample on an inner knot goes to the upper
    // one. The last sample needs the cap: with 8 steps and 2 spans, index 16 gives 2, which is
    // limited to 1.
    int ku = std::min(i / samplesPerSpan_, nsu - 1), kv = std::min(j / samplesPerSpan_, nsv - 1);
    int prevU = -1, prevV = -1;
    double u = sampleU_[i], v = sampleV_[j];
    // The bound on the number of patches visited ends the walk even if it circles, since only the
    // immediately preceding patch is remembered.
    for (int walk = 0; walk <= nsu + nsv + 2; ++walk) {
        double box[4] = {spanU_[ku], spanU_[ku + 1], spanV_[kv], spanV_[kv + 1]};
        descend(q, u, v, box, spanIndexU_[ku], spanIndexV_[kv]);
        double g[2];
        gradient(u, v, q, g, nullptr, spanIndexU_[ku], spanIndexV_[kv]);
        int nu = ku, nv = kv;
        // The walk crosses a side only where the gradient still points outward and a neighbour
        // exists. Both directions may change at once, which moves to the diagonal patch.
        if (u <= box[0] && g[0] > 0.0 && ku > 0) nu = ku - 1;
        if (u >= box[1] && g[0] < 0.0 && ku + 1 < nsu) nu = ku + 1;
        if (v <= box[2] && g[1] > 0.0 && kv > 0) nv = kv - 1;
        if (v >= box[3] && g[1] < 0.0 && kv + 1 < nsv) nv = kv + 1;
        if ((nu == ku && nv == kv) || (nu == prevU && nv == prevV)) break;
        prevU = ku;
        prevV = kv;
        ku = nu;
        kv = nv;
    }
    Vec3 p = pointAt(u, v);
    double d2 = distanceSquared(p, q);
    if (better(d2, u, v, best)) best = {p, u, v, std::sqrt(d2)};
}

// Tries values close to one coordinate (u for axis 0, v for axis 1) with the other fixed, and
// returns the one whose gradient component is nearest zero.
double NurbsSurface::polish(const Vec3& q, double u, double v, int axis) const {
    const std::vector<double>& U = axis == 0 ? Uu_ : Uv_;
    int deg = axis == 0 ? data_.degreeU : data_.degreeV;
    int n = axis == 0 ? data_.numCVsU : data_.numCVsV;
    double lo = axis == 0 ? startU() : startV(), hi = axis == 0 ? endU() : endV();
    double t = axis == 0 ? u : v;
    std::vector<double> cands;
    // The order of candidates decides ties, since only a strictly smaller gradient replaces the
    // best: knots and midpoints come before t itself, and its floating-point neighbours come last.
    // On a domain of length 4 the snapping tolerance is 4e-9.
    search::niceCandidates(U, deg, n, t, 1e-9 * (hi - lo), cands);
    cands.push_back(t);
    search::ulpCandidates(t, lo, hi, cands);
    double bestT = t, bestG = std::numeric_limits<double>::infinity();
    for (double c : cands) {
        double g[2];
        if (axis == 0)
            gradient(c, v, q, g, nullptr);
        else
            gradient(u, c, q, g, nullptr);
        double a = std::fabs(g[axis]);
        if (a < bestG) {
            bestG = a;
            bestT = c;
        }
    }
    return bestT;
}

SurfaceClosestPoint NurbsSurface::closestPoint(const Vec3& q) const {
    SurfaceClosestPoint best;
    // Marks the result as empty, so that better accepts the first refined point whatever its
    // distance.
    best.distance = -1.0;
    // The nearest samples of the cached grid give the starts. A point of the surface lies within one
    // sample spacing of some sample, so a minimum can only sit near a sample no farther than the
    // nearest sample plus that spacing; Newton from the local minima among those finds it.
    const int nu = static_cast<int>(sampleU_.size()), nv = static_cast<int>(sampleV_.size());
    std::vector<double> ds(samples_.size());
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < samples_.size(); ++i) {
        ds[i] = distanceSquared(samples_[i], q);
        nearest = std::min(nearest, ds[i]);
    }
    // Samples beyond this reach are not used as starts. With the nearest sample at 3 and a spacing
    // of 0.5 the reach is 4, so a sample at 4.5 is dropped. Comparing squares avoids a root per
    // sample.
    double reach = std::sqrt(nearest) + 2.0 * sampleSpacing_;
    double reach2 = reach * reach;
    struct Start {
        double d2;
        int i, j;
    };
    std::vector<Start> starts;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            double d = ds[i * nv + j];
            if (d > reach2) continue;
            // Only a strictly nearer neighbour rules a sample out, so equal samples on a plateau
            // all remain and a minimum shared by two neighbours is not lost.
            if ((i > 0 && ds[(i - 1) * nv + j] < d) || (i + 1 < nu && ds[(i + 1) * nv + j] < d) ||
                (j > 0 && ds[i * nv + j - 1] < d) || (j + 1 < nv && ds[i * nv + j + 1] < d))
                continue;
            starts.push_back({d, i, j});
        }
    // A flat distance field (a point at a sphere's centre) makes every sample a local minimum; the
    // nearest few suffice then.
    std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) {
        // Breaking ties by grid position makes the order complete, so the same starts survive the
        // cut on every run.
        return a.d2 != b.d2 ? a.d2 < b.d2 : (a.i != b.i ? a.i < b.i : a.j < b.j);
    });
    if (starts.size() > 8) starts.resize(8);
    for (const Start& s : starts) refine(q, s.i, s.j, best);
    // Snap the winner only: the candidates' own rounding does not change which one wins.
    if (best.distance >= 0.0) {
        double u = best.u, v = best.v;
        // Parameters on a domain end are left alone, which keeps them exactly equal to the end
        // knot. The v pass uses the u just polished, and the point and distance are then
        // recomputed to match the final pair.
        if (u > startU() && u < endU()) u = polish(q, u, v, 0);
        if (v > startV() && v < endV()) v = polish(q, u, v, 1);
        if (u != best.u || v != best.v) {
            Vec3 p = pointAt(u, v);
            best = {p, u, v, distance(p, q)};
        }
    }
    return best;
}

// Knots, forms and weights are kept and only the CVs move. The result goes through the
// constructor, so it is validated again, gets its own sample grid, and throws if the matrix
// produces CVs that fail validation, such as non-finite ones.
NurbsSurface NurbsSurface::transformed(const Mat4& m) const {
    SurfaceData d = data_;
    for (Vec3& p : d.cvs) p = transformPoint(p, m);
    return NurbsSurface(std::move(d));
}

}  // namespace hostsim::geo
