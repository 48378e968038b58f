// A curve or surface influence's geometry as the deformer queries it: knot domain, points, normals and
// closest points, all in object space. One object attaches once and answers every query of a pass.
#pragma once

#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <memory>

class MFnNurbsCurve;
class MFnNurbsSurface;

class InfluenceGeometry {
public:
    InfluenceGeometry();
    ~InfluenceGeometry();
    InfluenceGeometry(InfluenceGeometry&&) noexcept;
    InfluenceGeometry& operator=(InfluenceGeometry&&) noexcept;

    // False when the object is not geometry of that kind; every query then fails.
    bool attachCurve(const MObject& object);
    bool attachSurface(const MObject& object);
    bool attached() const { return curve_ || surface_; }
    bool attempted() const { return attempted_; }

    bool curveDomain(double& start, double& end) const;
    bool surfaceDomain(double& startU, double& endU, double& startV, double& endV) const;
    bool pointAt(double u, double v, MPoint& point) const;  // v is ignored on a curve
    bool normalAt(double u, double v, MVector& normal) const;
    // The parameter of the curve point nearest to `point`.
    bool closestCurveParameter(const MPoint& point, double& parameter) const;
    // The (u, v) of the surface point nearest to `point`, within the trim boundaries.
    bool closestSurfaceParameters(const MPoint& point, double& u, double& v) const;

private:
    std::unique_ptr<MFnNurbsCurve> curve_;
    std::unique_ptr<MFnNurbsSurface> surface_;
    bool attempted_ = false;
};
