/*
 * Represents a DAG path as a list of nodes from the topmost ancestor down to the end node. The
 * list is a snapshot that shares ownership of its nodes, so it can outlive a deletion or
 * reparenting in the scene; most queries therefore call isValid first and report kInvalidParameter
 * when the list no longer matches. Each node has a single parent, so a node has one path. Matrices
 * are read from the worldMatrix plug, which evaluates it when needed.
 */
#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MPxTransform.h>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Scene.h"

using namespace hostsim::dg;

namespace {

void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

MMatrix worldOf(NodeImpl* node) {
    // Element 0 is the one read, in line with instanceNumber always being 0. The identity stands
    // in when the slot holds no matrix data.
    SlotPtr s = readSlot(node, Path{{attrPtrOf(MPxTransform::worldMatrix), 0}});
    auto* md = dynamic_cast<MatrixData*>(dataOf(s->data));
    return md ? md->matrix : MMatrix();
}

}  // namespace

MStatus MDagPath::getAPathTo(const MObject& node, MDagPath& path) {
    NodeImpl* n = nodeOf(node);
    if (!n || !n->alive || !n->isDag()) {
        // A failed lookup empties the path, so the caller cannot go on using the node it held
        // before.
        path.nodes_.clear();
        return MS::kInvalidParameter;
    }
    path.nodes_ = dagChain(n);
    return MS::kSuccess;
}

MStatus MDagPath::getAllPathsTo(const MObject& node, MDagPathArray& paths) {
    paths.clear();
    MDagPath p;
    MStatus st = getAPathTo(node, p);
    // The result holds one path at most, and stays empty when getAPathTo fails.
    if (st) paths.append(p);
    return st;
}

bool MDagPath::isValid(MStatus* st) const {
    // The status is kSuccess even for an invalid path; only the return value tells them apart.
    setStatus(st, MS::kSuccess);
    if (nodes_.empty()) return false;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (!nodes_[i]->alive) return false;
        // Each node must still hang under the one before it, and the first must have no parent. If
        // c in a|b|c is moved under d, its parent is no longer b and the path is invalid.
        NodeImpl* expectedParent = i == 0 ? nullptr : nodes_[i - 1].get();
        if (nodes_[i]->parent != expectedParent) return false;
    }
    return true;
}

MObject MDagPath::node(MStatus* st) const {
    if (!isValid()) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    setStatus(st, MS::kSuccess);
    return nodes_.back()->object();
}

MObject MDagPath::transform(MStatus* st) const {
    if (!isValid()) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    // Searches from the end upwards, so a path ending at a transform gives that transform and one
    // ending at a shape gives the nearest transform above it.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if ((*it)->hasFn(MFn::kTransform)) {
            setStatus(st, MS::kSuccess);
            return (*it)->object();
        }
    setStatus(st, MS::kInvalidParameter);
    return MObject();
}

unsigned MDagPath::length(MStatus* st) const {
    setStatus(st, MS::kSuccess);
    // Counts the stored nodes without a validity check, so an outdated path still has a length.
    return static_cast<unsigned>(nodes_.size());
}

MString MDagPath::fullPathName(MStatus* st) const {
    if (!isValid()) {
        setStatus(st, MS::kInvalidParameter);
        return MString();
    }
    setStatus(st, MS::kSuccess);
    // The qualified name is needed because the member of the same name hides the free function.
    return MString(hostsim::dg::fullPathName(nodes_.back().get()).c_str());
}

MString MDagPath::partialPathName(MStatus* st) const {
    if (!isValid()) {
        setStatus(st, MS::kInvalidParameter);
        return MString();
    }
    setStatus(st, MS::kSuccess);
    return MString(hostsim::dg::partialPathName(nodes_.back().get()).c_str());
}

unsigned MDagPath::childCount(MStatus* st) const {
    if (!isValid()) {
        setStatus(st, MS::kInvalidParameter);
        return 0;
    }
    setStatus(st, MS::kSuccess);
    // Counts shapes as well as transforms; numberOfShapesDirectlyBelow counts the shapes alone.
    return static_cast<unsigned>(nodes_.back()->children.size());
}

MObject MDagPath::child(unsigned index, MStatus* st) const {
    if (!isValid() || index >= nodes_.back()->children.size()) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    setStatus(st, MS::kSuccess);
    return nodes_.back()->children[index]->object();
}

MStatus MDagPath::push(const MObject& child) {
    NodeImpl* c = nodeOf(child);
    // Only a direct child of the end node may be pushed, which keeps the parent chain intact. The
    // isValid test must come first because back() needs a non-empty list.
    if (!isValid() || !c || c->parent != nodes_.back().get()) return MS::kInvalidParameter;
    nodes_.push_back(c->shared_from_this());
    return MS::kSuccess;
}

MStatus MDagPath::pop(unsigned count) {
    // Validity is not required: popping a moved end node can make the rest valid again. Popping
    // all nodes is allowed and leaves an empty, invalid path.
    if (count > nodes_.size()) return MS::kInvalidParameter;
    nodes_.resize(nodes_.size() - count);
    return MS::kSuccess;
}

MStatus MDagPath::extendToShape() {
    if (!isValid()) return MS::kInvalidParameter;
    NodeImpl* n = nodes_.back().get();
    if (n->isShape()) return MS::kSuccess;
    NodeImpl* s = firstShape(n);
    // kFailure means a valid path with no shape below, as opposed to kInvalidParameter for an
    // invalid path.
    if (!s) return MS::kFailure;
    nodes_.push_back(s->shared_from_this());
    return MS::kSuccess;
}

MStatus MDagPath::extendToShapeDirectlyBelow(unsigned index) {
    if (!isValid()) return MS::kInvalidParameter;
    unsigned k = 0;
    for (NodeImpl* c : nodes_.back()->children)
        if (c->isShape() && k++ == index) {
            nodes_.push_back(c->shared_from_this());
            return MS::kSuccess;
        }
    return MS::kInvalidParameter;
}

MStatus MDagPath::numberOfShapesDirectlyBelow(unsigned& count) const {
    count = 0;
    if (!isValid()) return MS::kInvalidParameter;
    for (NodeImpl* c : nodes_.back()->children)
        if (c->isShape()) ++count;
    return MS::kSuccess;
}

MStatus MDagPath::set(const MDagPath& src) {
    nodes_ = src.nodes_;
    return MS::kSuccess;
}

MMatrix MDagPath::inclusiveMatrix(MStatus* st) const {
    if (!isValid()) {
        setStatus(st, MS::kInvalidParameter);
        return MMatrix();
    }
    setStatus(st, MS::kSuccess);
    return worldOf(nodes_.back().get());
}

MMatrix MDagPath::exclusiveMatrix(MStatus* st) const {
    if (!isValid()) {
        setStatus(st, MS::kInvalidParameter);
        return MMatrix();
    }
    setStatus(st, MS::kSuccess);
    // The exclusive matrix is the parent's world matrix; a path of one node has no parent and
    // gives the identity.
    return nodes_.size() > 1 ? worldOf(nodes_[nodes_.size() - 2].get()) : MMatrix();
}

MMatrix MDagPath::inclusiveMatrixInverse(MStatus* st) const { return inclusiveMatrix(st).inverse(); }
MMatrix MDagPath::exclusiveMatrixInverse(MStatus* st) const { return exclusiveMatrix(st).inverse(); }

MFn::Type MDagPath::apiType(MStatus* st) const {
    if (!isValid()) {
        setStatus(st, MS::kInvalidParameter);
        return MFn::kInvalid;
    }
    setStatus(st, MS::kSuccess);
    return nodes_.back()->apiType();
}

bool MDagPath::hasFn(MFn::Type type, MStatus* st) const {
    if (!isValid()) {
        setStatus(st, MS::kInvalidParameter);
        return false;
    }
    setStatus(st, MS::kSuccess);
    return nodes_.back()->hasFn(type);
}

bool MDagPath::isInstanced(MStatus* st) const {
    setStatus(st, MS::kSuccess);
    return false;
}

unsigned MDagPath::instanceNumber(MStatus* st) const {
    setStatus(st, MS::kSuccess);
    return 0;
}

// Compares the stored nodes by identity, without checking validity, so two empty paths are equal.
bool MDagPath::operator==(const MDagPath& other) const { return nodes_ == other.nodes_; }
