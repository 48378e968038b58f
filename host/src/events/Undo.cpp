// Placeholder queue until the events layer lands: records entries so that the command layer links.
#include "events/Undo.h"

#include <hostsim/Session.h>

#include <vector>

namespace hostsim::events {
namespace {
struct Entry {
    std::string label;
    std::function<void()> undo, redo;
};
struct UndoState {
    bool recording = false;
    std::vector<Entry> entries;
};
UndoState& state() {
    static UndoState s;
    return s;
}
const bool registered = [] {
    Session::addResetHook(Session::kEventsLayer, [] { state() = UndoState{}; });
    return true;
}();
}  // namespace

bool undoRecording() { return state().recording; }
bool setUndoRecording(bool on) {
    bool old = state().recording;
    state().recording = on;
    return old;
}
void recordUndo(std::string label, std::function<void()> undo, std::function<void()> redo) {
    if (!state().recording) return;
    state().entries.push_back({std::move(label), std::move(undo), std::move(redo)});
}
bool isUndoing() { return false; }
bool isRedoing() { return false; }

}  // namespace hostsim::events
