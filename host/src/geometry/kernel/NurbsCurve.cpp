/*
 * Evaluates, measures and searches one B-spline curve, rational or not. The constructor validates
 * the data, pads the knots into U_ and has buildSpans list the non-empty spans with the boxes of
 * their CVs; setCV rebuilds that list because the search prunes by those boxes. Points and
 * derivatives come from derivativesAt, which the length integral and the closest-point search both
 * call. The search samples the spans nearest first, hands each local minimum to refine, and lets
 * polish settle the last digits of the winner.
 */
#include "geometry/kernel/NurbsCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/NurbsSearch.h"

namespace hostsim::geo {

namespace {

// The largest absolute coordinate makes the tolerance of samePoint relative: CVs reaching 1000 may
// differ by 1e-7. The fallback of 1 covers CVs that all lie at the origin.
double boxScale(const std::vector<Vec3>& pts) {
    double s = 0.0;
    for (const Vec3& p : pts) s = std::max({s, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return s > 0.0 ? s : 1.0;
}

bool samePoint(const Vec3& a, const Vec3& b, double scale) { return distance(a, b) <= 1e-10 * scale; }

// Gauss-Legendre nodes and weights on [-1, 1], five points.
const double kGaussX[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                           0.9061798459386640};
// The weights add up to 2, the length of [-1, 1], so the sum has to be multiplied by half the
// width of the real interval.
const double kGaussW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                           0.2369268850561891};

}  // namespace

// Returns the first problem found, or an empty string. checkKnots runs first because it also
// ensures at least degree + 1 CVs, which front(), back() and the periodic indexing rely on.
std::string NurbsCurve::validate(const CurveData& d) {
    int n = static_cast<int>(d.cvs.size());
    std::string k = checkKnots(d.knots, n, d.degree, "curve");
    if (!k.empty()) return k;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(d.cvs[i].x) || !std::isfinite(d.cvs[i].y) || !std::isfinite(d.cvs[i].z))
            return "curve: CV " + std::to_string(i) + " is not a finite point";
    if (!d.weights.empty()) {
        if (static_cast<int>(d.weights.size()) != n)
            return "curve: " + std::to_string(d.weights.size()) + " weights given for " + std::to_string(n) +
                   " CVs";
        // Positive weights keep the denominator in derivativesAt above zero and the curve inside
        // the hull of its CVs, which the box pruning in closestPoint needs. The negated test also
        // rejects NaN.
        for (int i = 0; i < n; ++i)
            if (!(d.weights[i] > 0.0) || !std::isfinite(d.weights[i]))
                return "curve: weight " + std::to_string(i) + " is not a positive number";
    }
    double scale = boxScale(d.cvs);
    if (d.form == Form::Closed && !samePoint(d.cvs.front(), d.cvs.back(), scale))
        return "curve: a closed curve must end on its first CV";
    if (d.form == Form::Periodic) {
        // With fewer CVs the first and last groups would overlap: five CVs of degree 3 would
        // compare 0 1 2 with 2 3 4.
        if (n < 2 * d.degree) return "curve: a periodic curve needs at least 2 x degree CVs";
        for (int i = 0; i < d.degree; ++i)
            if (!samePoint(d.cvs[i], d.cvs[n - d.degree + i], scale))
                return "curve: a periodic curve must repeat its first " + std::to_string(d.degree) +
                       " CVs at the end";
    }
    return "";
}

NurbsCurve::NurbsCurve(CurveData data) : data_(std::move(data)) {
    std::string err = validate(data_);
    if (!err.empty()) throw GeometryError(err);
    U_ = fullKnots(data_.knots);
    buildSpans();
}

int NurbsCurve::numSpans() const { return static_cast<int>(spans_.size()); }

void NurbsCurve::setCV(int index, const Vec3& p) {
    if (index < 0 || index >= numCVs())
        throw GeometryError("curve: CV index " + std::to_string(index) + " is out of range (0 to " +
                            std::to_string(numCVs() - 1) + ")");
    data_.cvs[index] = p;
    buildSpans();
}

void NurbsCurve::buildSpans() {
    spans_.clear();
    int p = data_.degree, n = numCVs();
    for (int s = p; s < n; ++s) {
        // A repeated knot leaves a span that no parameter falls in. Full knots 0 0 0 0 1 1 2 2 2 2
        // with degree 3 keep the spans 3 and 5 and drop 4.
        if (!(U_[s] < U_[s + 1])) continue;
        Span sp{s, U_[s], U_[s + 1], data_.cvs[s - p], data_.cvs[s - p]};
        for (int i = s - p; i <= s; ++i) search::growBox(sp.lo, sp.hi, data_.cvs[i]);
        spans_.push_back(sp);
    }
}

double NurbsCurve::clampParam(double t) const {
    if (!(t >= domainStart())) return domainStart();  // NaN too
    if (t > domainEnd()) return domainEnd();
    return t;
}

// Fills out[0] to out[n] with the point and its derivatives, after limiting n to 0 ..
// kMaxDerivative, so the caller's array needs n + 1 entries. Parameters outside the domain are
// evaluated at its nearest end.
void NurbsCurve::derivativesAt(double t, int n, Vec3* out) const {
    n = std::clamp(n, 0, kMaxDerivative);
    t = clampParam(t);
    int p = data_.degree;
    int s = findSpan(U_, numCVs(), p, t);
    BasisTable N;
    basisDerivatives(U_, p, s, t, n, N);
    Vec3 A[kMaxDerivative + 1];
    double w[kMaxDerivative + 1] = {0.0, 0.0, 0.0};
    bool rational = isRational();
    for (int k = 0; k <= n; ++k) {
        Vec3 a;
        double wk = 0.0;
        for (int j = 0; j <= p; ++j) {
            // Only the p + 1 CVs from s - p to s have a non-zero basis function in span s.
            int i = s - p + j;
            double c = N[k][j];
            if (rational) {
                double cw = c * data_.weights[i];
                a += data_.cvs[i] * cw;
                wk += cw;
            } else {
                a += data_.cvs[i] * c;
            }
        }
        A[k] = a;
        w[k] = wk;
    }
    if (!rational) {
        for (int k = 0; k <= n; ++k) out[k] = A[k];
        return;
    }
    // A is the curve C times the weight w, so A' = C'w + Cw' and A'' = C''w + 2C'w' + Cw''.
    // Solving for the highest derivative uses the lower ones, hence this order.
    out[0] = A[0] / w[0];
    if (n >= 1) out[1] = (A[1] - out[0] * w[1]) / w[0];
    if (n >= 2) out[2] = (A[2] - out[1] * (2.0 * w[1]) - out[0] * w[2]) / w[0];
}

Vec3 NurbsCurve::pointAt(double t) const {
    Vec3 d[1];
    derivativesAt(t, 0, d);
    return d[0];
}

Vec3 NurbsCurve::derivativeAt(double t) const {
    Vec3 d[2];
    derivativesAt(t, 1, d);
    return d[1];
}

double NurbsCurve::length() const { return lengthBetween(domainStart(), domainEnd()); }

// The limits may come in either order and are clamped to the domain, so the length is not signed
// and parts outside the domain add nothing.
double NurbsCurve::lengthBetween(double t0, double t1) const {
    t0 = clampParam(t0);
    t1 = clampParam(t1);
    if (t1 < t0) std::swap(t0, t1);
    auto speed = [this](double t) { return geo::length(derivativeAt(t)); };
    auto gauss = [&](double a, double b) {
        double h = 0.5 * (b - a), c = 0.5 * (a + b), sum = 0.0;
        for (int i = 0; i < 5; ++i) sum += kGaussW[i] * speed(c + h * kGaussX[i]);
        return sum * h;
    };
    // Adaptive: split until the halves agree with the whole. Speed is smooth inside a span, so the
    // integral is taken span by span.
    struct Piece {
        double a, b, whole;
        int depth;
    };
    double total = 0.0;
    for (const Span& sp : spans_) {
        double a = std::max(t0, sp.t0), b = std::min(t1, sp.t1);
        if (!(a < b)) continue;
        // An explicit stack replaces recursion. Each piece carries its own integral, so a split
        // evaluates only the two new halves.
        std::vector<Piece> stack{{a, b, gauss(a, b), 0}};
        while (!stack.empty()) {
            Piece pc = stack.back();
            stack.pop_back();
            double m = 0.5 * (pc.a + pc.b);
            double l = gauss(pc.a, m), r = gauss(m, pc.b);
            // The tolerance is relative for pieces longer than 1 and absolute below that. The
            // depth limit ends the splitting where rounding or a sharp change of speed keeps the
            // sums apart.
            if (pc.depth >= 30 || std::fabs(l + r - pc.whole) <= 1e-13 * std::max(1.0, std::fabs(l + r))) {
                total += l + r;
            } else {
                stack.push_back({pc.a, m, l, pc.depth + 1});
                stack.push_back({m, pc.b, r, pc.depth + 1});
            }
        }
    }
    return total;
}

// Derivatives of half the squared distance to q: the first is r . C', the second C' . C' + r .
// C''. The half leaves the Newton step unchanged, since it cancels in the quotient. Pass null when
// the second is not wanted.
double NurbsCurve::gradient(double t, double* second, const Vec3& q) const {
    Vec3 d[3];
    derivativesAt(t, 2, d);
    Vec3 r = d[0] - q;
    if (second) *second = dot(d[1], d[1]) + dot(r, d[2]);
    return dot(r, d[1]);
}

// Safeguarded Newton on the derivative of the squared distance, kept inside [a, b]: the samples
// around a local minimum of the sampled distances, so the minimum it converges to is that one.
void NurbsCurve::refine(const Vec3& q, double t, double a, double b, CurveClosestPoint& best) const {
    double range = domainEnd() - domainStart();
    for (int it = 0; it < 60; ++it) {
        double h = 0.0;
        double g = gradient(t, &h, q);
        double tn;
        if (g == 0.0) break;
        double d0 = distanceSquared(pointAt(t), q);
        // Newton heads for a minimum only where the second derivative is positive. Elsewhere go to
        // the downhill end of the interval: a positive slope means the distance shrinks toward a.
        if (h > 0.0)
            tn = t - g / h;
        else
            tn = g > 0.0 ? a : b;
        // Written as a negation so that a NaN step also lands on a.
        if (!(tn >= a)) tn = a;
        if (tn > b) tn = b;
        // Newton may wander onto a worse point where the distance is not convex; halve back to it.
        int halvings = 0;
        while (distanceSquared(pointAt(tn), q) > d0 && halvings < 40) {
            tn = t + 0.5 * (tn - t);
            ++halvings;
        }
        // The step has been halved or clamped away to nothing, so further rounds would repeat this
        // one.
        if (tn == t) break;
        bool done = std::fabs(tn - t) <= 1e-15 * range;
        t = tn;
        if (done) break;
    }
    Vec3 p = pointAt(t);
    double d2 = distanceSquared(p, q);
    double bd2 = best.distance * best.distance;
    // A negative distance means that nothing has been found yet. Equal distances go to the smaller
    // parameter, since spans are not visited in parameter order.
    if (best.distance < 0.0 || d2 < bd2 || (d2 == bd2 && t < best.param)) {
        best.point = p;
        best.param = t;
        best.distance = std::sqrt(d2);
    }
}

// Among the converged parameter, its nearest representable neighbours and the knots and span midpoints
// within rounding of it, the one where the derivative of the distance is smallest; knots and midpoints
// win ties, so that symmetric geometry gives its exact parameter.
double NurbsCurve::polish(const Vec3& q, double t) const {
    double range = domainEnd() - domainStart();
    std::vector<double> cands;
    search::niceCandidates(U_, data_.degree, numCVs(), t, 1e-9 * range, cands);
    cands.push_back(t);
    search::ulpCandidates(t, domainStart(), domainEnd(), cands);
    double bestT = t, bestG = std::numeric_limits<double>::infinity();
    for (double c : cands) {
        double g = std::fabs(gradient(c, nullptr, q));
        // The strict comparison keeps the earlier of two equals, so the order in which cands is
        // filled decides ties.
        if (g < bestG) {
            bestG = g;
            bestT = c;
        }
    }
    return bestT;
}

CurveClosestPoint NurbsCurve::closestPoint(const Vec3& q) const {
    CurveClosestPoint best;
    best.distance = -1.0;
    int p = data_.degree;
    // A rational curve of degree 1 is left to the general search: unequal weights make the point
    // move unevenly along its segment, so the projected fraction would not be the parameter.
    if (p == 1 && !isRational()) {
        // A polyline: each segment projects analytically; the ends of a segment are its knots exactly.
        for (const Span& sp : spans_) {
            const Vec3& a = data_.cvs[sp.index - 1];
            const Vec3& b = data_.cvs[sp.index];
            Vec3 ab = b - a;
            double len2 = lengthSquared(ab);
            // Coincident CVs give a segment without length; its start stands for it, which avoids
            // dividing by zero.
            double u = len2 > 0.0 ? dot(q - a, ab) / len2 : 0.0;
            // The fraction maps linearly to the span: 0.25 on [2, 3] gives 2.25. Outside 0 .. 1
            // the knot itself is taken, free of rounding.
            double t = u <= 0.0 ? sp.t0 : (u >= 1.0 ? sp.t1 : sp.t0 + u * (sp.t1 - sp.t0));
            if (t > sp.t1) t = sp.t1;
            Vec3 c = pointAt(t);
            double d2 = distanceSquared(c, q);
            double bd2 = best.distance * best.distance;
            if (best.distance < 0.0 || d2 < bd2 || (d2 == bd2 && t < best.param)) {
                best = {c, t, std::sqrt(d2)};
            }
        }
        return best;
    }
    // Spans nearest first by the box of their CVs (which holds the span); a span whose box is farther
    // than the best point so far cannot hold a closer one.
    std::vector<std::pair<double, int>> order;
    order.reserve(spans_.size());
    for (int i = 0; i < static_cast<int>(spans_.size()); ++i)
        order.push_back({search::boxDistanceSquared(q, spans_[i].lo, spans_[i].hi), i});
    std::sort(order.begin(), order.end());
    // The sample count grows with the degree, as a span of higher degree can have more local
    // minima: a cubic gets 16 intervals, so 17 samples.
    const int m = 4 * (p + 1);
    std::vector<double> ts(m + 1), ds(m + 1);
    for (const auto& [lb, i] : order) {
        // The list is sorted by box distance, so the first box that is too far rules out the rest.
        // An equal bound is still searched, which leaves room for a tie at a smaller parameter.
        if (best.distance >= 0.0 && lb > best.distance * best.distance) break;
        const Span& sp = spans_[i];
        for (int k = 0; k <= m; ++k) {
            ts[k] = search::sampleParam(sp.t0, sp.t1, k, m);
            ds[k] = distanceSquared(pointAt(ts[k]), q);
        }
        for (int k = 0; k <= m; ++k) {
            // A span end needs only its inner neighbour to be no closer, and equal samples all
            // qualify, so a flat stretch is not missed.
            bool leftOk = k == 0 || ds[k] <= ds[k - 1];
            bool rightOk = k == m || ds[k] <= ds[k + 1];
            if (!leftOk || !rightOk) continue;
            // A minimum at a span end may really lie just across the knot, so the interval reaches
            // one sample step into the next span, but not past the domain.
            double a = k == 0 ? std::max(domainStart(), sp.t0 - (ts[1] - ts[0])) : ts[k - 1];
            double b = k == m ? std::min(domainEnd(), sp.t1 + (ts[m] - ts[m - 1])) : ts[k + 1];
            refine(q, ts[k], a, b, best);
        }
    }
    // At an end of the domain the nearest point need not have a zero derivative, so polish, which
    // looks for the smallest one, could pull it inward.
    if (best.distance >= 0.0 && best.param > domainStart() && best.param < domainEnd()) {
        double t = polish(q, best.param);
        if (t != best.param) {
            Vec3 p = pointAt(t);
            // Point and distance are computed again so that they match the new parameter.
            best = {p, t, distance(p, q)};
        }
    }
    return best;
}

// Moving the CVs moves the curve under an affine matrix, because the basis coefficients of a point
// add up to 1; knots and weights stay as they are. The result passes through the constructor, so
// it is validated again and may throw GeometryError.
NurbsCurve NurbsCurve::transformed(const Mat4& m) const {
    CurveData d = data_;
    for (Vec3& p : d.cvs) p = transformPoint(p, m);
    return NurbsCurve(std::move(d));
}

}  // namespace hostsim::geo
