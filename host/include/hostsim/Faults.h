// Driver API: fault injection. A fault is a key that a stand-in operation checks before it acts;
// while the key is set the operation fails as the host would refuse it. Keys used by the stand-in:
//   "registerCommand:NAME", "deregisterCommand:NAME", "registerNode:NAME", "deregisterNode:NAME",
//   "registerControlCommand:NAME", "deregisterControlCommand:NAME", "getEnv", "putEnv",
//   "addCallback:KIND" (KIND as hostsim/Events.h names it, e.g. "idle", "attributeChanged",
//   "sceneMessage"; "addCallback:sceneMessage:CODE" for one scene message),
//   "setActiveSelectionList", "addFlag:NAME".
// Each module documents the keys it checks next to the check.
#pragma once

#include <string>

namespace hostsim::faults {

void set(const std::string& key);
void clear(const std::string& key);
void clearAll();
bool active(const std::string& key);

}  // namespace hostsim::faults
