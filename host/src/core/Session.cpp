/*
 * Keeps one process-wide record of host state, API version and hooks, reached through a
 * function-local static that is built on first use. Setting the state notifies the state hooks,
 * while a reset runs the reset hooks and then restores the defaults silently.
 */
#include <hostsim/Session.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace hostsim {
namespace {

struct SessionState {
    HostState state = HostState::Batch;
    int apiVersion = 201507;
    std::vector<std::pair<int, std::function<void()>>> resetHooks;
    std::vector<std::function<void(HostState)>> stateHooks;
};

SessionState& session() {
    static SessionState s;
    return s;
}

}  // namespace

void Session::reset() {
    // Sorting a copy keeps the registered order intact and lets a hook register another without
    // disturbing this loop.
    auto hooks = session().resetHooks;
    // Higher layers run first; layers 1, 3, 3 run as 3, 3, 1, with equal layers in registration
    // order.
    std::stable_sort(hooks.begin(), hooks.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& h : hooks) h.second();
    session().state = HostState::Batch;
    session().apiVersion = 201507;
}

void Session::setState(HostState state) {
    session().state = state;
    for (auto& h : session().stateHooks) h(state);
}
HostState Session::state() { return session().state; }
void Session::setApiVersion(int version) { session().apiVersion = version; }
int Session::apiVersion() { return session().apiVersion; }

void Session::addResetHook(int layer, std::function<void()> hook) {
    session().resetHooks.emplace_back(layer, std::move(hook));
}

void Session::addStateHook(std::function<void(HostState)> hook) {
    session().stateHooks.push_back(std::move(hook));
}

}  // namespace hostsim
