// Selection exclusion: sets of rig objects that may be picked only through the cameras listed for them,
// the one process-wide state the exclusion commands and its host callbacks share, and the routines that
// install and remove those callbacks.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MMessage.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <vector>

struct SelectionExclusionSet {
    MStringArray objects;  // given to MSelectionList::add by name when the set is applied
    MStringArray cameras;  // compared exactly with the focused model panel's camera
    MString id;            // not required to be unique
    bool enabled = true;
};

struct SelectionExclusionState {
    std::vector<SelectionExclusionSet> exclusionSets;  // in the order of adding
    MCallbackId selectionChangedCallbackId = 0;
    MCallbackId exclusionCommandCallbackId = 0;  // one-shot
    MCallbackId exclusionOutputCallbackId = 0;   // one-shot
    MCallbackId sceneCallbackIds[4] = {0, 0, 0, 0};
    // The next selection change was made by selection exclusion itself and is passed over once.
    bool ignoreNextSelectionChange = false;
    MSelectionList selectionBeforeCommand;
    // The active selection at the last handled change, before exclusion took anything out.
    MSelectionList unfilteredSelection;
    // What exclusion took out at the last handled change that had been selected before the command.
    MSelectionList excludedSelection;
    // Face-map shapes switched to "selectedColorSet", switched back at the next handled change.
    std::vector<MDagPath> highlightedFaceMaps;
    // The Move tool's mode while only box controls are selected; -1 when none is saved.
    int savedMoveMode = -1;

    int exclusionSetCount() const { return static_cast<int>(exclusionSets.size()); }
};

SelectionExclusionState& selectionExclusion();

// Whether a command got the number of arguments it reads; otherwise shows the error that names it.
bool checkExclusionArgumentCount(unsigned given, unsigned expected, const char* commandName);
// Shows "No selection exclusion set matched the given id.".
void warnNoExclusionSetMatched();
// "manipMoveContext -e -mode <m> Move;" for the saved mode, which is then forgotten.
void restoreSavedMoveMode();

bool installSelectionChangedCallback();
void installExclusionCommandCallback();
void installExclusionOutputCallback();
void removeSelectionChangedCallback();
bool removeExclusionCommandCallback();
bool removeExclusionOutputCallback();
// Removes the four scene callbacks and, when `add` is set, installs them again.
void setSceneCallbacks(bool add);

// At load: the state as a fresh library has it, whatever a library kept mapped since an earlier load
// still holds. Removes no callback: the unload removed them, and their ids belong to that load.
void resetSelectionExclusion();
// At unload: the host would otherwise call callbacks whose code is gone. Clears what
// kvClearSelectionExclusion clears, removes the command-output callback too, and lets go of the
// selection lists and paths.
void releaseSelectionExclusion();
