/*
 * Creates or attaches to message attributes; create() takes just the two names, with no value type
 * or default, and flags are set through MFnAttribute.
 */
#pragma once

#include <maya/MFnAttribute.h>

// Attributes that carry only a connection.
class MFnMessageAttribute : public MFnAttribute {
public:
    MFnMessageAttribute() = default;
    MFnMessageAttribute(const MObject& attribute, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kMessageAttribute; }

    MObject create(const MString& fullName, const MString& briefName, MStatus* returnStatus = nullptr);

protected:
    MFn::Type requiredType() const override { return MFn::kMessageAttribute; }
};
