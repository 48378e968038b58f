/*
 * Supplies the base behaviour of a plugin node. The hooks give neutral answers that a derived
 * class replaces, the queries read from node_, the host's record behind this object, and the
 * static calls describe the node type while it is being initialised. For a type, attributes have
 * to be added before attributeAffects() can relate them.
 */
#include <maya/MPxNode.h>

#include "dg/Graph.h"
#include "dg/Registry.h"
#include "dg/Scene.h"

using namespace hostsim::dg;

MObject MPxNode::message;
MObject MPxNode::state;
MObject MPxNode::isHistoricallyInteresting;
MObject MPxNode::caching;

MPxNode::MPxNode() = default;
MPxNode::~MPxNode() = default;

void MPxNode::postConstructor() {}
// Tells the host that this class did not compute the plug. A derived compute() can return the same
// for plugs it does not know.
MStatus MPxNode::compute(const MPlug&, MDataBlock&) { return MS::kUnknownParameter; }
// False means the node has no answer of its own; a plug read then falls back on the stored value.
bool MPxNode::getInternalValueInContext(const MPlug&, MDataHandle&, MDGContext&) { return false; }
bool MPxNode::setInternalValueInContext(const MPlug&, const MDataHandle&, MDGContext&) { return false; }
MStatus MPxNode::setDependentsDirty(const MPlug&, MPlugArray&) { return MS::kSuccess; }
MStatus MPxNode::connectionMade(const MPlug&, const MPlug&, bool) { return MS::kUnknownParameter; }
MStatus MPxNode::connectionBroken(const MPlug&, const MPlug&, bool) { return MS::kUnknownParameter; }

MStatus MPxNode::shouldSave(const MPlug& plug, bool& isSaving) {
    // Leaves the decision to the default rule, so an override can call this and change just the
    // plugs it cares about.
    isSaving = defaultShouldSave(plug);
    return MS::kSuccess;
}

MPxNode::Type MPxNode::type() const { return kDependNode; }

// Null until a host node is attached and again once that node is no longer alive. The name and
// type queries below test just for attachment, so they still answer for a dead node.
MObject MPxNode::thisMObject() const { return node_ && node_->alive ? node_->object() : MObject(); }

MString MPxNode::name() const { return node_ ? MString(node_->name.c_str()) : MString(); }

MTypeId MPxNode::typeId() const { return node_ ? node_->type->desc.id : MTypeId(); }

MString MPxNode::typeName() const { return node_ ? MString(node_->type->desc.name.c_str()) : MString(); }

MDataBlock MPxNode::forceCache(MDGContext&) { return MDataBlock(node_); }

// Static, so it has no node to work from: it adds to the type now being initialised and fails
// outside that phase.
MStatus MPxNode::addAttribute(const MObject& attribute) {
    TypeInfo* t = initialisingType();
    AttrPtr a = attrPtrOf(attribute);
    if (!t || !a) return MS::kFailure;
    return addTypeAttribute(*t, a);
}

MStatus MPxNode::attributeAffects(const MObject& whenChanges, const MObject& isAffected) {
    TypeInfo* t = initialisingType();
    AttrPtr w = attrPtrOf(whenChanges), a = attrPtrOf(isAffected);
    if (!t || !w || !a) return MS::kFailure;
    // Compares the attribute object, not just its name, so a different attribute with the same
    // long name is refused. The count() test comes first because operator[] would insert an empty
    // entry for an unknown name.
    auto known = [t](const AttrPtr& x) {
        return t->byName.count(x->longName) && t->byName[x->longName] == x.get();
    };
    if (!known(w) || !known(a)) return MS::kInvalidParameter;
    return addTypeAffects(*t, w, a);
}

// Copies the parent type's attributes and then its affects relations. The attribute objects
// themselves are shared, not duplicated, so parent and child types refer to the same ones.
MStatus MPxNode::inheritAttributesFrom(const MString& parentClassName) {
    TypeInfo* t = initialisingType();
    TypeInfo* parent = findTypeInfo(parentClassName.asChar());
    if (!t || !parent) return MS::kFailure;
    for (const auto& a : parent->attrs) {
        // Stops at the first attribute that cannot be added; those added before it stay on the
        // type.
        MStatus st = addTypeAttribute(*t, a);
        if (!st) return st;
    }
    // Follows the attribute loop so that both ends of a relation are already on the type. The map
    // is keyed by raw pointers, and shared_from_this() recovers the owning pointer that
    // addTypeAffects() takes.
    for (const auto& [from, to] : parent->affects)
        for (const auto& a : to) addTypeAffects(*t, const_cast<AttrImpl*>(from)->shared_from_this(), a);
    return MS::kSuccess;
}
