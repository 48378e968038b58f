/*
 * Holds one Maya NURBS function set, for a curve or a surface, and answers parameter, point and
 * normal queries through it. Attaching one kind drops the other, so at most one of the two
 * pointers is set, and each query chooses its path by testing them. Attach before querying; with
 * neither pointer set, each query returns false.
 */
#include "skin/InfluenceGeometry.h"

#include <maya/MStatus.h>

#include <maya/MFnNurbsCurve.h>
#include <maya/MFnNurbsSurface.h>

// Defaulted here and not in the header, because unique_ptr needs the complete Maya types to delete
// what it holds.
InfluenceGeometry::InfluenceGeometry() = default;
InfluenceGeometry::~InfluenceGeometry() = default;
InfluenceGeometry::InfluenceGeometry(InfluenceGeometry&&) noexcept = default;
InfluenceGeometry& InfluenceGeometry::operator=(InfluenceGeometry&&) noexcept = default;

bool InfluenceGeometry::attachCurve(const MObject& object) {
    // Raised before the try, so a failed attach also counts as attempted, with attached() still
    // false.
    attempted_ = true;
    surface_.reset();
    MStatus status;
    curve_ = std::make_unique<MFnNurbsCurve>(object, &status);
    if (!status) curve_.reset();
    return curve_ != nullptr;
}

bool InfluenceGeometry::attachSurface(const MObject& object) {
    attempted_ = true;
    curve_.reset();
    MStatus status;
    surface_ = std::make_unique<MFnNurbsSurface>(object, &status);
    if (!status) surface_.reset();
    return surface_ != nullptr;
}

bool InfluenceGeometry::curveDomain(double& start, double& end) const {
    return curve_ && curve_->getKnotDomain(start, end);
}

bool InfluenceGeometry::surfaceDomain(double& startU, double& endU, double& startV, double& endV) const {
    return surface_ && surface_->getKnotDomain(startU, endU, startV, endV);
}

bool InfluenceGeometry::pointAt(double u, double v, MPoint& point) const {
    if (curve_) return static_cast<bool>(curve_->getPointAtParam(u, point, MSpace::kObject));
    if (surface_) return static_cast<bool>(surface_->getPointAtParam(u, v, point, MSpace::kObject));
    return false;
}

bool InfluenceGeometry::normalAt(double u, double v, MVector& normal) const {
    if (!surface_) return false;
    MStatus status;
    MVector n = surface_->normal(u, v, MSpace::kObject, &status);
    // On failure the caller's vector keeps its old value.
    if (!status) return false;
    normal = n;
    return true;
}

bool InfluenceGeometry::closestCurveParameter(const MPoint& point, double& parameter) const {
    if (!curve_) return false;
    MStatus status;
    double t = 0.0;
    curve_->closestPoint(point, &t, 0.001, MSpace::kObject, &status);
    if (!status) return false;
    parameter = t;
    return true;
}

bool InfluenceGeometry::closestSurfaceParameters(const MPoint& point, double& u, double& v) const {
    if (!surface_) return false;
    MStatus status;
    double pu = 0.0, pv = 0.0;
    // The false argument keeps the trim boundaries in force. The results go through locals, so a
    // failed search leaves u and v as they were.
    surface_->closestPoint(point, &pu, &pv, false, 0.001, MSpace::kObject, &status);
    if (!status) return false;
    u = pu;
    v = pv;
    return true;
}
