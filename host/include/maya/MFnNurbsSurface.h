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

// Function set on a NURBS surface: a nurbsSurface shape (a transform's path or node works on its first
// non-intermediate surface shape) or surface data. Knots in each direction follow the host's
// convention; CVs are flat-indexed u x numCVsInV + v. Untrimmed surfaces only. A set attached to
// nothing fails every query.
class MFnNurbsSurface : public MFnDagNode {
public:
    enum Form { kInvalid = 0, kOpen, kClosed, kPeriodic, kLast };

    MFnNurbsSurface();
    MFnNurbsSurface(const MObject& object, MStatus* returnStatus = nullptr);
    MFnNurbsSurface(const MDagPath& path, MStatus* returnStatus = nullptr);
    ~MFnNurbsSurface() override;
    MFn::Type type() const override { return MFn::kNurbsSurface; }
    MStatus setObject(const MObject& object) override;
    MStatus setObject(const MDagPath& path);

    // CVs in u-major order (u x numCVsInV + v). Owner as for MFnNurbsCurve::create. Bad data (a wrong
    // knot count, decreasing knots, too few CVs) fails with kInvalidParameter and makes nothing.
    MObject create(const MPointArray& controlVertices, const MDoubleArray& uKnotSequences,
                   const MDoubleArray& vKnotSequences, unsigned degreeInU, unsigned degreeInV, Form formU,
                   Form formV, bool createRational, const MObject& parentOrOwner = MObject::kNullObj,
                   MStatus* returnStatus = nullptr);

    int numCVsInU(MStatus* returnStatus = nullptr) const;
    int numCVsInV(MStatus* returnStatus = nullptr) const;
    int numSpansInU(MStatus* returnStatus = nullptr) const;
    int numSpansInV(MStatus* returnStatus = nullptr) const;
    int numKnotsInU(MStatus* returnStatus = nullptr) const;
    int numKnotsInV(MStatus* returnStatus = nullptr) const;
    int degreeU(MStatus* returnStatus = nullptr) const;
    int degreeV(MStatus* returnStatus = nullptr) const;
    Form formInU(MStatus* returnStatus = nullptr) const;
    Form formInV(MStatus* returnStatus = nullptr) const;
    MStatus getKnotsInU(MDoubleArray& knots) const;
    MStatus getKnotsInV(MDoubleArray& knots) const;
    MStatus getKnotDomain(double& startU, double& endU, double& startV, double& endV) const;
    bool isTrimmedSurface(MStatus* returnStatus = nullptr) const;

    MStatus getCV(unsigned indexU, unsigned indexV, MPoint& point,
                  MSpace::Space space = MSpace::kObject) const;
    MStatus setCV(unsigned indexU, unsigned indexV, const MPoint& point,
                  MSpace::Space space = MSpace::kObject);
    MStatus getCVs(MPointArray& points, MSpace::Space space = MSpace::kObject) const;
    MStatus setCVs(const MPointArray& points, MSpace::Space space = MSpace::kObject);
    MStatus updateSurface();

    // Parameters outside the domain (beyond rounding) fail with kInvalidParameter.
    MStatus getPointAtParam(double paramInU, double paramInV, MPoint& point,
                            MSpace::Space space = MSpace::kObject) const;
    // The unit normal du x dv (at a pole, the normal just inside the domain).
    MVector normal(double paramInU, double paramInV, MSpace::Space space = MSpace::kObject,
                   MStatus* returnStatus = nullptr) const;
    // The globally closest point with its (u, v), at an edge that edge's knot exactly.
    MPoint closestPoint(const MPoint& toThisPoint, double* paramU = nullptr, double* paramV = nullptr,
                        bool ignoreTrimBoundaries = false, double tolerance = 1e-3,
                        MSpace::Space space = MSpace::kObject, MStatus* returnStatus = nullptr) const;
    double distanceToPoint(const MPoint& point, MSpace::Space space = MSpace::kObject,
                           MStatus* returnStatus = nullptr) const;

private:
    std::shared_ptr<hostsim::geometry::FnState> state_;
};
