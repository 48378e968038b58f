/*
 * Declares static functions only, so callers use them without an instance. Commands and selection
 * calls report failure through the MStatus they return, while the display calls and the idle
 * command return nothing. The selection calls pass names or an MSelectionList, and ListAdjustment
 * says how the new items combine with what is already selected.
 */
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>

// Forward declarations are enough because these types appear here only as references; a caller
// that creates one must include its header.
class MSelectionList;
class MStringArray;
class MIntArray;
class MDoubleArray;

// Global services of the host: running MEL, the displays, host state, the active selection.
class MGlobal {
public:
    enum MMayaState { kInteractive, kBatch, kLibraryApp, kBaseUIMode };
    enum ListAdjustment { kReplaceList, kXORWithList, kAddToList, kRemoveFromList };

    // MEL. A failed command leaves the result variable as the caller gave it.
    static MStatus executeCommand(const MString& command, bool displayEnabled = false,
                                  bool undoEnabled = false);
    // The exact type of `result` picks the overload. A float variable binds to none of these
    // references and would convert to displayEnabled in the overload above, so no result would be
    // stored in it.
    static MStatus executeCommand(const MString& command, MString& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, int& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, double& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MStringArray& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MIntArray& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MDoubleArray& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
    // Has no status or result, so the caller does not learn from this call whether the command
    // worked.
    static void executeCommandOnIdle(const MString& command, bool displayEnabled = false);
    static MStatus sourceFile(const MString& fileName);

    // The host's displays.
    static void displayInfo(const MString& text);
    static void displayWarning(const MString& text);
    static void displayError(const MString& text);

    // Host state.
    static MMayaState mayaState(MStatus* returnStatus = nullptr);
    static int apiVersion();
    static bool isUndoing();
    static bool isRedoing();

    // The active selection.
    static MStatus getActiveSelectionList(MSelectionList& dest, bool orderedSelectionIfAvailable = false);
    static MStatus setActiveSelectionList(const MSelectionList& list, ListAdjustment mode = kReplaceList);
    // Adds to the selection by default, whereas setActiveSelectionList replaces it; pass
    // kReplaceList to end with only the named items.
    static MStatus selectByName(const MString& name, ListAdjustment mode = kAddToList);
    static MStatus clearSelectionList();
    static MStatus getSelectionListByName(const MString& name, MSelectionList& list);
};
