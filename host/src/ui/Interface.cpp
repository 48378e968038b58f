/*
 * Keeps panels, focus, Move tool mode and progress window in one InterfaceState and serves them to
 * the MEL layer through a service object installed during static initialisation. The same
 * initialiser adds two session hooks: one puts the state back to its defaults, the other fills or
 * empties the panel list as the host state changes. Existence and deletion by name consult the
 * controls first, then the panels.
 */
#include "ui/Interface.h"

#include <hostsim/Session.h>
#include <hostsim/Ui.h>

#include "ui/Controls.h"

namespace hostsim::ui {
namespace {

class Service : public mel::UiService {
public:
    std::string focusedPanel() const override { return interfaceState().focused; }
    bool findPanel(const std::string& name, std::string& type, std::string& camera) const override {
        Panel* p = ui::findPanel(name);
        if (!p) return false;
        type = p->type;
        camera = p->camera;
        return true;
    }
    void setPanelCamera(const std::string& panel, const std::string& camera) override {
        // An unknown panel name is ignored; the caller gets no sign of it.
        if (Panel* p = ui::findPanel(panel)) p->camera = camera;
    }
    void addPanel(const std::string& name, const std::string& type, const std::string& camera) override {
        interfaceState().panels.push_back(Panel{name, type, camera});
    }
    bool setFocusedPanel(const std::string& name) override { return ui::setFocusedPanel(name); }
    std::vector<std::string> panels() const override { return ui::panels(); }
    int moveToolMode() const override { return interfaceState().moveMode; }
    void setMoveToolMode(int mode) override { interfaceState().moveMode = mode; }
    mel::ProgressWindowData& progressWindow() override { return interfaceState().progress; }
    bool uiExists(const std::string& name) const override {
        return findControlRecord(name) != nullptr || ui::findPanel(name) != nullptr;
    }
    void deleteUi(const std::string& name) override {
        if (!destroyControl(name)) removePanel(name);
    }
};

// Initialised for its side effects; the value itself carries nothing. The service is a function
// static, so the pointer handed over outlives this lambda.
const bool installed = [] {
    static Service service;
    mel::installUiService(&service);
    Session::addResetHook(Session::kUiLayer, [] { interfaceState() = InterfaceState(); });
    Session::addStateHook([](HostState state) {
        InterfaceState& ui = interfaceState();
        if (state != HostState::Interactive) {
            // No interface, no panels.
            ui.panels.clear();
            ui.focused.clear();
            return;
        }
        // The host's four-view layout; the perspective view has the focus.
        static const Panel defaults[] = {{"modelPanel1", "modelPanel", "top"},
                                         {"modelPanel2", "modelPanel", "side"},
                                         {"modelPanel3", "modelPanel", "front"},
                                         {"modelPanel4", "modelPanel", "persp"}};
        // Names already held by a panel or a control are skipped, so entering Interactive twice
        // adds no duplicates and panels added in between stay.
        for (const Panel& p : defaults)
            if (!findPanel(p.name) && !findControlRecord(p.name)) ui.panels.push_back(p);
        // A focus already set is kept.
        if (ui.focused.empty() && findPanel("modelPanel4")) ui.focused = "modelPanel4";
    });
    return true;
}();

}  // namespace

InterfaceState& interfaceState() {
    // Built on first use, so code running during static initialisation finds it ready.
    static InterfaceState s;
    return s;
}

Panel* findPanel(const std::string& name) {
    // The result points into the vector: adding or removing a panel can invalidate it, so it must
    // not be kept.
    for (auto& p : interfaceState().panels)
        if (p.name == name) return &p;
    return nullptr;
}

bool panelExists(const std::string& name) { return findPanel(name) != nullptr; }

}  // namespace hostsim::ui
