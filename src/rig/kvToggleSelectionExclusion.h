// kvToggleSelectionExclusion: switches every selection-exclusion set with the id on or off.
//   kvToggleSelectionExclusion "id" on|off
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class kvToggleSelectionExclusion : public MPxCommand {
public:
    static void* creator();

    ~kvToggleSelectionExclusion() override;
    MStatus doIt(const MArgList& args) override;
};
