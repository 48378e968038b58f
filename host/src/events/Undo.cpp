#include "events/Undo.h"

#include <hostsim/Session.h>
#include <maya/MGlobal.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "events/Messages.h"

namespace hostsim::events {
namespace {

// The closures of commands recorded the general way.
class ClosurePart : public UndoPart {
public:
    ClosurePart(std::function<void()> undo, std::function<void()> redo)
        : undo_(std::move(undo)), redo_(std::move(redo)) {}
    void undo() override {
        if (undo_) undo_();
    }
    void redo() override {
        if (redo_) redo_();
    }

private:
    std::function<void()> undo_, redo_;
};

// The parts of one chunk: undone in reverse order, redone in order.
class ChunkPart : public UndoPart {
public:
    explicit ChunkPart(std::unique_ptr<UndoPart> first) { parts_.push_back(std::move(first)); }
    void add(std::unique_ptr<UndoPart> part) { parts_.push_back(std::move(part)); }
    void undo() override {
        for (auto p = parts_.rbegin(); p != parts_.rend(); ++p) (*p)->undo();
    }
    void redo() override {
        for (auto& p : parts_) p->redo();
    }

private:
    std::vector<std::unique_ptr<UndoPart>> parts_;
};

// An entry holds one part (a chunk of several holds them in a ChunkPart) and its label, shared with
// entries of the same text: a loop's setAttr entries all carry one statement's text.
struct Entry {
    std::shared_ptr<const std::string> label;
    std::unique_ptr<UndoPart> part;  // a ChunkPart once it holds more than one
};
struct UndoState {
    bool textRecording = false;
    bool queueOn = true;
    bool undoing = false;
    bool redoing = false;
    int chunkDepth = 0;
    bool chunkEntryOpen = false;  // the newest entry is the open chunk's
    std::deque<Entry> entries;    // oldest first
    std::deque<Entry> redoable;   // next to redo last
    // The labels given last, most recent first, which a new entry with the same text shares.
    std::shared_ptr<const std::string> recentLabels[8];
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
    recordUndo(std::move(label), std::make_unique<ClosurePart>(std::move(undo), std::move(redo)));
}

namespace {
std::shared_ptr<const std::string> sharedLabel(UndoState& s, std::string label) {
    auto& recent = s.recentLabels;
    const size_t n = sizeof(recent) / sizeof(recent[0]);
    size_t i = 0;
    while (i < n && recent[i] && *recent[i] != label) ++i;
    std::shared_ptr<const std::string> found =
        i < n && recent[i] ? recent[i] : std::make_shared<const std::string>(std::move(label));
    // Move it to the front; the oldest falls out when the label is new.
    for (size_t k = std::min(i, n - 1); k > 0; --k) recent[k] = std::move(recent[k - 1]);
    recent[0] = found;
    return found;
}
}  // namespace

void recordUndo(std::string label, std::unique_ptr<UndoPart> part) {
    if (!undoRecording() || !part) return;
    UndoState& s = state();
    s.redoable.clear();
    if (s.chunkDepth > 0 && s.chunkEntryOpen && !s.entries.empty()) {
        Entry& e = s.entries.back();
        auto* chunk = dynamic_cast<ChunkPart*>(e.part.get());
        if (!chunk) {
            auto made = std::make_unique<ChunkPart>(std::move(e.part));
            chunk = made.get();
            e.part = std::move(made);
        }
        chunk->add(std::move(part));
        return;
    }
    s.entries.push_back({sharedLabel(s, std::move(label)), std::move(part)});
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
    s.chunkDepth = 0;
    s.chunkEntryOpen = false;
    if (s.entries.empty()) return false;
    Entry e = std::move(s.entries.back());
    s.entries.pop_back();
    {
        Flag f(s.undoing);
        e.part->undo();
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
        e.part->redo();
    }
    s.entries.push_back(std::move(e));
    sendEvent("Redo");
    return true;
}

std::vector<std::string> undoLabels() {
    std::vector<std::string> out;
    for (const auto& e : state().entries) out.push_back(*e.label);
    return out;
}
std::vector<std::string> redoLabels() {
    std::vector<std::string> out;
    for (auto e = state().redoable.rbegin(); e != state().redoable.rend(); ++e) out.push_back(*e->label);
    return out;
}

}  // namespace hostsim::events

bool MGlobal::isUndoing() { return hostsim::events::isUndoing(); }
bool MGlobal::isRedoing() { return hostsim::events::isRedoing(); }
