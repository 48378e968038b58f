/*
 * Forwards the driver's public event and undo calls to the events layer, which holds all the
 * state.
 */
#include <hostsim/Events.h>
#include <hostsim/Undo.h>

#include "events/Callbacks.h"
#include "events/Messages.h"
#include "events/Undo.h"

namespace hostsim::events {
size_t callbackCount(const std::string& kind) { return countOf(kind); }
void fireSceneMessage(int code) { sendSceneMessage(code); }
void fireEvent(const std::string& name) {
    // This name takes the path with the guard against nested dispatches; other names are sent
    // unchecked, and one without callbacks does nothing.
    if (name == "SelectionChanged")
        selectionChanged();
    else
        sendEvent(name);
}
}  // namespace hostsim::events

namespace hostsim::undo {
bool undo() { return events::undoLast(); }
bool redo() { return events::redoNext(); }
std::vector<std::string> entries() { return events::undoLabels(); }
std::vector<std::string> redoEntries() { return events::redoLabels(); }
void setEnabled(bool on) { events::setUndoQueueEnabled(on); }
bool enabled() { return events::undoQueueEnabled(); }
}  // namespace hostsim::undo
