// Start-up in an interactive host: puts the companion script folders at the front of MAYA_SCRIPT_PATH,
// rescans it and sources every script of the startup folder beside the plug-in.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

class MFnPlugin;

// folders: relative to the plug-in's load folder, each starting with '/'. Returns kFailure after any
// warning; the load does not depend on it.
MStatus runStartupScripts(MFnPlugin& plugin, const MString& title, const MStringArray& folders);
