// kvVersionInfo: tells which build of the plug-in is loaded.
//   kvVersionInfo -version         the version text
//   kvVersionInfo -implementation  the implementation number
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class kvVersionInfo : public MPxCommand {
public:
    static void* creator();

    ~kvVersionInfo() override;
    MStatus doIt(const MArgList& args) override;
};
