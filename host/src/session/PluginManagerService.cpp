// Installs the plug-in manager under the plug-in commands of the command engine.
#include "script/builtins/plugins/PluginService.h"
#include "session/PluginRegistry.h"

namespace hostsim::session {
namespace {

class ManagerService : public mel::PluginService {
public:
    bool load(const std::string& pathOrName, std::string& name, bool& alreadyLoaded,
              std::string& error) override {
        LoadOutcome out = session::load(pathOrName);
        name = out.name;
        alreadyLoaded = out.alreadyLoaded;
        error = out.error;
        return out.ok;
    }
    bool unload(const std::string& nameOrPath, bool force, std::string& name, std::string& error) override {
        UnloadOutcome out = session::unload(nameOrPath, force);
        name = out.name;
        error = out.error;
        return out.ok;
    }
    std::vector<std::string> list() const override {
        std::vector<std::string> names;
        for (const auto& p : loaded()) names.push_back(p->name);
        return names;
    }
    bool find(const std::string& nameOrPath, mel::PluginSummary& out) const override {
        auto p = session::find(nameOrPath);
        if (!p) return false;
        out.name = p->name;
        out.file = p->file;
        out.loadPath = p->loadPath;
        out.vendor = p->vendor;
        out.version = p->version;
        out.apiVersion = p->apiVersion;
        out.commands = p->commands;
        out.controlCommands = p->controlCommands;
        out.nodeTypes.clear();
        for (const auto& t : p->nodeTypes) out.nodeTypes.push_back(t.name);
        return true;
    }
};

const bool installed = [] {
    // The service is static so that the pointer handed over stays good after this initializer
    // returns.
    static ManagerService service;
    mel::installPluginService(&service);
    return true;
}();

}  // namespace
}  // namespace hostsim::session
