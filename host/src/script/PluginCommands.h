// Commands and control commands registered by plug-ins (as opposed to built-ins).
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <string>
#include <vector>

namespace hostsim::mel {

// Fails (kFailure) when the name is taken by a built-in, a plug-in command or a control command.
MStatus registerPluginCommand(const std::string& name, MCreatorFunction creator, MCreateSyntaxFunction syntax,
                              const std::string& owner);
// Fails (kFailure) when no plug-in command has that name.
MStatus deregisterPluginCommand(const std::string& name);
MStatus registerControlCommand(const std::string& name, MCreatorFunction creator, const std::string& owner);
MStatus deregisterControlCommand(const std::string& name);
bool isCommandName(const std::string& name);  // built-in, plug-in command or control command
std::vector<std::string> commandsOwnedBy(const std::string& owner);  // both kinds, in registration order

}  // namespace hostsim::mel
