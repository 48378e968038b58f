/*
 * Thin public face of the session layer's plug-in calls: a failed outcome becomes one displayed
 * error and a plain false.
 */
#include <hostsim/Output.h>
#include <hostsim/Plugins.h>

#include "session/PluginRegistry.h"

namespace hostsim::plugins {

bool load(const std::string& pathOrName, std::vector<std::string>* removedAfterFailure) {
    session::LoadOutcome out = session::load(pathOrName);
    if (!out.ok) output::display(output::Kind::Error, out.error);
    // Assigned on success too, so whatever the caller's list held from an earlier load is
    // replaced, not added to.
    if (removedAfterFailure) *removedAfterFailure = out.removed;
    return out.ok;
}

bool unload(const std::string& nameOrPath, bool force) {
    session::UnloadOutcome out = session::unload(nameOrPath, force);
    if (!out.ok) output::display(output::Kind::Error, out.error);
    return out.ok;
}

bool isLoaded(const std::string& nameOrPath) { return session::find(nameOrPath) != nullptr; }

std::vector<std::string> loaded() {
    std::vector<std::string> names;
    for (const auto& p : session::loaded()) names.push_back(p->name);
    return names;
}

}  // namespace hostsim::plugins
