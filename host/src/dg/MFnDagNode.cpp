/*
 * Gives access to a node's place in the DAG: its parent, children, path and transformation matrix.
 * The function set can be attached by object or by path, and keeps that path beside the object for
 * getPath to return. Most queries first check that the node is still alive and in the DAG, since
 * it may have been deleted after attaching. Structural changes are handed to createNode,
 * deleteNode and reparentNode. A node has at most one parent, which shapes the answers about
 * parents and instances.
 */
#include <maya/MFnDagNode.h>
#include <maya/MPxTransform.h>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Scene.h"

using namespace hostsim::dg;

namespace {
void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}
}  // namespace

// Declares the local n and returns early for a node that is dead or outside the DAG. It reports
// success before the method's own checks, so a method that fails later must set the status again,
// as parent and child do for a bad index.
#define KV_DAG_OR(st, fallback)               \
    NodeImpl* n = nodeOf(object_);            \
    if (!n || !n->alive || !n->isDag()) {     \
        setStatus(st, MS::kInvalidParameter); \
        return fallback;                      \
    }                                         \
    setStatus(st, MS::kSuccess)

MFnDagNode::MFnDagNode(const MObject& node, MStatus* st) { setStatus(st, setObject(node)); }
MFnDagNode::MFnDagNode(const MDagPath& path, MStatus* st) { setStatus(st, setObject(path)); }

MStatus MFnDagNode::setObject(const MObject& object) {
    MStatus st = MFnDependencyNode::setObject(object);
    // Only a successful attach updates the path; after a failed one, path_ can still name an
    // earlier node, which getPath guards against.
    if (st) MDagPath::getAPathTo(object, path_);
    return st;
}

MStatus MFnDagNode::setObject(const MDagPath& path) {
    if (!path.isValid()) {
        // An invalid path detaches the function set, so later calls do not act on the previous
        // node.
        object_ = MObject();
        return MS::kInvalidParameter;
    }
    MStatus st = MFnDependencyNode::setObject(path.node());
    if (st) path_ = path;
    return st;
}

MObject MFnDagNode::create(const MString& type, const MObject& parent, MStatus* st) {
    return create(type, MString(), parent, st);
}

MObject MFnDagNode::create(const MString& type, const MString& name, const MObject& parent, MStatus* st) {
    MStatus s;
    NodePtr n = createNode(type.asChar(), name.asChar(), nodeOf(parent), &s);
    setStatus(st, s);
    if (!n) return MObject();
    // Whether the type belongs in the DAG is known only once the node exists. A node of another
    // type is deleted again, and the success from createNode is replaced by an error.
    if (!n->isDag()) {
        deleteNode(n.get());
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    // The function set attaches to the new node itself, even when the object returned below is its
    // transform.
    setObject(n->object());
    // A shape made without a parent is returned through its new transform, as the host does.
    return n->parent && !nodeOf(parent) && n->isShape() ? n->parent->object() : n->object();
}

unsigned MFnDagNode::parentCount(MStatus* st) const {
    KV_DAG_OR(st, 0);
    return n->parent ? 1 : 0;
}

MObject MFnDagNode::parent(unsigned index, MStatus* st) const {
    KV_DAG_OR(st, MObject());
    if (index != 0 || !n->parent) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    return n->parent->object();
}

unsigned MFnDagNode::childCount(MStatus* st) const {
    KV_DAG_OR(st, 0);
    return static_cast<unsigned>(n->children.size());
}

MObject MFnDagNode::child(unsigned index, MStatus* st) const {
    KV_DAG_OR(st, MObject());
    if (index >= n->children.size()) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    return n->children[index]->object();
}

bool MFnDagNode::hasParent(const MObject& node, MStatus* st) const {
    KV_DAG_OR(st, false);
    // The parent is tested first so that a node at the top level does not match an argument
    // without a node, where both pointers would be null.
    return n->parent && n->parent == nodeOf(node);
}

bool MFnDagNode::hasChild(const MObject& node, MStatus* st) const {
    KV_DAG_OR(st, false);
    NodeImpl* c = nodeOf(node);
    return c && c->parent == n;
}

bool MFnDagNode::isChildOf(const MObject& node, MStatus* st) const { return hasParent(node, st); }
bool MFnDagNode::isParentOf(const MObject& node, MStatus* st) const { return hasChild(node, st); }

MStatus MFnDagNode::addChild(MObject& child, unsigned, bool keepExistingParents) {
    NodeImpl* n = nodeOf(object_);
    // A node holds a single parent pointer, so keeping the existing parents cannot be done and is
    // refused. The position argument is unused.
    if (!n || !n->alive || keepExistingParents) return MS::kInvalidParameter;
    return reparentNode(nodeOf(child), n);
}

MStatus MFnDagNode::removeChild(MObject& child) {
    NodeImpl* n = nodeOf(object_);
    NodeImpl* c = nodeOf(child);
    // Only a direct child can be removed; it is then reparented to null, not deleted.
    if (!n || !c || c->parent != n) return MS::kInvalidParameter;
    return reparentNode(c, nullptr);
}

MString MFnDagNode::fullPathName(MStatus* st) const {
    KV_DAG_OR(st, MString());
    return MString(hostsim::dg::fullPathName(n).c_str());
}

MString MFnDagNode::partialPathName(MStatus* st) const {
    KV_DAG_OR(st, MString());
    return MString(hostsim::dg::partialPathName(n).c_str());
}

MStatus MFnDagNode::getPath(MDagPath& path) const {
    NodeImpl* n = nodeOf(object_);
    if (!n || !n->alive || !n->isDag()) return MS::kInvalidParameter;
    // The stored path is used only if it still leads to this node; otherwise a new one is looked
    // up.
    if (path_.isValid() && nodeOf(path_.node()) == n) {
        path = path_;
        return MS::kSuccess;
    }
    return MDagPath::getAPathTo(object_, path);
}

MDagPath MFnDagNode::dagPath(MStatus* st) const {
    MDagPath p;
    setStatus(st, getPath(p));
    return p;
}

MMatrix MFnDagNode::transformationMatrix(MStatus* st) const {
    KV_DAG_OR(st, MMatrix());
    // The matrix is read through readSlot by its attribute path; if the slot holds no matrix data,
    // identity is returned.
    SlotPtr s = readSlot(n, pathOfAttr(attrPtrOf(MPxTransform::matrix)));
    auto* md = dynamic_cast<MatrixData*>(dataOf(s->data));
    return md ? md->matrix : MMatrix();
}

bool MFnDagNode::isIntermediateObject(MStatus* st) const {
    KV_DAG_OR(st, false);
    return n->isIntermediate();
}

MStatus MFnDagNode::setIntermediateObject(bool on) {
    NodeImpl* n = nodeOf(object_);
    if (!n || !n->alive || !n->isDag()) return MS::kInvalidParameter;
    // Written through a plug, so the change goes the same way as other attribute writes instead of
    // touching storage directly.
    return MPlug(object_, MPxTransform::intermediateObject).setValue(on);
}

bool MFnDagNode::isInstanced(bool, MStatus* st) const {
    KV_DAG_OR(st, false);
    return false;
}

unsigned MFnDagNode::instanceCount(bool, MStatus* st) const {
    KV_DAG_OR(st, 0);
    // With one parent at most, a live DAG node exists exactly once, which is also why isInstanced
    // answers false.
    return 1;
}
