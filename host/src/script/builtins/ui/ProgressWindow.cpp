// progressWindow [-title T] [-status S] [-progress N] [-minValue N] [-maxValue N] [-isInterruptable B]
//     opens the window: 1, or 0 when one is open already (which then stays as it was)
// progressWindow -edit [the same flags]    changes the open window (an error when none is open)
// progressWindow -endProgress              closes it (nothing when none is open)
// progressWindow -query -FLAG              -isCancelled (0 when none is open), -progress, -status,
//                                          -title, -minValue, -maxValue, -isInterruptable
// Progress values are kept within [minValue, maxValue].
#include <algorithm>

#include "script/CommandTable.h"
#include "script/builtins/ui/UiService.h"

namespace hostsim::mel {
namespace {

[[noreturn]] void fail(const std::string& message) { throw MelError("progressWindow: " + message); }

// Applies the value flags to a copy; the window changes only when all of them are good.
ProgressWindowData withFlags(const CommandCall& call, ProgressWindowData w) {
    if (call.has("title")) w.title = call.flag("title").at(0).toString();
    if (call.has("status")) w.status = call.flag("status").at(0).toString();
    if (call.has("minValue")) w.minValue = call.flag("minValue").at(0).toInt();
    if (call.has("maxValue")) w.maxValue = call.flag("maxValue").at(0).toInt();
    if (call.has("isInterruptable")) w.interruptable = call.flag("isInterruptable").at(0).toInt() != 0;
    if (w.minValue > w.maxValue)
        fail("-minValue " + std::to_string(w.minValue) + " is above -maxValue " + std::to_string(w.maxValue) +
             ".");
    if (call.has("progress")) {
        w.progress = std::clamp(call.flag("progress").at(0).toInt(), w.minValue, w.maxValue);
        w.progressSet.push_back(w.progress);
    } else {
        w.progress = std::clamp(w.progress, w.minValue, w.maxValue);
    }
    return w;
}

void progressWindow(CommandCall& call) {
    if (!call.args.empty()) fail("unexpected argument \"" + call.args[0].toString() + "\".");
    ProgressWindowData& w = uiService().progressWindow();
    if (call.query) {
        if (call.flags.size() != 1) fail("query one flag at a time.");
        const std::string& f = call.flags[0].first;
        if (f == "isCancelled") {
            call.result = Value::ofInt(w.open && w.cancelled ? 1 : 0);
            return;
        }
        if (!w.open) fail("no progress window is open.");
        if (f == "progress")
            call.result = Value::ofInt(w.progress);
        else if (f == "status")
            call.result = Value::ofString(w.status);
        else if (f == "title")
            call.result = Value::ofString(w.title);
        else if (f == "minValue")
            call.result = Value::ofInt(w.minValue);
        else if (f == "maxValue")
            call.result = Value::ofInt(w.maxValue);
        else if (f == "isInterruptable")
            call.result = Value::ofInt(w.interruptable ? 1 : 0);
        else
            fail("-" + f + " cannot be queried.");
        return;
    }
    if (call.has("isCancelled")) fail("-isCancelled is a query flag; use -query.");
    if (call.has("endProgress")) {
        if (call.flags.size() != 1) fail("-endProgress takes no other flag.");
        w.open = false;
        w.cancelled = false;
        return;
    }
    if (call.edit) {
        if (!w.open) fail("no progress window is open.");
        w = withFlags(call, w);
        return;
    }
    if (w.open) {
        call.result = Value::ofInt(0);
        return;
    }
    ProgressWindowData fresh;
    fresh.opened = w.opened;
    fresh.progressSet = w.progressSet;
    fresh = withFlags(call, fresh);
    fresh.open = true;
    ++fresh.opened;
    w = fresh;
    call.result = Value::ofInt(1);
}

const bool registered = (registerBuiltin({"progressWindow",
                                          {{"title", "t", {ArgKind::String}, false, false},
                                           {"status", "st", {ArgKind::String}, false, false},
                                           {"progress", "pr", {ArgKind::Int}, false, false},
                                           {"minValue", "min", {ArgKind::Int}, false, false},
                                           {"maxValue", "max", {ArgKind::Int}, false, false},
                                           {"isInterruptable", "ii", {ArgKind::Bool}, false, false},
                                           {"isCancelled", "ic", {}, false, false},
                                           {"endProgress", "ep", {}, false, false}},
                                          true,
                                          true},
                                         &progressWindow),
                         true);

}  // namespace
}  // namespace hostsim::mel
