// kvSpreadsheet: the control command that makes a kvSpreadSheet weight table, switches its modes,
// reloads it from the selection and writes a value into its selected cells.
#pragma once

#include <maya/MPxControl.h>
#include <maya/MPxControlCommand.h>
#include <maya/MStatus.h>

class kvSpreadSheetCommand : public MPxControlCommand {
public:
    kvSpreadSheetCommand() = default;
    ~kvSpreadSheetCommand() override;

    MPxControl* makeControl() override;
    MStatus doEditFlags() override;
    MStatus doQueryFlags() override;
    MStatus appendSyntax() override;

    static void* creator();
};
