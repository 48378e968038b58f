// undo, redo and undoInfo: the host's undo queue from MEL. Neither undo nor redo makes an entry.
#include <hostsim/Output.h>

#include "events/Undo.h"
#include "script/CommandTable.h"

namespace hostsim::mel {
namespace {

// Uses the call's own name in the message, so the three commands can share it.
void noArguments(const CommandCall& c) {
    if (!c.args.empty()) throw MelError(c.name + " takes no arguments.");
}

void undo(CommandCall& c) {
    noArguments(c);
    // An empty queue is a warning, not an error, so the calling script carries on.
    if (!events::undoLast()) output::display(output::Kind::Warning, "There are no more commands to undo.");
}

void redo(CommandCall& c) {
    noArguments(c);
    if (!events::redoNext()) output::display(output::Kind::Warning, "There are no more commands to redo.");
}

// undoInfo -state BOOL | -openChunk | -closeChunk | -q -state
void undoInfo(CommandCall& c) {
    noArguments(c);
    if (c.query) {
        // The state flag must be the sole one, so a query cannot also open or close a chunk.
        if (!c.has("state") || c.flags.size() != 1)
            throw MelError("undoInfo -q: only -state can be queried.");
        c.result = Value::ofInt(events::undoQueueEnabled() ? 1 : 0);
        return;
    }
    if (c.flags.empty()) throw MelError("undoInfo: no flag given.");
    // Tested before anything is applied, so this error leaves the queue as it was.
    if (c.has("openChunk") && c.has("closeChunk"))
        throw MelError("undoInfo: -openChunk and -closeChunk cannot be given together.");
    // Applied before the chunk flags, so a chunk opened in the same call sees the new state.
    if (c.has("state")) events::setUndoQueueEnabled(c.flag("state")[0].toBool());
    if (c.has("openChunk")) events::openUndoChunk();
    // The close is attempted just when its flag is given; false means there was nothing to close.
    if (c.has("closeChunk") && !events::closeUndoChunk()) throw MelError("undoInfo: no chunk is open.");
}

// The variable exists to run the lambda during static initialization, which puts the commands in
// the built-in table.
const bool registered = [] {
    registerBuiltin({"undo", {}, false, false}, &undo);
    registerBuiltin({"redo", {}, false, false}, &redo);
    registerBuiltin({"undoInfo",
                     {{"state", "st", {ArgKind::Bool}}, {"openChunk", "ock", {}}, {"closeChunk", "cck", {}}},
                     true,
                     false},
                    &undoInfo);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel
