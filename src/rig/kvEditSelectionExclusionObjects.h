// kvEditSelectionExclusionObjects: replaces the objects of every selection-exclusion set with the id.
//   kvEditSelectionExclusionObjects {"objects"...} "id"
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class kvEditSelectionExclusionObjects : public MPxCommand {
public:
    static void* creator();

    ~kvEditSelectionExclusionObjects() override;
    MStatus doIt(const MArgList& args) override;
};
