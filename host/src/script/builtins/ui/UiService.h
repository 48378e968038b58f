// What the interface commands (getPanel, modelPanel, manipMoveContext, progressWindow, deleteUI) ask
// of the interface layer. That layer sits above the command engine, so it installs itself here at
// static initialisation.
#pragma once

#include <string>
#include <vector>

namespace hostsim::mel {

struct ProgressWindowData {
    bool open = false;
    std::string title, status;
    int progress = 0, minValue = 0, maxValue = 100;
    bool interruptable = true;
    bool cancelled = false;
    int opened = 0;
    std::vector<int> progressSet;
};

class UiService {
public:
    virtual ~UiService() = default;
    virtual std::string focusedPanel() const = 0;  // "" when none
    // False when there is no such panel.
    virtual bool findPanel(const std::string& name, std::string& type, std::string& camera) const = 0;
    virtual void setPanelCamera(const std::string& panel, const std::string& camera) = 0;
    // Makes a panel; the name must be free (checked by the caller with uiExists).
    virtual void addPanel(const std::string& name, const std::string& type, const std::string& camera) = 0;
    // False when there is no such panel.
    virtual bool setFocusedPanel(const std::string& name) = 0;
    virtual std::vector<std::string> panels() const = 0;  // in creation order
    virtual int moveToolMode() const = 0;
    virtual void setMoveToolMode(int mode) = 0;
    virtual ProgressWindowData& progressWindow() = 0;
    // A control (its window) or a panel of that name.
    virtual bool uiExists(const std::string& name) const = 0;
    virtual void deleteUi(const std::string& name) = 0;
};

void installUiService(UiService* service);
// Throws MelError when no interface layer is installed.
UiService& uiService();

}  // namespace hostsim::mel
