// manipMoveContext -q -mode Move      the Move tool's mode (an int)
// manipMoveContext -e -mode N Move    sets it; N >= 0
// Only the host's own Move tool context exists; making contexts is not supported.
#include "script/CommandTable.h"
#include "script/builtins/ui/UiService.h"

namespace hostsim::mel {
namespace {

void manipMoveContext(CommandCall& call) {
    UiService& ui = uiService();
    if (!call.query && !call.edit)
        throw MelError(
            "manipMoveContext: making tool contexts is not supported; use -query or -edit on Move.");
    if (call.args.size() != 1) throw MelError("manipMoveContext: name one tool context.");
    const std::string context = call.args[0].toString();
    if (context != "Move") throw MelError("manipMoveContext: no tool context named '" + context + "'.");
    if (call.flags.size() != 1 || !call.has("mode"))
        throw MelError("manipMoveContext: only -mode is supported.");
    if (call.query) {
        call.result = Value::ofInt(ui.moveToolMode());
        return;
    }
    const int mode = call.flag("mode").at(0).toInt();
    if (mode < 0) throw MelError("manipMoveContext: invalid mode " + std::to_string(mode) + ".");
    ui.setMoveToolMode(mode);
}

const bool registered =
    (registerBuiltin({"manipMoveContext", {{"mode", "m", {ArgKind::Int}, false, false}}, true, true},
                     &manipMoveContext),
     true);

}  // namespace
}  // namespace hostsim::mel
