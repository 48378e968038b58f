// Driver API of the stand-in host: the one process-wide session (the running host).
// For tests and the runner only; plug-in code never includes this.
#pragma once

#include <functional>
#include <string>

namespace hostsim {

enum class HostState { Interactive, Batch, LibraryApp, BaseUIMode };

class Session {
public:
    // A fresh host: every module's reset hook runs, higher layers first (see addResetHook).
    static void reset();

    static void setState(HostState state);
    static HostState state();
    static bool interactive() { return state() == HostState::Interactive; }

    static void setApiVersion(int version);
    static int apiVersion();

    // Modules register their reset at static initialisation. Hooks with a higher layer number run
    // first, so that a module may still use the layers below it while it tears down.
    enum Layer {
        kCoreLayer = 0,
        kGraphLayer = 10,
        kGeometryLayer = 20,
        kEventsLayer = 30,
        kScriptLayer = 40,
        kUiLayer = 50,
        kSessionLayer = 60
    };
    static void addResetHook(int layer, std::function<void()> hook);
    // Called with the new state after each setState (the interface makes or drops its panels).
    static void addStateHook(std::function<void(HostState)> hook);
};

}  // namespace hostsim
