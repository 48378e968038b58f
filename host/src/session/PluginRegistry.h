// The host's plug-in manager: loads plug-in libraries, calls their entry points and keeps the list of
// loaded plug-ins in load order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "session/PluginImpl.h"

namespace hostsim::session {

struct LoadOutcome {
    bool ok = false;
    bool alreadyLoaded = false;  // nothing was done
    std::string name;            // the plug-in's name (also when initializePlugin failed)
    std::string error;           // why it failed, naming the file
    // After a failed initializePlugin: the names it had registered, which the host removed.
    std::vector<std::string> removed;
};

// Loads a plug-in by path, or by name through MAYA_PLUG_IN_PATH (entries split at ':' or ';', ".so"
// appended when the name has no extension). After a failed initializePlugin the host unloads it: the
// names it registered are removed (without its uninitializePlugin), the library closed and not listed.
LoadOutcome load(const std::string& pathOrName);

struct UnloadOutcome {
    bool ok = false;
    std::string name;
    std::string error;
};

// Refused before uninitializePlugin while nodes of the plug-in's types exist, unless `force`, which
// deletes them first. Then calls uninitializePlugin. On success whatever the plug-in left registered is
// removed and the library closed; on failure it stays loaded and listed with the names it still holds.
UnloadOutcome unload(const std::string& nameOrPath, bool force = false);

// Loaded plug-ins, in load order.
std::vector<std::shared_ptr<PluginImpl>> loaded();
// A loaded plug-in by name, or by its file as given or absolute; null when none.
std::shared_ptr<PluginImpl> find(const std::string& nameOrPath);

}  // namespace hostsim::session
