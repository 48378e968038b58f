// kvAddSelectionExclusion: appends an enabled selection-exclusion set and installs the callbacks that apply
// it.
//   kvAddSelectionExclusion {"objects"...} {"cameras"...} "id"
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class kvAddSelectionExclusion : public MPxCommand {
public:
    static void* creator();

    ~kvAddSelectionExclusion() override;
    MStatus doIt(const MArgList& args) override;
};
