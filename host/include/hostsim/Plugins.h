// Driver API: loading and unloading plug-ins as loadPlugin and unloadPlugin do, without MEL.
#pragma once

#include <string>
#include <vector>

namespace hostsim::plugins {

// A failure is shown as a host error naming the file, and returns false. After a failed
// initializePlugin the host unloads the plug-in (it is not listed, and a later load runs
// initializePlugin again); `removedAfterFailure` then receives the names it had registered, which the
// host removed, in registration order per kind (commands, control commands, node types).
bool load(const std::string& pathOrName, std::vector<std::string>* removedAfterFailure = nullptr);
// A failure is shown as a host error naming the plug-in, and returns false. While nodes of the
// plug-in's types exist the unload is refused before uninitializePlugin runs, unless `force`, which
// deletes them first.
bool unload(const std::string& nameOrPath, bool force = false);
bool isLoaded(const std::string& nameOrPath);
std::vector<std::string> loaded();  // names, in load order

}  // namespace hostsim::plugins
