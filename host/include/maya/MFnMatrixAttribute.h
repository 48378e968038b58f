/*
 * Creates matrix attributes and reads or replaces their default, with the flags handled by
 * MFnAttribute.
 */
#pragma once

#include <maya/MFnAttribute.h>
#include <maya/MMatrix.h>

// Matrix attributes; values are matrix data objects, the default the identity.
class MFnMatrixAttribute : public MFnAttribute {
public:
    enum Type { kFloat, kDouble };

    MFnMatrixAttribute() = default;
    MFnMatrixAttribute(const MObject& attribute, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kMatrixAttribute; }

    // Type here is the enum above, not MFn::Type. A caller that wants the status must also pass
    // the type, since it comes first.
    MObject create(const MString& fullName, const MString& briefName, Type type = kDouble,
                   MStatus* returnStatus = nullptr);
    MStatus setDefault(const MMatrix& matrix);
    MStatus getDefault(MMatrix& matrix) const;

protected:
    MFn::Type requiredType() const override { return MFn::kMatrixAttribute; }
};
