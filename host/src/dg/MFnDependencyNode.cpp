/*
 * Gives callers access to one graph node: creating and renaming it, looking up its attributes and
 * plugs, adding and removing dynamic attributes, and listing its connections. Calls start by
 * turning the stored object_ into a NodeImpl and stop with kInvalidParameter when there is none or
 * it is no longer alive. The node itself holds the state, so several function sets on the same
 * node see each other's changes. Adding or removing an attribute also notifies listeners, and the
 * position of that notification relative to the bookkeeping matters.
 */
#include <maya/MFnDependencyNode.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlugArray.h>

#include "dg/Graph.h"
#include "dg/Notify.h"
#include "dg/Registry.h"
#include "dg/Scene.h"

using namespace hostsim::dg;

namespace {

void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

// Parent first, then its children recursively, so a compound with X, Y and Z yields four entries
// with the compound in front.
void collect(const AttrPtr& a, std::vector<AttrPtr>& out) {
    out.push_back(a);
    for (const auto& c : a->children) collect(c, out);
}

}  // namespace

// Declares n in the calling method and may return from it, so it has to stand as a statement of
// its own at the top of the body. Success is written before the real work begins, which means a
// later failure must overwrite the status itself.
#define KV_NODE_OR(st, fallback)              \
    NodeImpl* n = nodeOf(object_);            \
    if (!n || !n->alive) {                    \
        setStatus(st, MS::kInvalidParameter); \
        return fallback;                      \
    }                                         \
    setStatus(st, MS::kSuccess)

MFnDependencyNode::MFnDependencyNode(const MObject& node, MStatus* st) { setStatus(st, setObject(node)); }

// When creation fails, object_ keeps the node it had before; only a new node replaces it.
MObject MFnDependencyNode::create(const MString& type, const MString& name, MStatus* st) {
    MStatus s;
    NodePtr n = createNode(type.asChar(), name.asChar(), nullptr, &s);
    setStatus(st, s);
    if (!n) return MObject();
    object_ = n->object();
    return object_;
}

// Translates the id to its registered type name and lets the name overload do the creation, so
// both routes attach object_ in the same way.
MObject MFnDependencyNode::create(const MTypeId& typeId, const MString& name, MStatus* st) {
    const NodeTypeDesc* d = findNodeType(typeId);
    if (!d) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    return create(MString(d->name.c_str()), name, st);
}

MString MFnDependencyNode::name(MStatus* st) const {
    KV_NODE_OR(st, MString());
    return MString(n->name.c_str());
}

MString MFnDependencyNode::setName(const MString& name, bool, MStatus* st) {
    KV_NODE_OR(st, MString());
    MStatus s = renameNode(n, name.asChar());
    setStatus(st, s);
    // The name is read back from the node instead of echoing the argument, so the caller sees what
    // the node is really called, even if renameNode reported an error.
    return MString(n->name.c_str());
}

MString MFnDependencyNode::typeName(MStatus* st) const {
    KV_NODE_OR(st, MString());
    return MString(n->type->desc.name.c_str());
}

MTypeId MFnDependencyNode::typeId(MStatus* st) const {
    KV_NODE_OR(st, MTypeId());
    return n->type->desc.id;
}

MPxNode* MFnDependencyNode::userNode(MStatus* st) const {
    KV_NODE_OR(st, nullptr);
    // Stock types report kFailure here, which lets a caller tell them apart from a dead node's
    // kInvalidParameter.
    if (n->type->desc.stock) {
        setStatus(st, MS::kFailure);
        return nullptr;
    }
    return n->user;
}

bool MFnDependencyNode::isFromReferencedFile(MStatus* st) const {
    // The answer is constant, but the macro still checks the node so that st reports a dead one.
    KV_NODE_OR(st, false);
    return false;
}

bool MFnDependencyNode::isLocked(MStatus* st) const {
    KV_NODE_OR(st, false);
    return false;
}

bool MFnDependencyNode::isDefaultNode(MStatus* st) const {
    KV_NODE_OR(st, false);
    return false;
}

MString MFnDependencyNode::pluginName(MStatus* st) const {
    KV_NODE_OR(st, MString());
    return MString(n->type->desc.owner.c_str());
}

unsigned MFnDependencyNode::attributeCount(MStatus* st) const {
    KV_NODE_OR(st, 0);
    return static_cast<unsigned>(n->allAttrs().size());
}

// Indexes the same allAttrs list that attributeCount measures, so valid indices run from 0 to
// count - 1; with 5 attributes, index 5 gives kInvalidParameter.
MObject MFnDependencyNode::attribute(unsigned index, MStatus* st) const {
    KV_NODE_OR(st, MObject());
    auto all = n->allAttrs();
    if (index >= all.size()) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    return objectOf(all[index]);
}

MObject MFnDependencyNode::attribute(const MString& name, MStatus* st) const {
    KV_NODE_OR(st, MObject());
    AttrPtr a = n->findAttrPtr(name.asChar());
    if (!a) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    return objectOf(a);
}

bool MFnDependencyNode::hasAttribute(const MString& name, MStatus* st) const {
    KV_NODE_OR(st, false);
    return n->findAttr(name.asChar()) != nullptr;
}

MPlug MFnDependencyNode::findPlug(const MString& attrName, bool, MStatus* st) const {
    KV_NODE_OR(st, MPlug());
    Path p;
    if (!parseAttrPath(n, attrName.asChar(), p)) {
        setStatus(st, MS::kInvalidParameter);
        return MPlug();
    }
    return makePlug(n, p);
}

MPlug MFnDependencyNode::findPlug(const MString& attrName, MStatus* st) const {
    return findPlug(attrName, false, st);
}

MPlug MFnDependencyNode::findPlug(const MObject& attribute, bool, MStatus* st) const {
    KV_NODE_OR(st, MPlug());
    AttrPtr a = attrPtrOf(attribute);
    // An attribute object can belong to some other node, so ownership is checked before a plug is
    // built from it.
    if (!a || !n->ownsAttr(a.get())) {
        setStatus(st, MS::kInvalidParameter);
        return MPlug();
    }
    return makePlug(n, pathOfAttr(a));
}

MPlug MFnDependencyNode::findPlug(const MObject& attribute, MStatus* st) const {
    return findPlug(attribute, false, st);
}

MStatus MFnDependencyNode::addAttribute(const MObject& attribute) {
    NodeImpl* n = nodeOf(object_);
    AttrPtr a = attrPtrOf(attribute);
    if (!n || !n->alive || !a) return MS::kInvalidParameter;
    // Only the top of an attribute tree can be added, and only once; children come along with
    // their parent.
    if (a->parentAttr() || a->added) return MS::kFailure;
    std::vector<AttrPtr> all;
    collect(a, all);
    // The whole tree is checked for name clashes before anything is changed, so a clash on the
    // last child leaves the node as it was.
    for (const auto& x : all)
        if (n->findAttr(x->longName) || n->findAttr(x->shortName)) return MS::kFailure;
    for (const auto& x : all) {
        x->dynamic = true;
        x->added = true;
        n->dynamicByName[x->longName] = x.get();
        n->dynamicByName[x->shortName] = x.get();
    }
    // Only the top attribute is listed here; its children are found by name through dynamicByName
    // or by walking down from it.
    n->dynamicAttrs.push_back(a);
    notifyAttributeChanged(n->object(), MNodeMessage::kAttributeAdded, makePlug(n, pathOfAttr(a)), MPlug());
    return MS::kSuccess;
}

MStatus MFnDependencyNode::removeAttribute(const MObject& attribute) {
    NodeImpl* n = nodeOf(object_);
    AttrPtr a = attrPtrOf(attribute);
    if (!n || !n->alive || !a) return MS::kInvalidParameter;
    // Matches only top-level dynamic attributes, so passing a child or a built-in attribute ends
    // in kFailure.
    auto it = std::find(n->dynamicAttrs.begin(), n->dynamicAttrs.end(), a);
    if (it == n->dynamicAttrs.end()) return MS::kFailure;
    Path top = pathOfAttr(a);
    // Sent while the attribute is still registered and connected, so listeners can still look it
    // up on the node.
    notifyAttributeChanged(n->object(), MNodeMessage::kAttributeRemoved, makePlug(n, top), MPlug());
    // Iterates over a copy of the connections, because disconnect changes the graph during the
    // loop.
    auto conns = connectionsOf(n, true, true);
    for (const auto& [s, d] : conns) {
        const PlugImpl* ps = plugOf(s);
        const PlugImpl* pd = plugOf(d);
        // Either end may lie on this node, and overlap is tested instead of equality so that
        // connections to parts of the attribute are cut too.
        if ((ps->node.get() == n && pathsOverlap(ps->path, top)) ||
            (pd->node.get() == n && pathsOverlap(pd->path, top)))
            disconnect(s, d);
    }
    std::vector<AttrPtr> all;
    collect(a, all);
    for (const auto& x : all) {
        n->dynamicByName.erase(x->longName);
        n->dynamicByName.erase(x->shortName);
        x->added = false;
    }
    n->root.children.erase(a.get());
    n->dynamicAttrs.erase(std::find(n->dynamicAttrs.begin(), n->dynamicAttrs.end(), a));
    return MS::kSuccess;
}

MStatus MFnDependencyNode::getConnections(MPlugArray& connections) const {
    // Cleared before the node check, so a failed call leaves an empty array and no old plugs.
    connections.clear();
    NodeImpl* n = nodeOf(object_);
    if (!n || !n->alive) return MS::kInvalidParameter;
    for (const auto& [s, d] : connectionsOf(n, true, true)) {
        const MPlug& mine = plugOf(d)->node.get() == n ? d : s;
        // One plug can take part in several connections; a source feeding three destinations is
        // listed once.
        if (connections.indexOf(mine) < 0) connections.append(mine);
    }
    return MS::kSuccess;
}
