#include "rig/kvClearSelectionExclusion.h"

#include <utility>
#include <vector>

#include "rig/SelectionExclusion.h"

void* kvClearSelectionExclusion::creator() { return new kvClearSelectionExclusion(); }

kvClearSelectionExclusion::~kvClearSelectionExclusion() = default;

// An armed command-output callback is left: it removes itself when it next fires. The selection lists
// and the highlighted face maps stay until the next handled selection change.
MStatus kvClearSelectionExclusion::doIt(const MArgList& args) {
    if (!checkExclusionArgumentCount(args.length(), 0, "kvClearSelectionExclusion")) return MStatus::kSuccess;
    std::vector<SelectionExclusionSet>().swap(selectionExclusion().exclusionSets);
    restoreSavedMoveMode();
    removeSelectionChangedCallback();
    removeExclusionCommandCallback();
    setSceneCallbacks(false);
    return MStatus::kSuccess;
}
