#include "geometry/kernel/NurbsBuilders.h"

#include <cmath>

#include "geometry/kernel/GeometryError.h"

namespace hostsim::geo {

namespace {

const double kPi = 3.14159265358979323846;

// Two unit axes spanning the plane of `normal`, with first x second along the normal.
void planeAxes(const Vec3& normal, Vec3& a, Vec3& b) {
    Vec3 n = normalized(normal);
    if (lengthSquared(n) == 0.0) throw GeometryError("the normal (0, 0, 0) has no direction");
    Vec3 z{0, 0, 1};
    Vec3 c = cross(n, z);
    a = lengthSquared(c) > 1e-20 ? normalized(c) : Vec3{1, 0, 0};
    if (n.x == 0.0 && n.y == 0.0) a = Vec3{1, 0, 0};
    b = cross(n, a);
}

// Greville abscissae of the full knot vector U: the parameters of the CVs that make a linear map exact.
std::vector<double> greville(const std::vector<double>& hostKnots, int numCVs, int degree) {
    std::vector<double> U = fullKnots(hostKnots), g(numCVs);
    for (int i = 0; i < numCVs; ++i) {
        double s = 0.0;
        for (int k = 1; k <= degree; ++k) s += U[i + k];
        g[i] = s / degree;
    }
    return g;
}

void require(bool ok, const std::string& what) {
    if (!ok) throw GeometryError(what);
}

}  // namespace

CurveData curveFromPoints(const std::vector<Vec3>& points, int degree, const std::vector<double>& knots) {
    CurveData d;
    d.degree = degree;
    d.form = Form::Open;
    d.cvs = points;
    int n = static_cast<int>(points.size());
    d.knots = knots.empty() && degree >= 1 && n >= degree + 1 ? uniformClampedKnots(n, degree) : knots;
    std::string err = NurbsCurve::validate(d);
    if (!err.empty()) throw GeometryError(err);
    return d;
}

CurveData circle(const Vec3& center, const Vec3& normal, double radius, int sections, int degree) {
    require(degree >= 1 && degree <= kMaxDegree,
            "circle: degree " + std::to_string(degree) + " is not supported");
    require(sections >= std::max(3, degree), "circle: " + std::to_string(sections) + " sections are too few");
    require(radius > 0.0 && std::isfinite(radius), "circle: the radius must be positive");
    Vec3 a, b;
    planeAxes(normal, a, b);
    CurveData d;
    d.degree = degree;
    d.form = Form::Periodic;
    d.knots = uniformPeriodicKnots(sections, degree);
    int n = sections + degree;
    std::vector<double> angle(n);
    for (int i = 0; i < n; ++i) angle[i] = 2.0 * kPi * (i % sections) / sections;
    // Unit polygon first, then turn and scale it so that C(0) lies on the first axis at the radius.
    d.cvs.resize(n);
    for (int i = 0; i < n; ++i) d.cvs[i] = Vec3{std::cos(angle[i]), std::sin(angle[i]), 0.0};
    Vec3 c0 = NurbsCurve(d).pointAt(0.0);
    double r0 = std::sqrt(c0.x * c0.x + c0.y * c0.y), phase = std::atan2(c0.y, c0.x);
    double scale = radius / r0;
    for (int i = 0; i < n; ++i) {
        double th = angle[i] - phase;
        d.cvs[i] = center + a * (scale * std::cos(th)) + b * (scale * std::sin(th));
    }
    for (int i = 0; i < degree; ++i) d.cvs[sections + i] = d.cvs[i];
    return d;
}

SurfaceData planeSurface(const Vec3& origin, const Vec3& uAxis, const Vec3& vAxis, int patchesU, int patchesV,
                         int degreeU, int degreeV) {
    require(patchesU >= 1 && patchesV >= 1, "plane: the patch counts must be at least 1");
    require(degreeU >= 1 && degreeU <= kMaxDegree && degreeV >= 1 && degreeV <= kMaxDegree,
            "plane: the degree is not supported");
    SurfaceData d;
    d.degreeU = degreeU;
    d.degreeV = degreeV;
    d.numCVsU = patchesU + degreeU;
    d.numCVsV = patchesV + degreeV;
    d.knotsU = uniformClampedKnots(d.numCVsU, degreeU);
    d.knotsV = uniformClampedKnots(d.numCVsV, degreeV);
    std::vector<double> gu = greville(d.knotsU, d.numCVsU, degreeU),
                        gv = greville(d.knotsV, d.numCVsV, degreeV);
    d.cvs.resize(static_cast<size_t>(d.numCVsU) * d.numCVsV);
    for (int i = 0; i < d.numCVsU; ++i)
        for (int j = 0; j < d.numCVsV; ++j)
            d.cvs[static_cast<size_t>(i) * d.numCVsV + j] =
                origin + uAxis * (gu[i] / patchesU) + vAxis * (gv[j] / patchesV);
    return d;
}

SurfaceData sphereSurface(const Vec3& center, const Vec3& axis, double radius, int sections, int spans,
                          int degree) {
    require(radius > 0.0 && std::isfinite(radius), "sphere: the radius must be positive");
    require(spans >= 1, "sphere: the spans must be at least 1");
    Vec3 n = normalized(axis);
    // Around the axis: the circle builder's CVs in the plane of the axis, at unit radius.
    CurveData ring = circle(Vec3{}, axis, 1.0, sections, degree);
    // Pole to pole: a clamped profile with CVs on the half circle at the Greville angles.
    int nv = spans + degree;
    std::vector<double> kv = uniformClampedKnots(nv, degree);
    std::vector<double> gv = greville(kv, nv, degree);
    std::vector<Vec3> profile(nv);  // (radial, along axis, 0)
    for (int j = 0; j < nv; ++j) {
        double phi = kPi * gv[j] / spans;
        profile[j] = Vec3{std::sin(phi), -std::cos(phi), 0.0};
    }
    // Move each inner CV along its direction until the profile meets the circle at the CV's Greville
    // parameter; a few rounds settle it.
    CurveData pc;
    pc.degree = degree;
    pc.knots = kv;
    pc.cvs = profile;
    for (int round = 0; round < 30 && nv > 2; ++round) {
        NurbsCurve prof(pc);
        std::vector<double> scale(nv, 1.0);
        for (int j = 1; j + 1 < nv; ++j) scale[j] = 1.0 / length(prof.pointAt(gv[j]));
        for (int j = 1; j + 1 < nv; ++j) pc.cvs[j] = pc.cvs[j] * scale[j];
    }
    profile = pc.cvs;
    SurfaceData d;
    d.degreeU = degree;
    d.degreeV = degree;
    d.formU = Form::Periodic;
    d.formV = Form::Open;
    d.knotsU = ring.knots;
    d.knotsV = kv;
    d.numCVsU = static_cast<int>(ring.cvs.size());
    d.numCVsV = nv;
    d.cvs.resize(static_cast<size_t>(d.numCVsU) * nv);
    for (int i = 0; i < d.numCVsU; ++i)
        for (int j = 0; j < nv; ++j) {
            const Vec3& r = ring.cvs[i];
            d.cvs[static_cast<size_t>(i) * nv + j] = center + (r * profile[j].x + n * profile[j].y) * radius;
        }
    return d;
}

}  // namespace hostsim::geo
