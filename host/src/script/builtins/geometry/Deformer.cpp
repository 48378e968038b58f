// deformer -type TYPE [-n NAME] GEOMETRY...: a new deformer node of a deformer type, wired onto each
// geometry (its original shape kept as an intermediate object feeding input[k].inputGeometry,
// outputGeometry[k] feeding the visible shape). Returns {NAME}.
#include "dg/NodeTypes.h"
#include "dg/Scene.h"
#include "geometry/DeformerWiring.h"
#include "script/builtins/geometry/GeometryArgs.h"

namespace hostsim::mel {
namespace {
using namespace geometrycmd;

void deformer(CommandCall& call) {
    if (!call.has("type")) throw MelError("deformer: -type is required.");
    std::string type = call.flag("type").at(0).toString();
    const dg::NodeTypeDesc* desc = dg::findNodeType(type);
    if (!desc) throw MelError("deformer: Unknown deformer type: " + type);
    // skinCluster is let through by name, whatever kind its description has.
    if (desc->kind != dg::NodeKind::Deformer && type != "skinCluster")
        throw MelError("deformer: '" + type + "' is not a deformer type.");
    if (call.args.empty()) throw MelError("deformer: No geometry given.");
    // All geometry is resolved and checked before the node is made, so a bad name in the list
    // leaves the scene unchanged.
    std::vector<dg::NodeImpl*> shapes;
    for (const auto& a : call.args) {
        std::string name = a.toString();
        dg::NodeImpl* n = requireNode("deformer", name);
        dg::NodeImpl* s = dg::firstShape(n);
        if (!s || !(s->apiType() == MFn::kMesh || s->apiType() == MFn::kNurbsCurve ||
                    s->apiType() == MFn::kNurbsSurface))
            throw MelError("deformer: '" + name + "' is not deformable geometry.");
        shapes.push_back(s);
    }
    std::string name = stringFlag(call, "name");
    MStatus st;
    std::string error;
    // Without a name flag, the request is the type followed by "#", such as "cluster#". The name
    // actually given is read back from the node later.
    dg::NodePtr node = dg::createNode(type, name.empty() ? type + "#" : name, nullptr, &st, &error);
    if (!node) throw MelError("deformer: " + error);
    std::vector<geometry::WiringRecord> records;
    for (dg::NodeImpl* s : shapes) {
        records.emplace_back();
        if (geometry::wireDeformer(node.get(), s, &error, &records.back()) < 0) {
            // The record of the failed shape is dropped, and the earlier ones are undone newest
            // first. If the third of three shapes fails, the second is unwired, then the first.
            records.pop_back();
            // Copied, because the node is looked up again by name after the unwiring and may no
            // longer be found.
            std::string made = node->name;
            for (auto it = records.rbegin(); it != records.rend(); ++it) geometry::unwireDeformer(made, *it);
            if (dg::NodeImpl* n = dg::findNode(made)) dg::deleteNode(n);
            throw MelError("deformer: " + error);
        }
    }
    call.result = Value::ofStringArray({node->name});
    std::string made = node->name;
    // The undo step holds copies of the name and the records, not node pointers, so it does not
    // depend on this call's locals. It unwires in reverse order, as the failure path does.
    recordUndoable(call, deformer, [made, records] {
        for (auto it = records.rbegin(); it != records.rend(); ++it) geometry::unwireDeformer(made, *it);
    });
}

// The comma expression runs the registration during static initialization and then yields true for
// the variable.
const bool registered =
    (registerBuiltin({"deformer", {{"type", "typ", {ArgKind::String}}, {"name", "n", {ArgKind::String}}}},
                     deformer),
     true);

}  // namespace
}  // namespace hostsim::mel
