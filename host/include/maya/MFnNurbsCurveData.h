#pragma once

#include <maya/MFnData.h>

// Function set on NURBS-curve data objects. Their content is the geometry module's: create() gives empty
// data of the geometry module's class, and fails (kNotImplemented) where no geometry is available.
class MFnNurbsCurveData : public MFnData {
public:
    MFnNurbsCurveData() = default;
    // Fails (kInvalidParameter) for an object that is not NURBS-curve data.
    MFnNurbsCurveData(const MObject& object, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kNurbsCurveData; }

    MObject create(MStatus* returnStatus = nullptr);

protected:
    MFn::Type requiredType() const override { return MFn::kNurbsCurveData; }
};
