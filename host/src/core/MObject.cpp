/*
 * Answers type questions about an object through its implementation pointer. An empty handle is
 * valid to ask: it reports null, has type kInvalid and supports no function set.
 */
#include <maya/MObject.h>

#include "core/ObjectImpl.h"

const MObject MObject::kNullObj;

bool MObject::isNull() const { return !impl_; }
MFn::Type MObject::apiType() const { return impl_ ? impl_->apiType() : MFn::kInvalid; }
bool MObject::hasFn(MFn::Type type) const { return impl_ && impl_->hasFn(type); }

const char* MObject::apiTypeStr() const {
    // Matches the exact type reported, not what hasFn() accepts.
    switch (apiType()) {
        case MFn::kInvalid:
            return "kInvalid";
        case MFn::kTransform:
            return "kTransform";
        case MFn::kJoint:
            return "kJoint";
        case MFn::kMesh:
            return "kMesh";
        case MFn::kNurbsCurve:
            return "kNurbsCurve";
        case MFn::kNurbsSurface:
            return "kNurbsSurface";
        case MFn::kCamera:
            return "kCamera";
        case MFn::kPluginDependNode:
            return "kPluginDependNode";
        case MFn::kPluginDeformerNode:
            return "kPluginDeformerNode";
        case MFn::kPluginTransformNode:
            return "kPluginTransformNode";
        default:
            // Types without a case share this name, so the string cannot identify a type uniquely.
            return "kBase";
    }
}
