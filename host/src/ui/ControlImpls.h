// The implementation side of MPxControlCommand, MPxControl and MPxUITableControl.
#pragma once

#include <maya/MArgParser.h>
#include <maya/MSyntax.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

class MPxControl;
class MPxControlCommand;

namespace hostsim::ui {

struct ControlCommandState {
    MSyntax syntax;
    MArgParser parser;
    MPxControl* control = nullptr;
};

struct ControlState {
    std::string name;     // "" until the host has taken the control
    std::string command;  // the control command that made it
};

struct TableState {
    int rows = 0, columns = 0;
    std::set<std::pair<int, int>> selected;  // (row, column)
    // What the last redraws asked: cells[row][column], and the labels.
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> rowLabels, columnLabels;
    int cellRedraws = 0, rowLabelRedraws = 0, columnLabelRedraws = 0;
};

}  // namespace hostsim::ui
