/*
 * Makes double-array data objects, or attaches to existing ones, and moves their contents to and
 * from MDoubleArray. create() starts a new object, and set() writes to the one held.
 */
#pragma once

#include <maya/MDoubleArray.h>
#include <maya/MFnData.h>

// Function set on double-array data.
class MFnDoubleArrayData : public MFnData {
public:
    MFnDoubleArrayData() = default;
    // Fails (kInvalidParameter) for an object that is not double-array data.
    MFnDoubleArrayData(const MObject& object, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kDoubleArrayData; }

    MObject create(MStatus* returnStatus = nullptr);
    MObject create(const MDoubleArray& value, MStatus* returnStatus = nullptr);
    MDoubleArray array(MStatus* returnStatus = nullptr) const;
    unsigned length(MStatus* returnStatus = nullptr) const;
    // Has no status argument, so a bad index cannot be reported here; compare it with length()
    // first.
    double operator[](unsigned index) const;
    MStatus set(const MDoubleArray& value);
    MStatus copyTo(MDoubleArray& value) const;

protected:
    MFn::Type requiredType() const override { return MFn::kDoubleArrayData; }
};
