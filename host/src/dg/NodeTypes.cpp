/*
 * Keeps the process-wide table of node types and assembles each type's attributes, names and
 * dependencies. Registration builds a new record from the base attributes of its kind, then runs
 * the type's initialiser with that record marked as the current one, so code called from there can
 * reach it through initialisingType(). The record enters the table only when the initialiser
 * succeeds. Finding a type by name or id first makes sure the stock types exist.
 */
#include "dg/NodeTypes.h"

#include <algorithm>
#include <map>
#include <memory>

#include "dg/Registry.h"
#include "dg/StockAttributes.h"

namespace hostsim::dg {

namespace {

// Both containers must change together: nodeTypesOwnedBy() looks up each name of the order list
// with at(), which throws if the table lacks it.
struct RegistryState {
    std::map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::vector<std::string> order;  // registration order
    TypeInfo* initialising = nullptr;
};

RegistryState& registry() {
    // Never deleted, so the table can still be used while static objects are destroyed at exit.
    static auto* r = new RegistryState();
    return *r;
}

bool addName(TypeInfo& type, const std::string& name, AttrImpl* attr) {
    auto it = type.byName.find(name);
    // An attribute may claim a name it already holds, as when its long and short names are equal;
    // only a different holder is a clash.
    if (it != type.byName.end()) return it->second == attr;
    type.byName[name] = attr;
    return true;
}

}  // namespace

TypeInfo* findTypeInfo(const std::string& name) {
    ensureStockTypes();
    auto it = registry().byName.find(name);
    return it == registry().byName.end() ? nullptr : it->second.get();
}

TypeInfo* findTypeInfo(const MTypeId& id) {
    ensureStockTypes();
    for (auto& [n, t] : registry().byName)
        if (t->desc.id == id) return t.get();
    return nullptr;
}

TypeInfo* initialisingType() { return registry().initialising; }

// The type being initialised is not in the table yet, so the loop over the table sees just the
// finished types. Dynamic attributes and children are answered with false at once.
bool onlyInInitialisingType(const AttrImpl* attr) {
    TypeInfo* t = registry().initialising;
    if (!t || !attr || attr->dynamic || attr->parentAttr()) return false;
    auto holds = [attr](const TypeInfo& type) {
        return std::any_of(type.attrs.begin(), type.attrs.end(),
                           [attr](const AttrPtr& a) { return a.get() == attr; });
    };
    if (!holds(*t)) return false;
    for (const auto& [n, other] : registry().byName)
        if (holds(*other)) return false;
    return true;
}

MStatus addTypeAttribute(TypeInfo& type, const AttrPtr& attr) {
    if (!attr) return MS::kInvalidParameter;
    for (const auto& a : type.attrs)
        if (a == attr) return MS::kSuccess;
    if (!addName(type, attr->longName, attr.get()) || !addName(type, attr->shortName, attr.get()))
        return MS::kFailure;
    // Children added before their compound was made from them follow it, as children do.
    type.attrs.erase(std::remove_if(type.attrs.begin(), type.attrs.end(),
                                    [&](const AttrPtr& a) { return attr->isAncestorOf(a.get()); }),
                     type.attrs.end());
    // The compound goes in before its children, so one with children x and y is listed as
    // compound, x, y. Children erased above return through the recursion, their names still
    // mapping to the same attributes.
    type.attrs.push_back(attr);
    attr->added = true;
    for (const auto& c : attr->children) {
        MStatus st = addTypeAttribute(type, c);
        if (!st) return st;
    }
    return MS::kSuccess;
}

MStatus addTypeAffects(TypeInfo& type, const AttrPtr& when, const AttrPtr& affected) {
    if (!when || !affected) return MS::kInvalidParameter;
    auto& list = type.affects[when.get()];
    for (const auto& a : list)
        if (a == affected) return MS::kSuccess;
    list.push_back(affected);
    // A new relation can lengthen the paths of attributes that lead to `when`, so the whole cache
    // goes and not just one entry.
    type.affectedPaths.clear();
    return MS::kSuccess;
}

MStatus registerNodeType(const NodeTypeDesc& desc) {
    // Stock types skip this call, as registering them would otherwise ask for the stock types
    // again.
    if (!desc.stock) ensureStockTypes();
    auto& r = registry();
    if (desc.name.empty() || r.byName.count(desc.name) || !desc.creator) return MS::kFailure;
    for (auto& [n, t] : r.byName)
        if (t->desc.id == desc.id) return MS::kFailure;
    if (r.initialising) return MS::kFailure;  // no registration from inside an initialiser

    auto info = std::make_unique<TypeInfo>();
    info->desc = desc;
    info->dag = desc.kind == NodeKind::Transform || desc.kind == NodeKind::Shape;
    info->shape = desc.kind == NodeKind::Shape;
    ensureBaseAttributes();
    addDependBase(*info);
    if (info->dag) addDagBase(*info);
    if (desc.kind == NodeKind::Transform) addTransformBase(*info);
    if (desc.kind == NodeKind::Deformer) addDeformerBase(*info);

    MStatus st = MS::kSuccess;
    if (desc.initialize) {
        r.initialising = info.get();
        st = desc.initialize();
        r.initialising = nullptr;
    }
    // On failure the unfinished record is dropped with `info`, and the table stays as it was.
    if (!st) return st;
    r.byName[desc.name] = std::move(info);
    r.order.push_back(desc.name);
    return MS::kSuccess;
}

MStatus deregisterNodeType(const MTypeId& id) {
    auto& r = registry();
    for (auto it = r.byName.begin(); it != r.byName.end(); ++it) {
        if (it->second->desc.id != id) continue;
        // Nodes keep a plain pointer to their type's record, so it must not go while any of them
        // live.
        if (it->second->liveNodes > 0) return MS::kFailure;
        // The name is copied because the key dies with the erased entry.
        std::string name = it->first;
        r.byName.erase(it);
        r.order.erase(std::remove(r.order.begin(), r.order.end(), name), r.order.end());
        return MS::kSuccess;
    }
    return MS::kFailure;
}

bool isNodeTypeRegistered(const std::string& name) { return findTypeInfo(name) != nullptr; }

// The result points into the type's record and is valid only until that type is deregistered.
const NodeTypeDesc* findNodeType(const std::string& name) {
    TypeInfo* t = findTypeInfo(name);
    return t ? &t->desc : nullptr;
}

const NodeTypeDesc* findNodeType(const MTypeId& id) {
    TypeInfo* t = findTypeInfo(id);
    return t ? &t->desc : nullptr;
}

// Returns copied names in registration order, so the caller can deregister types while going
// through the list. Stock types are left out even if the owner matches.
std::vector<std::string> nodeTypesOwnedBy(const std::string& owner) {
    std::vector<std::string> out;
    for (const auto& n : registry().order) {
        const TypeInfo* t = registry().byName.at(n).get();
        if (t->desc.owner == owner && !t->desc.stock) out.push_back(n);
    }
    return out;
}

}  // namespace hostsim::dg
