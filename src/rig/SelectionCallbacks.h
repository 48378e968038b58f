// The host callbacks of selection exclusion. They keep excluded objects out of the selection made
// through a model panel whose camera their set does not list, switch the Move tool while only box
// controls are selected, make selection commands start from the selection as the user made it,
// redirect picks of face-map objects to their controls and highlight the face maps of selected
// controls. Everything works on the rig's names:
//   box control        full path ends with "_boxControl", "_boxControls" or "_box"
//   face-map object    <control>"_faceMap": a pick selects <control> (<control>"_reposition" in
//                      reposition mode, when KV_data.reposition is 1)
//   face-map toggle    ends with "_faceMapToggle": a pick is undone and
//                      kv_toggleControlsVisibilityFaceMap("<short name>") runs on idle
//   control with a face map  "_FC" or "_directFC" (reposition mode off), "_FC_reposition" (on): the
//                      first shape of its face-map object gets the colour set "selectedColorSet"
#pragma once

#include <maya/MCommandMessage.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

void onSelectionChanged(void* clientData);
// One-shot: fires before the next command.
void onCommand(const MString& command, void* clientData);
// One-shot: fires at the next output message.
void onCommandOutput(const MString& output, MCommandMessage::MessageType messageType, void* clientData);
// After a new, opened or imported scene or a new reference: the interface starts again on idle.
void onSceneChange(void* clientData);

void highlightFaceMaps(const MSelectionList& list, bool reposition);
