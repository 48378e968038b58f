/*
 * Answers what an attribute is, which numbers it can hold and where it sits in its tree. The kind
 * chosen at construction drives the type queries, and the value count and integral test refine it
 * by numeric type. Parents are held weakly and children strongly, so walks upward lock each link
 * in turn. The free functions at the end lead from a host object back to its attribute and check
 * names.
 */
#include "dg/Attribute.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <typeinfo>

namespace hostsim::dg {

AttrImpl::AttrImpl(AttrKind k, std::string l, std::string s)
    : kind(k), longName(std::move(l)), shortName(std::move(s)) {
    if (shortName.empty()) shortName = longName;
}

MFn::Type AttrImpl::apiType() const {
    switch (kind) {
        case AttrKind::Numeric:
            return MFn::kNumericAttribute;
        case AttrKind::Typed:
            return MFn::kTypedAttribute;
        case AttrKind::Compound:
            return MFn::kCompoundAttribute;
        case AttrKind::Matrix:
            return MFn::kMatrixAttribute;
        case AttrKind::Message:
            return MFn::kMessageAttribute;
        case AttrKind::Unit:
            return MFn::kUnitAttribute;
        case AttrKind::Enum:
            return MFn::kEnumAttribute;
    }
    return MFn::kAttribute;
}

bool AttrImpl::hasFn(MFn::Type type) const {
    if (type == MFn::kBase || type == MFn::kAttribute || type == apiType()) return true;
    // A numeric compound of children is worked on by both function sets.
    return kind == AttrKind::Compound && type == MFn::kNumericAttribute &&
           numericType != MFnNumericData::kInvalid;
}

// Zero marks an attribute without numbers of its own, which is what isLeafNumber() tests; a
// compound's numbers belong to its children.
unsigned AttrImpl::valueCount() const {
    switch (kind) {
        case AttrKind::Unit:
        case AttrKind::Enum:
            return 1;
        case AttrKind::Numeric:
            return MFnNumericData::valueCount(numericType);
        default:
            return 0;
    }
}

// An enum counts as integral whatever its numericType says, and a unit attribute never does.
bool AttrImpl::isIntegral() const {
    if (kind == AttrKind::Enum) return true;
    if (kind != AttrKind::Numeric) return false;
    switch (numericType) {
        case MFnNumericData::kBoolean:
        case MFnNumericData::kByte:
        case MFnNumericData::kChar:
        case MFnNumericData::kShort:
        case MFnNumericData::k2Short:
        case MFnNumericData::k3Short:
        case MFnNumericData::kLong:
        case MFnNumericData::k2Long:
        case MFnNumericData::k3Long:
        case MFnNumericData::kInt64:
        case MFnNumericData::kAddr:
            return true;
        default:
            return false;
    }
}

// A limit list shorter than the leaf reuses its last entry: with minimum {0} and index 2, the
// lookup takes entry 0, so -4 becomes 0. NaN passes through both clamps, because comparisons with
// it are false.
double AttrImpl::normalise(double v, unsigned index) const {
    if (hasMin && !minimum.empty()) v = std::max(v, minimum[std::min<size_t>(index, minimum.size() - 1)]);
    if (hasMax && !maximum.empty()) v = std::min(v, maximum[std::min<size_t>(index, maximum.size() - 1)]);
    if (kind == AttrKind::Numeric) {
        switch (numericType) {
            case MFnNumericData::kBoolean:
                return v != 0.0 ? 1.0 : 0.0;
            case MFnNumericData::kFloat:
            case MFnNumericData::k2Float:
            case MFnNumericData::k3Float:
                return static_cast<double>(static_cast<float>(v));
            default:
                break;
        }
    }
    if (isIntegral()) {
        // NaN has no integer form, so it becomes 0 here; other values round halves away from zero,
        // 2.5 to 3 and -2.5 to -3.
        if (std::isnan(v)) return 0.0;
        return std::round(v);
    }
    return v;
}

// Inserting each ancestor at the front turns the upward walk into top-down order. The attribute
// must already be owned by a shared_ptr, or shared_from_this() fails.
std::vector<std::shared_ptr<AttrImpl>> AttrImpl::chain() {
    std::vector<std::shared_ptr<AttrImpl>> out;
    for (auto a = shared_from_this(); a; a = a->parentAttr()) out.insert(out.begin(), a);
    return out;
}

// Strict: an attribute is not its own ancestor, and null gives false.
bool AttrImpl::isAncestorOf(const AttrImpl* other) const {
    for (auto p = other ? other->parentAttr() : nullptr; p; p = p->parentAttr())
        if (p.get() == this) return true;
    return false;
}

// Compares identity, not names, and looks at direct children only.
int AttrImpl::childIndex(const AttrImpl* child) const {
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == child) return static_cast<int>(i);
    return -1;
}

AttrImpl* attrOf(const MObject& object) {
    ObjectImpl* impl = object.impl().get();
    if (!impl) return nullptr;
    // Plugs compare attributes on every set: the exact type answers without the cast's search.
    if (typeid(*impl) == typeid(AttrImpl)) return static_cast<AttrImpl*>(impl);
    // A class derived from AttrImpl misses the exact match above and is resolved by the dynamic
    // cast below.
    if (!impl->hasFn(MFn::kAttribute)) return nullptr;
    return dynamic_cast<AttrImpl*>(impl);
}

AttrPtr attrPtrOf(const MObject& object) {
    if (!attrOf(object)) return nullptr;
    // The static cast relies on attrOf() having proved the type; the result shares ownership with
    // the object.
    return std::static_pointer_cast<AttrImpl>(object.impl());
}

// Accepts "_2d" but not "2d" or an empty name. The unsigned char casts matter because the ctype
// functions are undefined for negative char values.
bool validAttributeName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

}  // namespace hostsim::dg
