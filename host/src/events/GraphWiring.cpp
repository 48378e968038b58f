// Turns what the graph and the displays report into messages.
#include <hostsim/Output.h>
#include <maya/MCommandMessage.h>
#include <maya/MNodeMessage.h>

#include "dg/Node.h"
#include "dg/Notify.h"
#include "dg/Scene.h"
#include "events/Callbacks.h"
#include "events/Messages.h"

namespace hostsim::events {
namespace {

// Above zero while selectionChanged is sending; it makes nested calls return at once.
int selectionDispatches = 0;

void attributeChanged(const MObject& node, int message, const MPlug& plug, const MPlug& other) {
    ChannelKey key{Channel::AttributeChanged, dg::nodeOf(node), ""};
    if (!key.node) return;
    dispatch(key, [&](const CallbackEntry& e) {
        // Copied anew for each callback, because the function takes the plugs by non-const
        // reference and a change made by one callback must not reach the next.
        MPlug p = plug, o = other;
        reinterpret_cast<MNodeMessage::MAttr2PlugFunction>(e.function)(
            static_cast<MNodeMessage::AttributeMessage>(message), p, o, e.clientData);
    });
}

void nodeAboutToDelete(const MObject& node) {
    const void* n = dg::nodeOf(node);
    if (!n) return;
    // All about-to-delete callbacks run before the first pre-removal one. Each dispatch takes its
    // own watermark, so a pre-removal callback registered during the first is still called in the
    // second.
    for (Channel c : {Channel::NodeAboutToDelete, Channel::NodePreRemoval})
        dispatch({c, n, ""}, [&](const CallbackEntry& e) {
            MObject o = node;
            reinterpret_cast<MNodeMessage::MNodeFunction>(e.function)(o, e.clientData);
        });
}

int outputType(output::Kind kind) {
    switch (kind) {
        case output::Kind::Info:
            return MCommandMessage::kInfo;
        case output::Kind::Warning:
            return MCommandMessage::kWarning;
        case output::Kind::Error:
            return MCommandMessage::kError;
        case output::Kind::Result:
            return MCommandMessage::kResult;
        case output::Kind::Print:
            return MCommandMessage::kDisplay;
    }
    // Reached only by a value that matches none of the cases; it is then shown like printed text.
    return MCommandMessage::kDisplay;
}

// Runs at static initialisation, so the graph and output layers report here through hooks without
// calling the events layer by name.
const bool installed = [] {
    dg::setAttributeChangedHook(&attributeChanged);
    dg::setNodeAboutToDeleteHook(&nodeAboutToDelete);
    // After the node's connections are broken (their messages still reach it), before its destructor.
    dg::addNodeRemovedListener([](dg::NodeImpl* node) { removeNodeCallbacks(node); });
    dg::setSelectionChangedHook(&selectionChanged);
    output::setDisplayHook(
        [](output::Kind kind, const std::string& text) { sendOutputMessage(text, outputType(kind)); });
    return true;
}();

}  // namespace

void selectionChanged() {
    if (selectionDispatches > 0) return;
    ++selectionDispatches;
    // The destructor lowers the count also when a callback throws; otherwise later selection
    // changes would send nothing.
    struct Leave {
        ~Leave() { --selectionDispatches; }
    } leave;
    sendEvent("SelectionChanged");
}

}  // namespace hostsim::events
