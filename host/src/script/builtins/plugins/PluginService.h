// What the plug-in commands ask of the plug-in manager. The manager sits above the command engine, so
// it installs itself here at static initialisation.
#pragma once

#include <string>
#include <vector>

namespace hostsim::mel {

struct PluginSummary {
    std::string name;
    std::string file;
    std::string loadPath;
    std::string vendor;
    std::string version;
    std::string apiVersion;
    std::vector<std::string> commands;
    std::vector<std::string> controlCommands;
    std::vector<std::string> nodeTypes;
};

class PluginService {
public:
    virtual ~PluginService() = default;
    // Load by path or name. Returns false with the reason when the load failed; `alreadyLoaded` tells a
    // load that did nothing.
    virtual bool load(const std::string& pathOrName, std::string& name, bool& alreadyLoaded,
                      std::string& error) = 0;
    // `force` deletes the nodes of the plug-in's types first; without it their presence refuses the unload.
    virtual bool unload(const std::string& nameOrPath, bool force, std::string& name, std::string& error) = 0;
    virtual std::vector<std::string> list() const = 0;  // names, in load order
    // False when no loaded plug-in has that name or file.
    virtual bool find(const std::string& nameOrPath, PluginSummary& out) const = 0;
};

void installPluginService(PluginService* service);
// Throws MelError when no plug-in manager is installed.
PluginService& pluginService();

}  // namespace hostsim::mel
