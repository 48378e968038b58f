/*
 * Lets code that drives the host set up and read the interface: panels and focus, controls and
 * table cells, the Move tool's mode and the progress window. The functions keep no data
 * themselves; they work on interfaceState() and on the control records, looking objects up by name
 * at the time of the call. An unknown name is answered with false, null or an empty value, whereas
 * addPanel throws on bad arguments.
 */
#include <hostsim/Ui.h>
#include <maya/MPxUITableControl.h>

#include <algorithm>
#include <stdexcept>

#include "script/EngineHooks.h"
#include "ui/ControlImpls.h"
#include "ui/Controls.h"
#include "ui/Interface.h"

namespace hostsim::ui {

void addPanel(const std::string& name, const std::string& type, const std::string& camera) {
    if (!isUiName(name)) throw std::invalid_argument("addPanel: '" + name + "' is not a valid panel name");
    if (type.empty()) throw std::invalid_argument("addPanel: panel '" + name + "' needs a type");
    if (findPanel(name) || findControlRecord(name))
        throw std::invalid_argument("addPanel: the name '" + name + "' is taken");
    if (type != "modelPanel" && !camera.empty())
        throw std::invalid_argument("addPanel: only a model panel has a camera ('" + name + "' is a " + type +
                                    ")");
    // Panels are stored by value in a vector, so adding one can move the others: a Panel pointer
    // must not be kept across this call.
    interfaceState().panels.push_back(Panel{name, type, camera});
}

bool removePanel(const std::string& name) {
    if (!findPanel(name)) return false;
    auto& panels = interfaceState().panels;
    panels.erase(std::remove_if(panels.begin(), panels.end(), [&](const Panel& p) { return p.name == name; }),
                 panels.end());
    // The focus is held as a name, so it would go on naming the removed panel if it were not
    // cleared here.
    if (interfaceState().focused == name) interfaceState().focused.clear();
    return true;
}

bool setPanelCamera(const std::string& panel, const std::string& camera) {
    Panel* p = findPanel(panel);
    // Keeps addPanel's rule about cameras: a panel of another type is refused just like an unknown
    // name.
    if (!p || p->type != "modelPanel") return false;
    p->camera = camera;
    return true;
}

bool setFocusedPanel(const std::string& name) {
    if (!findPanel(name)) return false;
    interfaceState().focused = name;
    return true;
}

void clearFocus() { interfaceState().focused.clear(); }
std::string focusedPanel() { return interfaceState().focused; }

std::vector<std::string> panels() {
    std::vector<std::string> out;
    for (const auto& p : interfaceState().panels) out.push_back(p.name);
    return out;
}

MPxControl* findControl(const std::string& name) {
    ControlRecord* r = findControlRecord(name);
    return r ? r->control : nullptr;
}

MPxUITableControl* findTableControl(const std::string& name) {
    // The cast turns null into null, so an unknown name and a control that is not a table give the
    // same answer.
    return dynamic_cast<MPxUITableControl*>(findControl(name));
}

std::vector<std::string> controls() { return controlNames(); }

std::string controlCommandOf(const std::string& name) {
    ControlRecord* r = findControlRecord(name);
    return r ? r->command : "";
}

bool selectCells(const std::string& name, int top, int left, int bottom, int right, bool add) {
    ControlRecord* r = findControlRecord(name);
    MPxUITableControl* table = r ? dynamic_cast<MPxUITableControl*>(r->control) : nullptr;
    if (!table) return false;
    const int rows = table->numberOfRows(), columns = table->numberOfColumns();
    // Both corners belong to the block. In a table of 3 rows and 2 columns, (1, 0) to (2, 1) picks
    // four cells, while bottom = 3 is refused; a table without rows refuses every block.
    if (top < 0 || left < 0 || top > bottom || left > right || bottom >= rows || right >= columns)
        return false;
    // The plug-in may close this control's window from inside allowSelection. This hold keeps the
    // record and the table alive until the function returns, so the table can still be used after
    // the call.
    ControlInUse use(*r);
    bool allowed = false;
    {
        mel::PluginCodeScope scope;
        allowed = table->allowSelection(top, left, bottom, right);
    }
    if (!allowed) return false;
    auto& selected = table->tableState().selected;
    // Cleared only once the plug-in has agreed, so a refused request leaves the old selection as
    // it was.
    if (!add) selected.clear();
    for (int row = top; row <= bottom; ++row)
        for (int c = left; c <= right; ++c) selected.insert({row, c});
    return true;
}

bool clearCellSelection(const std::string& name) {
    MPxUITableControl* table = findTableControl(name);
    if (!table) return false;
    table->tableState().selected.clear();
    return true;
}

TableTexts tableTexts(const std::string& name) {
    TableTexts out;
    MPxUITableControl* table = findTableControl(name);
    if (!table) return out;
    // These are the texts stored by the last redraws; the plug-in is not asked here. After a
    // resize without a redraw they still have the old size.
    const TableState& t = table->tableState();
    out.cells = t.cells;
    out.rowLabels = t.rowLabels;
    out.columnLabels = t.columnLabels;
    out.cellRedraws = t.cellRedraws;
    out.rowLabelRedraws = t.rowLabelRedraws;
    out.columnLabelRedraws = t.columnLabelRedraws;
    return out;
}

bool destroyControlWindow(const std::string& name) { return destroyControl(name); }

int moveToolMode() { return interfaceState().moveMode; }
void setMoveToolMode(int mode) { interfaceState().moveMode = mode; }

ProgressWindowState progressWindow() {
    const mel::ProgressWindowData& d = interfaceState().progress;
    ProgressWindowState s;
    s.open = d.open;
    s.title = d.title;
    s.status = d.status;
    s.progress = d.progress;
    s.minValue = d.minValue;
    s.maxValue = d.maxValue;
    s.interruptable = d.interruptable;
    s.cancelled = d.cancelled;
    s.opened = d.opened;
    s.progressSet = d.progressSet;
    return s;
}

bool cancelProgressWindow() {
    mel::ProgressWindowData& d = interfaceState().progress;
    if (!d.open || !d.interruptable) return false;
    // Only raises the flag: the window stays open and its other values stay as they are.
    d.cancelled = true;
    return true;
}

}  // namespace hostsim::ui
