// The host's undo queue, as the command layer records into it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hostsim::events {

// Whether undoable commands run now should make entries: the text runs with undo on, the queue is on,
// and no undo or redo is under way.
bool undoRecording();
// Sets whether the text now running records undo entries; returns the previous setting. The engine
// sets it around each text from the text's undo flag.
bool setUndoRecording(bool on);

// One entry: `undo` puts the previous values back, `redo` sets the new ones again; both must go
// through the normal set path so that nodes see them. Ignored unless undoRecording() is true.
// Entries made inside an open chunk join that chunk. A new entry drops what could be redone.
void recordUndo(std::string label, std::function<void()> undo, std::function<void()> redo);

// A part of an entry that holds what it restores itself, for commands recorded by the thousand
// (setAttr in a loop), where two closures and their captures would cost more than the value set.
class UndoPart {
public:
    virtual ~UndoPart() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;
};
// As above, with the part's own record. Labels equal to a recent one share its text.
void recordUndo(std::string label, std::unique_ptr<UndoPart> part);

// True only while an undo (redo) puts values back.
bool isUndoing();
bool isRedoing();

// The queue as `undoInfo -state` sets it; turning it off empties it. On at start.
bool undoQueueEnabled();
void setUndoQueueEnabled(bool on);
// `undoInfo -openChunk` / `-closeChunk`: what is recorded between them is one entry. Chunks nest;
// closeChunk answers false when none is open.
void openUndoChunk();
bool closeUndoChunk();

// Undoes the newest entry: its parts in reverse order with isUndoing() true, then the "Undo" event.
// False (and nothing happens) when there is nothing to undo. An open chunk is closed first.
bool undoLast();
// Redoes the entry undone last: its parts in order with isRedoing() true, then the "Redo" event.
bool redoNext();

// Labels of the entries, oldest first, and of what can be redone, next first.
std::vector<std::string> undoLabels();
std::vector<std::string> redoLabels();

}  // namespace hostsim::events
