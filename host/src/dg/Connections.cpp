// Connections between plugs: checks, the nodes' connectionMade/Broken, dirt and messages.
#include <maya/MNodeMessage.h>
#include <maya/MPxNode.h>

#include <algorithm>

#include "dg/Graph.h"
#include "dg/Notify.h"

namespace hostsim::dg {

namespace {

bool numericLike(const AttrImpl& a) { return a.valueCount() > 0; }

// Lets a compound match a multi-number leaf: three scalar children give 3, the same as one leaf of
// three numbers. A single child that is an array or doesn't hold exactly one number makes the
// whole compound 0, meaning it can't be matched by count.
unsigned numberCount(const AttrImpl& a) {
    if (a.valueCount() > 0) return a.valueCount();
    if (a.kind == AttrKind::Compound) {
        for (const auto& c : a.children)
            if (c->valueCount() != 1 || c->array) return 0;
        return static_cast<unsigned>(a.children.size());
    }
    return 0;
}

// When both ends are whole arrays, the same kind or numbers on both sides is enough. The stricter
// tests below are for single values and run in order, each one settling the cases it covers.
bool compatible(const AttrImpl& s, const AttrImpl& d, bool arrays) {
    if (arrays) return s.kind == d.kind || (numberCount(s) && numberCount(d));
    if (s.kind == AttrKind::Message || d.kind == AttrKind::Message)
        return s.kind == AttrKind::Message && d.kind == AttrKind::Message;
    // A numeric leaf on either side forces this test, so a scalar (1) is refused by a leaf of
    // three numbers (3), and by a typed attribute, whose count is 0.
    if (numericLike(s) || numericLike(d) || (numberCount(s) && numberCount(d)))
        return numberCount(s) == numberCount(d);
    auto dataType = [](const AttrImpl& a) {
        return a.kind == AttrKind::Matrix ? MFnData::kMatrix : a.dataType;
    };
    if ((s.kind == AttrKind::Typed || s.kind == AttrKind::Matrix) &&
        (d.kind == AttrKind::Typed || d.kind == AttrKind::Matrix)) {
        MFnData::Type a = dataType(s), b = dataType(d);
        if (a == b) return true;
        auto geometry = [](MFnData::Type t) {
            return t == MFnData::kMesh || t == MFnData::kNurbsCurve || t == MFnData::kNurbsSurface ||
                   t == MFnData::kAny;
        };
        // kAny pairs with a mesh, curve or surface in either direction, but not with a matrix or
        // an array.
        return (a == MFnData::kAny && geometry(b)) || (b == MFnData::kAny && geometry(a));
    }
    // Children are paired by position, not by name, and every pair must pass the same test.
    if (s.kind == AttrKind::Compound && d.kind == AttrKind::Compound) {
        if (s.children.size() != d.children.size()) return false;
        for (size_t i = 0; i < s.children.size(); ++i)
            if (!compatible(*s.children[i], *d.children[i], s.children[i]->array && d.children[i]->array))
                return false;
        return true;
    }
    return false;
}

// Finds an exact match only. An unset index in a prefix matches any index, so each path is tested
// as the prefix of the other: a whole array then doesn't match its element 3. Searching the
// destination's list is enough, because every connection is entered at both ends.
std::shared_ptr<Connection> findConnection(NodeImpl* srcNode, const Path& src, NodeImpl* dstNode,
                                           const Path& dst) {
    for (const auto& c : dstNode->incoming) {
        if (c->srcNode != srcNode || c->src.size() != src.size() || c->dst.size() != dst.size()) continue;
        if (pathIsPrefix(c->src, src) && pathIsPrefix(src, c->src) && pathIsPrefix(c->dst, dst) &&
            pathIsPrefix(dst, c->dst))
            return c;
    }
    return nullptr;
}

// The pointer is taken by value because a caller may pass an entry of the very list being erased
// from.
void removeConnection(std::shared_ptr<Connection> c) {
    auto& in = c->dstNode->incoming;
    in.erase(std::remove(in.begin(), in.end(), c), in.end());
    auto& out = c->srcNode->outgoing;
    out.erase(std::remove(out.begin(), out.end(), c), out.end());
}

// Both nodes are held until the end, and alive is tested again before each step, because the node
// callbacks and messages run outside code that may delete either node.
MStatus breakConnection(std::shared_ptr<Connection> c) {
    NodeImpl* dn = c->dstNode;
    NodeImpl* sn = c->srcNode;
    NodePtr keepD = dn->shared_from_this(), keepS = sn->shared_from_this();
    // The destination keeps the last value it received.
    if (dn->alive && sn->alive) evaluate(dn, c->dst);
    // The plugs are made from the connection's own paths, so both callbacks and both messages name
    // the same two ends.
    MPlug sp = makePlug(sn, c->src), dp = makePlug(dn, c->dst);
    removeConnection(c);
    if (dn->alive && dn->user) dn->user->connectionBroken(dp, sp, false);
    if (sn->alive && sn->user) sn->user->connectionBroken(sp, dp, true);
    // The destination isn't marked itself, since it keeps the value just pulled; only what depends
    // on it becomes dirty.
    if (dn->alive) propagateDirty(dn, c->dst, true, false);
    if (sn->alive)
        notifyAttributeChanged(sn->object(), MNodeMessage::kConnectionBroken | MNodeMessage::kOtherPlugSet,
                               sp, dp);
    if (dn->alive)
        notifyAttributeChanged(
            dn->object(),
            MNodeMessage::kConnectionBroken | MNodeMessage::kIncomingDirection | MNodeMessage::kOtherPlugSet,
            dp, sp);
    return MS::kSuccess;
}

}  // namespace

// All checks that can refuse the request come before the first change, so a failed call leaves the
// existing connections as they were. `error` is written only on failure.
MStatus connect(const MPlug& srcPlug, const MPlug& dstPlug, bool force, std::string* error) {
    auto fail = [&](MStatus st, const std::string& m) {
        if (error) *error = m;
        return st;
    };
    const PlugImpl* s = plugOf(srcPlug);
    const PlugImpl* d = plugOf(dstPlug);
    if (!s || !d) return fail(MS::kInvalidParameter, "No plug to connect.");
    std::string sn = srcPlug.name().asChar(), dn = dstPlug.name().asChar();
    if (!s->node->alive || !d->node->alive) return fail(MS::kInvalidParameter, "The node was deleted.");
    if (!pathResolved(s->path)) return fail(MS::kInvalidParameter, "The plug " + sn + " has no array index.");
    if (!pathResolved(d->path)) return fail(MS::kInvalidParameter, "The plug " + dn + " has no array index.");
    const AttrImpl& sa = *s->path.back().attr;
    const AttrImpl& da = *d->path.back().attr;
    if (!sa.connectable) return fail(MS::kFailure, "The attribute '" + sn + "' is not connectable.");
    if (!da.connectable) return fail(MS::kFailure, "The attribute '" + dn + "' is not connectable.");
    if (!sa.readable) return fail(MS::kFailure, "The source attribute '" + sn + "' cannot be read.");
    if (!da.writable) return fail(MS::kFailure, "The destination attribute '" + dn + "' cannot be written.");
    // Overlap also covers a compound and its own child on the same node, not just identical plugs.
    if (s->node == d->node && pathsOverlap(s->path, d->path))
        return fail(MS::kFailure, "Cannot connect '" + sn + "' to itself.");
    // A whole array connects only to a whole array, never to a single element.
    bool sArr = isArrayLevel(s->path), dArr = isArrayLevel(d->path);
    if (sArr != dArr || !compatible(sa, da, sArr))
        return fail(MS::kFailure, "The attribute '" + sn + "' cannot be connected to '" + dn +
                                      "': the types do not match.");
    // Tested before the clashes, so an existing connection is refused even with `force` instead of
    // being broken and made again.
    if (findConnection(s->node.get(), s->path, d->node.get(), d->path))
        return fail(MS::kFailure, "'" + sn + "' is already connected to '" + dn + "'.");
    // A connection into a parent or child of the destination clashes too, as both would write the
    // same value. The clashes are gathered first because breakConnection shortens the incoming
    // list.
    std::vector<std::shared_ptr<Connection>> clashing;
    for (const auto& c : d->node->incoming)
        if (pathsOverlap(c->dst, d->path)) clashing.push_back(c);
    if (!clashing.empty() && !force)
        return fail(
            MS::kFailure,
            "'" + dn + "' already has an incoming connection from '" +
                std::string(makePlug(clashing.front()->srcNode, clashing.front()->src).name().asChar()) +
                "'.");
    for (const auto& c : clashing) breakConnection(c);

    NodePtr keepS = s->node, keepD = d->node;
    MPlug sp = srcPlug, dp = dstPlug;
    // Array elements named by the paths come into being here, so they exist before the callbacks
    // run.
    ensureSlot(keepS.get(), sp.impl()->path);
    ensureSlot(keepD.get(), dp.impl()->path);
    auto c =
        std::make_shared<Connection>(Connection{keepS.get(), sp.impl()->path, keepD.get(), dp.impl()->path});
    // Both lists must hold the connection: evaluation follows incoming, dirt follows outgoing.
    keepD->incoming.push_back(c);
    keepS->outgoing.push_back(c);
    if (keepD->alive && keepD->user) keepD->user->connectionMade(dp, sp, false);
    if (keepS->alive && keepS->user) keepS->user->connectionMade(sp, dp, true);
    // The destination itself needs no mark, because evaluate follows a connection before it looks
    // at dirt.
    if (keepD->alive) propagateDirty(keepD.get(), c->dst, true, false);
    if (keepS->alive)
        notifyAttributeChanged(keepS->object(), MNodeMessage::kConnectionMade | MNodeMessage::kOtherPlugSet,
                               sp, dp);
    if (keepD->alive)
        notifyAttributeChanged(
            keepD->object(),
            MNodeMessage::kConnectionMade | MNodeMessage::kIncomingDirection | MNodeMessage::kOtherPlugSet,
            dp, sp);
    return MS::kSuccess;
}

MStatus disconnect(const MPlug& srcPlug, const MPlug& dstPlug, std::string* error) {
    const PlugImpl* s = plugOf(srcPlug);
    const PlugImpl* d = plugOf(dstPlug);
    if (!s || !d) {
        if (error) *error = "No plug to disconnect.";
        return MS::kInvalidParameter;
    }
    // Needs the exact pair: a child of a connected compound has no connection of its own to break.
    auto c = findConnection(s->node.get(), s->path, d->node.get(), d->path);
    if (!c) {
        if (error)
            *error = "There is no connection from '" + std::string(srcPlug.name().asChar()) + "' to '" +
                     dstPlug.name().asChar() + "'.";
        return MS::kFailure;
    }
    return breakConnection(c);
}

// Takes the front entry anew each time, since breaking removes it and callbacks may alter the
// lists. A connection from the node to itself is in both lists and is gone after the first loop.
// The caller must keep the node alive.
void disconnectAll(NodeImpl* node) {
    while (!node->incoming.empty()) breakConnection(node->incoming.front());
    while (!node->outgoing.empty()) breakConnection(node->outgoing.front());
}

// Reports only a connection into this exact plug; one into its parent compound gives a null plug.
MPlug sourceOf(const MPlug& dst) {
    const PlugImpl* d = plugOf(dst);
    if (!d) return MPlug();
    for (const auto& c : d->node->incoming)
        if (pathIsPrefix(c->dst, d->path) && pathIsPrefix(d->path, c->dst))
            return makePlug(c->srcNode, c->src);
    return MPlug();
}

std::vector<MPlug> destinationsOf(const MPlug& src) {
    std::vector<MPlug> out;
    const PlugImpl* s = plugOf(src);
    if (!s) return out;
    for (const auto& c : s->node->outgoing)
        if (pathIsPrefix(c->src, s->path) && pathIsPrefix(s->path, c->src))
            out.push_back(makePlug(c->dstNode, c->dst));
    return out;
}

// Pairs are (source, destination) in both loops. With both flags set, a connection from the node
// to itself is listed twice.
std::vector<std::pair<MPlug, MPlug>> connectionsOf(NodeImpl* node, bool incoming, bool outgoing) {
    std::vector<std::pair<MPlug, MPlug>> out;
    if (incoming)
        for (const auto& c : node->incoming)
            out.emplace_back(makePlug(c->srcNode, c->src), makePlug(c->dstNode, c->dst));
    if (outgoing)
        for (const auto& c : node->outgoing)
            out.emplace_back(makePlug(c->srcNode, c->src), makePlug(c->dstNode, c->dst));
    return out;
}

}  // namespace hostsim::dg
