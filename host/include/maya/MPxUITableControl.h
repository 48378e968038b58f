#pragma once

#include <maya/MColor.h>
#include <maya/MPxControl.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <memory>

namespace hostsim::ui {
struct TableState;
}

// A table of cells with row and column labels. The host asks the control for every text when it
// redraws, and asks allowSelection before it selects a rectangle of cells.
class MPxUITableControl : public MPxControl {
public:
    enum labelType { kRowLabel, kColumnLabel, kAllLabels };

    explicit MPxUITableControl(MPxControlCommand& command);
    ~MPxUITableControl() override;

    // The base does nothing: rows have no children here.
    virtual void collapseOrExpandRow(bool collapse, int row);
    // The base asks getCell; isValidCell takes its answer.
    virtual MString cellString(int row, int column, bool& isValidCell);
    // The base asks getLabel.
    virtual MString labelString(labelType type, int index);
    // The base gives no text and answers false.
    virtual bool getCell(int row, int column, MString& value);
    // The base gives no text.
    virtual void getLabel(labelType type, int index, MString& value);
    // The base answers false: cells are not edited in place.
    virtual bool allowEdit() const;
    // The base answers true.
    virtual bool allowSelection(int top, int left, int bottom, int right);
    // The base gives no colour: isValidColor false.
    virtual MColor getCellColor(int row, int column, bool& isValidColor);

    int numberOfRows(MStatus* returnStatus = nullptr) const;
    int numberOfColumns(MStatus* returnStatus = nullptr) const;
    // A negative count is refused (kInvalidParameter). Selected cells outside the new size are
    // dropped.
    MStatus setNumberOfRows(int rows);
    MStatus setNumberOfColumns(int columns);
    // Ask every cell (labels) text again, through cellString (labelString).
    MStatus redrawCells();
    MStatus redrawLabels(labelType type = kAllLabels);
    // Outside the table: false and kInvalidParameter.
    bool isSelected(int row, int column, MStatus* returnStatus = nullptr) const;

    // Stand-in internals: not part of the host's API.
    hostsim::ui::TableState& tableState() { return *tableState_; }
    const hostsim::ui::TableState& tableState() const { return *tableState_; }

private:
    std::unique_ptr<hostsim::ui::TableState> tableState_;
};
