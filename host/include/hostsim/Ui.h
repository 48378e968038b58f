// Driver API: the host's interface without a screen. Panels with their cameras and the focus, the
// controls of plug-in control commands (found by name, cells selected as a user drags over them,
// windows closed), the Move tool's mode and the progress window. Session::reset() clears all of it:
// controls are destroyed (their destructors run), panels and focus removed, the Move tool back in
// its first mode, no progress window. Becoming interactive (Session::setState) makes the host's
// default panels modelPanel1..4 (top, side, front, persp; modelPanel4 focused); leaving the
// interactive state removes every panel.
#pragma once

#include <string>
#include <vector>

class MPxControl;
class MPxUITableControl;

namespace hostsim::ui {

// ---- Panels. The camera text is what `modelPanel -q -camera` answers (by convention the camera
// transform's name, such as "persp"); only model panels ("modelPanel") have one.
// Throws std::invalid_argument for an empty, badly formed or taken name, an empty type, or a camera
// for a panel that is not a model panel.
void addPanel(const std::string& name, const std::string& type, const std::string& camera = "");
// False when there is no such panel. Removing the focused panel leaves no focus.
bool removePanel(const std::string& name);
// False when the panel does not exist or is not a model panel.
bool setPanelCamera(const std::string& panel, const std::string& camera);
// False (and the focus unchanged) when there is no such panel.
bool setFocusedPanel(const std::string& name);
void clearFocus();
std::string focusedPanel();         // "" when none
std::vector<std::string> panels();  // in creation order

// ---- Controls made by control commands.
MPxControl* findControl(const std::string& name);              // null when none
MPxUITableControl* findTableControl(const std::string& name);  // null when none or not a table
std::vector<std::string> controls();                           // names, in creation order
std::string controlCommandOf(const std::string& name);         // "" when no such control
// Selects the rectangle of cells as a drag over it does: only when it lies inside the table and the
// control's allowSelection answers true. It replaces the selection, or adds to it when `add` is set
// (as with a modifier key). Returns whether the cells were selected.
bool selectCells(const std::string& name, int top, int left, int bottom, int right, bool add = false);
// False when there is no such table.
bool clearCellSelection(const std::string& name);

// What the control's redraws last asked. Empty when there is no such table.
struct TableTexts {
    std::vector<std::vector<std::string>> cells;  // [row][column], at the last redrawCells
    std::vector<std::string> rowLabels, columnLabels;
    int cellRedraws = 0, rowLabelRedraws = 0, columnLabelRedraws = 0;
};
TableTexts tableTexts(const std::string& name);

// Closes the control's window, which deletes the control (its destructor runs; at the end of the
// call that uses it when it is in use). False when there is no such control.
bool destroyControlWindow(const std::string& name);

// ---- The Move tool. Its first mode is 2 (world).
int moveToolMode();
void setMoveToolMode(int mode);

// ---- The progress window.
struct ProgressWindowState {
    bool open = false;
    std::string title, status;
    int progress = 0, minValue = 0, maxValue = 100;
    bool interruptable = true;
    bool cancelled = false;
    int opened = 0;                // windows opened since the reset
    std::vector<int> progressSet;  // every progress value given (at creation and by edits), in order
};
ProgressWindowState progressWindow();
// The user presses Escape: an open, interruptable window reports cancelled. False otherwise.
bool cancelProgressWindow();

}  // namespace hostsim::ui
