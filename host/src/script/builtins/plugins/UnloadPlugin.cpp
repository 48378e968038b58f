// unloadPlugin [-force] NAME...: unloads each plug-in; returns the names of those it unloaded. A plug-in
// whose node types are in use is refused unless -force, which deletes those nodes first.
#include "script/CommandTable.h"
#include "script/builtins/plugins/PluginService.h"

namespace hostsim::mel {
namespace {

void unloadPlugin(CommandCall& call) {
    if (call.args.empty()) throw MelError("unloadPlugin: no plug-in named.");
    std::vector<std::string> names;
    for (const Value& arg : call.args) {
        std::string name, error;
        if (!pluginService().unload(arg.toString(), call.has("force"), name, error)) throw MelError(error);
        names.push_back(name);
    }
    call.result = Value::ofStringArray(names);
}

const bool registered =
    (registerBuiltin({"unloadPlugin", {{"force", "f", {}, false, false}}, false, false}, &unloadPlugin),
     true);

}  // namespace
}  // namespace hostsim::mel
