// trace2: writes its first argument to standard error, as it is. Kept for debugging; not registered.
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class trace2 : public MPxCommand {
public:
    static void* creator();

    ~trace2() override;
    MStatus doIt(const MArgList& args) override;
};
