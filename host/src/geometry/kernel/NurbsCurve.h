// A NURBS curve as the host stores it: degree, form, the host's knots (numCVs + degree - 1 of them),
// CVs and optional weights (none: non-rational). Evaluation, derivatives, length and the global
// closest point.
// Everything a query needs is built by the constructor, and queries change nothing: one curve may be
// read from several threads at once.
#pragma once

#include <string>
#include <vector>

#include "geometry/kernel/Mat4.h"
#include "geometry/kernel/NurbsBasis.h"
#include "geometry/kernel/Vec3.h"

namespace hostsim::geo {

struct CurveData {
    int degree = 3;
    Form form = Form::Open;
    std::vector<double> knots;    // host convention
    std::vector<Vec3> cvs;        // a periodic curve repeats its first `degree` CVs at the end
    std::vector<double> weights;  // empty: non-rational; else one positive weight per CV
};

struct CurveClosestPoint {
    Vec3 point;
    double param = 0.0;
    double distance = 0.0;
};

class NurbsCurve {
public:
    // "" when the data make a curve, else the reason (fewer CVs than degree + 1, knot count, decreasing
    // knots, a periodic curve whose CVs do not wrap, bad weights).
    static std::string validate(const CurveData& data);

    // Throws GeometryError with the text of validate().
    explicit NurbsCurve(CurveData data);

    const CurveData& data() const { return data_; }
    int degree() const { return data_.degree; }
    Form form() const { return data_.form; }
    int numCVs() const { return static_cast<int>(data_.cvs.size()); }
    int numSpans() const;
    bool isRational() const { return !data_.weights.empty(); }
    const std::vector<double>& knots() const { return data_.knots; }
    const std::vector<Vec3>& cvs() const { return data_.cvs; }
    // Replaces one CV; throws GeometryError for an index out of range.
    void setCV(int index, const Vec3& p);

    // The domain [knot(degree - 1), knot(numCVs - 1)] of the host's knots, exactly.
    double domainStart() const { return U_[data_.degree]; }
    double domainEnd() const { return U_[numCVs()]; }
    // Parameters outside the domain are clamped to it.
    double clampParam(double t) const;

    Vec3 pointAt(double t) const;
    // out[0] = C(t), out[1] = C'(t), ..., out[n]; n is clamped to [0, 2] and out must hold n + 1.
    void derivativesAt(double t, int n, Vec3* out) const;
    // The first derivative (the host's tangent before normalisation).
    Vec3 derivativeAt(double t) const;

    // Arc length over the whole domain, or between two parameters (clamped, in any order).
    double length() const;
    double lengthBetween(double t0, double t1) const;

    // The globally closest point and its parameter. At or beyond a domain end the parameter is that end
    // exactly. Equal distances keep the lowest parameter.
    CurveClosestPoint closestPoint(const Vec3& q) const;
    double distanceTo(const Vec3& q) const { return closestPoint(q).distance; }

    // The curve carried by a row-vector matrix (CVs as points; exact for affine matrices).
    NurbsCurve transformed(const Mat4& m) const;

private:
    struct Span {
        int index;  // s in the full knot vector: U[s] <= t < U[s + 1]
        double t0, t1;
        Vec3 lo, hi;  // box of the span's CVs, which holds the span
    };
    void buildSpans();
    double gradient(double t, double* second, const Vec3& q) const;
    void refine(const Vec3& q, double t, double a, double b, CurveClosestPoint& best) const;
    double polish(const Vec3& q, double t) const;

    CurveData data_;
    std::vector<double> U_;  // full knot vector
    std::vector<Span> spans_;
};

}  // namespace hostsim::geo
