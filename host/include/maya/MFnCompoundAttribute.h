#pragma once

#include <maya/MFnAttribute.h>

// Attributes made of child attributes.
class MFnCompoundAttribute : public MFnAttribute {
public:
    MFnCompoundAttribute() = default;
    MFnCompoundAttribute(const MObject& attribute, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kCompoundAttribute; }

    MObject create(const MString& fullName, const MString& briefName, MStatus* returnStatus = nullptr);
    // Fails for an attribute that already has a parent or that is this compound's ancestor, and once
    // the compound belongs to a node type.
    MStatus addChild(const MObject& child);
    MStatus removeChild(const MObject& child);
    unsigned numChildren(MStatus* returnStatus = nullptr) const;
    MObject child(unsigned index, MStatus* returnStatus = nullptr) const;

protected:
    MFn::Type requiredType() const override { return MFn::kCompoundAttribute; }
};
