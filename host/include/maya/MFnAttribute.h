/*
 * Reads and changes the names and flags of the attribute held in the inherited object_. It is also
 * the base for the function sets of particular attribute kinds, which add create() and narrow
 * requiredType(), so the flag methods here serve them too. Queries return their value directly and
 * report through an optional status pointer, while setters return the status.
 */
#pragma once

#include <maya/MFnBase.h>
#include <maya/MString.h>

// Function set on an attribute: names and flags. Host defaults: readable, writable, connectable,
// storable, cached and index-matters on; keyable, array, internal, hidden, channel box and
// uses-array-data-builder off.
class MFnAttribute : public MFnBase {
public:
    enum DisconnectBehavior { kDelete, kReset, kNothing };

    MFnAttribute() = default;
    // While this constructor runs, virtual calls resolve to this class, so requiredType() gives
    // kAttribute even when a derived object is being built. A derived set needs its own attaching
    // constructor to apply a narrower type.
    MFnAttribute(const MObject& attribute, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kAttribute; }

    MString name(MStatus* returnStatus = nullptr) const;
    MString shortName(MStatus* returnStatus = nullptr) const;
    MObject parent(MStatus* returnStatus = nullptr) const;

    bool isReadable(MStatus* returnStatus = nullptr) const;
    bool isWritable(MStatus* returnStatus = nullptr) const;
    bool isConnectable(MStatus* returnStatus = nullptr) const;
    bool isStorable(MStatus* returnStatus = nullptr) const;
    bool isCached(MStatus* returnStatus = nullptr) const;
    bool isArray(MStatus* returnStatus = nullptr) const;
    bool indexMatters(MStatus* returnStatus = nullptr) const;
    bool isKeyable(MStatus* returnStatus = nullptr) const;
    bool isChannelBoxFlagSet(MStatus* returnStatus = nullptr) const;
    bool isHidden(MStatus* returnStatus = nullptr) const;
    bool isInternal(MStatus* returnStatus = nullptr) const;
    bool usesArrayDataBuilder(MStatus* returnStatus = nullptr) const;
    bool isDynamic(MStatus* returnStatus = nullptr) const;
    bool isAffectsAppearance(MStatus* returnStatus = nullptr) const;
    DisconnectBehavior disconnectBehavior(MStatus* returnStatus = nullptr) const;

    MStatus setReadable(bool state);
    MStatus setWritable(bool state);
    MStatus setConnectable(bool state);
    MStatus setStorable(bool state);
    MStatus setCached(bool state);
    MStatus setArray(bool state);
    MStatus setIndexMatters(bool state);
    MStatus setKeyable(bool state);
    MStatus setChannelBox(bool state);
    MStatus setHidden(bool state);
    MStatus setInternal(bool state);
    MStatus setUsesArrayDataBuilder(bool state);
    MStatus setAffectsAppearance(bool state);
    MStatus setDisconnectBehavior(DisconnectBehavior behavior);
    MStatus setNiceNameOverride(const MString& localizedName);

protected:
    // Stated apart from type(): a derived class that overrides type() alone still accepts every
    // kind of attribute.
    MFn::Type requiredType() const override { return MFn::kAttribute; }
};
