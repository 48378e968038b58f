// Work for later: scriptJob -idleEvent TEXT -runOnce true, evalDeferred TEXT, flushIdleQueue.
#include "events/Idle.h"

#include <hostsim/Session.h>

#include "script/CommandTable.h"

namespace hostsim::mel {
namespace {

int& lastJob() {
    static int n = 0;
    return n;
}
const bool resets = [] {
    Session::addResetHook(Session::kScriptLayer, [] { lastJob() = 0; });
    return true;
}();

// Only the one-shot idle job is built: other jobs fail naming what is missing, so that nothing is
// silently never run.
void scriptJob(CommandCall& c) {
    if (!c.args.empty()) throw MelError("scriptJob takes no arguments besides its flags.");
    if (!c.has("idleEvent")) throw MelError("scriptJob: only -idleEvent jobs are supported.");
    if (!c.has("runOnce") || !c.flag("runOnce")[0].toBool())
        throw MelError("scriptJob: -idleEvent jobs need -runOnce true (repeating jobs are not supported).");
    events::queueIdleText(c.flag("idleEvent")[0].toString(), false);
    c.result = Value::ofInt(++lastJob());
}

// evalDeferred [-lowestPriority] TEXT: the text runs at the next idle moment, after what is queued.
void evalDeferred(CommandCall& c) {
    if (c.args.size() != 1 || c.args[0].isArray() || c.args[0].isNone())
        throw MelError("evalDeferred takes one text.");
    events::queueIdleText(c.args[0].toString(), false);
}

void flushIdleQueue(CommandCall& c) {
    if (!c.args.empty()) throw MelError("flushIdleQueue takes no arguments.");
    events::flushIdle();
}

const bool registered = [] {
    registerBuiltin(
        {"scriptJob", {{"idleEvent", "ie", {ArgKind::String}}, {"runOnce", "ro", {ArgKind::Bool}}}},
        &scriptJob);
    registerBuiltin({"evalDeferred", {{"lowestPriority", "low", {}}}}, &evalDeferred);
    registerBuiltin({"flushIdleQueue", {}}, &flushIdleQueue);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel
