/*
 * Hands out handles to the attribute values of one node. The value calls turn an MObject or MPlug
 * into a path checked against that node, then find or make the slot there. Input calls evaluate
 * the path first and output calls do not. The array calls wrap the same handle once its path is
 * known to end at a whole array, and the clean-state calls use the same checked paths.
 */
#include <maya/MDataBlock.h>

#include "dg/Graph.h"

using namespace hostsim::dg;

namespace {

void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

bool pathOf(NodeImpl* node, const MObject& attribute, Path& path) {
    AttrPtr a = attrPtrOf(attribute);
    if (!node || !node->alive || !a || !node->ownsAttr(a.get())) return false;
    path = pathOfAttr(a);
    // An MObject carries no element index, so an attribute nested inside an array compound is
    // refused here and needs an MPlug. The array attribute itself passes, since the last step may
    // lack its index.
    return pathResolved(path);
}

bool pathOf(NodeImpl* node, const MPlug& plug, Path& path) {
    const PlugImpl* p = plugOf(plug);
    // A plug of another node is refused, even when that node has the same attribute.
    if (!node || !node->alive || !p || p->node.get() != node || !pathResolved(p->path)) return false;
    path = p->path;
    return true;
}

MDataHandle handleAt(NodeImpl* node, const Path& path, bool input, bool create, MStatus* st) {
    // Must run before the slot is fetched, so that the handle sees the evaluated value. The path
    // must not be empty, because its last step supplies the handle's attribute.
    if (input) evaluate(node, path);
    SlotPtr s = create ? ensureSlot(node, path) : findSlot(node, path);
    if (!s) s = defaultSlot(path);  // an absent element reads as its default and keeps no writes
    setStatus(st, MS::kSuccess);
    return makeHandle(s, path.back().attr, isArrayLevel(path), node, path);
}

}  // namespace

MDataHandle MDataBlock::inputValue(const MObject& attribute, MStatus* st) {
    Path p;
    if (!pathOf(node_, attribute, p)) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    return handleAt(node_, p, true, true, st);
}

MDataHandle MDataBlock::inputValue(const MPlug& plug, MStatus* st) {
    Path p;
    if (!pathOf(node_, plug, p)) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    // Reading a plug does not create its element: for an absent a[7] the caller gets a detached
    // default, and the array keeps its element count.
    return handleAt(node_, p, true, false, st);
}

MDataHandle MDataBlock::outputValue(const MObject& attribute, MStatus* st) {
    Path p;
    if (!pathOf(node_, attribute, p)) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    // No evaluation takes place, so the handle shows whatever the slot holds, dirty or not, and
    // fetching it does not pull the value being written.
    return handleAt(node_, p, false, true, st);
}

MDataHandle MDataBlock::outputValue(const MPlug& plug, MStatus* st) {
    Path p;
    if (!pathOf(node_, plug, p)) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    // Here an absent element is created, unlike in inputValue, because what is written must stay
    // in the node.
    return handleAt(node_, p, false, true, st);
}

MArrayDataHandle MDataBlock::inputArrayValue(const MObject& attribute, MStatus* st) {
    MStatus s;
    MDataHandle h = inputValue(attribute, &s);
    // The status is tested first because a failed call returns a handle with no implementation to
    // look into. A non-array attribute is refused with an empty array handle.
    if (!s || !isArrayLevel(h.impl()->path)) {
        setStatus(st, MS::kInvalidParameter);
        return MArrayDataHandle(MDataHandle());
    }
    return MArrayDataHandle(h, st);
}

MArrayDataHandle MDataBlock::inputArrayValue(const MPlug& plug, MStatus* st) {
    MStatus s;
    MDataHandle h = inputValue(plug, &s);
    // A plug for one element, such as a[2], is refused unless that step is itself followed by an
    // array; the path must end at an array without an index.
    if (!s || !isArrayLevel(h.impl()->path)) {
        setStatus(st, MS::kInvalidParameter);
        return MArrayDataHandle(MDataHandle());
    }
    return MArrayDataHandle(h, st);
}

MArrayDataHandle MDataBlock::outputArrayValue(const MObject& attribute, MStatus* st) {
    MStatus s;
    MDataHandle h = outputValue(attribute, &s);
    if (!s || !isArrayLevel(h.impl()->path)) {
        setStatus(st, MS::kInvalidParameter);
        return MArrayDataHandle(MDataHandle());
    }
    return MArrayDataHandle(h, st);
}

MArrayDataHandle MDataBlock::outputArrayValue(const MPlug& plug, MStatus* st) {
    MStatus s;
    MDataHandle h = outputValue(plug, &s);
    if (!s || !isArrayLevel(h.impl()->path)) {
        setStatus(st, MS::kInvalidParameter);
        return MArrayDataHandle(MDataHandle());
    }
    return MArrayDataHandle(h, st);
}

MStatus MDataBlock::setClean(const MPlug& plug) {
    Path p;
    if (!pathOf(node_, plug, p)) return MS::kInvalidParameter;
    // Only marks the values clean; nothing is evaluated or stored, so the current slot contents
    // count as up to date from here on.
    markClean(node_, p);
    return MS::kSuccess;
}

MStatus MDataBlock::setClean(const MObject& attribute) {
    Path p;
    if (!pathOf(node_, attribute, p)) return MS::kInvalidParameter;
    markClean(node_, p);
    return MS::kSuccess;
}

bool MDataBlock::isClean(const MObject& attribute, MStatus* st) {
    Path p;
    if (!pathOf(node_, attribute, p)) {
        setStatus(st, MS::kInvalidParameter);
        // False also stands for a failed lookup, so a caller that must tell it from a dirty value
        // has to check the status.
        return false;
    }
    setStatus(st, MS::kSuccess);
    return !isDirty(node_, p);
}

bool MDataBlock::isClean(const MPlug& plug, MStatus* st) {
    Path p;
    if (!pathOf(node_, plug, p)) {
        setStatus(st, MS::kInvalidParameter);
        return false;
    }
    setStatus(st, MS::kSuccess);
    return !isDirty(node_, p);
}

MDGContext MDataBlock::context(MStatus* st) {
    setStatus(st, MS::kSuccess);
    return MDGContext();
}
