#include "rig/kvToggleBoxControlFix.h"

#include <maya/MGlobal.h>
#include <maya/MString.h>

bool boxControlFixEnabled = false;

void* kvToggleBoxControlFix::creator() { return new kvToggleBoxControlFix(); }

kvToggleBoxControlFix::~kvToggleBoxControlFix() = default;

// Every path answers success so that a calling script goes on; a bad call keeps the switch as it was.
MStatus kvToggleBoxControlFix::doIt(const MArgList& args) {
    if (args.length() != 1) {
        MGlobal::displayError("Wrong number of arguments! Only valid arg is either -enable or -disable");
        return MStatus::kSuccess;
    }
    const MString word = args.asString(0);
    if (word == "-enable") {
        boxControlFixEnabled = true;
    } else if (word == "-disable") {
        boxControlFixEnabled = false;
    } else {
        MGlobal::displayError("Bad arguments! Only valid arg is -enable");
    }
    return MStatus::kSuccess;
}
