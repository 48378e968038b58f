/*
 * Keeps undo and redo as two stacks of entries, whose functions put values back or set them again.
 * Recording pushes on the first stack; undoing runs the newest entry and moves it to the second,
 * and redoing moves it back. The matching event is sent once the entry is in its new place. An
 * open chunk gathers several records into one entry.
 */
#include "events/Undo.h"

#include <hostsim/Session.h>
#include <maya/MGlobal.h>

#include <vector>

#include "events/Messages.h"

namespace hostsim::events {
namespace {

struct Part {
    std::function<void()> undo, redo;
};
struct Entry {
    std::string label;
    std::vector<Part> parts;
};
struct UndoState {
    bool textRecording = false;
    bool queueOn = true;
    bool undoing = false;
    bool redoing = false;
    int chunkDepth = 0;
    bool chunkEntryOpen = false;  // the newest entry is the open chunk's
    std::vector<Entry> entries;   // oldest first
    std::vector<Entry> redoable;  // next to redo last
};
UndoState& state() {
    static UndoState s;
    return s;
}
const bool registered = [] {
    Session::addResetHook(Session::kEventsLayer, [] { state() = UndoState{}; });
    return true;
}();

// Sets a flag for the time values are put back, also when a part throws.
struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
};

}  // namespace

bool undoRecording() {
    const UndoState& s = state();
    // Values put back by an undo or redo must not be recorded as new changes, which would also
    // clear the redo stack.
    return s.textRecording && s.queueOn && !s.undoing && !s.redoing;
}
bool setUndoRecording(bool on) {
    bool old = state().textRecording;
    state().textRecording = on;
    return old;
}

void recordUndo(std::string label, std::function<void()> undo, std::function<void()> redo) {
    if (!undoRecording()) return;
    UndoState& s = state();
    // A new change makes the undone entries stale, since they were recorded on top of a different
    // state.
    s.redoable.clear();
    // Inside a chunk, records "a" and then "b" give one entry labelled "a" with two parts; the
    // later label is dropped.
    if (s.chunkDepth > 0 && s.chunkEntryOpen && !s.entries.empty()) {
        s.entries.back().parts.push_back({std::move(undo), std::move(redo)});
        return;
    }
    s.entries.push_back({std::move(label), {{std::move(undo), std::move(redo)}}});
    s.chunkEntryOpen = s.chunkDepth > 0;
}

bool isUndoing() { return state().undoing; }
bool isRedoing() { return state().redoing; }

bool undoQueueEnabled() { return state().queueOn; }
void setUndoQueueEnabled(bool on) {
    UndoState& s = state();
    s.queueOn = on;
    if (!on) {
        s.entries.clear();
        s.redoable.clear();
        // chunkDepth is kept, so a chunk still open when the queue is turned on again starts a new
        // entry.
        s.chunkEntryOpen = false;
    }
}

void openUndoChunk() { ++state().chunkDepth; }
bool closeUndoChunk() {
    UndoState& s = state();
    if (s.chunkDepth == 0) return false;
    // Only the outermost close ends the shared entry; going from depth 2 to 1 leaves it open.
    if (--s.chunkDepth == 0) s.chunkEntryOpen = false;
    return true;
}

bool undoLast() {
    UndoState& s = state();
    // An undo ends every open chunk, so a closeUndoChunk that follows returns false.
    s.chunkDepth = 0;
    s.chunkEntryOpen = false;
    if (s.entries.empty()) return false;
    Entry e = std::move(s.entries.back());
    s.entries.pop_back();
    {
        // The flag falls at the end of this block, before the event, so "Undo" callbacks already
        // see isUndoing() false.
        Flag f(s.undoing);
        // Later parts may build on earlier ones: parts A, B are undone as B, A and redone as A, B.
        for (auto p = e.parts.rbegin(); p != e.parts.rend(); ++p)
            if (p->undo) p->undo();
    }
    s.redoable.push_back(std::move(e));
    sendEvent("Undo");
    return true;
}

bool redoNext() {
    UndoState& s = state();
    s.chunkDepth = 0;
    s.chunkEntryOpen = false;
    if (s.redoable.empty()) return false;
    Entry e = std::move(s.redoable.back());
    s.redoable.pop_back();
    {
        Flag f(s.redoing);
        for (auto& p : e.parts)
            if (p.redo) p.redo();
    }
    s.entries.push_back(std::move(e));
    sendEvent("Redo");
    return true;
}

std::vector<std::string> undoLabels() {
    std::vector<std::string> out;
    for (const auto& e : state().entries) out.push_back(e.label);
    return out;
}
std::vector<std::string> redoLabels() {
    std::vector<std::string> out;
    // Lists the next entry to redo first: after a, b, c and two undos the stack holds c, b and
    // this returns b, c.
    for (auto e = state().redoable.rbegin(); e != state().redoable.rend(); ++e) out.push_back(e->label);
    return out;
}

}  // namespace hostsim::events

bool MGlobal::isUndoing() { return hostsim::events::isUndoing(); }
bool MGlobal::isRedoing() { return hostsim::events::isRedoing(); }
