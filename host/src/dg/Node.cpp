/*
 * Answers what a node is and which attributes it has, and converts between MObject handles and
 * nodes. Attribute lookups combine the table shared by the node's type with the node's own dynamic
 * attributes, and the type's come first.
 */
#include "dg/Node.h"

#include <maya/MPxNode.h>
#include <maya/MPxTransform.h>
#include <maya/MPxTransformationMatrix.h>

namespace hostsim::dg {

NodeImpl::NodeImpl(TypeInfo* t, MPxNode* u) : type(t), user(u) {}

NodeImpl::~NodeImpl() {
    // Deleting needs the full class definitions included above; a null pointer is allowed for
    // either.
    delete user;
    delete xform;
}

MFn::Type NodeImpl::apiType() const {
    // Stock types report their own API type. Others are classed by kind, and a shape falls to the
    // default case.
    if (type->desc.stock && type->desc.apiType != MFn::kInvalid) return type->desc.apiType;
    switch (type->desc.kind) {
        case NodeKind::Deformer:
            return MFn::kPluginDeformerNode;
        case NodeKind::Transform:
            return MFn::kPluginTransformNode;
        default:
            return MFn::kPluginDependNode;
    }
}

bool NodeImpl::hasFn(MFn::Type t) const {
    if (t == MFn::kBase || t == MFn::kNamedObject || t == MFn::kDependencyNode || t == apiType()) return true;
    const NodeKind k = type->desc.kind;
    if (type->dag && t == MFn::kDagNode) return true;
    if (k == NodeKind::Transform && t == MFn::kTransform) return true;
    if (k == NodeKind::Shape && t == MFn::kShape) return true;
    if (k == NodeKind::Deformer && (t == MFn::kGeometryFilt || t == MFn::kWeightGeometryFilt)) return true;
    return false;
}

AttrImpl* NodeImpl::findAttr(const std::string& name) const {
    auto it = type->byName.find(name);
    if (it != type->byName.end()) return it->second;
    auto d = dynamicByName.find(name);
    return d == dynamicByName.end() ? nullptr : d->second;
}

AttrPtr NodeImpl::findAttrPtr(const std::string& name) const {
    AttrImpl* a = findAttr(name);
    // The name tables hold raw pointers, so shared ownership is recovered from the attribute
    // itself.
    return a ? a->shared_from_this() : nullptr;
}

std::vector<AttrPtr> NodeImpl::allAttrs() const {
    std::vector<AttrPtr> out = type->attrs;
    for (const auto& d : dynamicAttrs) {
        std::vector<AttrPtr> stack{d};
        while (!stack.empty()) {
            AttrPtr a = stack.back();
            stack.pop_back();
            out.push_back(a);
            // Children are pushed in reverse because the stack returns the last one first: a
            // compound t with tx, ty, tz comes out as t, tx, ty, tz.
            for (auto it = a->children.rbegin(); it != a->children.rend(); ++it) stack.push_back(*it);
        }
    }
    return out;
}

bool NodeImpl::ownsAttr(const AttrImpl* attr) const {
    if (!attr) return false;
    auto it = type->byName.find(attr->longName);
    // The name only finds a candidate. Comparing pointers rules out another attribute with the
    // same name.
    if (it != type->byName.end() && it->second == attr) return true;
    auto d = dynamicByName.find(attr->longName);
    return d != dynamicByName.end() && d->second == attr;
}

bool NodeImpl::isIntermediate() const {
    AttrImpl* io = attrOf(MPxTransform::intermediateObject);
    if (!io || !type->dag) return false;
    // Reads the stored value without computing anything; a value never stored counts as not
    // intermediate.
    auto it = root.children.find(io);
    return it != root.children.end() && !it->second->nums.empty() && it->second->nums[0] != 0.0;
}

NodeImpl* nodeOf(const MObject& object) {
    if (object.isNull()) return nullptr;
    // Objects of another sort give null, but a node no longer alive is still returned, so callers
    // check alive themselves.
    return dynamic_cast<NodeImpl*>(object.impl().get());
}

NodePtr nodePtrOf(const MObject& object) {
    if (!nodeOf(object)) return nullptr;
    return std::static_pointer_cast<NodeImpl>(object.impl());
}

}  // namespace hostsim::dg
