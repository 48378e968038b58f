// kvClearSelectionExclusion: removes every selection-exclusion set, puts the Move tool's saved mode back and
// removes the callbacks.
//   kvClearSelectionExclusion
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class kvClearSelectionExclusion : public MPxCommand {
public:
    static void* creator();

    ~kvClearSelectionExclusion() override;
    MStatus doIt(const MArgList& args) override;
};
