// The host's interface state besides controls: panels with their cameras and the focus, the Move
// tool's mode, the progress window. Within the interface layer only.
#pragma once

#include <string>
#include <vector>

#include "script/builtins/ui/UiService.h"

namespace hostsim::ui {

struct Panel {
    std::string name, type, camera;
};

struct InterfaceState {
    std::vector<Panel> panels;  // creation order
    std::string focused;        // "" when no panel has the focus
    int moveMode = 2;
    mel::ProgressWindowData progress;
};

InterfaceState& interfaceState();
Panel* findPanel(const std::string& name);

}  // namespace hostsim::ui
