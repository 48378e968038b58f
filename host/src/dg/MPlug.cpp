/*
 * Implements a plug as a node plus a path of attribute steps, where a step of an array attribute
 * carries an element index or -1 for unset. Navigation copies the path, changes its tail and makes
 * a new plug from it, so moving to a child, parent or element leaves the starting plug alone.
 * Numeric reads of every type pass through readNumber and numeric writes through writeNumber, with
 * strings and data objects taking their own route. Some calls touch the graph: asking for an
 * element by logical index or setting a lock can create a slot, and reading a value can call into
 * the node.
 */
#include <maya/MFnNumericData.h>
#include <maya/MIntArray.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPxNode.h>

#include <cmath>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Notify.h"
#include "dg/Scene.h"

using namespace hostsim::dg;

namespace {

void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

// The plug shares ownership of its node, so the node's memory outlives its deletion and the alive
// flag is what tells a deleted node apart. Success is also written to the status, so callers set
// it again only for their own failures.
const PlugImpl* live(const MPlug& plug, MStatus* st) {
    const PlugImpl* p = plugOf(plug);
    if (!p || !p->node->alive) {
        setStatus(st, MS::kInvalidParameter);
        return nullptr;
    }
    setStatus(st, MS::kSuccess);
    return p;
}

// Reads the plug's first number (numeric leaves, enums, units), asking an internal attribute's node first.
MStatus readNumber(const MPlug& plug, double& out) {
    const PlugImpl* p = live(plug, nullptr);
    if (!p) return MS::kInvalidParameter;
    const AttrImpl& a = *p->path.back().attr;
    // A whole array has no first number to give, while one of its elements does.
    if (a.valueCount() == 0 || isArrayLevel(p->path)) return MS::kInvalidParameter;
    if (a.internal && p->node->user) {
        // The node fills in a copy of the slot, so the number it supplies is returned without
        // replacing the stored one.
        SlotPtr s = std::make_shared<Slot>(*readSlot(p->node.get(), p->path));
        MDataHandle h = makeHandle(s, p->path.back().attr, false, nullptr, p->path);
        MDGContext ctx;
        // A node that answers false has not supplied the value, and the ordinary read below takes
        // over.
        if (p->node->user->getInternalValueInContext(plug, h, ctx)) {
            out = s->nums.empty() ? 0.0 : s->nums[0];
            return MS::kSuccess;
        }
    }
    std::vector<double> v;
    MStatus st = getNumbers(plug, v);
    // A read that succeeds but yields no numbers becomes an invalid parameter; a failed read keeps
    // its own status.
    if (!st || v.empty()) return st ? MStatus(MS::kInvalidParameter) : st;
    out = v[0];
    return MS::kSuccess;
}

MStatus writeNumber(const MPlug& plug, double v) {
    const PlugImpl* p = plugOf(plug);
    if (!p) return MS::kInvalidParameter;
    const AttrImpl& a = *p->path.back().attr;
    // Stricter than readNumber: an attribute of three numbers can be read here as its first
    // number, but a single number cannot be written to it.
    if (a.valueCount() != 1) return MS::kInvalidParameter;
    return setNumber(plug, v);
}

}  // namespace

MPlug::MPlug(const MObject& node, const MObject& attribute) {
    NodePtr n = nodePtrOf(node);
    AttrPtr a = attrPtrOf(attribute);
    // An attribute the node does not own leaves the plug null. Otherwise the path starts with
    // every index unset, so an array attribute gives the plug of the whole array.
    if (!n || !a || !n->ownsAttr(a.get())) return;
    *this = makePlug(n, pathOfAttr(a));
}

bool MPlug::isNull(MStatus* st) const {
    setStatus(st, MS::kSuccess);
    return plugOf(*this) == nullptr;
}

MObject MPlug::attribute(MStatus* st) const {
    const PlugImpl* p = plugOf(*this);
    setStatus(st, p ? MS::kSuccess : MS::kInvalidParameter);
    return p ? objectOf(p->path.back().attr) : MObject();
}

MObject MPlug::node(MStatus* st) const {
    const PlugImpl* p = plugOf(*this);
    setStatus(st, p ? MS::kSuccess : MS::kInvalidParameter);
    return p ? MObject(p->node) : MObject();
}

// Uses long attribute names without the full attribute path. The node need not be alive, so the
// plug of a deleted node can still be named.
MString MPlug::name(MStatus* st) const {
    const PlugImpl* p = plugOf(*this);
    setStatus(st, p ? MS::kSuccess : MS::kInvalidParameter);
    if (!p) return MString();
    std::string n = partialPathName(p->node.get()) + "." + attrPathText(p->path, true, false);
    return MString(n.c_str());
}

// The three unnamed flags have no effect on the result.
MString MPlug::partialName(bool includeNodeName, bool, bool, bool, bool useFullAttributePath,
                           bool useLongNames, MStatus* st) const {
    const PlugImpl* p = plugOf(*this);
    setStatus(st, p ? MS::kSuccess : MS::kInvalidParameter);
    if (!p) return MString();
    std::string n = attrPathText(p->path, useLongNames, useFullAttributePath);
    if (includeNodeName) n = partialPathName(p->node.get()) + "." + n;
    return MString(n.c_str());
}

bool MPlug::isArray(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    return p && isArrayLevel(p->path);
}

// Index 0 is already an element; only a negative index stands for the array itself.
bool MPlug::isElement(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    return p && p->path.back().attr->array && p->path.back().index >= 0;
}

// An array of compounds is not reported as a compound until an element is chosen, although
// numChildren() and child() accept it.
bool MPlug::isCompound(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    return p && p->path.back().attr->kind == AttrKind::Compound && !isArrayLevel(p->path);
}

bool MPlug::isChild(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    return p && p->path.size() > 1;
}

bool MPlug::isDynamic(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    // The topmost attribute decides, so a child is dynamic when the compound at the root of its
    // path is.
    return p && p->path.front().attr->dynamic;
}

bool MPlug::isNetworked(MStatus* st) const { return isConnected(st); }

bool MPlug::isKeyable(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    return p && p->path.back().attr->keyable;
}

bool MPlug::isConnected(MStatus* st) const { return isDestination(st) || isSource(st); }

bool MPlug::isDestination(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p) return false;
    // Testing the prefix both ways demands paths of equal depth: a connection to a child does not
    // make its parent compound a destination, nor the other way round.
    for (const auto& c : p->node->incoming)
        if (pathIsPrefix(c->dst, p->path) && pathIsPrefix(p->path, c->dst)) return true;
    return false;
}

bool MPlug::isSource(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p) return false;
    for (const auto& c : p->node->outgoing)
        if (pathIsPrefix(c->src, p->path) && pathIsPrefix(p->path, c->src)) return true;
    return false;
}

bool MPlug::isLocked(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p) return false;
    // Looks at this plug's own slot alone: a locked parent is not considered, and a plug without a
    // slot counts as unlocked.
    SlotPtr s = findSlot(p->node.get(), p->path);
    return s && s->locked;
}

MStatus MPlug::setLocked(bool locked) {
    const PlugImpl* p = live(*this, nullptr);
    if (!p) return MS::kInvalidParameter;
    MStatus st;
    // The lock flag lives in the slot, so one has to exist even if no value was ever set.
    SlotPtr s = ensureSlot(p->node.get(), p->path, &st);
    if (!s) return st;
    // Setting the state it already has sends no notification.
    if (s->locked == locked) return MS::kSuccess;
    s->locked = locked;
    notifyAttributeChanged(p->node->object(),
                           locked ? MNodeMessage::kAttributeLocked : MNodeMessage::kAttributeUnlocked, *this,
                           MPlug());
    return MS::kSuccess;
}

// A plug fed by a connection is not free even when unlocked. The two flags are ignored.
bool MPlug::isFreeToChange(bool, bool, MStatus* st) const { return !isLocked(st) && !isDestination(); }

// Counts the elements stored now, without evaluating: elements at logical indices 0 and 9 give 2,
// not 10. An array under an ancestor whose index is unset is refused, since it names no single
// slot.
unsigned MPlug::numElements(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p || !isArrayLevel(p->path) || !pathResolved(p->path)) {
        setStatus(st, MS::kInvalidParameter);
        return 0;
    }
    SlotPtr s = findSlot(p->node.get(), p->path);
    return s ? static_cast<unsigned>(s->elements.size()) : 0;
}

unsigned MPlug::evaluateNumElements(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p || !isArrayLevel(p->path)) {
        setStatus(st, MS::kInvalidParameter);
        return 0;
    }
    // Evaluation can change the set of elements, so it has to come before the count.
    evaluate(p->node.get(), p->path);
    return numElements(st);
}

MPlug MPlug::elementByLogicalIndex(unsigned index, MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    // Path indices are signed and negative means unset, so 0x7fffffff is the highest index that
    // fits; 0x80000000 would turn negative.
    if (!p || !isArrayLevel(p->path) || index > 0x7fffffffu) {
        setStatus(st, MS::kInvalidParameter);
        return MPlug();
    }
    Path path = p->path;
    path.back().index = static_cast<int>(index);
    // Asking for an element also makes its slot once the path is resolved, so this const call can
    // add to the array. With an ancestor index still unset the plug is returned without a slot.
    if (pathResolved(path)) ensureSlot(p->node.get(), path);
    return makePlug(p->node, path);
}

// Counts through existing elements and creates none: with elements at 0 and 9, physical index 1
// gives the plug of logical index 9.
MPlug MPlug::elementByPhysicalIndex(unsigned physical, MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p || !isArrayLevel(p->path)) {
        setStatus(st, MS::kInvalidParameter);
        return MPlug();
    }
    SlotPtr s = findSlot(p->node.get(), p->path);
    if (!s || physical >= s->elements.size()) {
        setStatus(st, MS::kInvalidParameter);
        return MPlug();
    }
    Path path = p->path;
    path.back().index = static_cast<int>(s->elements.nth(physical).first);
    return makePlug(p->node, path);
}

// Fails for a plug that is not an element, returning the largest unsigned value.
unsigned MPlug::logicalIndex(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p || !p->path.back().attr->array || p->path.back().index < 0) {
        setStatus(st, MS::kInvalidParameter);
        return static_cast<unsigned>(-1);
    }
    return static_cast<unsigned>(p->path.back().index);
}

int MPlug::getExistingArrayAttributeIndices(MIntArray& indices, MStatus* st) const {
    indices.clear();
    const PlugImpl* p = live(*this, st);
    if (!p || !isArrayLevel(p->path)) {
        setStatus(st, MS::kInvalidParameter);
        return 0;
    }
    // An array without a slot is not an error: the list stays empty and the result is 0.
    SlotPtr s = findSlot(p->node.get(), p->path);
    if (s) {
        indices.setLength(static_cast<unsigned>(s->elements.size()));
        unsigned k = 0;
        for (const auto& [i, e] : s->elements) indices[k++] = static_cast<int>(i);
    }
    return static_cast<int>(indices.length());
}

MPlug MPlug::array(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p || !p->path.back().attr->array || p->path.back().index < 0) {
        setStatus(st, MS::kInvalidParameter);
        return MPlug();
    }
    Path path = p->path;
    // Only the last index is unset; indices chosen for ancestors are kept.
    path.back().index = -1;
    return makePlug(p->node, path);
}

MStatus MPlug::selectAncestorLogicalIndex(unsigned index, const MObject& attribute) {
    const PlugImpl* p = live(*this, nullptr);
    if (!p) return MS::kInvalidParameter;
    AttrImpl* target = attrOf(attribute);
    // The search edits a copy, so a failure leaves this plug unchanged.
    Path path = p->path;
    bool done = false;
    for (size_t i = path.size(); i-- > 0;) {
        auto& e = path[i];
        if (!e.attr->array) continue;
        // Going from the leaf upwards, a given attribute matches its own step, even the last one.
        // With a null attribute the nearest array above the last step is taken: for the indices
        // [-1] then [2], index 5 gives [5] then [2].
        if (target ? e.attr.get() == target : (i + 1 < path.size())) {
            e.index = static_cast<int>(index);
            done = true;
            break;
        }
    }
    if (!done) return MS::kInvalidParameter;
    *this = makePlug(p->node, path);
    return MS::kSuccess;
}

unsigned MPlug::numChildren(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p || p->path.back().attr->kind != AttrKind::Compound) {
        setStatus(st, MS::kInvalidParameter);
        return 0;
    }
    return static_cast<unsigned>(p->path.back().attr->children.size());
}

MPlug MPlug::child(const MObject& attribute, MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    AttrPtr a = attrPtrOf(attribute);
    // Only direct children are accepted; a grandchild has to be reached one level at a time.
    if (!p || !a || p->path.back().attr->childIndex(a.get()) < 0) {
        setStatus(st, MS::kInvalidParameter);
        return MPlug();
    }
    Path path = p->path;
    // The new step starts unset, so a child that is itself an array comes out as the whole array.
    path.push_back({a, -1});
    return makePlug(p->node, path);
}

MPlug MPlug::child(unsigned index, MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p || index >= p->path.back().attr->children.size()) {
        setStatus(st, MS::kInvalidParameter);
        return MPlug();
    }
    Path path = p->path;
    path.push_back({p->path.back().attr->children[index], -1});
    return makePlug(p->node, path);
}

MPlug MPlug::parent(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    // An index is part of its step and not a step of its own, so an element of a top-level array
    // has no parent here; array() leads from it to the array.
    if (!p || p->path.size() < 2) {
        setStatus(st, MS::kInvalidParameter);
        return MPlug();
    }
    Path path = p->path;
    path.pop_back();
    return makePlug(p->node, path);
}

// The list is emptied first, even when the plug turns out to be invalid. The source, if asked for,
// comes before the destinations. Finding nothing returns false but leaves the status at success.
bool MPlug::connectedTo(MPlugArray& plugs, bool asDst, bool asSrc, MStatus* st) const {
    plugs.clear();
    const PlugImpl* p = live(*this, st);
    if (!p) return false;
    if (asDst) {
        MPlug s = sourceOf(*this);
        if (!s.isNull()) plugs.append(s);
    }
    if (asSrc)
        for (const auto& d : destinationsOf(*this)) plugs.append(d);
    return plugs.length() > 0;
}

MPlug MPlug::source(MStatus* st) const {
    live(*this, st);
    return sourceOf(*this);
}

bool MPlug::destinations(MPlugArray& plugs, MStatus* st) const { return connectedTo(plugs, false, true, st); }

// Counts elements connected themselves; one whose connections are all on its children is left out,
// because isConnected() compares whole paths.
unsigned MPlug::numConnectedElements(MStatus* st) const {
    const PlugImpl* p = live(*this, st);
    if (!p || !isArrayLevel(p->path)) return 0;
    unsigned n = 0;
    SlotPtr s = findSlot(p->node.get(), p->path);
    if (!s) return 0;
    // Indices first: the element plugs are made while counting.
    std::vector<unsigned> indices;
    indices.reserve(s->elements.size());
    for (const auto& [i, e] : s->elements) indices.push_back(i);
    for (unsigned i : indices)
        if (elementByLogicalIndex(i).isConnected()) ++n;
    return n;
}

MStatus MPlug::getValue(bool& v, MDGContext&) const {
    double d;
    MStatus st = readNumber(*this, d);
    // Any nonzero number is true, so 0.5 reads as true. As in the other overloads, v is left
    // untouched on failure, which the as...() calls rely on.
    if (st) v = d != 0.0;
    return st;
}
MStatus MPlug::getValue(char& v, MDGContext&) const {
    double d;
    MStatus st = readNumber(*this, d);
    if (st) v = static_cast<char>(static_cast<int>(d));
    return st;
}
MStatus MPlug::getValue(short& v, MDGContext&) const {
    double d;
    MStatus st = readNumber(*this, d);
    if (st) v = static_cast<short>(d);
    return st;
}
MStatus MPlug::getValue(int& v, MDGContext&) const {
    double d;
    MStatus st = readNumber(*this, d);
    // Drops the fraction towards zero: 2.9 gives 2 and -2.7 gives -2.
    if (st) v = static_cast<int>(d);
    return st;
}
MStatus MPlug::getValue(float& v, MDGContext&) const {
    double d;
    MStatus st = readNumber(*this, d);
    if (st) v = static_cast<float>(d);
    return st;
}
MStatus MPlug::getValue(double& v, MDGContext&) const { return readNumber(*this, v); }
MStatus MPlug::getValue(MString& v, MDGContext&) const {
    std::string s;
    MStatus st = getString(*this, s);
    if (st) v = s.c_str();
    return st;
}
// Plugs hand out and take copies: a caller's later edits never reach the graph behind its back.
MStatus MPlug::getValue(MObject& v, MDGContext&) const {
    MObject d;
    MStatus st = getData(*this, d);
    // Objects that hold no data are passed on as they are, since there is nothing to clone.
    if (st) v = dataOf(d) ? cloneData(d) : d;
    return st;
}
MStatus MPlug::getValue(MDistance& v, MDGContext&) const {
    double d;
    MStatus st = readNumber(*this, d);
    // The stored number is taken to be in the internal unit, centimetres, which is also what
    // setValue writes.
    if (st) v = MDistance(d, MDistance::internalUnit());
    return st;
}
MStatus MPlug::getValue(MAngle& v, MDGContext&) const {
    double d;
    MStatus st = readNumber(*this, d);
    if (st) v = MAngle(d, MAngle::internalUnit());
    return st;
}

// Each expansion starts from init, which a failed getValue leaves in place. A returned 0 may
// therefore be a real value or a failure, and only the status tells which.
#define KV_PLUG_AS(T, name, init)                       \
    T MPlug::name(MDGContext& ctx, MStatus* st) const { \
        T v = init;                                     \
        MStatus s = getValue(v, ctx);                   \
        setStatus(st, s);                               \
        return v;                                       \
    }
KV_PLUG_AS(bool, asBool, false)
KV_PLUG_AS(char, asChar, 0)
KV_PLUG_AS(short, asShort, 0)
KV_PLUG_AS(int, asInt, 0)
KV_PLUG_AS(float, asFloat, 0.0f)
KV_PLUG_AS(double, asDouble, 0.0)
KV_PLUG_AS(MString, asString, MString())
KV_PLUG_AS(MObject, asMObject, MObject())
KV_PLUG_AS(MDistance, asMDistance, MDistance())
KV_PLUG_AS(MAngle, asMAngle, MAngle())
#undef KV_PLUG_AS

MStatus MPlug::setValue(bool v) { return writeNumber(*this, v ? 1.0 : 0.0); }
MStatus MPlug::setValue(char v) { return writeNumber(*this, v); }
MStatus MPlug::setValue(short v) { return writeNumber(*this, v); }
MStatus MPlug::setValue(int v) { return writeNumber(*this, v); }
MStatus MPlug::setValue(float v) { return writeNumber(*this, v); }
MStatus MPlug::setValue(double v) { return writeNumber(*this, v); }
MStatus MPlug::setValue(const MString& v) { return hostsim::dg::setString(*this, v.asChar()); }
// A null pointer is written as an empty string.
MStatus MPlug::setValue(const char* v) { return hostsim::dg::setString(*this, v ? v : ""); }
MStatus MPlug::setValue(const MObject& data) { return setData(*this, dataOf(data) ? cloneData(data) : data); }
// Converts to the unit the number is stored in: a distance of one metre is written as 100.0.
MStatus MPlug::setValue(const MDistance& v) { return writeNumber(*this, v.asCentimeters()); }
// Angles are stored in radians, so 180 degrees is written as about 3.14159.
MStatus MPlug::setValue(const MAngle& v) { return writeNumber(*this, v.asRadians()); }

bool MPlug::operator==(const MPlug& other) const {
    const PlugImpl* a = plugOf(*this);
    const PlugImpl* b = plugOf(other);
    // Two null plugs are equal; a null plug never equals one that has a path.
    if (!a || !b) return !a && !b;
    if (a->node != b->node || a->path.size() != b->path.size()) return false;
    // Indices have to match exactly, and an unset index is no wildcard here: the array plug
    // differs from the plug of its element 3.
    for (size_t i = 0; i < a->path.size(); ++i)
        if (a->path[i].attr != b->path[i].attr || a->path[i].index != b->path[i].index) return false;
    return true;
}

// Compares the last attribute alone, ignoring node and indices, so every element of an array
// equals the array's attribute.
bool MPlug::operator==(const MObject& attribute) const {
    const PlugImpl* p = plugOf(*this);
    return p && attrOf(attribute) == p->path.back().attr.get();
}
