// B-spline basis functions over the host's knot convention.
// The host stores numCVs + degree - 1 knots: the full knot vector of numCVs + degree + 1 knots without
// its first and last entries, which never influence the curve inside its domain. The kernels work on
// the full vector, made by repeating the first and last host knots.
#pragma once

#include <string>
#include <vector>

namespace hostsim::geo {

enum class Form { Open = 1, Closed = 2, Periodic = 3 };

const char* formName(Form form);

// The full knot vector for the host's knots.
std::vector<double> fullKnots(const std::vector<double>& hostKnots);

// Checks the knots of one direction; "" when they are valid, else the reason. `what` names the
// direction in the text ("curve", "surface in u").
std::string checkKnots(const std::vector<double>& hostKnots, int numCVs, int degree, const std::string& what);

// Host knots of a uniform clamped vector over [0, numCVs - degree]: degree zeros, 1 .. spans - 1,
// degree copies of spans.
std::vector<double> uniformClampedKnots(int numCVs, int degree);
// Host knots of a uniform periodic vector whose domain is [0, spans]: -(degree - 1) .. spans + degree - 1.
std::vector<double> uniformPeriodicKnots(int spans, int degree);

// The span index s (degree <= s <= numCVs - 1) with U[s] <= t < U[s + 1]; t at or beyond the domain
// end gives the last non-empty span, t before the start the first.
int findSpan(const std::vector<double>& U, int numCVs, int degree, double t);

// The largest degree the kernels evaluate (the host's own limit), and the highest derivative order.
constexpr int kMaxDegree = 7;
constexpr int kMaxDerivative = 2;
using BasisTable = double[kMaxDerivative + 1][kMaxDegree + 1];

// Basis functions and their derivatives up to order n (n <= kMaxDerivative) at t in span s:
// ders[k][j] is the k-th derivative of N(s - degree + j). Orders above the degree are zero.
void basisDerivatives(const std::vector<double>& U, int degree, int span, double t, int n, BasisTable& ders);

}  // namespace hostsim::geo
