// polyCube, polyPlane, polySphere: a transform pCube1 (pPlane1, pSphere1) with a mesh shape fed by a
// history node polyCube1 (...) that holds the flags; they return {transform, history node}.
// polyCreateFacet -p x y z ... : one polygon, returning {transform}.
//   polyCube   -w/-width -h/-height -d/-depth -sx -sy -sz (subdivisions along x, y, z)
//   polyPlane  -w/-width -h/-height -sx -sy
//   polySphere -r/-radius -sx (around the axis) -sy (pole to pole)
//   all        -n/-name, -ch/-constructionHistory (accepted; history is always kept)
#include "dg/Graph.h"
#include "dg/Scene.h"
#include "dg/StockShapes.h"
#include "geometry/PolyCreators.h"
#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/MeshBuilders.h"
#include "script/builtins/geometry/GeometryArgs.h"

namespace hostsim::mel {
namespace {
using namespace geometrycmd;

// Registers the commands that add polygon shapes to the scene. The cube, plane and sphere handlers
// only supply a node type, a base name and a table that pairs command flags with the history
// node's parameters; makePrimitive does the rest, from checking the values to connecting the
// history node to the shape. polyCreateFacet has no history node: it builds its mesh first and
// hands it to the new shape. Each handler passes itself to the undo record along with the nodes
// undo has to delete. Registration happens during static initialisation, through the lambda at the
// end.
struct FlagToParam {
    const char* flag;
    const char* param;
};

// Checks the flag values before it creates a node, so a refused flag leaves the scene as it was.
void makePrimitive(CommandCall& call, const std::string& type, const std::string& base,
                   const std::vector<FlagToParam>& map, void (*handler)(CommandCall&)) {
    // Starts from the defaults, so parameters without a flag in the call are written to the
    // history node as well.
    std::vector<std::pair<std::string, double>> values;
    for (const auto& p : geometry::polyCreatorDefaults(type)) values.push_back({p.longName, p.value});
    for (const auto& m : map) {
        if (!call.has(m.flag)) continue;
        double v = call.flag(m.flag).at(0).toFloat();
        // rfind with position 0 is a prefix test on the long flag name. Counts must be at least 1
        // and sizes above 0: width 0.5 passes, subdivisionsX 0 fails.
        bool subdivision = std::string(m.flag).rfind("subdivisions", 0) == 0;
        if (subdivision ? v < 1 : v <= 0)
            throw MelError(call.name + ": -" + std::string(m.flag) + " must be " +
                           (subdivision ? "at least 1." : "positive."));
        // The param text must equal a longName of the defaults; a value whose name matches none is
        // dropped without an error.
        for (auto& [name, value] : values)
            if (name == m.param) value = v;
    }
    // The shape starts without geometry (the nullptr below) and gets it through the connection
    // made further down.
    dg::NodeImpl* shape = nullptr;
    dg::NodeImpl* xf = makeShape(call.name, "mesh", stringFlag(call, "name"), base, nullptr, &shape);
    MStatus st;
    std::string error;
    dg::NodePtr hist = dg::createNode(type, type + "#", nullptr, &st, &error);
    if (!hist) {
        // The transform already exists here, so it is removed before the error leaves the command.
        dg::deleteNode(xf);
        throw MelError(call.name + ": " + error);
    }
    for (const auto& [name, value] : values)
        dg::setNumbers(dg::makePlug(hist.get(), dg::pathOfAttr(hist->findAttrPtr(name))), {value});
    const dg::ShapeAttrs* sa = dg::shapeAttrs(shape);
    dg::connect(dg::makePlug(hist.get(), dg::pathOfAttr(hist->findAttrPtr("output"))),
                dg::makePlug(shape, dg::pathOfAttr(sa->in)), false);
    // The names are read back from the nodes, since the requested name or base need not be the
    // final one.
    call.result = Value::ofStringArray({dg::partialPathName(xf), hist->name});
    // The history node is listed beside the transform because it is a node of its own.
    recordUndoable(call, handler, selectMade(xf, deleteNodesLater({xf, hist.get()})));
}

// The flags name axes and the parameters name sides: -sx splits the width, -sy the height and -sz
// the depth.
void polyCube(CommandCall& call) {
    makePrimitive(call, "polyCube", "pCube",
                  {{"width", "width"},
                   {"height", "height"},
                   {"depth", "depth"},
                   {"subdivisionsX", "subdivisionsWidth"},
                   {"subdivisionsY", "subdivisionsHeight"},
                   {"subdivisionsZ", "subdivisionsDepth"}},
                  polyCube);
}

void polyPlane(CommandCall& call) {
    makePrimitive(call, "polyPlane", "pPlane",
                  {{"width", "width"},
                   {"height", "height"},
                   {"subdivisionsX", "subdivisionsWidth"},
                   {"subdivisionsY", "subdivisionsHeight"}},
                  polyPlane);
}

// The same flag letters mean something else here: -sx goes to subdivisionsAxis, not to a width.
void polySphere(CommandCall& call) {
    makePrimitive(call, "polySphere", "pSphere",
                  {{"radius", "radius"},
                   {"subdivisionsX", "subdivisionsAxis"},
                   {"subdivisionsY", "subdivisionsHeight"}},
                  polySphere);
}

// Points are taken in the order of the -p flags, and that order is handed on to facetMesh.
void polyCreateFacet(CommandCall& call) {
    std::vector<geo::Vec3> pts;
    for (size_t i = 0; i < call.uses("point"); ++i) {
        const auto& a = call.flag("point", i);
        pts.push_back({a[0].toFloat(), a[1].toFloat(), a[2].toFloat()});
    }
    if (pts.size() < 3) throw MelError("polyCreateFacet: a facet needs at least 3 points (-p x y z).");
    std::shared_ptr<geometry::MeshObject> g;
    // A polygon the kernel refuses becomes an ordinary command error. This runs before makeShape,
    // so no empty shape is left behind.
    try {
        g = std::make_shared<geometry::MeshObject>(geo::PolyMesh(geo::facetMesh(pts)));
    } catch (const geo::GeometryError& e) {
        throw MelError(std::string("polyCreateFacet: ") + e.what());
    }
    dg::NodeImpl* xf = makeShape(call.name, "mesh", stringFlag(call, "name"), "polySurface", g);
    call.result = Value::ofStringArray({dg::partialPathName(xf)});
    recordUndoable(call, polyCreateFacet, selectMade(xf, deleteNodesLater({xf})));
}

// These two must stay above the registration below: objects in one file are initialised in order
// of definition.
const FlagDef kName{"name", "n", {ArgKind::String}};
const FlagDef kHistory{"constructionHistory", "ch", {ArgKind::Bool}};

const bool registered = [] {
    registerBuiltin({"polyCube",
                     {{"width", "w", {ArgKind::Float}},
                      {"height", "h", {ArgKind::Float}},
                      {"depth", "d", {ArgKind::Float}},
                      {"subdivisionsX", "sx", {ArgKind::Int}},
                      {"subdivisionsY", "sy", {ArgKind::Int}},
                      {"subdivisionsZ", "sz", {ArgKind::Int}},
                      kName,
                      kHistory}},
                    polyCube);
    registerBuiltin({"polyPlane",
                     {{"width", "w", {ArgKind::Float}},
                      {"height", "h", {ArgKind::Float}},
                      {"subdivisionsX", "sx", {ArgKind::Int}},
                      {"subdivisionsY", "sy", {ArgKind::Int}},
                      kName,
                      kHistory}},
                    polyPlane);
    registerBuiltin({"polySphere",
                     {{"radius", "r", {ArgKind::Float}},
                      {"subdivisionsX", "sx", {ArgKind::Int}},
                      {"subdivisionsY", "sy", {ArgKind::Int}},
                      kName,
                      kHistory}},
                    polySphere);
    // The true after the three floats belongs to the repeated use of -p, which the handler reads
    // with uses("point").
    registerBuiltin(
        {"polyCreateFacet",
         {{"point", "p", {ArgKind::Float, ArgKind::Float, ArgKind::Float}, true}, kName, kHistory}},
        polyCreateFacet);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel
