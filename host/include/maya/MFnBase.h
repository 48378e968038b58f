#pragma once

#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

// The base of every function set: the object it works on.
class MFnBase {
public:
    MFnBase() = default;
    virtual ~MFnBase() = default;

    virtual MFn::Type type() const { return MFn::kBase; }
    bool hasObj(MFn::Type type) const { return object_.hasFn(type); }
    bool hasObj(const MObject& object) const { return object.hasFn(type()); }
    MObject object(MStatus* returnStatus = nullptr) const {
        if (returnStatus) *returnStatus = MS::kSuccess;
        return object_;
    }
    // Fails (kInvalidParameter) for an object this function set does not work on; the set then holds
    // nothing.
    virtual MStatus setObject(const MObject& object);

protected:
    // The function-set type that objects must have; kBase accepts anything not null.
    virtual MFn::Type requiredType() const { return type(); }
    MObject object_;
};
