// The implementation side of an attribute: its names, kind, value type, flags and children.
#pragma once

#include <maya/MFnData.h>
#include <maya/MFnNumericData.h>
#include <maya/MObject.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ObjectImpl.h"

namespace hostsim::dg {

enum class AttrKind { Numeric, Typed, Compound, Matrix, Message, Unit, Enum };

// The unit of a unit attribute (same numbering as MFnUnitAttribute::Type).
enum class UnitKind { None = 0, Angle = 1, Distance = 2, Time = 3 };

class AttrImpl : public ObjectImpl, public std::enable_shared_from_this<AttrImpl> {
public:
    AttrImpl(AttrKind kind, std::string longName, std::string shortName);

    MFn::Type apiType() const override;
    bool hasFn(MFn::Type type) const override;

    AttrKind kind;
    std::string longName;
    std::string shortName;
    MFnNumericData::Type numericType = MFnNumericData::kInvalid;  // Numeric leaves; Enum is kShort
    MFnData::Type dataType = MFnData::kInvalid;                   // Typed
    UnitKind unit = UnitKind::None;                               // Unit

    bool readable = true;
    bool writable = true;
    bool connectable = true;
    bool storable = true;
    bool cached = true;
    bool indexMatters = true;
    bool keyable = false;
    bool array = false;
    bool internal = false;
    bool hidden = false;
    bool channelBox = false;
    bool usesArrayDataBuilder = false;
    bool affectsAppearance = false;
    int disconnectBehavior = 1;  // MFnAttribute::kReset
    bool dynamic = false;
    // Set once the attribute belongs to a node type or node: its place in a tree is fixed then.
    bool added = false;

    std::vector<double> defaults;  // one value per number of a numeric, unit or enum leaf
    std::vector<double> minimum, maximum;
    bool hasMin = false, hasMax = false, hasSoftMin = false, hasSoftMax = false;
    double softMin = 0, softMax = 0;
    MObject defaultData;  // typed and matrix attributes; copied into each node
    std::vector<std::pair<std::string, short>> enumFields;

    std::vector<std::shared_ptr<AttrImpl>> children;
    std::weak_ptr<AttrImpl> parent;

    // Numbers a leaf holds: 1 for scalars, 2..4 for k2Double and the like; 0 for data and compounds.
    unsigned valueCount() const;
    bool isLeafNumber() const { return valueCount() > 0; }
    bool isIntegral() const;
    std::shared_ptr<AttrImpl> parentAttr() const { return parent.lock(); }
    // Ancestors from the top-level attribute down to this one (this one included).
    std::vector<std::shared_ptr<AttrImpl>> chain();
    bool isAncestorOf(const AttrImpl* other) const;
    int childIndex(const AttrImpl* child) const;
    // Clamps to the hard limits, then rounds and narrows a number as the attribute stores it (integers
    // rounded, floats narrowed, booleans 0 or 1). `index` is the number's place in a multi-number leaf.
    double normalise(double value, unsigned index = 0) const;
};

using AttrPtr = std::shared_ptr<AttrImpl>;

// The attribute behind an attribute object, or null.
AttrImpl* attrOf(const MObject& object);
AttrPtr attrPtrOf(const MObject& object);
inline MObject objectOf(const AttrPtr& attr) { return MObject(attr); }

// Name rules for attributes: letters, digits and underscores, not starting with a digit.
bool validAttributeName(const std::string& name);

}  // namespace hostsim::dg
