// Finding and running MEL files.
#pragma once

#include <string>

#include "script/Engine.h"

namespace hostsim::mel {

// The file a name stands for: an absolute path as is; a relative one in the entries of
// MAYA_SCRIPT_PATH (split at ';') in order, then relative to the working folder. "" when not found.
std::string findScript(const std::string& name);

// The MEL file that serves the procedure NAME when a call finds no such procedure: NAME.mel in the
// folders of MAYA_SCRIPT_PATH, the first in path order. The folders are scanned when first needed after
// a session reset and again by rescanScriptPath (`rehash`); files added in between are not seen.
// "" when there is none.
std::string autoloadScript(const std::string& procName);
void rescanScriptPath();

// Reads and runs the file at global scope. A file that cannot be found or read throws a MelError
// naming it, so that the calling statement reports it with its own line.
RunResult sourceScript(const std::string& name, bool undo);

}  // namespace hostsim::mel
