// One loaded plug-in: what the host knows of it, and the object its entry points receive.
#pragma once

#include <maya/MTypeId.h>

#include <string>
#include <vector>

#include "core/ObjectImpl.h"

namespace hostsim::session {

struct RegisteredNodeType {
    std::string name;
    MTypeId id;
};

class PluginImpl : public ObjectImpl {
public:
    MFn::Type apiType() const override { return MFn::kPlugin; }
    bool valid() const override { return loaded; }

    std::string name;      // the file name without its extension
    std::string file;      // the file as loaded (absolute)
    std::string loadPath;  // its folder, absolute, no trailing slash
    std::string vendor = "Unknown";
    std::string version = "Unknown";
    std::string requiredApiVersion = "Any";
    std::string apiVersion;  // the library's exported MApiVersion text

    // Names in registration order, so that listings follow it.
    std::vector<std::string> commands;
    std::vector<std::string> controlCommands;
    std::vector<RegisteredNodeType> nodeTypes;

    void* handle = nullptr;       // dlopen handle
    bool loaded = false;          // listed by the registry
    bool initializing = false;    // inside its initializePlugin
    bool uninitializing = false;  // inside its uninitializePlugin
};

}  // namespace hostsim::session
