/*
 * Keeps the registered callbacks and hands them out one at a time to the dispatch template in the
 * header. Each is stored under its channel key and then its id, with a second map from id back to
 * key so that removal needs only the id. Dispatch holds no iterator between calls but asks for the
 * next id above the last one, so a callback may add or remove callbacks while it runs.
 */
#include "events/Callbacks.h"

#include <hostsim/Faults.h>
#include <hostsim/Session.h>

#include <map>
#include <unordered_map>
#include <vector>

namespace hostsim::events {
namespace {

// An id is in `where` exactly when its entry is in `channels`, so every removal must update both.
// A channel left without entries is erased, because anyEntry only asks whether the key exists.
struct Registry {
    std::map<ChannelKey, std::map<MCallbackId, CallbackEntry>> channels;
    std::unordered_map<MCallbackId, ChannelKey> where;
    MCallbackId nextId = 1;
    MCallbackId current = 0;
};

Registry& registry() {
    static auto* r = new Registry();
    return *r;
}

// Ids keep growing across resets, so that an id kept from an earlier session never names a new
// callback.
const bool registered = [] {
    Session::addResetHook(Session::kEventsLayer, [] {
        registry().channels.clear();
        registry().where.clear();
        registry().current = 0;
    });
    return true;
}();

}  // namespace

std::string kindOf(const ChannelKey& key) {
    switch (key.channel) {
        case Channel::Event:
            return key.name;
        case Channel::AttributeChanged:
            return "attributeChanged";
        case Channel::NodeAboutToDelete:
            return "nodeAboutToDelete";
        case Channel::NodePreRemoval:
            return "nodePreRemoval";
        case Channel::Command:
            return "command";
        case Channel::CommandOutput:
            return "commandOutput";
        case Channel::Scene:
            return "sceneMessage";
    }
    return "";
}

MCallbackId addCallback(const ChannelKey& key, void (*function)(), void* clientData, MStatus* status) {
    // Fault keys "addCallback:KIND", and "addCallback:sceneMessage:CODE" for one scene message.
    const std::string kind = kindOf(key);
    // Refusals come before an id is taken, so a failed registration leaves the registry and nextId
    // as they were.
    if (faults::active("addCallback:" + kind) ||
        (key.channel == Channel::Scene && faults::active("addCallback:" + kind + ":" + key.name))) {
        if (status) *status = MS::kFailure;
        return 0;
    }
    if (!function) {
        if (status) *status = MS::kInvalidParameter;
        return 0;
    }
    Registry& r = registry();
    const MCallbackId id = r.nextId++;
    // Ids only grow and the inner map is sorted by id, which gives registration order in a
    // dispatch.
    r.channels[key][id] = CallbackEntry{id, function, clientData};
    r.where.emplace(id, key);
    if (status) *status = MS::kSuccess;
    return id;
}

bool removeCallback(MCallbackId id) {
    Registry& r = registry();
    auto w = r.where.find(id);
    if (w == r.where.end()) return false;
    auto c = r.channels.find(w->second);
    if (c != r.channels.end()) {
        c->second.erase(id);
        if (c->second.empty()) r.channels.erase(c);
    }
    r.where.erase(w);
    return true;
}

MCallbackId currentCallback() { return registry().current; }
MCallbackId nextCallbackId() { return registry().nextId; }

void removeNodeCallbacks(const void* node) {
    // Keys of channels without a node hold null, so a null argument would match and remove all of
    // their callbacks.
    if (!node) return;
    Registry& r = registry();
    for (auto c = r.channels.begin(); c != r.channels.end();) {
        if (c->first.node == node) {
            for (const auto& [id, entry] : c->second) r.where.erase(id);
            c = r.channels.erase(c);
        } else {
            ++c;
        }
    }
}

size_t removeCallbacksIf(const std::function<bool(void (*)())>& match) {
    // The ids are gathered first because removeCallback erases from the maps this loop walks.
    std::vector<MCallbackId> ids;
    for (const auto& [key, entries] : registry().channels)
        for (const auto& [id, entry] : entries)
            if (match(entry.function)) ids.push_back(id);
    for (MCallbackId id : ids) removeCallback(id);
    return ids.size();
}

size_t countOf(const std::string& kind) {
    size_t n = 0;
    for (const auto& [key, entries] : registry().channels)
        if (kind.empty() || kindOf(key) == kind) n += entries.size();
    return n;
}

namespace detail {

bool anyEntry(const ChannelKey& key) { return registry().channels.count(key) != 0; }

bool nextEntry(const ChannelKey& key, MCallbackId after, MCallbackId watermark, CallbackEntry& entry) {
    Registry& r = registry();
    auto c = r.channels.find(key);
    if (c == r.channels.end()) return false;
    // With ids 3, 5 and 8 and a watermark of 8, `after` 3 gives 5, and `after` 5 gives nothing.
    auto e = c->second.upper_bound(after);
    if (e == c->second.end() || e->first >= watermark) return false;
    // The caller gets a copy, which stays valid if the callback removes itself while running.
    entry = e->second;
    return true;
}

// Saving the previous id lets dispatches nest: if callback 4 triggers callback 7, the current id
// returns to 4 when 7 ends, also when it ends by an exception.
CurrentScope::CurrentScope(MCallbackId id) : saved(registry().current) { registry().current = id; }
CurrentScope::~CurrentScope() { registry().current = saved; }

}  // namespace detail

}  // namespace hostsim::events
