#include "rig/kvAddSelectionExclusion.h"

#include "rig/SelectionExclusion.h"

void* kvAddSelectionExclusion::creator() { return new kvAddSelectionExclusion(); }

kvAddSelectionExclusion::~kvAddSelectionExclusion() = default;

// Every path answers success so that a calling script goes on. A set with an id already in use is
// added beside the other.
MStatus kvAddSelectionExclusion::doIt(const MArgList& args) {
    if (!checkExclusionArgumentCount(args.length(), 3, "kvAddSelectionExclusion")) return MStatus::kSuccess;
    SelectionExclusionSet set;
    unsigned index = 0;
    args.get(index, set.objects);
    index = 1;
    args.get(index, set.cameras);
    args.get(2, set.id);
    set.enabled = true;

    SelectionExclusionState& state = selectionExclusion();
    state.exclusionSets.push_back(set);
    if (state.selectionChangedCallbackId == 0) installSelectionChangedCallback();
    setSceneCallbacks(true);
    return MStatus::kSuccess;
}
