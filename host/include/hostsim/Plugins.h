// Driver API: loading and unloading plug-ins as loadPlugin and unloadPlugin do, without MEL.
#pragma once

#include <string>
#include <vector>

namespace hostsim::plugins {

// A failure is shown as a host error naming the file, and returns false. A failed initializePlugin
// leaves the plug-in loaded with what it registered (unload it to clean up).
bool load(const std::string& pathOrName);
// A failure is shown as a host error naming the plug-in, and returns false.
bool unload(const std::string& nameOrPath);
bool isLoaded(const std::string& nameOrPath);
std::vector<std::string> loaded();  // names, in load order

}  // namespace hostsim::plugins
