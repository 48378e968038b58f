// deleteUI NAME...: deletes each named control (closing its window, so the control's destructor runs)
// or panel. Every name must exist; otherwise nothing is deleted.
#include "script/CommandTable.h"
#include "script/builtins/ui/UiService.h"

namespace hostsim::mel {
namespace {

void deleteUi(CommandCall& call) {
    UiService& ui = uiService();
    if (call.args.empty()) throw MelError("deleteUI: no object named.");
    for (const Value& a : call.args)
        if (!ui.uiExists(a.toString())) throw MelError("deleteUI: object '" + a.toString() + "' not found.");
    for (const Value& a : call.args)
        if (ui.uiExists(a.toString())) ui.deleteUi(a.toString());
}

const bool registered = (registerBuiltin({"deleteUI", {}, false, false}, &deleteUi), true);

}  // namespace
}  // namespace hostsim::mel
