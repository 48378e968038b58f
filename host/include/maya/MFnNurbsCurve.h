#pragma once

#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include <memory>

namespace hostsim::geometry {
struct FnState;
}

// Function set on a NURBS curve: a nurbsCurve shape (a transform's path or node works on its first
// non-intermediate curve shape) or curve data. Knots follow the host's convention of numCVs + degree - 1
// values; the domain is [knot(degree - 1), knot(numCVs - 1)]. World space is object space times the
// path's inclusive matrix; data has only object space. A set attached to nothing fails every query.
class MFnNurbsCurve : public MFnDagNode {
public:
    enum Form { kInvalid = 0, kOpen, kClosed, kPeriodic, kLast };

    MFnNurbsCurve();
    MFnNurbsCurve(const MObject& object, MStatus* returnStatus = nullptr);
    MFnNurbsCurve(const MDagPath& path, MStatus* returnStatus = nullptr);
    ~MFnNurbsCurve() override;
    MFn::Type type() const override { return MFn::kNurbsCurve; }
    MStatus setObject(const MObject& object) override;
    MStatus setObject(const MDagPath& path);

    // A new curve: into curve data given as the owner (returns it), as a shape under a given transform
    // (returns the shape), or under a new transform (returns the transform). Bad data (fewer CVs than
    // degree + 1, a wrong knot count, decreasing knots) fails with kInvalidParameter and makes nothing.
    MObject create(const MPointArray& controlVertices, const MDoubleArray& knotSequences, unsigned degree,
                   Form form, bool create2D, bool createRational,
                   const MObject& parentOrOwner = MObject::kNullObj, MStatus* returnStatus = nullptr);

    int numCVs(MStatus* returnStatus = nullptr) const;
    int numSpans(MStatus* returnStatus = nullptr) const;
    int numKnots(MStatus* returnStatus = nullptr) const;
    int degree(MStatus* returnStatus = nullptr) const;
    Form form(MStatus* returnStatus = nullptr) const;
    double knot(unsigned index, MStatus* returnStatus = nullptr) const;
    MStatus getKnots(MDoubleArray& knots) const;
    MStatus getKnotDomain(double& start, double& end) const;

    MStatus getCV(unsigned index, MPoint& point, MSpace::Space space = MSpace::kObject) const;
    MStatus setCV(unsigned index, const MPoint& point, MSpace::Space space = MSpace::kObject);
    MStatus getCVs(MPointArray& points, MSpace::Space space = MSpace::kObject) const;
    // Same count as the curve's CVs, else kInvalidParameter and nothing changes.
    MStatus setCVs(const MPointArray& points, MSpace::Space space = MSpace::kObject);
    MStatus updateCurve();

    // A parameter outside the domain (beyond rounding) fails with kInvalidParameter.
    MStatus getPointAtParam(double param, MPoint& point, MSpace::Space space = MSpace::kObject) const;
    // The unit tangent.
    MVector tangent(double param, MSpace::Space space = MSpace::kObject,
                    MStatus* returnStatus = nullptr) const;
    double length(double tolerance = 1e-3, MStatus* returnStatus = nullptr) const;
    double findLengthFromParam(double param, MStatus* returnStatus = nullptr) const;
    // The globally closest point; `param` at or beyond an end is that end exactly. The answer is exact to
    // rounding whatever the tolerance.
    MPoint closestPoint(const MPoint& toThisPoint, double* param = nullptr, double tolerance = 1e-3,
                        MSpace::Space space = MSpace::kObject, MStatus* returnStatus = nullptr) const;
    double distanceToPoint(const MPoint& point, MSpace::Space space = MSpace::kObject,
                           MStatus* returnStatus = nullptr) const;
    bool isPointOnCurve(const MPoint& point, double tolerance = 1e-3, MSpace::Space space = MSpace::kObject,
                        MStatus* returnStatus = nullptr) const;

private:
    std::shared_ptr<hostsim::geometry::FnState> state_;
};
