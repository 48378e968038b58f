// The active selection parts of MGlobal.
#include <hostsim/Faults.h>
#include <hostsim/Session.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include <algorithm>

#include "dg/Notify.h"
#include "dg/Scene.h"
#include "dg/Selection.h"

using namespace hostsim::dg;

namespace hostsim::dg {

// Created on first use, so it is ready even during static initialisation, and never deleted, so
// listeners running at shutdown still find it.
MSelectionList& activeSelection() {
    static auto* list = new MSelectionList();
    return *list;
}

namespace {
// Deleted nodes leave the selection without a selection-changed event; the session's reset empties it.
bool installed = [] {
    addNodeRemovedListener([](NodeImpl* node) {
        // Walks from the end because removal shifts later entries down; those have already been
        // examined.
        MSelectionList& sel = activeSelection();
        for (unsigned i = sel.length(); i-- > 0;)
            if (nodeOf(sel.items()[i].node) == node) sel.remove(i);
    });
    // Clears the list directly instead of through clearSelectionList, so a reset raises no event
    // and cannot be refused by the fault key.
    Session::addResetHook(Session::kGraphLayer, [] { activeSelection().clear(); });
    return true;
}();
}  // namespace

}  // namespace hostsim::dg

MStatus MGlobal::getActiveSelectionList(MSelectionList& dest, bool) {
    dest = activeSelection();
    return MS::kSuccess;
}

MStatus MGlobal::setActiveSelectionList(const MSelectionList& list, ListAdjustment mode) {
    // Fault key "setActiveSelectionList": the host refuses to change the selection.
    if (hostsim::faults::active("setActiveSelectionList")) return MS::kFailure;
    MSelectionList& sel = activeSelection();
    switch (mode) {
        case kReplaceList: {
            // Merging into a separate list first keeps this correct even when the argument is the
            // active selection itself.
            MSelectionList copy;
            copy.merge(list);
            sel = copy;
            break;
        }
        case kXORWithList:
            sel.merge(list, MSelectionList::kXORWithList);
            break;
        case kAddToList:
            sel.merge(list, MSelectionList::kMergeNormal);
            break;
        case kRemoveFromList:
            sel.merge(list, MSelectionList::kRemoveFromList);
            break;
    }
    // Sent after the list is updated, so listeners read the new selection; it fires even if the
    // contents did not change.
    notifySelectionChanged();
    return MS::kSuccess;
}

MStatus MGlobal::selectByName(const MString& name, ListAdjustment mode) {
    // The name is resolved into a temporary list, so a failed lookup leaves the active selection
    // untouched and sends no event.
    MSelectionList list;
    MStatus st = list.add(name);
    if (!st) return st;
    return setActiveSelectionList(list, mode);
}

MStatus MGlobal::clearSelectionList() { return setActiveSelectionList(MSelectionList(), kReplaceList); }

MStatus MGlobal::getSelectionListByName(const MString& name, MSelectionList& list) {
    // Old entries are dropped first, so they do not remain after a failed lookup.
    list.clear();
    return list.add(name);
}
