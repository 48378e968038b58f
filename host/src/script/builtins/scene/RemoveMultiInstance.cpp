// removeMultiInstance: removes one element of an array attribute.
//   removeMultiInstance [-b B] PLUG    PLUG an existing element; with -b true its connections (and those
//                                      of its children and elements) are broken first, otherwise an
//                                      element with connections is refused
#include "script/builtins/scene/SceneCommon.h"

namespace hostsim::mel::scene {
namespace {

bool lockedInside(const dg::Slot& s) {
    if (s.locked) return true;
    for (const auto& [i, e] : s.elements)
        if (e && lockedInside(*e)) return true;
    for (const auto& [a, c] : s.children)
        if (c && lockedInside(*c)) return true;
    return false;
}

// The connections at the element or below it, as plug texts that find them again.
std::vector<std::pair<std::string, std::string>> connectionsUnder(const MPlug& element) {
    const dg::PlugImpl* p = dg::plugOf(element);
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [s, d] : dg::connectionsOf(p->node.get(), true, true)) {
        const dg::PlugImpl* ps = dg::plugOf(s);
        const dg::PlugImpl* pd = dg::plugOf(d);
        if ((ps->node == p->node && dg::pathIsPrefix(p->path, ps->path)) ||
            (pd->node == p->node && dg::pathIsPrefix(p->path, pd->path)))
            out.emplace_back(plugText(s), plugText(d));
    }
    return out;
}

void removeElement(const std::string& text) {
    MPlug plug;
    if (dg::parsePlugPath(text, plug)) dg::removeArrayElement(plug);
}

void removeMultiInstanceCmd(CommandCall& call) {
    if (call.args.size() != 1)
        fail(call, call.args.empty() ? "Not enough objects or values." : "give one array element.");
    std::string name = argText(call, 0);
    MPlug plug = needPlug(call, name);
    const dg::PlugImpl* p = dg::plugOf(plug);
    if (!p->path.back().attr->array || p->path.back().index < 0 || !dg::pathResolved(p->path))
        fail(call, "'" + name + "' is not an array element.");
    dg::SlotPtr slot = dg::findSlot(p->node.get(), p->path);
    if (!slot) fail(call, "The element '" + name + "' does not exist.");
    // Undo could not give a lock back to an element that no longer exists.
    if (lockedInside(*slot)) fail(call, "The attribute '" + name + "' is locked.");
    bool breakFirst = call.has("break") && call.flag("break")[0].toInt() != 0;
    auto connections = connectionsUnder(plug);
    if (!connections.empty() && !breakFirst)
        fail(call, "'" + name + "' has connections: break them first or give -b true.");

    std::string text = plugText(plug);
    dg::SlotPtr before = snapshot(plug);
    std::string error;
    if (!dg::removeArrayElement(plug, &error)) fail(call, error);
    recordEntry(
        call,
        [text, before, connections] {
            restore(text, before);
            for (const auto& [s, d] : connections) {
                MPlug src, dst;
                if (dg::parsePlugPath(s, src) && dg::parsePlugPath(d, dst)) dg::connect(src, dst, true);
            }
        },
        [text] { removeElement(text); });
}

const bool registered = [] {
    registerBuiltin({"removeMultiInstance", {{"break", "b", {ArgKind::Bool}}}}, &removeMultiInstanceCmd);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel::scene
