// The engine's side of the plug-in command registry.
#pragma once

#include <string>
#include <vector>

#include "script/CommandTable.h"

namespace hostsim::mel {

// Runs a plug-in command or control command by name, with its arguments as written. Returns false
// when no such command is registered; throws MelError when it fails.
bool runPluginCommand(const std::string& name, std::vector<CommandArg>& args, const std::string& text,
                      Value& result);

}  // namespace hostsim::mel

#include <functional>

#include <maya/MTypes.h>

namespace hostsim::mel {

// The interface layer runs control commands; until it installs a runner, calling one fails.
using ControlCommandRunner =
    std::function<void(const std::string& name, MCreatorFunction creator, std::vector<CommandArg>& args,
                       const std::string& text, Value& result)>;
void setControlCommandRunner(ControlCommandRunner runner);
// Told after a control command is deregistered, so that the interface layer can destroy the controls
// it made while their code is still loaded.
using ControlCommandRemovedHook = std::function<void(const std::string& name)>;
void setControlCommandRemovedHook(ControlCommandRemovedHook hook);

// The plug-in that registered a command ("" when none).
std::string pluginCommandOwner(const std::string& name);

}  // namespace hostsim::mel
