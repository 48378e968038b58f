/*
 * Prepares knot vectors and evaluates B-spline basis functions over them. The calls build on each
 * other: checkKnots vets the stored knots, fullKnots pads them, findSpan locates a parameter in
 * the padded vector, and basisDerivatives fills a table for that span. The span must have a
 * positive length, because every knot difference that basisDerivatives divides by is at least that
 * long.
 */
#include "geometry/kernel/NurbsBasis.h"

#include <cmath>

namespace hostsim::geo {

const char* formName(Form form) {
    switch (form) {
        case Form::Open:
            return "open";
        case Form::Closed:
            return "closed";
        case Form::Periodic:
            return "periodic";
    }
    return "unknown";
}

std::vector<double> fullKnots(const std::vector<double>& k) {
    std::vector<double> U;
    if (k.empty()) return U;
    U.reserve(k.size() + 2);
    U.push_back(k.front());
    U.insert(U.end(), k.begin(), k.end());
    U.push_back(k.back());
    return U;
}

// The order of the checks matters: the size test makes the later indexing valid, and the finite
// test keeps NaN out of the comparisons.
std::string checkKnots(const std::vector<double>& k, int numCVs, int degree, const std::string& what) {
    if (degree < 1) return what + ": degree " + std::to_string(degree) + " is not at least 1";
    if (degree > kMaxDegree)
        return what + ": degree " + std::to_string(degree) + " is above the largest supported (" +
               std::to_string(kMaxDegree) + ")";
    if (numCVs < degree + 1)
        return what + ": " + std::to_string(numCVs) + " CVs are fewer than degree + 1 (" +
               std::to_string(degree + 1) + ")";
    size_t want = static_cast<size_t>(numCVs) + static_cast<size_t>(degree) - 1;
    if (k.size() != want)
        return what + ": " + std::to_string(k.size()) + " knots given, " + std::to_string(want) +
               " expected (numCVs + degree - 1)";
    for (size_t i = 0; i < k.size(); ++i)
        if (!std::isfinite(k[i])) return what + ": knot " + std::to_string(i) + " is not a finite number";
    for (size_t i = 1; i < k.size(); ++i)
        if (k[i] < k[i - 1])
            return what + ": knot " + std::to_string(i) + " is smaller than knot " + std::to_string(i - 1);
    // A knot of multiplicity above the degree splits the curve in two.
    int run = 1;
    // A run of exactly `degree` equal knots passes, which is what a clamped end has here;
    // fullKnots then adds one more copy.
    for (size_t i = 1; i < k.size(); ++i) {
        run = (k[i] == k[i - 1]) ? run + 1 : 1;
        if (run > degree)
            return what + ": knot " + std::to_string(i) + " has multiplicity " + std::to_string(run) +
                   ", more than the degree";
    }
    // Stored index i is full index i + 1, so these two are U[degree] and U[numCVs], the ends of
    // the domain.
    if (!(k[static_cast<size_t>(degree) - 1] < k[static_cast<size_t>(numCVs) - 1]))
        return what + ": the knot domain is empty";
    return "";
}

// Six CVs of degree 3 make 3 spans and the knots 0 0 0 1 2 3 3 3, which is 6 + 3 - 1 = 8 of them.
std::vector<double> uniformClampedKnots(int numCVs, int degree) {
    std::vector<double> k;
    int spans = numCVs - degree;
    for (int i = 0; i < degree; ++i) k.push_back(0.0);
    for (int i = 1; i < spans; ++i) k.push_back(static_cast<double>(i));
    for (int i = 0; i < degree; ++i) k.push_back(static_cast<double>(spans));
    return k;
}

// Four spans of degree 3 give -2 .. 6, nine knots for seven CVs; the domain ends, at indices 2 and
// 6, are 0 and 4.
std::vector<double> uniformPeriodicKnots(int spans, int degree) {
    std::vector<double> k;
    for (int i = -(degree - 1); i <= spans + degree - 1; ++i) k.push_back(static_cast<double>(i));
    return k;
}

int findSpan(const std::vector<double>& U, int numCVs, int degree, double t) {
    int n = numCVs - 1;
    if (t >= U[n + 1]) {
        // Spans are half open, so the end parameter belongs to none; step back over empty spans to
        // the last one with length.
        int s = n;
        while (s > degree && U[s] == U[n + 1]) --s;
        return s;
    }
    if (t <= U[degree]) {
        int s = degree;
        while (s < n && U[s + 1] == U[degree]) ++s;
        return s;
    }
    // Bisection keeps U[lo] <= t < U[hi], so at a repeated knot it stops on the last copy. With U
    // = 0 0 0 0 1 1 2 2 2 2, degree 3 and t = 1, the result is 5, not the empty span 4.
    int lo = degree, hi = n + 1;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (t < U[mid])
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

void basisDerivatives(const std::vector<double>& U, int p, int s, double t, int n, BasisTable& ders) {
    // The triangular table of the usual recurrence, on the stack: evaluation runs by the million.
    double ndu[kMaxDegree + 1][kMaxDegree + 1];
    double left[kMaxDegree + 1], right[kMaxDegree + 1];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - U[s + 1 - j];
        right[j] = U[s + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            // Knot differences go below the diagonal and function values on and above it; the
            // derivative loop needs both. For degree 1 on the span [0, 1] at t = 0.25, the last
            // column becomes 0.75 and 0.25.
            ndu[j][r] = right[r + 1] + left[j - r];
            double temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    // The whole table is cleared, so orders that are not computed read as zero even when the
    // caller reuses the table.
    for (int k = 0; k <= kMaxDerivative; ++k)
        for (int j = 0; j <= kMaxDegree; ++j) ders[k][j] = 0.0;
    for (int j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];
    int nn = n < p ? n : p;
    double a[2][kMaxDegree + 1];
    for (int r = 0; r <= p; ++r) {
        // Two rows of coefficients take turns: s1 holds those of order k - 1 while s2 receives
        // order k.
        int s1 = 0, s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= nn; ++k) {
            double d = 0.0;
            int rk = r - k, pk = p - k;
            if (r >= k) {
                a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            // The limits keep rk + j between 0 and pk, the rows that hold function values in
            // column pk.
            int j1 = (rk >= -1) ? 1 : -rk;
            int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            int tmp = s1;
            s1 = s2;
            s2 = tmp;
        }
    }
    // The recurrence leaves out the factor p (p - 1) .. (p - k + 1); for degree 3 it is 3 for the
    // first derivative and 6 for the second.
    int r = p;
    for (int k = 1; k <= nn; ++k) {
        for (int j = 0; j <= p; ++j) ders[k][j] *= r;
        r *= (p - k);
    }
}

}  // namespace hostsim::geo
