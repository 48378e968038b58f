// A NURBS surface as the host stores it: degree, form and host knots in u and in v, CVs flat-indexed
// u x numCVsInV + v, optional weights. Evaluation, partial derivatives, normal and the global closest
// point.
// Everything a query needs is built by the constructor, and queries change nothing: one surface may be
// read from several threads at once.
#pragma once

#include <string>
#include <vector>

#include "geometry/kernel/Mat4.h"
#include "geometry/kernel/NurbsBasis.h"
#include "geometry/kernel/Vec3.h"

namespace hostsim::geo {

struct SurfaceData {
    int degreeU = 3, degreeV = 3;
    Form formU = Form::Open, formV = Form::Open;
    std::vector<double> knotsU, knotsV;  // host convention in each direction
    int numCVsU = 0, numCVsV = 0;
    std::vector<Vec3> cvs;        // cvs[u * numCVsV + v]
    std::vector<double> weights;  // empty: non-rational
};

struct SurfaceDerivatives {
    Vec3 p, du, dv, duu, duv, dvv;
};

struct SurfaceClosestPoint {
    Vec3 point;
    double u = 0.0, v = 0.0;
    double distance = 0.0;
};

class NurbsSurface {
public:
    // "" when the data make a surface, else the reason.
    static std::string validate(const SurfaceData& data);
    // Throws GeometryError with the text of validate().
    explicit NurbsSurface(SurfaceData data);

    const SurfaceData& data() const { return data_; }
    int degreeU() const { return data_.degreeU; }
    int degreeV() const { return data_.degreeV; }
    int numCVsU() const { return data_.numCVsU; }
    int numCVsV() const { return data_.numCVsV; }
    int numCVs() const { return data_.numCVsU * data_.numCVsV; }
    bool isRational() const { return !data_.weights.empty(); }
    const Vec3& cv(int u, int v) const { return data_.cvs[static_cast<size_t>(u) * data_.numCVsV + v]; }
    // Replaces one CV; throws GeometryError for indices out of range.
    void setCV(int u, int v, const Vec3& p);

    double startU() const { return Uu_[data_.degreeU]; }
    double endU() const { return Uu_[data_.numCVsU]; }
    double startV() const { return Uv_[data_.degreeV]; }
    double endV() const { return Uv_[data_.numCVsV]; }

    // Parameters outside the domain are clamped to it.
    Vec3 pointAt(double u, double v) const;
    // Derivatives up to `order` (clamped to [0, 2]); the higher ones are left zero.
    SurfaceDerivatives derivativesAt(double u, double v, int order = 2) const;
    // The unit normal du x dv. Where that vanishes (a pole, a collapsed edge) it is the normal a small
    // step inside the domain; the zero vector only for a surface degenerate all around.
    Vec3 normalAt(double u, double v) const;

    // The globally closest point with its (u, v); at or beyond an edge the parameter is that edge's
    // knot exactly. Equal distances keep the lowest u, then the lowest v.
    SurfaceClosestPoint closestPoint(const Vec3& q) const;
    double distanceTo(const Vec3& q) const { return closestPoint(q).distance; }

    NurbsSurface transformed(const Mat4& m) const;

private:
    void buildSamples();
    // With span indices (of the full knot vectors) given, the polynomial piece of that patch is
    // evaluated even on its sides, so that a descent along a crease sees its own patch's slopes.
    SurfaceDerivatives derivativesIn(double u, double v, int order, int su, int sv) const;
    void gradient(double u, double v, const Vec3& q, double g[2], double H[2][2], int su = -1,
                  int sv = -1) const;
    void descend(const Vec3& q, double& u, double& v, const double box[4], int su, int sv) const;
    void refine(const Vec3& q, int i, int j, SurfaceClosestPoint& best) const;
    double polish(const Vec3& q, double u, double v, int axis) const;

    SurfaceData data_;
    std::vector<double> Uu_, Uv_;
    // The surface sampled on a grid over every non-empty span, kept for the closest-point search:
    // sampleU_ x sampleV_ parameters, points row by row in u, and the largest distance between
    // neighbouring samples.
    std::vector<double> sampleU_, sampleV_;
    std::vector<double> spanU_, spanV_;         // the knots bounding the non-empty spans, in order
    std::vector<int> spanIndexU_, spanIndexV_;  // their indices in the full knot vectors
    int samplesPerSpan_ = 1;
    std::vector<Vec3> samples_;
    double sampleSpacing_ = 0.0;
};

}  // namespace hostsim::geo
