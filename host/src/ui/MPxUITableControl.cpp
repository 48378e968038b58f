/*
 * Keeps a plug-in table's size, its selection and the texts of its last redraws. A redraw walks
 * the cells or labels through cellString and labelString, whose defaults forward to getCell and
 * getLabel, so a plug-in can supply texts at either level. Changing the size trims the selection
 * but does not redraw: the stored texts keep their old size until the next redraw.
 */
#include <maya/MPxControl.h>
#include <maya/MPxUITableControl.h>

#include <algorithm>

#include "script/EngineHooks.h"
#include "ui/ControlImpls.h"

using hostsim::mel::PluginCodeScope;

MPxControl::MPxControl(MPxControlCommand&) : controlState_(std::make_unique<hostsim::ui::ControlState>()) {}
MPxControl::~MPxControl() = default;

MPxUITableControl::MPxUITableControl(MPxControlCommand& command)
    : MPxControl(command), tableState_(std::make_unique<hostsim::ui::TableState>()) {}
MPxUITableControl::~MPxUITableControl() = default;

void MPxUITableControl::collapseOrExpandRow(bool, int) {}

MString MPxUITableControl::cellString(int row, int column, bool& isValidCell) {
    MString value;
    isValidCell = getCell(row, column, value);
    return value;
}

MString MPxUITableControl::labelString(labelType type, int index) {
    MString value;
    // The text starts out empty, so a getLabel that sets nothing yields an empty label.
    getLabel(type, index, value);
    return value;
}

bool MPxUITableControl::getCell(int, int, MString& value) {
    value = MString();
    return false;
}
void MPxUITableControl::getLabel(labelType, int, MString& value) { value = MString(); }
bool MPxUITableControl::allowEdit() const { return false; }
bool MPxUITableControl::allowSelection(int, int, int, int) { return true; }
MColor MPxUITableControl::getCellColor(int, int, bool& isValidColor) {
    isValidColor = false;
    return MColor();
}

int MPxUITableControl::numberOfRows(MStatus* returnStatus) const {
    if (returnStatus) *returnStatus = MS::kSuccess;
    return tableState_->rows;
}
int MPxUITableControl::numberOfColumns(MStatus* returnStatus) const {
    if (returnStatus) *returnStatus = MS::kSuccess;
    return tableState_->columns;
}

namespace {
void dropOutside(hostsim::ui::TableState& t) {
    // Erasing returns the next iterator, so the loop steps forward itself only when it keeps a
    // cell. Going from 5 rows to 3 drops the selected cells in rows 3 and 4.
    for (auto it = t.selected.begin(); it != t.selected.end();)
        it = (it->first >= t.rows || it->second >= t.columns) ? t.selected.erase(it) : std::next(it);
}
}  // namespace

MStatus MPxUITableControl::setNumberOfRows(int rows) {
    // Refused before anything changes. Zero is a valid size and empties the selection.
    if (rows < 0) return MS::kInvalidParameter;
    tableState_->rows = rows;
    dropOutside(*tableState_);
    return MS::kSuccess;
}
MStatus MPxUITableControl::setNumberOfColumns(int columns) {
    if (columns < 0) return MS::kInvalidParameter;
    tableState_->columns = columns;
    dropOutside(*tableState_);
    return MS::kSuccess;
}

MStatus MPxUITableControl::redrawCells() {
    // The sizes of the moment: a text asked for may not change them under the walk.
    const int rows = tableState_->rows, columns = tableState_->columns;
    std::vector<std::vector<std::string>> cells(rows, std::vector<std::string>(columns));
    {
        PluginCodeScope scope;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // The call needs this flag, but it is not stored: a cell reported as invalid keeps
                // whatever text came with it.
                bool valid = false;
                cells[r][c] = cellString(r, c, valid).asChar();
            }
    }
    // The new texts replace the old ones in one move after the walk, so plug-in code that looks at
    // the table meanwhile still finds the previous redraw, and the counter counts finished
    // redraws.
    tableState_->cells = std::move(cells);
    ++tableState_->cellRedraws;
    return MS::kSuccess;
}

MStatus MPxUITableControl::redrawLabels(labelType type) {
    if (type != kRowLabel && type != kColumnLabel && type != kAllLabels) return MS::kInvalidParameter;
    PluginCodeScope scope;
    if (type == kRowLabel || type == kAllLabels) {
        std::vector<std::string> labels(tableState_->rows);
        // Bounded by the vector and not by the table's row count, which labelString may change
        // during the loop; the index stays in range either way.
        for (int r = 0; r < static_cast<int>(labels.size()); ++r)
            labels[r] = labelString(kRowLabel, r).asChar();
        tableState_->rowLabels = std::move(labels);
        ++tableState_->rowLabelRedraws;
    }
    if (type == kColumnLabel || type == kAllLabels) {
        // The column count is read only now, so with kAllLabels a change made while the row labels
        // were being fetched is taken into account.
        std::vector<std::string> labels(tableState_->columns);
        for (int c = 0; c < static_cast<int>(labels.size()); ++c)
            labels[c] = labelString(kColumnLabel, c).asChar();
        tableState_->columnLabels = std::move(labels);
        ++tableState_->columnLabelRedraws;
    }
    return MS::kSuccess;
}

bool MPxUITableControl::isSelected(int row, int column, MStatus* returnStatus) const {
    const auto& t = *tableState_;
    const bool inside = row >= 0 && column >= 0 && row < t.rows && column < t.columns;
    // The status tells two kinds of false apart: a cell outside the table gives kInvalidParameter,
    // an unselected one inside it kSuccess.
    if (returnStatus) *returnStatus = inside ? MS::kSuccess : MS::kInvalidParameter;
    return inside && t.selected.count({row, column}) != 0;
}
