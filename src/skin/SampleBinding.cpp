/*
 * Turns a position along a curve or surface into sample indices with linear weights.
 * sampleParameter spreads samples over a knot domain, and domainFraction maps a parameter back to
 * the 0 to 1 position that bindCurve and bindSurface take. A position on a sample binds to that
 * sample alone, one on a grid line to two, and one inside a cell to its four corners. Entries at
 * or past count keep their earlier contents, so readers must stop at count.
 */
#include "skin/SampleBinding.h"

#include <cmath>
#include <cstdint>

namespace skinsampling {

namespace {

// NaN counts as the start, so that a failed query can never produce an index outside the grid.
double clampUnit(double t) {
    // Negated because a comparison with NaN is false: a plain t <= 0.0 would let NaN through to
    // the index arithmetic.
    if (!(t > 0.0)) return 0.0;
    if (t > 1.0) return 1.0;
    return t;
}

// The grid coordinate (0 to 1) of column or row c among n samples.
double gridCoordinate(unsigned c, int n) { return n > 1 ? c / (n - 1.0) : 0.0; }

void bindSingle(VertexBinding& binding, unsigned index) {
    binding.count = 1;
    binding.index[0] = index;
    binding.weight[0] = 1.0;
}

void bindPair(VertexBinding& binding, unsigned first, unsigned second) {
    // Floor and ceiling meet when the position falls on a sample. Otherwise the weights are left
    // for the caller to fill.
    if (first == second) {
        bindSingle(binding, first);
        return;
    }
    binding.count = 2;
    binding.index[0] = first;
    binding.index[1] = second;
}

}  // namespace

double sampleParameter(int k, int n, double start, double end) {
    if (n < 2) return start;
    return k / (n - 1.0) * (end - start) + start;
}

double domainFraction(double parameter, double start, double end) {
    if (!(end != start)) return 0.0;
    return clampUnit((parameter - start) / (end - start));
}

int surfaceSampleCount(int nu, int nv) {
    if (nu < 1 || nv < 1) return 0;
    int64_t count = static_cast<int64_t>(nu) * nv;
    // 50000 by 50000 gives 2500000000, above INT32_MAX, so it returns 0 and bindSurface leaves the
    // vertex unbound.
    return count > INT32_MAX ? 0 : static_cast<int>(count);
}

void bindCurve(VertexBinding& binding, double t, int nu) {
    binding.count = 0;
    if (nu < 1) return;
    t = clampUnit(t);
    // A single sample must leave here, since the span below divides by nu - 1.
    if (nu == 1 || t == 0.0) {
        bindSingle(binding, 0);
        return;
    }
    if (t == 1.0) {
        bindSingle(binding, nu - 1);
        return;
    }
    // With nu = 5 and t = 0.3, x is 1.2, so samples 1 and 2 are bound. They lie 0.05 and 0.2 away
    // over a span of 0.25, giving weights 0.8 and 0.2.
    double x = t * (nu - 1);
    bindPair(binding, static_cast<unsigned>(std::floor(x)), static_cast<unsigned>(std::ceil(x)));
    if (binding.count != 2) return;
    double span = 1.0 / (nu - 1);
    for (int j = 0; j < 2; ++j) {
        double d = std::fabs(binding.index[j] / (nu - 1.0) - t);
        binding.weight[j] = d > span ? 0.0 : 1.0 - d / span;
    }
}

void bindSurface(VertexBinding& binding, double tu, double tv, int nu, int nv) {
    binding.count = 0;
    if (surfaceSampleCount(nu, nv) == 0) return;
    // Forcing a one-sample direction to 0 makes it an edge, so the code never reaches the
    // divisions by nu - 1 or nv - 1 below.
    tu = nu == 1 ? 0.0 : clampUnit(tu);
    tv = nv == 1 ? 0.0 : clampUnit(tv);
    const unsigned nuU = static_cast<unsigned>(nu);
    const bool uEdge = tu == 0.0 || tu == 1.0;
    const bool vEdge = tv == 0.0 || tv == 1.0;
    const unsigned edgeColumn = tu == 1.0 ? nuU - 1 : 0;
    // This is the index of the row's first sample, not a row number, so a column can be added to
    // it directly.
    const unsigned edgeRow = tv == 1.0 ? static_cast<unsigned>(nv - 1) * nuU : 0;
    const double x = tu * (nu - 1);
    const double y = tv * (nv - 1);
    const unsigned x0 = static_cast<unsigned>(std::floor(x)), x1 = static_cast<unsigned>(std::ceil(x));
    const unsigned y0 = static_cast<unsigned>(std::floor(y)), y1 = static_cast<unsigned>(std::ceil(y));

    if (uEdge && vEdge) {
        bindSingle(binding, edgeRow + edgeColumn);
        return;
    }
    if (uEdge) {
        bindPair(binding, y0 * nuU + edgeColumn, y1 * nuU + edgeColumn);
    } else if (vEdge) {
        bindPair(binding, x0 + edgeRow, x1 + edgeRow);
    } else if (x0 == x1) {
        // On a column line only the row varies. If y0 equals y1 too, bindPair reduces this to one
        // sample of weight 1.
        bindPair(binding, y0 * nuU + x0, y1 * nuU + x0);
    } else if (y0 == y1) {
        bindPair(binding, y0 * nuU + x0, y0 * nuU + x1);
    } else {
        binding.count = 4;
        binding.index[0] = y0 * nuU + x0;
        binding.index[1] = y0 * nuU + x1;
        binding.index[2] = y1 * nuU + x0;
        binding.index[3] = y1 * nuU + x1;
    }
    if (binding.count == 1) return;

    auto uOf = [&](unsigned index) { return gridCoordinate(index % nuU, nu); };
    auto vOf = [&](unsigned index) { return gridCoordinate(index / nuU, nv); };
    if (binding.count == 2) {
        double ua = uOf(binding.index[0]), va = vOf(binding.index[0]);
        double ub = uOf(binding.index[1]), vb = vOf(binding.index[1]);
        // A pair shares a column or a row, so the weight comes from the direction that differs.
        // Rows at 0.25 and 0.5 with tv = 0.3 give the first 0.8.
        binding.weight[0] = ua == ub ? (tv - vb) / (va - vb) : (tu - ub) / (ua - ub);
        binding.weight[1] = 1.0 - binding.weight[0];
        return;
    }
    const double du = 1.0 / (nu - 1);
    const double dv = 1.0 / (nv - 1);
    for (int j = 0; j < 4; ++j) {
        double uj = uOf(binding.index[j]), vj = vOf(binding.index[j]);
        double w;
        if (std::fabs(uj - tu) > du || std::fabs(vj - tv) > dv) {
            w = 0.0;
        } else if (tu == uj && tv == vj) {
            w = 1.0;
        } else if (tu == uj) {
            w = 1.0 - std::fabs(tv - vj) / dv;
        } else if (tv == vj) {
            w = 1.0 - std::fabs(tu - uj) / du;
        } else {
            // uf and vf are the far sides of the cell seen from this corner, and the weight is the
            // share of the cell's area between them and the point. With du = dv = 0.5 and the
            // point at (0.125, 0.25), corner (0, 0) gets 0.375 * 0.25 / 0.25 = 0.375.
            double uf = tu > uj ? uj + du : uj - du;
            double vf = tv > vj ? vj + dv : vj - dv;
            w = std::fabs((uf - tu) * (vf - tv)) / (du * dv);
        }
        binding.weight[j] = w;
    }
}

}  // namespace skinsampling
