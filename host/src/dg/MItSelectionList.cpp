/*
 * Steps through a selection list, optionally stopping just at entries that match a function-set
 * filter. index_ is the shared cursor: skip() moves it forward to the next match, and whatever
 * sets or advances it calls skip() afterwards, so the getters can read the entry at index_ without
 * looking at the filter.
 */
#include <maya/MItSelectionList.h>
#include <maya/MStringArray.h>

#include "dg/Node.h"

using namespace hostsim::dg;

MItSelectionList::MItSelectionList(const MSelectionList& list, MFn::Type filter, MStatus* st)
    : list_(list), filter_(filter) {
    if (st) *st = MS::kSuccess;
    // Without this the first current item could be one the filter excludes.
    skip();
}

// Tests the entry at index_ first, so a matching one is kept. With a filter that entries 0 and 2
// match, next() raises index_ from 0 to 1 and skip() takes it on to 2. If nothing matches, index_
// ends at the list size, which isDone() reports as the end.
void MItSelectionList::skip() {
    if (filter_ == MFn::kInvalid) return;
    const auto& items = list_.items();
    while (index_ < items.size()) {
        const auto& it = items[index_];
        // An entry with components passes on either its component type or its node type, so
        // filtering by the node type still finds it.
        bool match = it.component.isNull() ? it.node.hasFn(filter_)
                                           : it.component.hasFn(filter_) || it.node.hasFn(filter_);
        if (match) break;
        ++index_;
    }
}

bool MItSelectionList::isDone(MStatus* st) {
    if (st) *st = MS::kSuccess;
    return index_ >= list_.length();
}

MStatus MItSelectionList::next() {
    if (index_ >= list_.length()) return MS::kFailure;
    ++index_;
    skip();
    // Success means the cursor moved, not that an item is there; check isDone() before using a
    // getter.
    return MS::kSuccess;
}

MStatus MItSelectionList::reset() {
    index_ = 0;
    skip();
    return MS::kSuccess;
}

MStatus MItSelectionList::getDagPath(MDagPath& path, MObject& component) {
    return list_.getDagPath(index_, path, component);
}
MStatus MItSelectionList::getDagPath(MDagPath& path) { return list_.getDagPath(index_, path); }
MStatus MItSelectionList::getDependNode(MObject& node) { return list_.getDependNode(index_, node); }
MStatus MItSelectionList::getPlug(MPlug& plug) { return list_.getPlug(index_, plug); }
MStatus MItSelectionList::getStrings(MStringArray& strings) {
    return list_.getSelectionStrings(index_, strings);
}

MItSelectionList::selItemType MItSelectionList::itemType(MStatus* st) {
    if (st) *st = MS::kSuccess;
    if (index_ >= list_.length()) return kUnknownItem;
    const auto& it = list_.items()[index_];
    // The plug is tested first, so an entry holding both a plug and a valid path is reported as a
    // plug.
    if (!it.plug.isNull()) return kPlugSelectionItem;
    return it.path.isValid() ? kDagSelectionItem : kDNselectionItem;
}

bool MItSelectionList::hasComponents(MStatus* st) const {
    if (st) *st = MS::kSuccess;
    // The range test has to come first, since it guards the indexing after it.
    return index_ < list_.length() && !list_.items()[index_].component.isNull();
}

MStatus MItSelectionList::setFilter(MFn::Type filter) {
    filter_ = filter;
    // Starts again from the first entry, as the old position may not match the new filter.
    return reset();
}
