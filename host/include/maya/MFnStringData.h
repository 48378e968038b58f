#pragma once

#include <maya/MFnData.h>
#include <maya/MString.h>

// Function set on string data.
class MFnStringData : public MFnData {
public:
    MFnStringData() = default;
    // Fails (kInvalidParameter) for an object that is not string data.
    MFnStringData(const MObject& object, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kStringData; }

    MObject create(MStatus* returnStatus = nullptr);
    MObject create(const MString& value, MStatus* returnStatus = nullptr);
    MString string(MStatus* returnStatus = nullptr) const;
    MStatus set(const MString& value);
    MStatus copyTo(MString& value) const;

protected:
    MFn::Type requiredType() const override { return MFn::kStringData; }
};
