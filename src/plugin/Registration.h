// Registers and deregisters every command and node type of the plug-in, in one fixed order.
#pragma once

#include <maya/MStatus.h>

class MFnPlugin;

// Runs the registration steps in order and stops at the first failure, after printing its line on
// standard output; the steps done before it stay registered.
MStatus registerAll(MFnPlugin& plugin, bool keepExisting);
// Runs the deregistration steps, in their own order (not the reverse), likewise.
MStatus deregisterAll(MFnPlugin& plugin, bool onlyOwn);
