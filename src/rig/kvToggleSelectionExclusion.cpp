#include "rig/kvToggleSelectionExclusion.h"

#include <maya/MString.h>

#include "rig/SelectionExclusion.h"

void* kvToggleSelectionExclusion::creator() { return new kvToggleSelectionExclusion(); }

kvToggleSelectionExclusion::~kvToggleSelectionExclusion() = default;

// Every path answers success so that a calling script goes on. A set switched off stays and is
// passed over.
MStatus kvToggleSelectionExclusion::doIt(const MArgList& args) {
    if (!checkExclusionArgumentCount(args.length(), 2, "kvToggleSelectionExclusion"))
        return MStatus::kSuccess;
    MString id;
    args.get(0, id);
    bool enabled = false;
    args.get(1, enabled);

    bool matched = false;
    for (SelectionExclusionSet& set : selectionExclusion().exclusionSets) {
        if (set.id != id) continue;
        set.enabled = enabled;
        matched = true;
    }
    if (!matched) warnNoExclusionSetMatched();
    return MStatus::kSuccess;
}
