/*
 * Attaches a function set only to an object of its required type, and otherwise detaches it.
 */
#include <maya/MDGContext.h>
#include <maya/MFnBase.h>

MDGContext MDGContext::fsNormal;

MStatus MFnBase::setObject(const MObject& object) {
    if (object.isNull() || !object.hasFn(requiredType())) {
        object_ = MObject();
        return MS::kInvalidParameter;
    }
    object_ = object;
    return MS::kSuccess;
}
