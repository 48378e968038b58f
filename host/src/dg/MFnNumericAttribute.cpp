/*
 * Creates numeric attributes and edits their defaults, limits and child structure. Creation makes
 * the attribute, stores it in object_, and later setters and getters work on that same attribute
 * through leafOrCompound, which turns away unsuitable kinds. Defaults go through setDefaults, so
 * they are normalised the same way whichever overload is called. Points and colours are built from
 * three separately created scalars that are then joined into a compound.
 */
#include <maya/MFnNumericAttribute.h>

#include "dg/Attribute.h"
#include "dg/Registry.h"
#include "dg/StockAttributes.h"

using namespace hostsim::dg;

namespace {

void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

// The short name may be left empty, but the long name must be valid; a short name that is given
// has to pass the same check.
bool namesValid(const MString& l, const MString& s) {
    return validAttributeName(l.asChar()) && (s.length() == 0 || validAttributeName(s.asChar()));
}

// Null means either no attribute or a kind without numeric data, and callers turn both into one
// error status.
AttrImpl* leafOrCompound(const MObject& o) {
    AttrImpl* a = attrOf(o);
    if (!a || (a->kind != AttrKind::Numeric && a->kind != AttrKind::Compound && a->kind != AttrKind::Unit))
        return nullptr;
    return a;
}

// Takes any number of values and fits them to the attribute. A three-value leaf given {2} becomes
// {2, 2, 2}, while {1, 2} becomes {1, 2, 0}, each value passing through normalise.
MStatus setDefaults(const MObject& o, std::vector<double> v) {
    AttrImpl* a = leafOrCompound(o);
    if (!a) return MS::kInvalidParameter;
    if (a->kind == AttrKind::Compound) {
        // A compound's defaults live on its children, one value each. The loop ends at the shorter
        // of the two lists, so surplus values are ignored and children without a value keep their
        // default.
        for (size_t i = 0; i < a->children.size() && i < v.size(); ++i)
            a->children[i]->defaults.assign(1, a->children[i]->normalise(v[i]));
        return MS::kSuccess;
    }
    unsigned n = a->valueCount();
    // Must come before the resize, which would otherwise fill the remaining places with zeros
    // instead of repeating the single value.
    if (v.size() == 1 && n > 1) v.assign(n, v[0]);
    v.resize(n, 0.0);
    for (auto& x : v) x = a->normalise(x);
    a->defaults = v;
    return MS::kSuccess;
}

}  // namespace

// Zero marks a type that cannot hold data, and create relies on that to reject it. Types not
// listed here count as single values.
unsigned MFnNumericData::valueCount(Type type) {
    switch (type) {
        case kInvalid:
        case kLast:
            return 0;
        case k2Short:
        case k2Long:
        case k2Float:
        case k2Double:
            return 2;
        case k3Short:
        case k3Long:
        case k3Float:
        case k3Double:
            return 3;
        case k4Double:
            return 4;
        default:
            return 1;
    }
}

MFnNumericAttribute::MFnNumericAttribute(const MObject& attribute, MStatus* st) {
    setStatus(st, setObject(attribute));
}

MObject MFnNumericAttribute::create(const MString& l, const MString& s, MFnNumericData::Type type, double def,
                                    MStatus* st) {
    if (!namesValid(l, s) || MFnNumericData::valueCount(type) == 0) {
        setStatus(st, MS::kInvalidParameter);
        // Detaches the function set, so later calls cannot edit an attribute left from an earlier
        // create.
        object_ = MObject();
        return MObject();
    }
    AttrPtr a = makeNumericAttr(l.asChar(), s.asChar(), type, 0.0);
    // The attribute is made with 0.0 and the requested default applied afterwards, so that it gets
    // the same normalising as a later setDefault.
    setDefaults(objectOf(a), {def});
    object_ = objectOf(a);
    setStatus(st, MS::kSuccess);
    return object_;
}

MObject MFnNumericAttribute::create(const MString& l, const MString& s, const MObject& c1, const MObject& c2,
                                    const MObject& c3, MStatus* st) {
    std::vector<AttrPtr> kids;
    for (const MObject* o : {&c1, &c2, &c3}) {
        // Null children are skipped, which is how a two-part compound is made: pass a null c3. At
        // least two real children must remain.
        if (o->isNull()) continue;
        AttrPtr c = attrPtrOf(*o);
        // An attribute the initialiser already added may still become a child; one fixed elsewhere not.
        if (!c || c->valueCount() != 1 || c->parentAttr() || (c->added && !onlyInInitialisingType(c.get()))) {
            setStatus(st, MS::kInvalidParameter);
            object_ = MObject();
            return MObject();
        }
        kids.push_back(c);
    }
    if (!namesValid(l, s) || kids.size() < 2) {
        setStatus(st, MS::kInvalidParameter);
        object_ = MObject();
        return MObject();
    }
    AttrPtr a = makeCompoundAttr(l.asChar(), s.asChar(), kids);
    // The type follows from the number of children alone: two give k2Double, three give k3Double.
    a->numericType = kids.size() == 3 ? MFnNumericData::k3Double : MFnNumericData::k2Double;
    object_ = objectOf(a);
    setStatus(st, MS::kSuccess);
    return object_;
}

namespace {
// Builds the children by appending one suffix letter to both names, so "color" and "c" with "RGB"
// give colorR/cR, colorG/cG and colorB/cB. The suffix string must hold at least three characters.
// Each create call points fn at the attribute it just made, and the final call leaves it on the
// compound.
MObject triple(MFnNumericAttribute& fn, const MString& l, const MString& s, const char* suffixes,
               MFnNumericData::Type t, MStatus* st) {
    MObject c[3];
    for (int i = 0; i < 3; ++i) {
        MString sl = l + MString(std::string(1, suffixes[i]).c_str());
        MString ss = s + MString(std::string(1, suffixes[i]).c_str());
        c[i] = fn.create(sl, ss, t, 0.0, st);
        // The failing create has already set the status and detached fn, so returning a null
        // object is enough.
        if (c[i].isNull()) return MObject();
    }
    return fn.create(l, s, c[0], c[1], c[2], st);
}
}  // namespace

MObject MFnNumericAttribute::createPoint(const MString& l, const MString& s, MStatus* st) {
    return triple(*this, l, s, "XYZ", MFnNumericData::kDouble, st);
}

MObject MFnNumericAttribute::createColor(const MString& l, const MString& s, MStatus* st) {
    return triple(*this, l, s, "RGB", MFnNumericData::kFloat, st);
}

// An unusable object gives kInvalid together with an error status.
MFnNumericData::Type MFnNumericAttribute::unitType(MStatus* st) const {
    AttrImpl* a = leafOrCompound(object_);
    setStatus(st, a ? MS::kSuccess : MS::kInvalidParameter);
    return a ? a->numericType : MFnNumericData::kInvalid;
}

MObject MFnNumericAttribute::child(unsigned index, MStatus* st) const {
    AttrImpl* a = leafOrCompound(object_);
    if (!a || index >= a->children.size()) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    setStatus(st, MS::kSuccess);
    return objectOf(a->children[index]);
}

MStatus MFnNumericAttribute::setDefault(bool v) { return setDefaults(object_, {v ? 1.0 : 0.0}); }
MStatus MFnNumericAttribute::setDefault(int v) { return setDefaults(object_, {static_cast<double>(v)}); }
MStatus MFnNumericAttribute::setDefault(float v) { return setDefaults(object_, {static_cast<double>(v)}); }
MStatus MFnNumericAttribute::setDefault(double v) { return setDefaults(object_, {v}); }
MStatus MFnNumericAttribute::setDefault(double a, double b) { return setDefaults(object_, {a, b}); }
MStatus MFnNumericAttribute::setDefault(double a, double b, double c) {
    return setDefaults(object_, {a, b, c});
}

MStatus MFnNumericAttribute::getDefault(double& v) const {
    AttrImpl* a = leafOrCompound(object_);
    if (!a || a->defaults.empty()) return MS::kInvalidParameter;
    v = a->defaults[0];
    return MS::kSuccess;
}

// Collects into a local array and assigns at the end, so x, y and z stay untouched on failure. For
// a compound, each child supplies its first default and missing ones read as zero: two children
// holding 1 and 2 give 1, 2, 0.
MStatus MFnNumericAttribute::getDefault(double& x, double& y, double& z) const {
    AttrImpl* a = leafOrCompound(object_);
    if (!a) return MS::kInvalidParameter;
    double v[3] = {0, 0, 0};
    if (a->kind == AttrKind::Compound) {
        for (size_t i = 0; i < 3 && i < a->children.size(); ++i)
            v[i] = a->children[i]->defaults.empty() ? 0.0 : a->children[i]->defaults[0];
    } else {
        // A leaf must really hold three values; a scalar is refused instead of being padded.
        if (a->defaults.size() < 3) return MS::kInvalidParameter;
        for (int i = 0; i < 3; ++i) v[i] = a->defaults[static_cast<size_t>(i)];
    }
    x = v[0];
    y = v[1];
    z = v[2];
    return MS::kSuccess;
}

// Generates the four limit queries. False with kSuccess means the limit is not set, while false
// with kInvalidParameter means there was no usable attribute.
#define KV_HAS(name, field)                                      \
    bool MFnNumericAttribute::name(MStatus* st) const {          \
        AttrImpl* a = leafOrCompound(object_);                   \
        setStatus(st, a ? MS::kSuccess : MS::kInvalidParameter); \
        return a && a->field;                                    \
    }
KV_HAS(hasMin, hasMin)
KV_HAS(hasMax, hasMax)
KV_HAS(hasSoftMin, hasSoftMin)
KV_HAS(hasSoftMax, hasSoftMax)
#undef KV_HAS

MStatus MFnNumericAttribute::setMin(double v) {
    AttrImpl* a = leafOrCompound(object_);
    if (!a) return MS::kInvalidParameter;
    // The limit is repeated for every value, and at least one entry is stored even if valueCount
    // is 0, so getMin has an element to read.
    a->minimum.assign(std::max(1u, a->valueCount()), v);
    a->hasMin = true;
    return MS::kSuccess;
}
MStatus MFnNumericAttribute::setMin(double x, double y, double z) {
    AttrImpl* a = leafOrCompound(object_);
    if (!a) return MS::kInvalidParameter;
    // Stores exactly three limits whatever the attribute's value count is, unlike the single-value
    // overload.
    a->minimum = {x, y, z};
    a->hasMin = true;
    return MS::kSuccess;
}
MStatus MFnNumericAttribute::setMax(double v) {
    AttrImpl* a = leafOrCompound(object_);
    if (!a) return MS::kInvalidParameter;
    a->maximum.assign(std::max(1u, a->valueCount()), v);
    a->hasMax = true;
    return MS::kSuccess;
}
MStatus MFnNumericAttribute::setMax(double x, double y, double z) {
    AttrImpl* a = leafOrCompound(object_);
    if (!a) return MS::kInvalidParameter;
    a->maximum = {x, y, z};
    a->hasMax = true;
    return MS::kSuccess;
}
MStatus MFnNumericAttribute::setSoftMin(double v) {
    AttrImpl* a = leafOrCompound(object_);
    if (!a) return MS::kInvalidParameter;
    // Soft limits are one number for the whole attribute, not one per value as with the hard
    // limits.
    a->softMin = v;
    a->hasSoftMin = true;
    return MS::kSuccess;
}
MStatus MFnNumericAttribute::setSoftMax(double v) {
    AttrImpl* a = leafOrCompound(object_);
    if (!a) return MS::kInvalidParameter;
    a->softMax = v;
    a->hasSoftMax = true;
    return MS::kSuccess;
}
// Reports the first component only, and fails in the same way for an unusable attribute and for
// one without a minimum.
MStatus MFnNumericAttribute::getMin(double& v) const {
    AttrImpl* a = leafOrCompound(object_);
    if (!a || !a->hasMin || a->minimum.empty()) return MS::kFailure;
    v = a->minimum[0];
    return MS::kSuccess;
}
MStatus MFnNumericAttribute::getMax(double& v) const {
    AttrImpl* a = leafOrCompound(object_);
    if (!a || !a->hasMax || a->maximum.empty()) return MS::kFailure;
    v = a->maximum[0];
    return MS::kSuccess;
}
