#pragma once

#include <maya/MFnAttribute.h>

// Attributes whose short-integer value names one of a list of fields.
class MFnEnumAttribute : public MFnAttribute {
public:
    MFnEnumAttribute() = default;
    MFnEnumAttribute(const MObject& attribute, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kEnumAttribute; }

    MObject create(const MString& fullName, const MString& briefName, short defaultValue = 0,
                   MStatus* returnStatus = nullptr);
    // Fails for a name or a value already in the list.
    MStatus addField(const MString& fieldName, short index);
    MString fieldName(short index, MStatus* returnStatus = nullptr) const;
    short fieldIndex(const MString& fieldName, MStatus* returnStatus = nullptr) const;
    MStatus getMin(short& minValue) const;
    MStatus getMax(short& maxValue) const;
    MStatus setDefault(short index);
    MStatus setDefault(const MString& fieldName);
    MStatus getDefault(short& index) const;

protected:
    MFn::Type requiredType() const override { return MFn::kEnumAttribute; }
};
