// The host's undo queue, as the command layer records into it.
#pragma once

#include <functional>
#include <string>

namespace hostsim::events {

// Whether undoable commands run now should make entries (the text runs with undo on, the queue is on).
bool undoRecording();
// Sets whether the text now running records undo entries; returns the previous setting. The engine
// sets it around each text from the text's undo flag.
bool setUndoRecording(bool on);

// One entry: `undo` puts the previous values back, `redo` sets the new ones again; both must go
// through the normal set path so that nodes see them. Ignored unless undoRecording() is true.
// Entries made inside an open chunk join that chunk.
void recordUndo(std::string label, std::function<void()> undo, std::function<void()> redo);

bool isUndoing();
bool isRedoing();

}  // namespace hostsim::events
