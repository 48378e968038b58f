/*
 * Walks the elements of an array value kept in a slot and exchanges its whole element set with a
 * builder. The cursor counts the elements that exist rather than their logical indices; the jump
 * calls and next() move it, and the value calls work on the element it rests on. The element map
 * is fetched from the slot again in each call, so elements changed in between are met by a fresh
 * bounds check. Input values are evaluated before they are handed out, output values are not.
 */
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>

#include "dg/Graph.h"

using namespace hostsim::dg;

namespace {

void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

// The elements the handle views, or null for an empty handle.
const ElementMap* elementsOf(const MDataHandle& array) {
    const auto& h = array.impl();
    return h && h->slot ? &h->slot->elements : nullptr;
}

}  // namespace

// A handle without an implementation is accepted and behaves as an empty array. One that has an
// implementation must view a slot at array level; otherwise array_ is reset, so later calls find
// no elements.
MArrayDataHandle::MArrayDataHandle(const MDataHandle& handle, MStatus* st) : array_(handle) {
    const auto& h = handle.impl();
    bool ok = !h || (h->slot && h->arrayLevel);
    if (!ok) array_ = MDataHandle();
    setStatus(st, ok ? MS::kSuccess : MS::kInvalidParameter);
}

unsigned MArrayDataHandle::elementCount(MStatus* st) {
    setStatus(st, MS::kSuccess);
    const ElementMap* e = elementsOf(array_);
    return e ? static_cast<unsigned>(e->size()) : 0;
}

// Turns the cursor into a logical index: with elements at 2 and 7, position 1 gives 7. Failure
// returns the largest unsigned value, so check the status.
unsigned MArrayDataHandle::elementIndex(MStatus* st) {
    const ElementMap* e = elementsOf(array_);
    if (!e || position_ >= e->size()) {
        setStatus(st, MS::kFailure);
        return static_cast<unsigned>(-1);
    }
    setStatus(st, MS::kSuccess);
    return e->nth(position_).first;
}

// Stepping off the last element leaves the cursor at size(): with three elements, position 2
// becomes 3 and the call fails. Further calls fail without moving it.
MStatus MArrayDataHandle::next() {
    const ElementMap* e = elementsOf(array_);
    if (!e || position_ >= e->size()) return MS::kFailure;
    ++position_;
    return position_ < e->size() ? MS::kSuccess : MS::kFailure;
}

MStatus MArrayDataHandle::jumpToElement(unsigned logicalIndex) {
    const ElementMap* e = elementsOf(array_);
    if (!e) return MS::kInvalidParameter;
    size_t at = e->indexOf(logicalIndex);
    // indexOf answers size() for an index that has no element; the cursor then stays where it was.
    if (at == e->size()) return MS::kInvalidParameter;
    position_ = static_cast<unsigned>(at);
    return MS::kSuccess;
}

MStatus MArrayDataHandle::jumpToArrayElement(unsigned physicalIndex) {
    const ElementMap* e = elementsOf(array_);
    if (!e || physicalIndex >= e->size()) return MS::kInvalidParameter;
    position_ = physicalIndex;
    return MS::kSuccess;
}

MDataHandle MArrayDataHandle::inputValue(MStatus* st) {
    const auto& h = array_.impl();
    const ElementMap* e = elementsOf(array_);
    if (!e || position_ >= e->size()) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    unsigned idx = e->nth(position_).first;
    Path p = h->path;
    // The last step of the array's path gets the element's index, so that evaluation and the
    // returned handle address this element.
    if (!p.empty()) p.back().index = static_cast<int>(idx);
    if (h->node && !p.empty() && pathResolved(p)) evaluate(h->node, p);
    // Evaluation may have brought the array's value through a connection: look the element up again.
    const SlotPtr* el = e->get(idx);
    if (!el) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    setStatus(st, MS::kSuccess);
    return makeHandle(*el, h->attr, false, h->node, p);
}

MDataHandle MArrayDataHandle::outputValue(MStatus* st) {
    const auto& h = array_.impl();
    const ElementMap* e = elementsOf(array_);
    if (!e || position_ >= e->size()) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    // The stored slot is handed out without evaluation, so a compute can fetch the element it is
    // about to write.
    const auto& [idx, slot] = e->nth(position_);
    Path p = h->path;
    if (!p.empty()) p.back().index = static_cast<int>(idx);
    setStatus(st, MS::kSuccess);
    return makeHandle(slot, h->attr, false, h->node, p);
}

MArrayDataHandle MArrayDataHandle::inputArrayValue(MStatus* st) {
    MDataHandle el = inputValue(st);
    return MArrayDataHandle(el, st);
}

MArrayDataHandle MArrayDataHandle::outputArrayValue(MStatus* st) {
    MDataHandle el = outputValue(st);
    return MArrayDataHandle(el, st);
}

MArrayDataBuilder MArrayDataHandle::builder(MStatus* st) {
    const auto& h = array_.impl();
    if (!h || !h->slot) {
        setStatus(st, MS::kInvalidParameter);
        return MArrayDataBuilder();
    }
    auto b = std::make_shared<BuilderImpl>();
    b->attr = h->attr;
    b->elements = h->slot->elements;
    setStatus(st, MS::kSuccess);
    return MArrayDataBuilder(b);
}

MStatus MArrayDataHandle::set(const MArrayDataBuilder& builder) {
    const auto& h = array_.impl();
    const auto& b = builder.impl();
    if (!h || !h->slot || !b) return MS::kInvalidParameter;
    // Builders are refused only when both attributes are known and differ.
    if (b->attr && h->attr && b->attr != h->attr) return MS::kInvalidParameter;
    h->slot->elements = b->elements;
    // The element set was replaced as a whole, so the old position may now be out of range.
    position_ = 0;
    return MS::kSuccess;
}

MStatus MArrayDataHandle::setAllClean() {
    const auto& h = array_.impl();
    if (!h || !h->slot) return MS::kInvalidParameter;
    markTree(*h->slot, false);
    return MS::kSuccess;
}

MStatus MArrayDataHandle::setClean() {
    const auto& h = array_.impl();
    if (!h || !h->slot) return MS::kInvalidParameter;
    // Only the array's own flag is cleared; setAllClean() passes the whole slot tree on instead.
    h->slot->dirty = false;
    return MS::kSuccess;
}
