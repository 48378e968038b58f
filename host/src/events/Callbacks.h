// The host's callback registry: every message class registers here, and every dispatch goes
// through it. Ids grow from 1 and are never reused, also across session resets.
//
// Dispatch rules:
//  - callbacks of one channel are called in registration order;
//  - a callback registered while its channel is dispatched is not called in that dispatch (nor one
//    registered after the dispatch's watermark, see dispatch());
//  - a callback removed while its channel is dispatched (itself included) is not called again;
//  - callbacks bound to a node are removed when the node is deleted, after its connections are broken
//    and before its destructor runs.
#pragma once

#include <maya/MMessage.h>
#include <maya/MStatus.h>

#include <cstddef>
#include <functional>
#include <string>
#include <tuple>

namespace hostsim::events {

enum class Channel {
    Event,
    AttributeChanged,
    NodeAboutToDelete,
    NodePreRemoval,
    Command,
    CommandOutput,
    Scene
};

// Where a callback listens: the channel, the node for node messages, the event name or scene code.
struct ChannelKey {
    Channel channel;
    const void* node = nullptr;
    std::string name;
    bool operator<(const ChannelKey& o) const {
        return std::tie(channel, node, name) < std::tie(o.channel, o.node, o.name);
    }
};

struct CallbackEntry {
    MCallbackId id = 0;
    void (*function)() = nullptr;  // the registered function, cast back by the dispatcher of its channel
    void* clientData = nullptr;
};

// Registers a callback. Fault keys "addCallback:KIND" (KIND as countOf names it) and, for scene
// messages, "addCallback:sceneMessage:CODE" refuse it: id 0 and kFailure.
MCallbackId addCallback(const ChannelKey& key, void (*function)(), void* clientData, MStatus* status);
// False when the id is not registered.
bool removeCallback(MCallbackId id);
// The id of the callback running now (the innermost one when dispatches nest); 0 outside a dispatch.
MCallbackId currentCallback();
// The id the next registration gets: callbacks with smaller ids were registered before now.
MCallbackId nextCallbackId();

// Calls `call(entry)` for every callback of the channel whose id is below `watermark` (by default the
// next id at the start of the dispatch), in id order, each with currentCallback() set to its id.
template <class Call>
void dispatch(const ChannelKey& key, Call&& call, MCallbackId watermark = 0);

// Removes the callbacks bound to a node (the registry's use; called when the node is deleted).
void removeNodeCallbacks(const void* node);
// Removes every callback whose function `match` accepts (those of a plug-in library about to close);
// returns how many went.
size_t removeCallbacksIf(const std::function<bool(void (*)())>& match);

// Registered callbacks of one kind: an event name ("idle", "SelectionChanged", "Undo", "Redo"),
// "attributeChanged", "nodeAboutToDelete", "nodePreRemoval", "command", "commandOutput",
// "sceneMessage", or "" for all of them.
size_t countOf(const std::string& kind);
// The kind name of a channel key (for fault keys and counts).
std::string kindOf(const ChannelKey& key);

// ---- dispatch's machinery
namespace detail {
// The first entry of the channel with an id above `after` and below `watermark`; false when none.
bool nextEntry(const ChannelKey& key, MCallbackId after, MCallbackId watermark, CallbackEntry& entry);
bool anyEntry(const ChannelKey& key);
struct CurrentScope {
    explicit CurrentScope(MCallbackId id);
    ~CurrentScope();
    MCallbackId saved;
};
}  // namespace detail

template <class Call>
void dispatch(const ChannelKey& key, Call&& call, MCallbackId watermark) {
    if (!detail::anyEntry(key)) return;
    if (watermark == 0) watermark = nextCallbackId();
    CallbackEntry e;
    MCallbackId last = 0;
    while (detail::nextEntry(key, last, watermark, e)) {
        last = e.id;
        detail::CurrentScope scope(e.id);
        call(e);
    }
}

}  // namespace hostsim::events
