// connectAttr, disconnectAttr and listConnections.
//   connectAttr SRC DST [-f]      -f first breaks DST's incoming connection
//   disconnectAttr SRC DST
//   listConnections [NODE|PLUG]... [-s B] [-d B] [-p B] [-c B] [-type T]
//     the other ends of each connection (nodes, or plugs with -p); with -c each is preceded by the
//     plug at this end; sources and destinations both unless one is switched off
#include <algorithm>

#include "script/builtins/scene/SceneCommon.h"

namespace hostsim::mel::scene {
namespace {

// Replays a connection change for undo and redo from plug texts. If either end no longer resolves,
// nothing happens. Connecting is forced, so whatever feeds the destination by then is replaced
// instead of blocking the replay.
void connectTexts(const std::string& src, const std::string& dst, bool on) {
    MPlug s, d;
    if (!dg::parsePlugPath(src, s) || !dg::parsePlugPath(dst, d)) return;
    if (on)
        dg::connect(s, d, true);
    else
        dg::disconnect(s, d);
}

void connectAttrCmd(CommandCall& call) {
    if (call.args.size() != 2) fail(call, "give the source and the destination plug.");
    std::string srcName = argText(call, 0), dstName = argText(call, 1);
    MPlug src = needPlug(call, srcName);
    MPlug dst = needPlug(call, dstName);
    bool force = call.has("force");
    // Must be read before connecting, because a forced connect breaks this link and the old source
    // could not be found afterwards.
    MPlug previous = dg::sourceOf(dst);
    std::string error;
    if (!dg::connect(src, dst, force, &error)) fail(call, error);
    std::string s = plugText(src), d = plugText(dst);
    // Only a forced connect can displace a source, so without -force there is nothing for undo to
    // bring back.
    std::string old = previous.isNull() || !force ? "" : plugText(previous);
    if (old == s) old.clear();
    call.result = Value::ofString("Connected " + plugDisplayName(src) + " to " + plugDisplayName(dst) + ".");
    recordEntry(
        call,
        [s, d, old] {
            // With A feeding C, "connectAttr B C -f" records A as old. Undo first breaks B to C,
            // then connects A to C again.
            connectTexts(s, d, false);
            if (!old.empty()) connectTexts(old, d, true);
        },
        [s, d] { connectTexts(s, d, true); });
}

void disconnectAttrCmd(CommandCall& call) {
    if (call.args.size() != 2) fail(call, "give the source and the destination plug.");
    MPlug src = needPlug(call, argText(call, 0));
    MPlug dst = needPlug(call, argText(call, 1));
    std::string error;
    if (!dg::disconnect(src, dst, &error)) fail(call, error);
    // The plugs are stored as texts so that undo and redo resolve them afresh.
    std::string s = plugText(src), d = plugText(dst);
    recordEntry(
        call, [s, d] { connectTexts(s, d, true); }, [s, d] { connectTexts(s, d, false); });
}

// An absent flag gives the caller's default, while a flag that is present counts by its value, so
// "-s 0" switches sources off.
bool flagOn(const CommandCall& call, const char* name, bool otherwise) {
    return call.has(name) ? call.flag(name)[0].toInt() != 0 : otherwise;
}

// Gathers results name by name, incoming connections before outgoing ones. Duplicates are kept, so
// a node connected through two plugs appears twice.
void listConnectionsCmd(CommandCall& call) {
    bool sources = flagOn(call, "source", true), destinations = flagOn(call, "destination", true);
    bool plugs = flagOn(call, "plugs", false), pairs = flagOn(call, "connections", false);
    std::string type = call.has("type") ? call.flag("type")[0].toString() : "";
    std::vector<std::string> out;
    for (const std::string& name : namesOrSelection(call)) {
        dg::NodeImpl* node;
        // A name without a dot is a node, and path then stays empty and unused.
        bool wholeNode = name.find('.') == std::string::npos;
        dg::Path path;
        if (wholeNode) {
            node = needNode(call, name);
        } else {
            MPlug plug = needPlug(call, name);
            node = dg::plugOf(plug)->node.get();
            path = dg::plugOf(plug)->path;
        }
        auto visit = [&](const MPlug& mine, const MPlug& other) {
            // For a plug, a connection counts when it sits on that plug or anywhere below it, so
            // asking about a compound also finds the connections of its children.
            if (!wholeNode && !dg::pathIsPrefix(path, dg::plugOf(mine)->path)) return;
            dg::NodeImpl* otherNode = dg::plugOf(other)->node.get();
            // The type is tested on the node at the far end. It comes before either push, so with
            // -c a rejected connection leaves no half pair behind.
            if (!type.empty() && !typeMatches(otherNode, type)) return;
            if (pairs) out.push_back(plugDisplayName(mine));
            out.push_back(plugs ? plugDisplayName(other) : dg::partialPathName(otherNode));
        };
        if (sources)
            for (const auto& [s, d] : dg::connectionsOf(node, true, false)) visit(d, s);
        if (destinations)
            for (const auto& [s, d] : dg::connectionsOf(node, false, true)) visit(s, d);
    }
    call.result = Value::ofStringArray(out);
}

// Registers the three commands during static initialisation. The listConnections switches take a
// boolean argument, which is why flagOn reads a value and not just presence.
const bool registered = [] {
    registerBuiltin({"connectAttr", {{"force", "f", {}}}}, &connectAttrCmd);
    registerBuiltin({"disconnectAttr", {}}, &disconnectAttrCmd);
    registerBuiltin({"listConnections",
                     {{"source", "s", {ArgKind::Bool}},
                      {"destination", "d", {ArgKind::Bool}},
                      {"plugs", "p", {ArgKind::Bool}},
                      {"connections", "c", {ArgKind::Bool}},
                      {"type", "t", {ArgKind::String}}}},
                    &listConnectionsCmd);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel::scene
