/*
 * Keeps one non-owning pointer to the plug-in manager in a function-local static, so it can be
 * installed whatever order files initialise in.
 */
#include "script/builtins/plugins/PluginService.h"

#include "script/CommandTable.h"

namespace hostsim::mel {
namespace {
PluginService*& installed() {
    static PluginService* s = nullptr;
    return s;
}
}  // namespace

void installPluginService(PluginService* service) { installed() = service; }

PluginService& pluginService() {
    if (!installed()) throw MelError("The host has no plug-in manager.");
    return *installed();
}

}  // namespace hostsim::mel
