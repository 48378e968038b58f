#include "session/PluginRegistry.h"

#include <dlfcn.h>
#include <hostsim/Faults.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "dg/NodeTypes.h"
#include "dg/Scene.h"
#include "events/Callbacks.h"
#include "script/EngineHooks.h"
#include "script/PluginCommands.h"

namespace fs = std::filesystem;

namespace hostsim::session {
namespace {

using EntryPoint = MStatus (*)(MObject);

// The entry points are plug-in code: the MEL texts they run are part of the load or unload, and send no
// command messages of their own.
MStatus call(EntryPoint entry, const std::shared_ptr<PluginImpl>& plugin) {
    mel::PluginCodeScope scope;
    return entry(MObject(plugin));
}

struct Library {
    std::shared_ptr<PluginImpl> plugin;
    EntryPoint initialize = nullptr;
    EntryPoint uninitialize = nullptr;
};

struct RegistryState {
    std::vector<Library> libraries;  // load order
    // Plug-ins unloaded by a session reset, closed once every other module has reset.
    std::vector<std::shared_ptr<PluginImpl>> closeLater;
};

RegistryState& state() {
    static RegistryState s;
    return s;
}

Library* findLibrary(const std::string& nameOrPath) {
    std::error_code ec;
    std::string absolute;
    if (nameOrPath.find('/') != std::string::npos)
        absolute = fs::absolute(nameOrPath, ec).lexically_normal().string();
    for (auto& lib : state().libraries) {
        const PluginImpl& p = *lib.plugin;
        if (p.name == nameOrPath || p.file == nameOrPath || (!absolute.empty() && p.file == absolute))
            return &lib;
    }
    return nullptr;
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The file a loadPlugin argument names; empty when there is none.
fs::path resolve(const std::string& pathOrName) {
    if (pathOrName.find('/') != std::string::npos)
        return isFile(pathOrName) ? fs::path(pathOrName) : fs::path();
    std::vector<std::string> candidates{pathOrName};
    if (fs::path(pathOrName).extension().empty()) candidates.push_back(pathOrName + ".so");
    for (const auto& c : candidates)
        if (isFile(c)) return c;
    const char* env = std::getenv("MAYA_PLUG_IN_PATH");
    std::string path = env ? env : "";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(":;", start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        if (!dir.empty())
            for (const auto& c : candidates)
                if (isFile(fs::path(dir) / c)) return fs::path(dir) / c;
        start = end + 1;
    }
    return {};
}

// Removes what a plug-in still holds after its uninitializePlugin. Names that cannot go (a refused
// deregistration, nodes of a type that exist) stay; they are returned.
std::vector<std::string> removeLeftovers(PluginImpl& p) {
    std::vector<std::string> kept;
    auto removeNames = [&](std::vector<std::string>& names, MStatus (*deregister)(const std::string&)) {
        std::vector<std::string> stay;
        for (const auto& n : names)
            if (!deregister(n)) stay.push_back(n);
        kept.insert(kept.end(), stay.begin(), stay.end());
        names = stay;
    };
    removeNames(p.commands, &mel::deregisterPluginCommand);
    removeNames(p.controlCommands, &mel::deregisterControlCommand);
    std::vector<RegisteredNodeType> stay;
    for (const auto& t : p.nodeTypes) {
        if (!dg::deregisterNodeType(t.id)) {
            stay.push_back(t);
            kept.push_back(t.name);
        }
    }
    p.nodeTypes = stay;
    return kept;
}

std::string statusText(const MStatus& st) { return st.errorString().asChar(); }

// Nodes of the plug-in's types in the scene, in creation order.
std::vector<dg::NodePtr> nodesOfTypes(const PluginImpl& p) {
    std::vector<dg::NodePtr> out;
    for (const auto& n : dg::scene().nodes)
        for (const auto& t : p.nodeTypes)
            if (n->type->desc.id == t.id) {
                out.push_back(n);
                break;
            }
    return out;
}

// Deletes the plug-in's nodes, newest first, so that none outlives the code of its type. A node
// already gone with its DAG parent is not deleted twice (the handles kept here say so).
void deleteNodesOfTypes(const PluginImpl& p) {
    const std::vector<dg::NodePtr> nodes = nodesOfTypes(p);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if ((*it)->alive) dg::deleteNode(it->get());
}

// Callbacks whose code lies in the library would call into unmapped memory once it is closed: the
// ones it left registered go with it.
void removeCallbacksOf(void* handle) {
    Dl_info self{};
    void* entry = dlsym(handle, "initializePlugin");
    if (!entry || !dladdr(entry, &self) || !self.dli_fbase) return;
    events::removeCallbacksIf([&](void (*function)()) {
        Dl_info info{};
        return dladdr(reinterpret_cast<void*>(function), &info) && info.dli_fbase == self.dli_fbase;
    });
}

void dropLibrary(const std::shared_ptr<PluginImpl>& plugin) {
    removeCallbacksOf(plugin->handle);
    auto& libs = state().libraries;
    libs.erase(std::remove_if(libs.begin(), libs.end(), [&](const Library& l) { return l.plugin == plugin; }),
               libs.end());
    plugin->loaded = false;
    void* handle = plugin->handle;
    plugin->handle = nullptr;
    dlclose(handle);
}

// A fresh host has no plug-in loaded: each is unloaded in reverse load order through its
// uninitializePlugin (refused deregistrations are forced), and the libraries are closed once every
// other module has dropped its nodes and callbacks. Node types whose nodes still existed at unload go
// then too, so that no registry keeps a creator of a closed library.
const bool registered = [] {
    Session::addResetHook(Session::kSessionLayer, [] {
        faults::clearAll();
        // Nodes of a plug-in's types would make its deregistration fail: the scene goes first.
        scene::clear();
        auto& libs = state().libraries;
        while (!libs.empty()) {
            Library lib = libs.back();
            PluginImpl& p = *lib.plugin;
            if (!p.uninitializing) {
                p.uninitializing = true;
                call(lib.uninitialize, lib.plugin);
                p.uninitializing = false;
            }
            removeLeftovers(p);
            p.loaded = false;
            libs.erase(std::remove_if(libs.begin(), libs.end(),
                                      [&](const Library& l) { return l.plugin == lib.plugin; }),
                       libs.end());
            state().closeLater.push_back(lib.plugin);
        }
    });
    Session::addResetHook(Session::kCoreLayer - 1, [] {
        for (const auto& p : state().closeLater) {
            removeLeftovers(*p);
            dlclose(p->handle);
            p->handle = nullptr;
        }
        state().closeLater.clear();
    });
    return true;
}();

}  // namespace

LoadOutcome load(const std::string& pathOrName) {
    LoadOutcome out;
    // A loaded plug-in's name, or its file as given, needs no search.
    if (Library* lib = findLibrary(pathOrName)) {
        out.ok = true;
        out.alreadyLoaded = true;
        out.name = lib->plugin->name;
        return out;
    }
    const fs::path found = resolve(pathOrName);
    if (found.empty()) {
        out.error = pathOrName.find('/') != std::string::npos
                        ? "Cannot load plug-in '" + pathOrName + "': no such file."
                        : "Cannot load plug-in '" + pathOrName + "': not found on MAYA_PLUG_IN_PATH.";
        return out;
    }
    std::error_code ec;
    const fs::path file = fs::absolute(found, ec).lexically_normal();
    const std::string name = file.stem().string();
    out.name = name;
    if (Library* lib = findLibrary(name)) {
        if (lib->plugin->file == file.string()) {
            out.ok = true;
            out.alreadyLoaded = true;
        } else {
            out.error = "Cannot load plug-in '" + pathOrName + "': a plug-in named '" + name +
                        "' is already loaded from '" + lib->plugin->file + "'.";
        }
        return out;
    }

    // Every plug-in exports the same entry names: keep each library's symbols to itself.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        out.error = "Cannot load plug-in '" + pathOrName + "': " + (why ? why : "dlopen failed") + ".";
        return out;
    }
    Library lib;
    lib.initialize = reinterpret_cast<EntryPoint>(dlsym(handle, "initializePlugin"));
    lib.uninitialize = reinterpret_cast<EntryPoint>(dlsym(handle, "uninitializePlugin"));
    const char* apiVersion = static_cast<const char*>(dlsym(handle, "MApiVersion"));
    const char* missing = !lib.initialize     ? "initializePlugin"
                          : !lib.uninitialize ? "uninitializePlugin"
                          : !apiVersion       ? "MApiVersion"
                                              : nullptr;
    if (missing) {
        dlclose(handle);
        out.error = "Cannot load plug-in '" + pathOrName + "': it does not export " + missing + ".";
        return out;
    }

    lib.plugin = std::make_shared<PluginImpl>();
    PluginImpl& p = *lib.plugin;
    p.name = name;
    p.file = file.string();
    p.loadPath = file.parent_path().string();
    p.apiVersion = apiVersion;
    p.handle = handle;
    p.loaded = true;
    state().libraries.push_back(lib);

    p.initializing = true;
    const MStatus st = call(lib.initialize, lib.plugin);
    p.initializing = false;
    if (!st) {
        out.error = "Plug-in '" + pathOrName + "' failed to initialize: " + statusText(st) + ".";
        // The host unloads a plug-in that did not initialise: what it registered goes (its
        // uninitializePlugin is not called: it would deregister steps that never ran), so that a later
        // load starts again from initializePlugin.
        for (const auto& n : p.commands) out.removed.push_back(n);
        for (const auto& n : p.controlCommands) out.removed.push_back(n);
        for (const auto& t : p.nodeTypes) out.removed.push_back(t.name);
        deleteNodesOfTypes(p);
        removeLeftovers(p);
        dropLibrary(lib.plugin);
        return out;
    }
    out.ok = true;
    return out;
}

UnloadOutcome unload(const std::string& nameOrPath, bool force) {
    UnloadOutcome out;
    Library* found = findLibrary(nameOrPath);
    if (!found) {
        out.error = "Plug-in '" + nameOrPath + "' is not loaded.";
        return out;
    }
    Library lib = *found;  // the list may change while the plug-in runs
    PluginImpl& p = *lib.plugin;
    out.name = p.name;
    // Closing a library while its code is on the stack would return into unmapped code.
    if (mel::inPluginCode()) {
        out.error = "Plug-in '" + p.name + "' cannot be unloaded from plug-in code.";
        return out;
    }
    if (p.initializing || p.uninitializing) {
        out.error = "Plug-in '" + p.name + "' cannot be unloaded while its " +
                    (p.initializing ? "initializePlugin" : "uninitializePlugin") + " runs.";
        return out;
    }
    // A plug-in whose node types are in use is not asked to unload: its deregistration would stop half
    // way. Forced, its nodes are deleted first.
    if (!force) {
        const std::vector<dg::NodePtr> inUse = nodesOfTypes(p);
        if (!inUse.empty()) {
            out.error = "Plug-in '" + p.name + "' is in use: the scene holds nodes of its types (" +
                        dg::partialPathName(inUse.front().get()) + " is a " + inUse.front()->type->desc.name +
                        "). Delete them or unload with -force.";
            return out;
        }
    } else {
        deleteNodesOfTypes(p);
    }
    p.uninitializing = true;
    const MStatus st = call(lib.uninitialize, lib.plugin);
    p.uninitializing = false;
    if (!st) {
        out.error = "Plug-in '" + p.name + "' failed to uninitialize: " + statusText(st) + ".";
        return out;
    }
    const std::vector<std::string> kept = removeLeftovers(p);
    if (!kept.empty()) {
        out.error =
            "Plug-in '" + p.name + "' stays loaded: the host could not remove its '" + kept.front() + "'.";
        return out;
    }
    dropLibrary(lib.plugin);
    out.ok = true;
    return out;
}

std::vector<std::shared_ptr<PluginImpl>> loaded() {
    std::vector<std::shared_ptr<PluginImpl>> out;
    for (const auto& lib : state().libraries) out.push_back(lib.plugin);
    return out;
}

std::shared_ptr<PluginImpl> find(const std::string& nameOrPath) {
    Library* lib = findLibrary(nameOrPath);
    return lib ? lib->plugin : nullptr;
}

}  // namespace hostsim::session
