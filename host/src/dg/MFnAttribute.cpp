/*
 * Reads and changes the properties that attributes of every kind share, such as names, flags and
 * array shape. Calls fetch the attribute behind the attached object and work on it in place, so a
 * change shows through other objects that refer to the same attribute. Without an attribute,
 * getters return a fallback and setters return kInvalidParameter. Two macros carry the repeated
 * work: one for the lookup and status, one for the getter and setter pair of each flag.
 */
#include <maya/MFnAttribute.h>

#include "dg/Attribute.h"

using namespace hostsim::dg;

namespace {
void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}
}  // namespace

// Declares the local a and may return from the enclosing method, so it can be used once per scope
// and needs the fallback for that method's return type.
#define KV_ATTR_OR(st, fallback)                             \
    AttrImpl* a = attrOf(object_);                           \
    setStatus(st, a ? MS::kSuccess : MS::kInvalidParameter); \
    if (!a) return fallback

MFnAttribute::MFnAttribute(const MObject& attribute, MStatus* st) { setStatus(st, setObject(attribute)); }

MString MFnAttribute::name(MStatus* st) const {
    KV_ATTR_OR(st, MString());
    return MString(a->longName.c_str());
}
MString MFnAttribute::shortName(MStatus* st) const {
    KV_ATTR_OR(st, MString());
    return MString(a->shortName.c_str());
}
MObject MFnAttribute::parent(MStatus* st) const {
    KV_ATTR_OR(st, MObject());
    // A top-level attribute has no parent: that gives a null object with a success status.
    auto p = a->parentAttr();
    return p ? objectOf(p) : MObject();
}

#define KV_FLAG(getter, setter, field)             \
    bool MFnAttribute::getter(MStatus* st) const { \
        KV_ATTR_OR(st, false);                     \
        return a->field;                           \
    }                                              \
    MStatus MFnAttribute::setter(bool state) {     \
        AttrImpl* a = attrOf(object_);             \
        if (!a) return MS::kInvalidParameter;      \
        a->field = state;                          \
        return MS::kSuccess;                       \
    }
// The setters check only that an attribute is attached, so flags can still change after it joins a
// node type, unlike the array setting.
KV_FLAG(isReadable, setReadable, readable)
KV_FLAG(isWritable, setWritable, writable)
KV_FLAG(isConnectable, setConnectable, connectable)
KV_FLAG(isStorable, setStorable, storable)
KV_FLAG(isCached, setCached, cached)
KV_FLAG(indexMatters, setIndexMatters, indexMatters)
KV_FLAG(isKeyable, setKeyable, keyable)
KV_FLAG(isChannelBoxFlagSet, setChannelBox, channelBox)
KV_FLAG(isHidden, setHidden, hidden)
KV_FLAG(isInternal, setInternal, internal)
KV_FLAG(usesArrayDataBuilder, setUsesArrayDataBuilder, usesArrayDataBuilder)
KV_FLAG(isAffectsAppearance, setAffectsAppearance, affectsAppearance)
#undef KV_FLAG

bool MFnAttribute::isArray(MStatus* st) const {
    KV_ATTR_OR(st, false);
    return a->array;
}

// An attribute that already belongs to a node type keeps its shape: its values are stored by it.
MStatus MFnAttribute::setArray(bool state) {
    AttrImpl* a = attrOf(object_);
    if (!a) return MS::kInvalidParameter;
    // Setting the value it already has is still accepted.
    if (a->added && a->array != state) return MS::kFailure;
    a->array = state;
    return MS::kSuccess;
}

bool MFnAttribute::isDynamic(MStatus* st) const {
    KV_ATTR_OR(st, false);
    return a->dynamic;
}

MFnAttribute::DisconnectBehavior MFnAttribute::disconnectBehavior(MStatus* st) const {
    KV_ATTR_OR(st, kReset);
    return static_cast<DisconnectBehavior>(a->disconnectBehavior);
}

MStatus MFnAttribute::setDisconnectBehavior(DisconnectBehavior behavior) {
    AttrImpl* a = attrOf(object_);
    if (!a) return MS::kInvalidParameter;
    a->disconnectBehavior = behavior;
    return MS::kSuccess;
}

MStatus MFnAttribute::setNiceNameOverride(const MString&) {
    return attrOf(object_) ? MS::kSuccess : MS::kInvalidParameter;
}
