// What the other layers tell the events layer, and the events it sends in turn.
#pragma once

#include <maya/MMessage.h>

#include <string>
#include <vector>

namespace hostsim::events {

// The named events the host sends: "idle", "SelectionChanged", "Undo", "Redo".
const std::vector<std::string>& eventNames();
bool isEventName(const std::string& name);
// Sends a named event to its callbacks (those with ids below `watermark`, when given).
void sendEvent(const std::string& name, MCallbackId watermark = 0);

// Before each command the engine runs, with the command's text.
void sendCommandMessage(const std::string& text);
bool commandCallbacksRegistered();
// An output message (MCommandMessage::MessageType as an int).
void sendOutputMessage(const std::string& text, int type);

// Scene messages. The file commands call sceneCleared (file -new) and sceneOpened (file -open, after
// the file's values are in); sendSceneMessage sends any code.
void sendSceneMessage(int code);
void sceneCleared();
void sceneOpened();

// The active selection was set. Sends "SelectionChanged" unless a SelectionChanged dispatch is
// running already (a change made by its callbacks sends no nested event).
void selectionChanged();

}  // namespace hostsim::events
