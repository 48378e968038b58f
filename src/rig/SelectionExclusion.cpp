/*
 * Holds the single selection-exclusion state of the process and registers and removes the host
 * callbacks that work on it. A registration leaves its id in the state, where 0 stands for none,
 * so an install routine can tell what is already there and a second removal does nothing. The
 * command and output callbacks are armed afresh on each install, while the selection callback is
 * kept if present. Release undoes all of these registrations, whereas reset only overwrites the
 * state.
 */
#include "rig/SelectionExclusion.h"

#include <maya/MCommandMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MGlobal.h>
#include <maya/MSceneMessage.h>
#include <maya/MStatus.h>

#include "rig/SelectionCallbacks.h"

namespace {

SelectionExclusionState state;

// The scene messages after which the rig's interface starts again: open, new, create reference and
// import, in this order (the builds for older hosts use those hosts' codes for the same messages).
const MSceneMessage::Message sceneMessages[4] = {MSceneMessage::kAfterOpen, MSceneMessage::kAfterNew,
                                                 MSceneMessage::kAfterCreateReference,
                                                 MSceneMessage::kAfterImport};

void showCreationError(const char* what, const MStatus& status) {
    MGlobal::displayError(MString("The Kelvane selection-exclusion ") + what +
                          " was not propperly created.  Error string = '" + status.errorString() + "'");
}

}  // namespace

SelectionExclusionState& selectionExclusion() { return state; }

bool checkExclusionArgumentCount(unsigned given, unsigned expected, const char* commandName) {
    if (given == expected) return true;
    MGlobal::displayError(MString("Error: wrong number of arguments for ") + commandName);
    return false;
}

void warnNoExclusionSetMatched() {
    MGlobal::displayWarning("No selection exclusion set matched the given id.");
}

void restoreSavedMoveMode() {
    // With a saved mode of 2 this runs "manipMoveContext -e -mode 2 Move;". The two false
    // arguments keep the command from being echoed and from entering the undo queue, so the user's
    // next undo does not land on it.
    if (state.savedMoveMode != -1) {
        MGlobal::executeCommand(MString("manipMoveContext -e -mode ") + state.savedMoveMode + " Move;", false,
                                false);
    }
    state.savedMoveMode = -1;
}

bool installSelectionChangedCallback() {
    // An existing registration counts as success. Adding another would overwrite the only stored
    // id, and the first callback could then no longer be removed.
    if (state.selectionChangedCallbackId != 0) return true;
    MStatus status;
    state.selectionChangedCallbackId =
        MEventMessage::addEventCallback("SelectionChanged", &onSelectionChanged, nullptr, &status);
    if (!status) {
        showCreationError("callback", status);
        return false;
    }
    return true;
}

void installExclusionCommandCallback() {
    // Dropping an armed callback first means that arming twice still leaves one registration, the
    // one whose id is stored.
    removeExclusionCommandCallback();
    MStatus status;
    state.exclusionCommandCallbackId = MCommandMessage::addCommandCallback(&onCommand, nullptr, &status);
    if (!status) showCreationError("command callback", status);
}

void installExclusionOutputCallback() {
    removeExclusionOutputCallback();
    MStatus status;
    state.exclusionOutputCallbackId =
        MCommandMessage::addCommandOutputCallback(&onCommandOutput, nullptr, &status);
    if (!status) showCreationError("output command callback", status);
}

void removeSelectionChangedCallback() {
    if (state.selectionChangedCallbackId == 0) return;
    MMessage::removeCallback(state.selectionChangedCallbackId);
    state.selectionChangedCallbackId = 0;
}

// The result tells the caller whether a callback was armed, not whether the host's removal
// succeeded.
bool removeExclusionCommandCallback() {
    if (state.exclusionCommandCallbackId == 0) return false;
    MMessage::removeCallback(state.exclusionCommandCallbackId);
    state.exclusionCommandCallbackId = 0;
    return true;
}

bool removeExclusionOutputCallback() {
    if (state.exclusionOutputCallbackId == 0) return false;
    MMessage::removeCallback(state.exclusionOutputCallbackId);
    state.exclusionOutputCallbackId = 0;
    return true;
}

void setSceneCallbacks(bool add) {
    // Old registrations go first even when adding, so adding three sets in a row leaves four scene
    // callbacks, not twelve.
    for (MCallbackId& id : state.sceneCallbackIds) {
        if (id == 0) continue;
        MMessage::removeCallback(id);
        id = 0;
    }
    if (!add) return;
    for (int i = 0; i < 4; ++i) {
        MStatus status;
        // Slot i belongs to sceneMessages[i], so both arrays must keep the same length. A failure
        // is reported and the remaining messages are still tried.
        state.sceneCallbackIds[i] =
            MSceneMessage::addCallback(sceneMessages[i], &onSceneChange, nullptr, &status);
        if (!status) showCreationError("scene callback", status);
    }
}

void resetSelectionExclusion() { state = SelectionExclusionState(); }

void releaseSelectionExclusion() {
    state.exclusionSets.clear();
    restoreSavedMoveMode();
    removeSelectionChangedCallback();
    removeExclusionCommandCallback();
    removeExclusionOutputCallback();
    setSceneCallbacks(false);
    state.ignoreNextSelectionChange = false;
    state.selectionBeforeCommand.clear();
    state.unfilteredSelection.clear();
    state.excludedSelection.clear();
    state.highlightedFaceMaps.clear();
}
