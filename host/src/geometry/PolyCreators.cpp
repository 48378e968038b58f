/*
 * Builds the meshes of the cube, plane and sphere primitives from node attributes. One table gives
 * each type its parameters and defaults; at registration it is turned into input attributes that
 * affect a mesh output. A single node class serves all three types: when the output is asked for,
 * it reads the inputs in table order and picks the mesh builder by type name.
 */
#include "geometry/PolyCreators.h"

#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MPxNode.h>

#include <map>

#include "dg/Graph.h"
#include "dg/NodeTypes.h"
#include "dg/StockAttributes.h"
#include "dg/StockShapes.h"
#include "geometry/GeometryObjects.h"
#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/MeshBuilders.h"

namespace hostsim::geometry {
namespace {

// The order of the entries is part of the contract, because compute reads the parameters by
// position. The map is created on first use and never deleted, so references into it stay valid.
const std::map<std::string, std::vector<CreatorParam>>& defaults() {
    static const auto* d = new std::map<std::string, std::vector<CreatorParam>>{
        {"polyCube",
         {{"width", "w", 1},
          {"height", "h", 1},
          {"depth", "d", 1},
          {"subdivisionsWidth", "sw", 1},
          {"subdivisionsHeight", "sh", 1},
          {"subdivisionsDepth", "sd", 1}}},
        {"polyPlane",
         {{"width", "w", 1},
          {"height", "h", 1},
          {"subdivisionsWidth", "sw", 10},
          {"subdivisionsHeight", "sh", 10}}},
        {"polySphere",
         {{"radius", "r", 1}, {"subdivisionsAxis", "sa", 20}, {"subdivisionsHeight", "sh", 20}}},
    };
    return *d;
}

struct CreatorAttrs {
    std::vector<dg::AttrPtr> params;
    dg::AttrPtr output;
};

// Filled by initType and read by compute, which uses at() and so needs the type to have been
// initialised first.
std::map<std::string, CreatorAttrs>& attrTable() {
    static auto* t = new std::map<std::string, CreatorAttrs>();
    return *t;
}

class PolyCreator : public MPxNode {
public:
    MStatus compute(const MPlug& plug, MDataBlock& block) override {
        dg::NodeImpl* node = hostNode();
        const dg::PlugImpl* p = dg::plugOf(plug);
        if (!node || !p) return MS::kUnknownParameter;
        const std::string& type = node->type->desc.name;
        const CreatorAttrs& attrs = attrTable().at(type);
        // Only the output is computed here; kUnknownParameter tells the caller that this node does
        // not handle the plug.
        if (p->path.front().attr != attrs.output) return MS::kUnknownParameter;
        std::vector<double> v;
        // v follows the table order: for polyCube, v[0] to v[2] are the sizes and v[3] to v[5] the
        // subdivisions.
        for (const auto& a : attrs.params) v.push_back(block.inputValue(dg::objectOf(a)).asDouble());
        // Subdivisions are stored as doubles, so they are truncated and raised to at least 1: 2.9
        // becomes 2 and 0 becomes 1.
        auto sub = [&](size_t i) { return std::max(1, static_cast<int>(v[i])); };
        geo::MeshData d;
        if (type == "polyCube")
            d = geo::cubeMesh(v[0], v[1], v[2], sub(3), sub(4), sub(5));
        else if (type == "polyPlane")
            d = geo::planeMesh(v[0], v[1], sub(2), sub(3));
        else
            d = geo::sphereMesh(v[0], std::max(3, sub(1)), std::max(2, sub(2)));
        try {
            block.outputValue(dg::objectOf(attrs.output))
                .set(MObject(std::make_shared<MeshObject>(geo::PolyMesh(std::move(d)))));
        } catch (const geo::GeometryError&) {
            return MS::kFailure;
        }
        return MS::kSuccess;
    }
};

void* creator() { return new PolyCreator(); }

MStatus initType(const std::string& type) {
    CreatorAttrs attrs;
    for (const auto& p : defaults().at(type)) {
        auto a = dg::makeNumericAttr(p.longName, p.shortName, MFnNumericData::kDouble, p.value);
        attrs.params.push_back(a);
        MPxNode::addAttribute(dg::objectOf(a));
    }
    attrs.output = dg::asOutput(dg::makeTypedAttr("output", "out", MFnData::kMesh));
    MPxNode::addAttribute(dg::objectOf(attrs.output));
    // Runs after all attributes have been added, as attributeAffects needs both ends on the node
    // type. Without these links, editing a parameter would not mark the output for recomputing.
    for (const auto& a : attrs.params) MPxNode::attributeAffects(dg::objectOf(a), dg::objectOf(attrs.output));
    attrTable()[type] = attrs;
    return MS::kSuccess;
}

// An initialize callback takes no arguments, so each type needs its own function to pass its name.
MStatus initCube() { return initType("polyCube"); }
MStatus initPlane() { return initType("polyPlane"); }
MStatus initSphere() { return initType("polySphere"); }

// The id must differ between calls, since it is added to a common base to form the type id: 1
// gives 0x7F000101.
void registerOne(const char* name, unsigned id, MInitializeFunction init) {
    dg::NodeTypeDesc d;
    d.name = name;
    d.id = MTypeId(0x7F000100u + id, 0);
    d.creator = creator;
    d.initialize = init;
    d.kind = dg::NodeKind::Depend;
    d.apiType = MFn::kDependencyNode;
    d.stock = true;
    dg::registerNodeType(d);
}

}  // namespace

void registerPolyCreators() {
    registerOne("polyCube", 1, initCube);
    registerOne("polyPlane", 2, initPlane);
    registerOne("polySphere", 3, initSphere);
}

const std::vector<CreatorParam>& polyCreatorDefaults(const std::string& type) { return defaults().at(type); }

}  // namespace hostsim::geometry
