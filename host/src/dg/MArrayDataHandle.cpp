/*
 * Walks the existing elements of an array slot and hands out a handle for the current one.
 * Iteration runs over indices_, a list of logical indices taken by refresh, while values are
 * looked up in the slot at each access. To add or remove elements, take a builder, change it and
 * pass it to set, which also rewinds the walk.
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
}  // namespace

MArrayDataHandle::MArrayDataHandle(const MDataHandle& handle, MStatus* st) : array_(handle) {
    const auto& h = handle.impl();
    // A handle without an implementation is accepted and acts as an array with no elements; a
    // handle to a single value is refused.
    bool ok = !h || (h->slot && h->arrayLevel);
    if (!ok) array_ = MDataHandle();
    setStatus(st, ok ? MS::kSuccess : MS::kInvalidParameter);
    refresh();
}

void MArrayDataHandle::refresh() {
    indices_.clear();
    position_ = 0;
    const auto& h = array_.impl();
    if (!h || !h->slot) return;
    // The elements sit in an ordered map, so the walk goes in ascending logical index, with gaps
    // skipped.
    for (const auto& [i, e] : h->slot->elements) indices_.push_back(i);
}

unsigned MArrayDataHandle::elementCount(MStatus* st) {
    setStatus(st, MS::kSuccess);
    return static_cast<unsigned>(indices_.size());
}

unsigned MArrayDataHandle::elementIndex(MStatus* st) {
    if (position_ >= indices_.size()) {
        setStatus(st, MS::kFailure);
        return static_cast<unsigned>(-1);
    }
    setStatus(st, MS::kSuccess);
    return indices_[position_];
}

MStatus MArrayDataHandle::next() {
    if (position_ >= indices_.size()) return MS::kFailure;
    ++position_;
    // Stepping off the last element still moves position_ to the end and reports kFailure. With
    // elements 2, 5 and 9, the third call fails and elementIndex then has no current element.
    return position_ < indices_.size() ? MS::kSuccess : MS::kFailure;
}

// Takes the logical index, where jumpToArrayElement takes the position in the list: with elements
// 2, 5 and 9, jumpToElement(5) and jumpToArrayElement(1) land on the same element. A failed jump
// leaves the position as it was.
MStatus MArrayDataHandle::jumpToElement(unsigned logicalIndex) {
    for (unsigned i = 0; i < indices_.size(); ++i)
        if (indices_[i] == logicalIndex) {
            position_ = i;
            return MS::kSuccess;
        }
    return MS::kInvalidParameter;
}

MStatus MArrayDataHandle::jumpToArrayElement(unsigned physicalIndex) {
    if (physicalIndex >= indices_.size()) return MS::kInvalidParameter;
    position_ = physicalIndex;
    return MS::kSuccess;
}

MDataHandle MArrayDataHandle::inputValue(MStatus* st) {
    const auto& h = array_.impl();
    if (!h || position_ >= indices_.size()) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    unsigned idx = indices_[position_];
    Path p = h->path;
    if (!p.empty()) p.back().index = static_cast<int>(idx);
    // Evaluation comes before the lookup so that the handle refers to the slot as it stands
    // afterwards. Handles made by a builder carry no node or path, so their stored values are read
    // as they are.
    if (h->node && !p.empty() && pathResolved(p)) evaluate(h->node, p);
    auto it = h->slot->elements.find(idx);
    if (it == h->slot->elements.end()) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    setStatus(st, MS::kSuccess);
    return makeHandle(it->second, h->attr, false, h->node, p);
}

MDataHandle MArrayDataHandle::outputValue(MStatus* st) {
    const auto& h = array_.impl();
    if (!h || position_ >= indices_.size()) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    // Unlike inputValue this does not evaluate, so the slot may hold an outdated value; it is
    // meant for writing.
    unsigned idx = indices_[position_];
    auto it = h->slot->elements.find(idx);
    if (it == h->slot->elements.end()) {
        setStatus(st, MS::kInvalidParameter);
        return MDataHandle();
    }
    Path p = h->path;
    if (!p.empty()) p.back().index = static_cast<int>(idx);
    setStatus(st, MS::kSuccess);
    return makeHandle(it->second, h->attr, false, h->node, p);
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
    // Copies the map but shares the slots: adding or removing in the builder leaves the array
    // alone, while writing through an existing element's handle changes the array's value at once.
    b->elements = h->slot->elements;
    setStatus(st, MS::kSuccess);
    return MArrayDataBuilder(b);
}

MStatus MArrayDataHandle::set(const MArrayDataBuilder& builder) {
    const auto& h = array_.impl();
    const auto& b = builder.impl();
    if (!h || !h->slot || !b) return MS::kInvalidParameter;
    // Elements built for another attribute are refused, since their slots were made for that
    // attribute.
    if (b->attr && h->attr && b->attr != h->attr) return MS::kInvalidParameter;
    // Replaces the whole element map, so an index absent from the builder disappears from the
    // array.
    h->slot->elements = b->elements;
    refresh();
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
    // Clears only the array slot's own flag; setAllClean hands the whole slot tree to markTree
    // instead.
    h->slot->dirty = false;
    return MS::kSuccess;
}
