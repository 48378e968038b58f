#pragma once

#include <maya/MFnAttribute.h>
#include <maya/MFnData.h>

// Attributes holding a data object of one type (double array, string, matrix, mesh ...).
class MFnTypedAttribute : public MFnAttribute {
public:
    MFnTypedAttribute() = default;
    MFnTypedAttribute(const MObject& attribute, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kTypedAttribute; }

    // `defaultData`, when given, must be of `type`; nodes start with a copy of it.
    MObject create(const MString& fullName, const MString& briefName, MFnData::Type type,
                   const MObject& defaultData = MObject::kNullObj, MStatus* returnStatus = nullptr);
    MFnData::Type attrType(MStatus* returnStatus = nullptr) const;
    MStatus getDefault(MObject& defaultData) const;
    MStatus setDefault(const MObject& defaultData);

protected:
    MFn::Type requiredType() const override { return MFn::kTypedAttribute; }
};
