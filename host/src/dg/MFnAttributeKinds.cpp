// The typed, compound, matrix, message, unit and enum attribute function sets.
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnEnumAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>

#include "dg/Attribute.h"
#include "dg/Data.h"
#include "dg/StockAttributes.h"

using namespace hostsim::dg;

namespace {

// The status pointer is optional; null means the caller does not want it.
void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

// The short name may be left empty, but one that is given must follow the same rules as the long
// name.
bool namesValid(const MString& l, const MString& s) {
    return validAttributeName(l.asChar()) && (s.length() == 0 || validAttributeName(s.asChar()));
}

// Shared ending of the create methods. A null attribute also clears object, so after a failed
// create the function set no longer refers to the attribute it had before.
MObject made(MObject& object, AttrPtr a, MStatus* st) {
    object = a ? objectOf(a) : MObject();
    setStatus(st, a ? MS::kSuccess : MS::kInvalidParameter);
    return object;
}

// Gives null both for an object without an attribute and for an attribute of another kind, so
// callers need a single check before using fields that belong to one kind.
AttrImpl* ofKind(const MObject& o, AttrKind k) {
    AttrImpl* a = attrOf(o);
    return a && a->kind == k ? a : nullptr;
}

}  // namespace

// ---- Typed

MFnTypedAttribute::MFnTypedAttribute(const MObject& a, MStatus* st) { setStatus(st, setObject(a)); }

MObject MFnTypedAttribute::create(const MString& l, const MString& s, MFnData::Type type, const MObject& def,
                                  MStatus* st) {
    if (!namesValid(l, s) || type == MFnData::kInvalid || type == MFnData::kLast)
        return made(object_, nullptr, st);
    DataImpl* d = dataOf(def);
    // The default may be null, but otherwise its type must match. A matrix as default for a string
    // attribute is refused, while kAny takes data of each type.
    if (!def.isNull() && (!d || (d->dataType() != type && type != MFnData::kAny)))
        return made(object_, nullptr, st);
    AttrPtr a = makeTypedAttr(l.asChar(), s.asChar(), type);
    // Without default data, the attribute keeps what makeTypedAttr gave it.
    if (d) a->defaultData = def;
    return made(object_, a, st);
}

MFnData::Type MFnTypedAttribute::attrType(MStatus* st) const {
    AttrImpl* a = ofKind(object_, AttrKind::Typed);
    setStatus(st, a ? MS::kSuccess : MS::kInvalidParameter);
    return a ? a->dataType : MFnData::kInvalid;
}

MStatus MFnTypedAttribute::getDefault(MObject& data) const {
    AttrImpl* a = ofKind(object_, AttrKind::Typed);
    if (!a) return MS::kInvalidParameter;
    // The result can be a null object with a success status when no default was set.
    data = a->defaultData;
    return MS::kSuccess;
}

MStatus MFnTypedAttribute::setDefault(const MObject& data) {
    AttrImpl* a = ofKind(object_, AttrKind::Typed);
    DataImpl* d = dataOf(data);
    // Same type rule as in create, except that null is stored here and so removes the default.
    if (!a || (!data.isNull() && (!d || (d->dataType() != a->dataType && a->dataType != MFnData::kAny))))
        return MS::kInvalidParameter;
    a->defaultData = data;
    return MS::kSuccess;
}

// ---- Compound

MFnCompoundAttribute::MFnCompoundAttribute(const MObject& a, MStatus* st) { setStatus(st, setObject(a)); }

MObject MFnCompoundAttribute::create(const MString& l, const MString& s, MStatus* st) {
    if (!namesValid(l, s)) return made(object_, nullptr, st);
    // Starts without children; addChild fills it, and must do so before the compound is added to a
    // node type.
    return made(object_, makeCompoundAttr(l.asChar(), s.asChar(), {}), st);
}

MStatus MFnCompoundAttribute::addChild(const MObject& child) {
    AttrPtr self = attrPtrOf(object_);
    AttrPtr c = attrPtrOf(child);
    // Wrong arguments give kInvalidParameter, while the structural rules below give kFailure.
    // Adding a compound to itself counts as a wrong argument.
    if (!self || self->kind != AttrKind::Compound || !c || c == self) return MS::kInvalidParameter;
    // Three rules keep the attributes a fixed tree: no change once the compound is added to a node
    // type, one parent per child, and no child that is already an ancestor of this compound, which
    // would close a loop.
    if (self->added || c->parentAttr() || c->isAncestorOf(self.get())) return MS::kFailure;
    // Long and short names must each be unique among siblings. With a child translateX/tx present,
    // a new child offsetX/tx is refused for its short name alone.
    for (const auto& k : self->children)
        if (k->longName == c->longName || k->shortName == c->shortName) return MS::kFailure;
    self->children.push_back(c);
    // The list of children and the child's link to its parent must change together, as addChild
    // relies on parentAttr to refuse a second parent.
    c->parent = self;
    return MS::kSuccess;
}

MStatus MFnCompoundAttribute::removeChild(const MObject& child) {
    AttrPtr self = attrPtrOf(object_);
    AttrImpl* c = attrOf(child);
    if (!self || self->kind != AttrKind::Compound || !c) return MS::kInvalidParameter;
    if (self->added) return MS::kFailure;
    // An attribute that is not a direct child gives a negative index; erasing with it would step
    // before the start of the list.
    int i = self->childIndex(c);
    if (i < 0) return MS::kInvalidParameter;
    self->children.erase(self->children.begin() + i);
    // Clearing the link lets the attribute be added to another compound later.
    c->parent.reset();
    return MS::kSuccess;
}

unsigned MFnCompoundAttribute::numChildren(MStatus* st) const {
    AttrImpl* a = ofKind(object_, AttrKind::Compound);
    setStatus(st, a ? MS::kSuccess : MS::kInvalidParameter);
    return a ? static_cast<unsigned>(a->children.size()) : 0;
}

MObject MFnCompoundAttribute::child(unsigned index, MStatus* st) const {
    AttrImpl* a = ofKind(object_, AttrKind::Compound);
    // Checks the index as well as the kind, so index 3 of a compound with three children gives a
    // null object.
    if (!a || index >= a->children.size()) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    setStatus(st, MS::kSuccess);
    return objectOf(a->children[index]);
}

// ---- Matrix

MFnMatrixAttribute::MFnMatrixAttribute(const MObject& a, MStatus* st) { setStatus(st, setObject(a)); }

// The Type argument is ignored: the default is held as an MMatrix whichever one is passed.
MObject MFnMatrixAttribute::create(const MString& l, const MString& s, Type, MStatus* st) {
    if (!namesValid(l, s)) return made(object_, nullptr, st);
    return made(object_, makeMatrixAttr(l.asChar(), s.asChar()), st);
}

MStatus MFnMatrixAttribute::setDefault(const MMatrix& m) {
    AttrImpl* a = ofKind(object_, AttrKind::Matrix);
    if (!a) return MS::kInvalidParameter;
    // The default gets its own data object, so objects handed out for the previous default do not
    // change.
    auto md = std::make_shared<MatrixData>();
    md->matrix = m;
    a->defaultData = MObject(md);
    return MS::kSuccess;
}

MStatus MFnMatrixAttribute::getDefault(MMatrix& m) const {
    AttrImpl* a = ofKind(object_, AttrKind::Matrix);
    if (!a) return MS::kInvalidParameter;
    auto* md = dynamic_cast<MatrixData*>(dataOf(a->defaultData));
    // An attribute without matrix data as its default reports identity and success.
    m = md ? md->matrix : MMatrix();
    return MS::kSuccess;
}

// ---- Message

MFnMessageAttribute::MFnMessageAttribute(const MObject& a, MStatus* st) { setStatus(st, setObject(a)); }

MObject MFnMessageAttribute::create(const MString& l, const MString& s, MStatus* st) {
    if (!namesValid(l, s)) return made(object_, nullptr, st);
    return made(object_, makeMessageAttr(l.asChar(), s.asChar()), st);
}

// ---- Unit

MFnUnitAttribute::MFnUnitAttribute(const MObject& a, MStatus* st) { setStatus(st, setObject(a)); }

MObject MFnUnitAttribute::create(const MString& l, const MString& s, Type unitType, double def, MStatus* st) {
    if (!namesValid(l, s) || unitType == kInvalid || unitType == kLast) return made(object_, nullptr, st);
    // The cast relies on Type and UnitKind having the same numbering, and unitType casts back the
    // same way. A new entry in one enum needs its partner at the same position in the other.
    return made(object_, makeUnitAttr(l.asChar(), s.asChar(), static_cast<UnitKind>(unitType), def), st);
}

// Converts to centimetres and the angle overload to radians, so defaults are plain numbers: a
// default of 180 degrees is stored as about 3.14159.
MObject MFnUnitAttribute::create(const MString& l, const MString& s, const MDistance& def, MStatus* st) {
    return create(l, s, kDistance, def.asCentimeters(), st);
}

MObject MFnUnitAttribute::create(const MString& l, const MString& s, const MAngle& def, MStatus* st) {
    return create(l, s, kAngle, def.asRadians(), st);
}

MFnUnitAttribute::Type MFnUnitAttribute::unitType(MStatus* st) const {
    AttrImpl* a = ofKind(object_, AttrKind::Unit);
    setStatus(st, a ? MS::kSuccess : MS::kInvalidParameter);
    return a ? static_cast<Type>(a->unit) : kInvalid;
}

MStatus MFnUnitAttribute::setDefault(double v) {
    AttrImpl* a = ofKind(object_, AttrKind::Unit);
    if (!a) return MS::kInvalidParameter;
    // The list is replaced, leaving exactly one value, the one getDefault reads.
    a->defaults = {v};
    return MS::kSuccess;
}
MStatus MFnUnitAttribute::setDefault(const MDistance& v) { return setDefault(v.asCentimeters()); }
MStatus MFnUnitAttribute::setDefault(const MAngle& v) { return setDefault(v.asRadians()); }
MStatus MFnUnitAttribute::getDefault(double& v) const {
    AttrImpl* a = ofKind(object_, AttrKind::Unit);
    if (!a) return MS::kInvalidParameter;
    v = a->defaults.empty() ? 0.0 : a->defaults[0];
    return MS::kSuccess;
}
// Records the limit without comparing it with the maximum or adjusting a default that lies below
// it.
MStatus MFnUnitAttribute::setMin(double v) {
    AttrImpl* a = ofKind(object_, AttrKind::Unit);
    if (!a) return MS::kInvalidParameter;
    a->minimum = {v};
    // Value and flag are set together, since hasMin looks at the flag alone.
    a->hasMin = true;
    return MS::kSuccess;
}
MStatus MFnUnitAttribute::setMax(double v) {
    AttrImpl* a = ofKind(object_, AttrKind::Unit);
    if (!a) return MS::kInvalidParameter;
    a->maximum = {v};
    a->hasMax = true;
    return MS::kSuccess;
}
bool MFnUnitAttribute::hasMin(MStatus* st) const {
    AttrImpl* a = ofKind(object_, AttrKind::Unit);
    setStatus(st, a ? MS::kSuccess : MS::kInvalidParameter);
    return a && a->hasMin;
}
bool MFnUnitAttribute::hasMax(MStatus* st) const {
    AttrImpl* a = ofKind(object_, AttrKind::Unit);
    setStatus(st, a ? MS::kSuccess : MS::kInvalidParameter);
    return a && a->hasMax;
}

// ---- Enum

MFnEnumAttribute::MFnEnumAttribute(const MObject& a, MStatus* st) { setStatus(st, setObject(a)); }

MObject MFnEnumAttribute::create(const MString& l, const MString& s, short def, MStatus* st) {
    if (!namesValid(l, s)) return made(object_, nullptr, st);
    // The enum starts with no fields, so its default cannot be checked against them here. It is a
    // number kept as a double like other numeric defaults, with short as its numeric type.
    auto a = std::make_shared<AttrImpl>(AttrKind::Enum, l.asChar(), s.asChar());
    a->numericType = MFnNumericData::kShort;
    a->defaults = {static_cast<double>(def)};
    return made(object_, a, st);
}

// Names and indices must both be unique, because fieldName and fieldIndex return the first match.
// After red with index 0, adding blue with index 0 fails.
MStatus MFnEnumAttribute::addField(const MString& name, short index) {
    AttrImpl* a = ofKind(object_, AttrKind::Enum);
    if (!a || name.length() == 0) return MS::kInvalidParameter;
    for (const auto& [n, v] : a->enumFields)
        if (n == name.asChar() || v == index) return MS::kFailure;
    a->enumFields.emplace_back(name.asChar(), index);
    return MS::kSuccess;
}

MString MFnEnumAttribute::fieldName(short index, MStatus* st) const {
    AttrImpl* a = ofKind(object_, AttrKind::Enum);
    if (a)
        for (const auto& [n, v] : a->enumFields)
            if (v == index) {
                setStatus(st, MS::kSuccess);
                return MString(n.c_str());
            }
    // Reached both for an attribute of another kind and for an index that no field has.
    setStatus(st, MS::kInvalidParameter);
    return MString();
}

short MFnEnumAttribute::fieldIndex(const MString& name, MStatus* st) const {
    AttrImpl* a = ofKind(object_, AttrKind::Enum);
    if (a)
        for (const auto& [n, v] : a->enumFields)
            if (n == name.asChar()) {
                setStatus(st, MS::kSuccess);
                return v;
            }
    setStatus(st, MS::kInvalidParameter);
    // Zero can also be a real field's index, so only the status tells a missing name from a match.
    return 0;
}

// Fields are kept in the order they were added, not sorted, so the whole list is scanned: for
// indices 5, 2, 9 it starts at 5 and ends at 2, and getMax ends at 9. Without fields it fails and
// leaves v untouched.
MStatus MFnEnumAttribute::getMin(short& v) const {
    AttrImpl* a = ofKind(object_, AttrKind::Enum);
    if (!a || a->enumFields.empty()) return MS::kFailure;
    v = a->enumFields.front().second;
    for (const auto& f : a->enumFields) v = std::min(v, f.second);
    return MS::kSuccess;
}

MStatus MFnEnumAttribute::getMax(short& v) const {
    AttrImpl* a = ofKind(object_, AttrKind::Enum);
    if (!a || a->enumFields.empty()) return MS::kFailure;
    v = a->enumFields.front().second;
    for (const auto& f : a->enumFields) v = std::max(v, f.second);
    return MS::kSuccess;
}

// The index need not belong to a field, which lets a default be set before the fields are added.
MStatus MFnEnumAttribute::setDefault(short index) {
    AttrImpl* a = ofKind(object_, AttrKind::Enum);
    if (!a) return MS::kInvalidParameter;
    a->defaults = {static_cast<double>(index)};
    return MS::kSuccess;
}

MStatus MFnEnumAttribute::setDefault(const MString& name) {
    MStatus st;
    short v = fieldIndex(name, &st);
    // Unlike the overload that takes an index, a name must already have a field; otherwise the
    // lookup's error is returned and the default stays as it was.
    return st ? setDefault(v) : st;
}

MStatus MFnEnumAttribute::getDefault(short& index) const {
    AttrImpl* a = ofKind(object_, AttrKind::Enum);
    if (!a) return MS::kInvalidParameter;
    index = static_cast<short>(a->defaults.empty() ? 0 : a->defaults[0]);
    return MS::kSuccess;
}
