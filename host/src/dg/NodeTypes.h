// The registry of node types, stock and plug-in alike.
#pragma once

#include <maya/MFn.h>
#include <maya/MStatus.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#include <string>
#include <vector>

namespace hostsim::dg {

// Shape: a stock DAG shape (mesh, nurbsCurve, nurbsSurface, camera).
enum class NodeKind { Depend, Deformer, Transform, Shape };

struct NodeTypeDesc {
    std::string name;
    MTypeId id;
    MCreatorFunction creator = nullptr;
    MInitializeFunction initialize = nullptr;
    NodeKind kind = NodeKind::Depend;
    MCreateXformMatrixFunction xformCreator = nullptr;  // transforms only
    MTypeId xformId;                                    // transforms only
    std::string classification;
    std::string owner;  // the plug-in that registered it; empty for stock types
    // Stock types only: the object type their nodes report (plug-in types report kPluginDependNode,
    // kPluginDeformerNode or kPluginTransformNode), and whether they are the host's own.
    MFn::Type apiType = MFn::kInvalid;
    bool stock = false;
};

// Fails (kFailure) when the name or the id is already registered; runs the initialiser, during which
// MPxNode::addAttribute and attributeAffects bind to this type. A failing initialiser fails the
// registration and leaves nothing registered.
MStatus registerNodeType(const NodeTypeDesc& desc);
// Fails (kFailure) when no type has that id, or (kFailure) while nodes of the type exist.
MStatus deregisterNodeType(const MTypeId& id);
bool isNodeTypeRegistered(const std::string& name);
const NodeTypeDesc* findNodeType(const std::string& name);
const NodeTypeDesc* findNodeType(const MTypeId& id);
std::vector<std::string> nodeTypesOwnedBy(const std::string& owner);

}  // namespace hostsim::dg
