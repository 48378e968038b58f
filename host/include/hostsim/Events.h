// Driver API: the host's messages, as tests look at and provoke them.
#pragma once

#include <cstddef>
#include <string>

namespace hostsim::events {

// Registered callbacks of one kind: an event name ("idle", "SelectionChanged", "Undo", "Redo"),
// "attributeChanged", "nodeAboutToDelete", "nodePreRemoval", "command", "commandOutput",
// "sceneMessage", or "" for every kind.
size_t callbackCount(const std::string& kind = "");

// Sends a scene message with any code (the codes of MSceneMessage::Message and any other).
void fireSceneMessage(int code);
// Sends a named event ("SelectionChanged", "Undo", ...) as the host would.
void fireEvent(const std::string& name);

}  // namespace hostsim::events
