/*
 * Overwrites the object list of the matching sets in the shared exclusion state, leaving their
 * cameras, enabled flag and order alone.
 */
#include "rig/kvEditSelectionExclusionObjects.h"

#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "rig/SelectionExclusion.h"

void* kvEditSelectionExclusionObjects::creator() { return new kvEditSelectionExclusionObjects(); }

kvEditSelectionExclusionObjects::~kvEditSelectionExclusionObjects() = default;

// Every path answers success so that a calling script goes on.
MStatus kvEditSelectionExclusionObjects::doIt(const MArgList& args) {
    if (!checkExclusionArgumentCount(args.length(), 2, "kvEditSelectionExclusionObjects"))
        return MStatus::kSuccess;
    MStringArray objects;
    // MArgList::get advances this index while reading an array, so it must be a variable.
    unsigned index = 0;
    args.get(index, objects);
    MString id;
    args.get(1, id);

    bool matched = false;
    for (SelectionExclusionSet& set : selectionExclusion().exclusionSets) {
        // Ids may repeat, so the loop goes on after a match.
        if (set.id != id) continue;
        set.objects = objects;
        matched = true;
    }
    if (!matched) warnNoExclusionSetMatched();
    return MStatus::kSuccess;
}
