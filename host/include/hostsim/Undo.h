// Driver API: the host's undo queue.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hostsim::undo {

// As the MEL undo and redo do it, without their command messages: values back through the set path
// with MGlobal::isUndoing() (isRedoing()) true, then the "Undo" ("Redo") event. False when there is
// nothing to undo (redo).
bool undo();
bool redo();

// Entries that can be undone, oldest first; entries that can be redone, next first.
std::vector<std::string> entries();
std::vector<std::string> redoEntries();

// `undoInfo -state`: off empties the queue.
void setEnabled(bool on);
bool enabled();

}  // namespace hostsim::undo
