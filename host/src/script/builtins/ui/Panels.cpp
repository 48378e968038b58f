// getPanel -withFocus             the name of the panel that has the focus
// getPanel -typeOf PANEL          the panel's type ("modelPanel" for a model panel)
// getPanel -type TYPE             the panels of that type, in creation order
// modelPanel [-camera TEXT] [NAME]  makes a model panel (interactive sessions only)
// modelPanel -q -camera PANEL     the model panel's camera text
// modelPanel -e -camera TEXT PANEL
// setFocus NAME                   gives a panel the focus (interactive sessions only)
#include <hostsim/Session.h>

#include <cctype>

#include "dg/Scene.h"
#include "script/CommandTable.h"
#include "script/builtins/ui/UiService.h"

namespace hostsim::mel {
namespace {

// A batch host has no interface: nothing can be made or focused there.
void needInterface(const char* command) {
    if (!Session::interactive())
        throw MelError(std::string(command) + ": the host runs without an interface (batch mode).");
}

// A camera given to a panel names a camera of the scene: its shape, or a transform whose first shape
// is one. The text is kept as given.
void needCamera(const std::string& camera) {
    if (camera.empty()) throw MelError("modelPanel: the camera name is empty.");
    dg::NodeImpl* shape = dg::firstShape(dg::findNode(camera));
    if (!shape || shape->apiType() != MFn::kCamera)
        throw MelError("modelPanel: '" + camera + "' is not a camera.");
}

bool validPanelName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

void getPanel(CommandCall& call) {
    UiService& ui = uiService();
    if (call.flags.size() != 1)
        throw MelError("getPanel: give exactly one of -withFocus, -typeOf and -type.");
    if (!call.args.empty())
        throw MelError("getPanel: unexpected argument \"" + call.args[0].toString() + "\".");
    if (call.has("withFocus")) {
        std::string focused = ui.focusedPanel();
        // In batch nothing has the focus, and the query says so with an empty name.
        if (focused.empty() && Session::interactive()) throw MelError("getPanel: no panel has the focus.");
        call.result = Value::ofString(focused);
        return;
    }
    if (call.has("type")) {
        const std::string wanted = call.flag("type").at(0).toString();
        std::vector<std::string> out;
        for (const std::string& name : ui.panels()) {
            std::string type, camera;
            if (ui.findPanel(name, type, camera) && type == wanted) out.push_back(name);
        }
        call.result = Value::ofStringArray(out);
        return;
    }
    const std::string panel = call.flag("typeOf").at(0).toString();
    std::string type, camera;
    if (!ui.findPanel(panel, type, camera)) throw MelError("getPanel: no panel named '" + panel + "'.");
    call.result = Value::ofString(type);
}

void createModelPanel(CommandCall& call, UiService& ui) {
    needInterface("modelPanel");
    if (call.args.size() > 1) throw MelError("modelPanel: name at most one panel to make.");
    std::string name;
    if (call.args.empty()) {
        for (int n = 1; name.empty() || ui.uiExists(name); ++n) name = "modelPanel" + std::to_string(n);
    } else {
        name = call.args[0].toString();
        if (!validPanelName(name)) throw MelError("modelPanel: '" + name + "' is not a valid panel name.");
        if (ui.uiExists(name)) throw MelError("modelPanel: object's name '" + name + "' is not unique.");
    }
    // A new model panel looks through the perspective camera unless told otherwise.
    std::string camera = "persp";
    if (call.has("camera")) camera = call.flag("camera").at(0).toString();
    needCamera(camera);
    ui.addPanel(name, "modelPanel", camera);
    call.result = Value::ofString(name);
}

void modelPanel(CommandCall& call) {
    UiService& ui = uiService();
    for (const auto& f : call.flags)
        if (f.first != "camera") throw MelError("modelPanel: only -camera is supported.");
    if (!call.query && !call.edit) {
        createModelPanel(call, ui);
        return;
    }
    if (call.args.size() != 1) throw MelError("modelPanel: name one panel.");
    const std::string panel = call.args[0].toString();
    std::string type, camera;
    if (!ui.findPanel(panel, type, camera)) throw MelError("modelPanel: no panel named '" + panel + "'.");
    if (type != "modelPanel") throw MelError("modelPanel: '" + panel + "' is not a model panel.");
    if (call.flags.size() != 1) throw MelError("modelPanel: only -camera is supported.");
    if (call.query) {
        call.result = Value::ofString(camera);
        return;
    }
    const std::string text = call.flag("camera").at(0).toString();
    needCamera(text);
    ui.setPanelCamera(panel, text);
}

void setFocus(CommandCall& call) {
    UiService& ui = uiService();
    if (call.args.size() != 1) throw MelError("setFocus: name one panel.");
    needInterface("setFocus");
    const std::string panel = call.args[0].toString();
    if (!ui.setFocusedPanel(panel)) throw MelError("setFocus: no panel named '" + panel + "'.");
}

const bool registered = [] {
    registerBuiltin({"getPanel",
                     {{"withFocus", "wf", {}, false, false},
                      {"typeOf", "to", {ArgKind::String}, false, false},
                      {"type", "typ", {ArgKind::String}, false, false}},
                     false,
                     false},
                    &getPanel);
    registerBuiltin({"modelPanel", {{"camera", "cam", {ArgKind::String}, false, false}}, true, true},
                    &modelPanel);
    registerBuiltin({"setFocus", {}, false, false}, &setFocus);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel
