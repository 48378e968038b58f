// Polygon queries:
//   polyListComponentConversion [-fv] [-fe] [-ff] -tv|-te|-tf COMPONENT...: the components of the target
//       kind touching the given ones (only those of the -f kinds when any is given; a whole object gives
//       every element). Per object, in order of first mention, ascending, compacted ("pCube1.f[0:2]").
//       Works from the mesh's adjacency tables: one vertex costs its neighbourhood, not the mesh.
//   polyInfo -faceToVertex|-faceToEdge|-edgeToFace|-edgeToVertex|-vertexToEdge|-vertexToFace COMPONENT...:
//       one text per component, "FACE      0:      0      1      3      2 \n" (ids right-aligned in 7).
//   polyEvaluate -v|-e|-f [-t] OBJECT: the count (several flags: the counts in flag order).
//   pointPosition [-w|-l] COMPONENT: one vertex or CV as {x, y, z}, world space unless -l; deformed
//       points as the shape answers them.
//   polyColorSet OBJECT with -create -colorSet N | -currentColorSet -colorSet N | -delete -colorSet N |
//       -q -allColorSets | -q -currentColorSet.
#include <maya/MFnMesh.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "dg/Component.h"
#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Scene.h"
#include "dg/StockShapes.h"
#include "events/Undo.h"
#include "script/builtins/geometry/GeometryArgs.h"

namespace hostsim::mel {
namespace {
using namespace geometrycmd;

// Answers script questions about polygon meshes and edits their colour sets. The handlers turn
// their arguments into a shape or a parsed component, fetch the geometry and read counts,
// positions or neighbours from it. Kind is the shared vocabulary for component types; convertOne
// does the neighbour lookups for polyListComponentConversion and for those polyInfo modes whose
// order carries no meaning. polyColorSet is the one handler that changes the scene, and it records
// undo from copies of the geometry taken before and after the edit.
enum class Kind { Vertex, Edge, Face };

// Whatever is neither an edge nor a polygon comes out as Vertex, CVs of other shapes included.
// Callers therefore check that the shape is a mesh before they trust the answer.
Kind kindOf(MFn::Type t) {
    return t == MFn::kMeshEdgeComponent      ? Kind::Edge
           : t == MFn::kMeshPolygonComponent ? Kind::Face
                                             : Kind::Vertex;
}
// These texts serve both as the component part of result names and as wording in polyInfo's
// errors.
const char* kindText(Kind k) { return k == Kind::Vertex ? "vtx" : k == Kind::Edge ? "e" : "f"; }

// Callers keep the returned pointer in a local variable while they use a reference to its mesh, so
// the geometry stays alive for that time.
std::shared_ptr<geometry::MeshObject> meshOf(const std::string& cmd, dg::NodeImpl* shape) {
    auto m = std::dynamic_pointer_cast<geometry::MeshObject>(requireGeometry(cmd, shape));
    if (!m) throw MelError(cmd + ": '" + shape->name + "' is not a mesh.");
    return m;
}

// Adds the neighbours of one component to out without clearing it, so repeated calls build a
// union. The set sorts and removes duplicates, which loses winding and side order. The id is used
// as an index unchecked here.
void convertOne(const geo::PolyMesh& mesh, Kind from, int id, Kind to, std::set<int>& out) {
    const geo::MeshTopology& t = mesh.topology();
    int n = 0;
    const int* row = nullptr;
    // Equal kinds are settled first, so each branch below has just two targets left to tell apart.
    if (from == to) {
        out.insert(id);
        return;
    }
    if (from == Kind::Vertex) {
        row = to == Kind::Edge ? t.vertexEdges(id, &n) : t.vertexFaces(id, &n);
    } else if (from == Kind::Edge) {
        if (to == Kind::Vertex) {
            out.insert(t.edgeVertices(id)[0]);
            out.insert(t.edgeVertices(id)[1]);
            return;
        }
        row = t.edgeFaces(id, &n);
    } else if (to == Kind::Edge) {
        row = t.faceEdges(id, &n);
    } else {
        // A polygon's corners lie side by side in connects, starting at its offset. If face 2
        // starts at 8 and has 4 corners, entries 8 to 11 are read.
        int off = t.offset(id);
        for (int k = 0; k < mesh.polygonVertexCount(id); ++k)
            out.insert(mesh.data().connects[static_cast<size_t>(off + k)]);
        return;
    }
    // With n at 0 the range is empty and nothing is added.
    out.insert(row, row + n);
}

// Collects ids per object over all arguments first and writes the names afterwards, so components
// of one object given in separate arguments are merged into common ranges.
void polyListComponentConversion(CommandCall& call) {
    const std::string cmd = "polyListComponentConversion";
    std::vector<Kind> targets;
    for (const auto& f : call.flags) {
        if (f.first == "toVertex") targets.push_back(Kind::Vertex);
        if (f.first == "toEdge") targets.push_back(Kind::Edge);
        if (f.first == "toFace") targets.push_back(Kind::Face);
    }
    // No target gives size 0 and two different targets give size 2; both are refused.
    if (targets.size() != 1) throw MelError(cmd + ": give one of -toVertex, -toEdge, -toFace.");
    Kind to = targets[0];
    // Without a -from flag every kind is let through. The filter applies to components only, not
    // to whole objects.
    bool anyFrom = call.has("fromVertex") || call.has("fromEdge") || call.has("fromFace");
    auto accepted = [&](Kind k) {
        if (!anyFrom) return true;
        return (k == Kind::Vertex && call.has("fromVertex")) || (k == Kind::Edge && call.has("fromEdge")) ||
               (k == Kind::Face && call.has("fromFace"));
    };
    // The map sorts by name, so order separately remembers the first mention: pSphere1 given
    // before pCube1 also comes out first.
    std::vector<std::string> order;
    std::map<std::string, std::set<int>> found;
    for (const auto& a : call.args) {
        std::string text = a.toString();
        if (!looksLikeComponent(text)) {
            dg::NodeImpl* shape = requireShape(cmd, text, MFn::kMesh);
            auto held = meshOf(cmd, shape);
            const geo::PolyMesh& mesh = held->mesh;
            int n = to == Kind::Vertex ? mesh.numVertices()
                    : to == Kind::Edge ? mesh.numEdges()
                                       : mesh.numPolygons();
            // The count has to come before found[text], because operator[] creates the entry and
            // the object would then never reach order.
            if (!found.count(text)) order.push_back(text);
            auto& ids = found[text];
            for (int i = 0; i < n; ++i) ids.insert(i);
            continue;
        }
        ComponentArg c = parseComponent(cmd, text);
        // This check must precede kindOf, which would report a CV as a vertex.
        if (c.shape->apiType() != MFn::kMesh) throw MelError(cmd + ": '" + c.object + "' is not a mesh.");
        auto held = meshOf(cmd, c.shape);
        const geo::PolyMesh& mesh = held->mesh;
        Kind from = kindOf(c.type);
        if (!found.count(c.object)) order.push_back(c.object);
        auto& ids = found[c.object];
        if (!accepted(from)) continue;
        // Shared neighbours are kept once: two quads with a common edge give 6 vertices, not 8.
        for (int id : c.indices) convertOne(mesh, from, id, to, ids);
    }
    std::vector<std::string> out;
    for (const auto& obj : order) {
        const auto& ids = found[obj];
        // The set hands over ascending ids without repeats, so neighbouring numbers stand next to
        // each other for the compaction.
        auto texts = compactComponents(obj, kindText(to), std::vector<int>(ids.begin(), ids.end()));
        out.insert(out.end(), texts.begin(), texts.end());
    }
    call.result = Value::ofStringArray(out);
}

// Writes one line per component in argument order; a component named in two arguments gets two
// lines.
void polyInfo(CommandCall& call) {
    const std::string cmd = "polyInfo";
    struct Mode {
        const char* flag;
        Kind from, to;
        const char* label;
    };
    // The label follows the from kind. The flag texts must match the long names registered below.
    static const Mode modes[] = {{"faceToVertex", Kind::Face, Kind::Vertex, "FACE"},
                                 {"faceToEdge", Kind::Face, Kind::Edge, "FACE"},
                                 {"edgeToFace", Kind::Edge, Kind::Face, "EDGE"},
                                 {"edgeToVertex", Kind::Edge, Kind::Vertex, "EDGE"},
                                 {"vertexToEdge", Kind::Vertex, Kind::Edge, "VERTEX"},
                                 {"vertexToFace", Kind::Vertex, Kind::Face, "VERTEX"}};
    const Mode* mode = nullptr;
    for (const auto& m : modes)
        if (call.has(m.flag)) {
            // The loop runs through the whole table, so a second query flag is noticed whatever
            // order the flags were given in.
            if (mode) throw MelError(cmd + ": give one query flag.");
            mode = &m;
        }
    if (!mode) throw MelError(cmd + ": give a query flag (-faceToVertex, -edgeToFace, -vertexToEdge, ...).");
    if (call.args.empty()) throw MelError(cmd + ": give components.");
    std::vector<std::string> out;
    for (const auto& a : call.args) {
        ComponentArg c = parseComponent(cmd, a.toString());
        // The mesh test stands first, so kindOf is asked only about mesh components.
        if (c.shape->apiType() != MFn::kMesh || kindOf(c.type) != mode->from)
            throw MelError(cmd + ": -" + std::string(mode->flag) + " needs " + kindText(mode->from) +
                           " components, not '" + a.toString() + "'.");
        auto held = meshOf(cmd, c.shape);
        const geo::PolyMesh& mesh = held->mesh;
        for (int id : c.indices) {
            std::vector<int> ids;
            // Three modes read their row directly, because a set would sort it: the corners 0 1 3
            // 2 would become 0 1 2 3.
            if (mode->from == Kind::Face && mode->to == Kind::Vertex) {
                ids = mesh.polygonVertices(id);  // winding order
            } else if (mode->from == Kind::Face && mode->to == Kind::Edge) {
                int n = 0;
                const int* row = mesh.topology().faceEdges(id, &n);
                ids.assign(row, row + n);  // side order
            } else if (mode->from == Kind::Edge && mode->to == Kind::Vertex) {
                const auto& ends = mesh.topology().edgeVertices(id);
                ids.push_back(ends[0]);
                ids.push_back(ends[1]);
            } else {
                // The remaining modes, edge to face and vertex to edge or face, give ascending
                // ids.
                std::set<int> s;
                convertOne(mesh, mode->from, id, mode->to, s);
                ids.assign(s.begin(), s.end());
            }
            char buf[32];
            std::snprintf(buf, sizeof buf, "%7d:", id);
            std::string line = std::string(mode->label) + buf;
            for (int v : ids) {
                std::snprintf(buf, sizeof buf, "%7d", v);
                line += buf;
            }
            out.push_back(line + " \n");
        }
    }
    call.result = Value::ofStringArray(out);
}

// Goes through the flags as given, so -f -v returns the face count first.
void polyEvaluate(CommandCall& call) {
    const std::string cmd = "polyEvaluate";
    if (call.args.size() != 1) throw MelError(cmd + ": give one mesh.");
    auto held = meshOf(cmd, requireShape(cmd, call.args[0].toString(), MFn::kMesh));
    const geo::PolyMesh& mesh = held->mesh;
    std::vector<int> counts;
    for (const auto& f : call.flags) {
        if (f.first == "vertex") counts.push_back(mesh.numVertices());
        if (f.first == "edge") counts.push_back(mesh.numEdges());
        if (f.first == "face") counts.push_back(mesh.numPolygons());
        // A polygon with n corners splits into n - 2 triangles, which sums to all corners minus
        // twice the polygons. A cube has 24 corners and 6 faces: 24 - 12 = 12.
        if (f.first == "triangle") counts.push_back(mesh.numFaceVertices() - 2 * mesh.numPolygons());
    }
    if (counts.empty()) throw MelError(cmd + ": give -vertex, -edge, -face or -triangle.");
    // One flag gives a plain int, several give an int array, so the result type depends on the
    // call.
    call.result = counts.size() == 1 ? Value::ofInt(counts[0]) : Value::ofIntArray(counts);
}

// Uses requireGeometry rather than meshOf, since CVs of shapes other than meshes are accepted too.
void pointPosition(CommandCall& call) {
    const std::string cmd = "pointPosition";
    if (call.args.size() != 1) throw MelError(cmd + ": give one vertex or CV.");
    ComponentArg c = parseComponent(cmd, call.args[0].toString());
    // Edges and faces are ruled out by type; other component types count as points.
    if (c.type == MFn::kMeshEdgeComponent || c.type == MFn::kMeshPolygonComponent)
        throw MelError(cmd + ": '" + call.args[0].toString() + "' is not a point.");
    if (c.indices.size() != 1)
        throw MelError(cmd + ": '" + call.args[0].toString() + "' names more than one point.");
    auto g = requireGeometry(cmd, c.shape);
    MPoint p = g->point(static_cast<unsigned>(c.indices[0]));
    // Only -local is tested: world space is the default, and -l wins when both flags are given.
    if (!call.has("local")) {
        MDagPath path;
        MDagPath::getAPathTo(c.shape->object(), path);
        // The point stands on the left because Maya matrices act on row vectors. The inclusive
        // matrix covers the transforms along the whole path.
        p = p * path.inclusiveMatrix();
    }
    call.result = Value::ofFloatArray({p.x, p.y, p.z});
}

// Queries return early and record nothing. An edit works on the shape through MFnMesh and then
// records undo by hand.
void polyColorSet(CommandCall& call) {
    const std::string cmd = "polyColorSet";
    if (call.args.size() != 1) throw MelError(cmd + ": give one mesh.");
    std::string obj = call.args[0].toString();
    dg::NodeImpl* shape = requireShape(cmd, obj, MFn::kMesh);
    MFnMesh fn(shape->object());
    // Handled ahead of the -colorSet check, because a query needs no set name.
    if (call.query) {
        if (call.has("allColorSets")) {
            MStringArray names;
            fn.getColorSetNames(names);
            std::vector<std::string> out;
            for (unsigned i = 0; i < names.length(); ++i) out.push_back(names[i].asChar());
            call.result = Value::ofStringArray(out);
        } else if (call.has("currentColorSet")) {
            std::string cur = fn.currentColorSetName().asChar();
            // Without a current set the result is an empty array, not an array holding one empty
            // string.
            call.result = Value::ofStringArray(cur.empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{cur});
        } else {
            throw MelError(cmd + ": query -allColorSets or -currentColorSet.");
        }
        return;
    }
    if (!call.has("colorSet")) throw MelError(cmd + ": give -colorSet NAME.");
    // Must be taken before the edit, and as a copy, so that the edit cannot change what undo
    // restores.
    MObject before = dg::cloneData(dg::shapeGeometry(shape, false));
    std::string name = call.flag("colorSet").at(0).toString();
    MStatus st;
    // The first match decides: -create goes before -delete, and -delete before -currentColorSet. A
    // failure throws before undo is recorded.
    if (call.has("create")) {
        st = fn.createColorSet(name.c_str());
        if (!st)
            throw MelError(cmd + ": cannot create colour set '" + name + "' on '" + obj +
                           "' (a bad or taken name).");
    } else if (call.has("delete")) {
        if (!fn.deleteColorSet(name.c_str()))
            throw MelError(cmd + ": '" + obj + "' has no colour set '" + name + "'.");
    } else if (call.has("currentColorSet")) {
        if (!fn.setCurrentColorSetName(name.c_str()))
            throw MelError(cmd + ": '" + obj + "' has no colour set '" + name + "'.");
    } else {
        throw MelError(cmd + ": give -create, -delete or -currentColorSet with -colorSet.");
    }
    call.result = Value::ofString(name);
    // Undo puts the shape's geometry (and so its colour sets) back as it was.
    MObject after = dg::cloneData(dg::shapeGeometry(shape, false));
    // Undo keeps the path instead of the node pointer and looks the node up when it runs, as the
    // node may have been deleted and made again by then.
    std::string path = dg::fullPathName(shape);
    // Clones on every use, so the stored copies stay intact through repeated undo and redo.
    auto put = [path](const MObject& data) {
        dg::NodeImpl* s = dg::findNode(path);
        if (const dg::ShapeAttrs* sa = dg::shapeAttrs(s))
            dg::setData(dg::makePlug(s, dg::pathOfAttr(sa->out)), dg::cloneData(data));
    };
    // The edit is already done at this point, so only the two restore steps are recorded, under
    // the command's text or, if that is empty, its name.
    if (events::undoRecording())
        events::recordUndo(
            call.text.empty() ? call.name : call.text, [put, before] { put(before); },
            [put, after] { put(after); });
}

const bool registered = [] {
    registerBuiltin({"polyListComponentConversion",
                     {{"fromVertex", "fv", {}},
                      {"fromEdge", "fe", {}},
                      {"fromFace", "ff", {}},
                      {"toVertex", "tv", {}},
                      {"toEdge", "te", {}},
                      {"toFace", "tf", {}}}},
                    polyListComponentConversion);
    // Short names are per command: -fv is faceToVertex here but fromVertex above.
    registerBuiltin({"polyInfo",
                     {{"faceToVertex", "fv", {}},
                      {"faceToEdge", "fe", {}},
                      {"edgeToFace", "ef", {}},
                      {"edgeToVertex", "ev", {}},
                      {"vertexToEdge", "ve", {}},
                      {"vertexToFace", "vf", {}}}},
                    polyInfo);
    registerBuiltin(
        {"polyEvaluate", {{"vertex", "v", {}}, {"edge", "e", {}}, {"face", "f", {}}, {"triangle", "t", {}}}},
        polyEvaluate);
    registerBuiltin({"pointPosition", {{"world", "w", {}}, {"local", "l", {}}}}, pointPosition);
    // currentColorSet takes no value of its own; the name comes from -colorSet. The true after the
    // flags goes with the query mode the handler reads.
    registerBuiltin({"polyColorSet",
                     {{"create", "cr", {}},
                      {"delete", "d", {}},
                      {"colorSet", "cs", {ArgKind::String}},
                      {"currentColorSet", "ccs", {}},
                      {"allColorSets", "acs", {}}},
                     true},
                    polyColorSet);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel
