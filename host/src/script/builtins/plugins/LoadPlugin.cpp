// loadPlugin [-quiet] PATH_OR_NAME...: loads each plug-in; returns the names of those it loaded.
#include <hostsim/Output.h>

#include "script/CommandTable.h"
#include "script/builtins/plugins/PluginService.h"

namespace hostsim::mel {
namespace {

// Arguments are handled in order and the result is set only after the last one succeeds. A failure
// throws at once: later arguments are not tried, and this loop does not unload the earlier ones.
void loadPlugin(CommandCall& call) {
    if (call.args.empty()) throw MelError("loadPlugin: no plug-in named.");
    std::vector<std::string> names;
    for (const Value& arg : call.args) {
        std::string name, error;
        bool alreadyLoaded = false;
        if (!pluginService().load(arg.toString(), name, alreadyLoaded, error)) throw MelError(error);
        // Being loaded already is not a failure, but the name stays out of the result.
        if (alreadyLoaded) {
            if (!call.has("quiet"))
                output::display(output::Kind::Warning, "Plug-in '" + name + "' is already loaded.");
        } else {
            names.push_back(name);
        }
    }
    call.result = Value::ofStringArray(names);
}

const bool registered =
    (registerBuiltin({"loadPlugin", {{"quiet", "qt", {}, false, false}}, false, false}, &loadPlugin), true);

}  // namespace
}  // namespace hostsim::mel
