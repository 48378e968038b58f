/*
 * Makes or attaches to matrix data and exposes its value as an MMatrix or an
 * MTransformationMatrix.
 */
#pragma once

#include <maya/MFnData.h>
#include <maya/MMatrix.h>
#include <maya/MTransformationMatrix.h>

// Function set on matrix data.
class MFnMatrixData : public MFnData {
public:
    MFnMatrixData() = default;
    // Fails (kInvalidParameter) for an object that is not matrix data.
    MFnMatrixData(const MObject& object, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kMatrixData; }

    MObject create(MStatus* returnStatus = nullptr);
    MObject create(const MMatrix& value, MStatus* returnStatus = nullptr);
    // Returns a reference, so a caller that binds it depends on the referred matrix staying alive
    // and unchanged; copyTo() fills the caller's own matrix instead.
    const MMatrix& matrix(MStatus* returnStatus = nullptr) const;
    MTransformationMatrix transformation(MStatus* returnStatus = nullptr) const;
    MStatus set(const MMatrix& value);
    MStatus copyTo(MMatrix& value) const;

protected:
    MFn::Type requiredType() const override { return MFn::kMatrixData; }
};
