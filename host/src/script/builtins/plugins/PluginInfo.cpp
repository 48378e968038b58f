// pluginInfo -query -FLAG [PLUGIN]: what the host knows of its loaded plug-ins.
//   -listPlugins       names of the loaded plug-ins, in load order
//   -loaded            1 when PLUGIN is loaded, else 0
//   -command, -controlCommand, -dependNode   names PLUGIN registered, in registration order
//   -path, -vendor, -version, -apiVersion    texts of PLUGIN
#include "script/CommandTable.h"
#include "script/builtins/plugins/PluginService.h"

namespace hostsim::mel {
namespace {

// The checks run from general to specific: a flag, then -query, then one plug-in name, then that
// the plug-in is loaded. Two flags leave early because a later check does not apply to them.
void pluginInfo(CommandCall& call) {
    if (call.flags.empty()) throw MelError("pluginInfo: no flag given.");
    // Only the first flag chooses the answer; further ones are not looked at. It is compared below
    // with the long names from the registration.
    const std::string& flag = call.flags.front().first;
    if (!call.query) throw MelError("pluginInfo: -" + flag + " is a query flag; use -query.");
    PluginService& service = pluginService();
    // Answered before the argument check because it concerns the whole host and needs no plug-in
    // name.
    if (flag == "listPlugins") {
        call.result = Value::ofStringArray(service.list());
        return;
    }
    if (call.args.size() != 1) throw MelError("pluginInfo: -" + flag + " needs one plug-in name.");
    const std::string target = call.args.front().toString();
    PluginSummary p;
    const bool found = service.find(target, p);
    // This must come before the throw for a plug-in that is not found, since here absence is a
    // valid answer, 0.
    if (flag == "loaded") {
        call.result = Value::ofInt(found ? 1 : 0);
        return;
    }
    if (!found) throw MelError("pluginInfo: plug-in '" + target + "' is not loaded.");
    // From here p has been filled by a successful find. A flag added to the registration needs a
    // branch here too, or the call ends without setting a result.
    if (flag == "command")
        call.result = Value::ofStringArray(p.commands);
    else if (flag == "controlCommand")
        call.result = Value::ofStringArray(p.controlCommands);
    else if (flag == "dependNode")
        call.result = Value::ofStringArray(p.nodeTypes);
    else if (flag == "path")
        call.result = Value::ofString(p.file);
    else if (flag == "vendor")
        call.result = Value::ofString(p.vendor);
    else if (flag == "version")
        call.result = Value::ofString(p.version);
    else if (flag == "apiVersion")
        call.result = Value::ofString(p.apiVersion);
}

// The comma expression runs registerBuiltin during static initialisation and then yields true, so
// the variable exists only to trigger the registration.
const bool registered = (registerBuiltin({"pluginInfo",
                                          {{"listPlugins", "ls", {}, false, false},
                                           {"loaded", "l", {}, false, false},
                                           {"command", "c", {}, false, false},
                                           {"controlCommand", "cc", {}, false, false},
                                           {"dependNode", "dn", {}, false, false},
                                           {"path", "p", {}, false, false},
                                           {"vendor", "vd", {}, false, false},
                                           {"version", "v", {}, false, false},
                                           {"apiVersion", "av", {}, false, false}},
                                          true,
                                          false},
                                         &pluginInfo),
                         true);

}  // namespace
}  // namespace hostsim::mel
