#include "rig/SelectionCallbacks.h"

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MStringArray.h>

#include <cstring>

#include "rig/SelectionExclusion.h"
#include "util/NameUtils.h"
#include "util/TextUtils.h"

namespace {

const char* const selectedColorSet = "selectedColorSet";
const char* const normalColorSet = "normalColorSet";

bool startsWith(const MString& text, const char* prefix) {
    return std::strncmp(text.asChar(), prefix, std::strlen(prefix)) == 0;
}

// The caller checks the suffix first; a suffix longer than the text would wrap the unsigned
// subtraction.
MString withoutSuffix(const MString& text, unsigned suffixLength) {
    return MString(text.asChar(), static_cast<int>(text.length() - suffixLength));
}

// Nested, this gives an intersection: minus(a, minus(a, b)) with a = {1, 2, 3} and b = {2, 3, 4}
// first yields {1}, then {2, 3}. applyExclusionSets and correctToggle rely on that form.
MSelectionList minus(const MSelectionList& a, const MSelectionList& b) {
    MSelectionList out = a;
    out.merge(b, MSelectionList::kRemoveFromList);
    return out;
}

MSelectionList plus(const MSelectionList& a, const MSelectionList& b) {
    MSelectionList out = a;
    out.merge(b, MSelectionList::kMergeNormal);
    return out;
}

// The kept lists outlive the nodes in them (a delete leaves the active selection without a selection
// event); putting such an item back would select a node that is gone.
MSelectionList withoutDeletedNodes(const MSelectionList& list) {
    MSelectionList out = list;
    // Runs backwards so that a removal does not shift the items still to be checked; an empty list
    // never enters the loop.
    for (unsigned i = out.length(); i-- > 0;) {
        MObject node;
        if (!out.getDependNode(i, node)) out.remove(i);
    }
    return out;
}

bool isRepositionMode() { return getIntAttribute("KV_data", "reposition") == 1; }

bool isBoxControlName(const char* name) {
    return endsWith(name, "_boxControl") || endsWith(name, "_boxControls") || endsWith(name, "_box");
}

// Sets the active selection for exclusion's own change, which the next onSelectionChanged passes
// over. A refused change sends no selection event, so nothing is left to pass over.
MStatus replaceSelectionQuietly(const MSelectionList& list) {
    SelectionExclusionState& s = selectionExclusion();
    // Raised before the change, so that the flag is already up whenever the selection event
    // arrives.
    s.ignoreNextSelectionChange = true;
    MStatus status = MGlobal::setActiveSelectionList(list, MGlobal::kReplaceList);
    if (!status) s.ignoreNextSelectionChange = false;
    return status;
}

void showRemovalError(const MStatus& status) {
    MGlobal::displayError(
        MString("Couldn't remove excluded objects from the active selection.  Error string = '") +
        status.errorString() + "'");
}

// Only box controls (or nothing) selected: the Move tool goes to mode 0, and back once anything else
// is selected.
void updateMoveTool(const MSelectionList& selection) {
    SelectionExclusionState& s = selectionExclusion();
    bool nonBoxFound = false;
    for (unsigned i = 0; i < selection.length() && !nonBoxFound; ++i) {
        MDagPath path;
        selection.getDagPath(i, path);
        if (!path.isValid()) continue;
        MString name = path.fullPathName();
        if (name.length() == 0) continue;
        if (!isBoxControlName(name.asChar())) nonBoxFound = true;
    }
    if (!nonBoxFound && s.savedMoveMode == -1) {
        // A mode that cannot be read could not be put back: the tool is then left as it is.
        int mode = -1;
        if (!MGlobal::executeCommand("manipMoveContext -q -mode Move;", mode, false, false) || mode == -1)
            return;
        s.savedMoveMode = mode;
        MGlobal::executeCommand("manipMoveContext -e -mode 0 Move;", false, false);
    } else if (nonBoxFound && s.savedMoveMode != -1) {
        restoreSavedMoveMode();
    }
}

void restoreFaceMapColours() {
    SelectionExclusionState& s = selectionExclusion();
    for (const MDagPath& path : s.highlightedFaceMaps) {
        // A face map may have been deleted since it was highlighted.
        if (!path.isValid()) continue;
        MFnMesh(path).setCurrentColorSetName(normalColorSet);
    }
    s.highlightedFaceMaps.clear();
}

// The camera of the focused panel when it is a model panel. A host without its interface (batch, a
// library, the prompt) has no panel to ask about.
bool focusedModelPanelCamera(MString& camera) {
    if (MGlobal::mayaState() != MGlobal::kInteractive) return false;
    MString panel;
    MGlobal::executeCommand("getPanel -withFocus;", panel, false, false);
    // Panel names come from the host's interface; one outside its name rules is not put into a text.
    if (!followsHostNameRules(panel)) return false;
    MString type;
    MGlobal::executeCommand("getPanel -typeOf " + panel + ";", type, false, false);
    if (type != "modelPanel") return false;
    MGlobal::executeCommand("modelPanel -q -camera " + panel + ";", camera, false, false);
    return true;
}

bool contains(const MStringArray& texts, const MString& text) {
    for (unsigned i = 0; i < texts.length(); ++i)
        if (texts[i] == text) return true;
    return false;
}

void applyExclusionSets(const MString& camera) {
    SelectionExclusionState& s = selectionExclusion();
    for (const SelectionExclusionSet& set : s.exclusionSets) {
        // A set lists the cameras that may still select its objects, so it applies to every camera
        // it does not name.
        if (!set.enabled || contains(set.cameras, camera)) continue;
        MSelectionList objects;
        for (unsigned i = 0; i < set.objects.length(); ++i) objects.add(set.objects[i]);
        // The objects of the set that were selected before the command.
        s.excludedSelection = plus(s.excludedSelection,
                                   minus(s.selectionBeforeCommand, minus(s.selectionBeforeCommand, objects)));
        MStatus status = MGlobal::setActiveSelectionList(objects, MGlobal::kRemoveFromList);
        if (!status) showRemovalError(status);
    }
}

bool isTogglingSelection(const MString& output, MCommandMessage::MessageType type) {
    // In "select -tgl pCube1" the command word and the space take characters 0 to 6 and the flag 7
    // to 10. A length above 11 means that something follows the flag.
    return type == MCommandMessage::kHistory && output.length() > 11 && startsWith(output, "select") &&
           std::strncmp(output.asChar() + 7, "-tgl", 4) == 0;
}

// The selection a toggle should have given, with the objects that exclusion took out counted in.
void correctToggle(MSelectionList& current) {
    SelectionExclusionState& s = selectionExclusion();
    const MSelectionList before = withoutDeletedNodes(s.selectionBeforeCommand);
    const MSelectionList unfiltered = withoutDeletedNodes(s.unfilteredSelection);
    MSelectionList all = plus(current, withoutDeletedNodes(s.excludedSelection));
    MSelectionList corrected;
    // Same members as before the command: the earlier list is taken as it stands.
    if (minus(all, before).isEmpty() && all.length() == before.length()) {
        corrected = before;
    } else {
        // The members are exactly those of all, but the ones known from the unfiltered selection
        // go first: unfiltered {c, a} and all {a, b, c} give {c, a} plus {b}.
        corrected = plus(minus(unfiltered, minus(unfiltered, all)), minus(all, unfiltered));
    }
    if (corrected.isEmpty()) return;
    MStatus status = replaceSelectionQuietly(corrected);
    if (!status) showRemovalError(status);
    current = corrected;
}

void redirectFaceMapPicks(MSelectionList& current, bool toggling, bool reposition) {
    MSelectionList takeOut, putIn;
    for (unsigned i = 0; i < current.length(); ++i) {
        MDagPath path;
        if (!current.getDagPath(i, path)) continue;
        MString name = path.partialPathName();
        if (endsWith(name.asChar(), "_faceMap")) {
            // The suffix "_faceMap" has 8 characters: arm_FC_faceMap gives arm_FC, or
            // arm_FC_reposition in reposition mode.
            MString control = withoutSuffix(name, 8);
            if (reposition) control += "_reposition";
            takeOut.add(path);
            putIn.add(control);
        } else if (endsWith(name.asChar(), "_faceMapToggle")) {
            takeOut.add(path);
            MGlobal::executeCommandOnIdle(
                "kv_toggleControlsVisibilityFaceMap(\"" + melStringContent(getShortName(name)) + "\");",
                false);
        }
    }
    if (takeOut.isEmpty()) return;
    current = minus(current, takeOut);
    // When toggling, XOR makes a pick on the face map of a selected control deselect that control;
    // otherwise the control is simply added.
    current.merge(putIn, toggling ? MSelectionList::kXORWithList : MSelectionList::kMergeNormal);
    // Set without the ignore flag, unlike replaceSelectionQuietly, so onSelectionChanged takes the
    // redirected selection as a new one and records it.
    MGlobal::setActiveSelectionList(current, MGlobal::kReplaceList);
}

}  // namespace

void onSelectionChanged(void*) {
    SelectionExclusionState& s = selectionExclusion();
    if (s.ignoreNextSelectionChange) {
        s.ignoreNextSelectionChange = false;
        return;
    }
    s.excludedSelection.clear();
    // Taken before applyExclusionSets removes anything; onCommand and correctToggle later rebuild
    // the user's selection from it.
    MGlobal::getActiveSelectionList(s.unfilteredSelection);

    updateMoveTool(s.unfilteredSelection);
    restoreFaceMapColours();

    MString camera;
    // With the focus outside a model panel, as in the Outliner, nothing is excluded.
    if (focusedModelPanelCamera(camera)) applyExclusionSets(camera);

    installExclusionOutputCallback();
    installExclusionCommandCallback();
}

void onCommand(const MString& command, void*) {
    SelectionExclusionState& s = selectionExclusion();
    removeExclusionCommandCallback();
    // The previous command gave no output: its selection's face maps are shown now.
    if (removeExclusionOutputCallback()) {
        MSelectionList active;
        MGlobal::getActiveSelectionList(active);
        highlightFaceMaps(active, isRepositionMode());
    }
    if (command.length() > 6 && startsWith(command, "select")) {
        // A selection command starts from the selection as the user made it, before exclusion.
        MSelectionList unfiltered = withoutDeletedNodes(s.unfilteredSelection);
        // Done quietly, or the restored selection would be handled as a new one and trimmed again
        // before the command could use it.
        replaceSelectionQuietly(unfiltered);
        s.selectionBeforeCommand = unfiltered;
    } else {
        MGlobal::getActiveSelectionList(s.selectionBeforeCommand);
    }
}

void onCommandOutput(const MString& output, MCommandMessage::MessageType messageType, void*) {
    removeExclusionOutputCallback();
    const bool toggling = isTogglingSelection(output, messageType);
    MSelectionList current;
    MGlobal::getActiveSelectionList(current);
    // The toggle is repaired first because the redirection edits the same list, and the highlight
    // comes last so that it shows the final selection.
    if (toggling) correctToggle(current);

    const bool reposition = isRepositionMode();
    redirectFaceMapPicks(current, toggling, reposition);
    highlightFaceMaps(current, reposition);
}

void onSceneChange(void*) {
    MGlobal::executeCommandOnIdle("kvClearSelectionExclusion; mrvUI_sceneOpen; mrvUI_recreateMorvanePanel;",
                                  false);
}

void highlightFaceMaps(const MSelectionList& list, bool reposition) {
    SelectionExclusionState& s = selectionExclusion();
    for (unsigned i = 0; i < list.length(); ++i) {
        MDagPath path;
        if (!list.getDagPath(i, path)) continue;
        MString name = path.partialPathName();
        MString faceMap;
        if (reposition) {
            if (!endsWith(name.asChar(), "_FC_reposition")) continue;
            // Removes "_reposition", 11 characters, and keeps "_FC": arm_FC_reposition leads to
            // arm_FC_faceMap.
            faceMap = withoutSuffix(name, 11) + "_faceMap";
        } else {
            if (!endsWith(name.asChar(), "_FC") && !endsWith(name.asChar(), "_directFC")) continue;
            faceMap = name + "_faceMap";
        }
        MDagPath faceMapPath;
        MObject faceMapObject;
        if (!getDagPathAndObjectByName(faceMap, faceMapPath, faceMapObject)) continue;
        // The name leads to the transform, while colour sets belong to the mesh below it.
        faceMapPath.extendToShapeDirectlyBelow(0);
        MFnMesh(faceMapPath).setCurrentColorSetName(selectedColorSet);
        // Remembered so that restoreFaceMapColours can switch it back at the next selection
        // change.
        s.highlightedFaceMaps.push_back(faceMapPath);
    }
}
