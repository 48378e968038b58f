// getPanel -withFocus             the name of the panel that has the focus (an error when none has)
// getPanel -typeOf PANEL          the panel's type ("modelPanel" for a model panel)
// modelPanel -q -camera PANEL     the model panel's camera text
// modelPanel -e -camera TEXT PANEL
#include "script/CommandTable.h"
#include "script/builtins/ui/UiService.h"

namespace hostsim::mel {
namespace {

// Exactly one flag is demanded up front, so past the -withFocus branch it can only be -typeOf and
// its value is read without a test.
void getPanel(CommandCall& call) {
    UiService& ui = uiService();
    if (call.flags.size() != 1) throw MelError("getPanel: give exactly one of -withFocus and -typeOf.");
    if (!call.args.empty())
        throw MelError("getPanel: unexpected argument \"" + call.args[0].toString() + "\".");
    if (call.has("withFocus")) {
        std::string focused = ui.focusedPanel();
        if (focused.empty()) throw MelError("getPanel: no panel has the focus.");
        call.result = Value::ofString(focused);
        return;
    }
    const std::string panel = call.flag("typeOf").at(0).toString();
    // findPanel fills both texts; camera is only there to satisfy the call.
    std::string type, camera;
    if (!ui.findPanel(panel, type, camera)) throw MelError("getPanel: no panel named '" + panel + "'.");
    call.result = Value::ofString(type);
}

// Query and edit share all checks, and the panel's existence and type are tested before the flags,
// so a wrong panel is reported first.
void modelPanel(CommandCall& call) {
    UiService& ui = uiService();
    if (!call.query && !call.edit)
        throw MelError("modelPanel: only -query and -edit of an existing panel are supported.");
    if (call.args.size() != 1) throw MelError("modelPanel: name one panel.");
    const std::string panel = call.args[0].toString();
    std::string type, camera;
    if (!ui.findPanel(panel, type, camera)) throw MelError("modelPanel: no panel named '" + panel + "'.");
    if (type != "modelPanel") throw MelError("modelPanel: '" + panel + "' is not a model panel.");
    if (call.flags.size() != 1 || !call.has("camera"))
        throw MelError("modelPanel: only -camera is supported.");
    // Answers with the camera text that findPanel already gave. Query is tested first, so it wins
    // if both modes are set.
    if (call.query) {
        call.result = Value::ofString(camera);
        return;
    }
    // The text goes to the interface layer as given once it is known not to be empty.
    const std::string text = call.flag("camera").at(0).toString();
    if (text.empty()) throw MelError("modelPanel: the camera name is empty.");
    ui.setPanelCamera(panel, text);
}

// Runs at static initialisation, which puts both commands in the table without a call from
// elsewhere.
const bool registered = [] {
    registerBuiltin(
        {"getPanel",
         {{"withFocus", "wf", {}, false, false}, {"typeOf", "to", {ArgKind::String}, false, false}},
         false,
         false},
        &getPanel);
    registerBuiltin({"modelPanel", {{"camera", "cam", {ArgKind::String}, false, false}}, true, true},
                    &modelPanel);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel
