/*
 * Makes int-array data objects, or attaches to existing ones, and moves their contents to and from
 * MIntArray. create() starts a new object, and set() writes to the one held.
 */
#pragma once

#include <maya/MFnData.h>
#include <maya/MIntArray.h>

// Function set on int-array data.
class MFnIntArrayData : public MFnData {
public:
    MFnIntArrayData() = default;
    // Fails (kInvalidParameter) for an object that is not int-array data.
    MFnIntArrayData(const MObject& object, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kIntArrayData; }

    MObject create(MStatus* returnStatus = nullptr);
    MObject create(const MIntArray& value, MStatus* returnStatus = nullptr);
    MIntArray array(MStatus* returnStatus = nullptr) const;
    unsigned length(MStatus* returnStatus = nullptr) const;
    // Has no status argument, so compare the index with length() first; a failure cannot be
    // reported here.
    int operator[](unsigned index) const;
    MStatus set(const MIntArray& value);
    MStatus copyTo(MIntArray& value) const;

protected:
    MFn::Type requiredType() const override { return MFn::kIntArrayData; }
};
