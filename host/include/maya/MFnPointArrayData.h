/*
 * Declares the wrapper that carries an MPointArray in and out of a data object: both create
 * overloads return an MObject, and the other members read or replace the array it holds.
 */
#pragma once

#include <maya/MFnData.h>
#include <maya/MPointArray.h>

// Function set on point-array data.
class MFnPointArrayData : public MFnData {
public:
    MFnPointArrayData() = default;
    // Fails (kInvalidParameter) for an object that is not point-array data.
    MFnPointArrayData(const MObject& object, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kPointArrayData; }

    MObject create(MStatus* returnStatus = nullptr);
    MObject create(const MPointArray& value, MStatus* returnStatus = nullptr);
    MPointArray array(MStatus* returnStatus = nullptr) const;
    unsigned length(MStatus* returnStatus = nullptr) const;
    // Returns the point by value, so assigning to the result does not change the data; set() takes
    // a whole array.
    MPoint operator[](unsigned index) const;
    MStatus set(const MPointArray& value);
    MStatus copyTo(MPointArray& value) const;

protected:
    MFn::Type requiredType() const override { return MFn::kPointArrayData; }
};
