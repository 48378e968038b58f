/*
 * Turns the text arguments of geometry commands into nodes, shapes and component indices, and
 * carries the results back into the scene with undo. Failed lookups and malformed components
 * become MelErrors that start with the command's name. A creating command calls makeShape, then
 * wraps deleteNodesLater in selectMade and gives the result to recordUndoable, so one undo entry
 * removes the nodes and then restores the selection.
 */
#include "script/builtins/geometry/GeometryArgs.h"

#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include <algorithm>

#include "dg/Component.h"
#include "dg/Graph.h"
#include "dg/Scene.h"
#include "dg/Selection.h"
#include "dg/StockShapes.h"
#include "events/Undo.h"

namespace hostsim::mel::geometrycmd {

dg::NodeImpl* requireNode(const std::string& cmd, const std::string& name) {
    dg::NodeImpl* n = dg::findNode(name);
    if (!n) throw MelError(cmd + ": No object matches name: " + name);
    return n;
}

// A transform is accepted as well as the shape itself, since shapeOfType searches from the named
// node; the error names the text as the user wrote it.
dg::NodeImpl* requireShape(const std::string& cmd, const std::string& name, MFn::Type shapeType) {
    dg::NodeImpl* n = requireNode(cmd, name);
    dg::NodeImpl* s = geometry::shapeOfType(n, shapeType);
    if (!s) {
        const char* what = shapeType == MFn::kMesh           ? "a mesh"
                           : shapeType == MFn::kNurbsCurve   ? "a NURBS curve"
                           : shapeType == MFn::kNurbsSurface ? "a NURBS surface"
                                                             : "geometry";
        throw MelError(cmd + ": '" + name + "' is not " + what + ".");
    }
    return s;
}

// An object of another kind and one without points are both refused, so callers may count on at
// least one point.
std::shared_ptr<geometry::GeometryObject> requireGeometry(const std::string& cmd, dg::NodeImpl* shape) {
    auto g = std::dynamic_pointer_cast<geometry::GeometryObject>(dg::shapeGeometry(shape, false).impl());
    if (!g || g->pointCount() == 0) throw MelError(cmd + ": '" + shape->name + "' has no geometry.");
    return g;
}

// A test of the text alone: the part between the first '.' and the next '[' must be one of four
// kinds. "a.vtx[2]" passes, while "a.tx" and "a.pnts[0]" do not; whether the object exists is left
// to parseComponent.
bool looksLikeComponent(const std::string& text) {
    size_t dot = text.find('.');
    if (dot == std::string::npos) return false;
    size_t b = text.find('[', dot);
    if (b == std::string::npos) return false;
    std::string kind = text.substr(dot + 1, b - dot - 1);
    return kind == "vtx" || kind == "e" || kind == "f" || kind == "cv";
}

ComponentArg parseComponent(const std::string& cmd, const std::string& text) {
    ComponentArg out;
    size_t dot = text.find('.');
    if (dot == std::string::npos || !looksLikeComponent(text))
        throw MelError(cmd + ": '" + text + "' is not a component.");
    out.object = text.substr(0, dot);
    dg::NodeImpl* n = requireNode(cmd, out.object);
    out.shape = dg::firstShape(n);
    if (!out.shape) throw MelError(cmd + ": '" + out.object + "' has no geometry.");
    std::string rest = text.substr(dot + 1);
    // Two adjacent brackets, as in "obj.cv[1][2]", carry an index per direction, so the graph's
    // own parser flattens them into the shape's indices.
    if (rest.find("][") != std::string::npos) {
        MObject comp;
        std::string error;
        if (!dg::parseComponentText(out.shape, rest, comp, &error))
            throw MelError(cmd + ": " + (error.empty() ? "Invalid component '" + text + "'." : error));
        dg::ComponentImpl* c = dg::componentOf(comp);
        out.type = c->type;
        out.indices = c->indices;
        return out;
    }
    // One bracket: parsed here, so that a long range costs one pass.
    auto bad = [&]() { return MelError(cmd + ": Invalid component '" + text + "'."); };
    // For "obj.vtx[0:5]" rest is "vtx[0:5]", b is 3, kind is "vtx" and inside is the 3 characters
    // "0:5".
    size_t b = rest.find('[');
    if (rest.back() != ']') throw bad();
    std::string kind = rest.substr(0, b), inside = rest.substr(b + 1, rest.size() - b - 2);
    out.type = dg::componentType(kind, out.shape->apiType());
    if (out.type == MFn::kInvalid)
        throw MelError(cmd + ": No component '" + kind + "' on '" + out.object + "'.");
    int count = dg::componentCount(out.shape, out.type);
    if (count < 0) throw MelError(cmd + ": '" + out.object + "' has no geometry.");
    auto num = [&](const std::string& t) {
        // Nine digits at most keep stol from overflowing and the later cast to int lossless. Signs
        // and blanks are refused, and so is "1:2:3", whose second part "2:3" still holds a ':'.
        if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) throw bad();
        return std::stol(t);
    };
    // These bounds stand for "*". With a count of 0, hi is -1, so the range check passes and the
    // index list stays empty.
    long lo = 0, hi = count - 1;
    if (inside != "*") {
        size_t c = inside.find(':');
        lo = num(inside.substr(0, c));
        hi = c == std::string::npos ? lo : num(inside.substr(c + 1));
        if (hi < lo) throw bad();
    }
    // Checking hi alone is enough, because lo is never negative and never above hi once a range
    // was written. It also comes before the loop, so a huge range fails without filling memory.
    if (hi >= count)
        throw MelError(cmd + ": The component '" + text + "' does not exist ('" + out.object + "' has " +
                       std::to_string(count) + " '" + kind + "' components).");
    for (long i = lo; i <= hi; ++i) out.indices.push_back(static_cast<int>(i));
    return out;
}

// Sorting and removing duplicates first makes each run strictly consecutive: {7, 2, 1, 0, 2}
// becomes {0, 1, 2, 7} and gives "obj.vtx[0:2]" and "obj.vtx[7]". An empty list gives no texts.
std::vector<std::string> compactComponents(const std::string& object, const char* kind,
                                           std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<std::string> out;
    for (size_t i = 0; i < ids.size();) {
        size_t j = i;
        while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
        std::string s = object + "." + kind + "[" + std::to_string(ids[i]);
        if (j > i) s += ":" + std::to_string(ids[j]);
        out.push_back(s + "]");
        i = j + 1;
    }
    return out;
}

dg::NodeImpl* makeShape(const std::string& cmd, const std::string& type, const std::string& name,
                        const std::string& base, const std::shared_ptr<geometry::GeometryObject>& geometry,
                        dg::NodeImpl** shapeOut) {
    MStatus st;
    std::string error;
    // The transform comes first because the shape's name is derived from it and the shape is
    // parented under it.
    dg::NodePtr xf = dg::createNode("transform", name.empty() ? base + "#" : name, nullptr, &st, &error);
    if (!xf) throw MelError(cmd + ": " + error);
    dg::NodePtr shape = dg::createNode(type, geometry::shapeNameFor(xf.get()), xf.get(), &st, &error);
    if (!shape) {
        // Without this a refused shape would leave an empty transform in the scene.
        dg::deleteNode(xf.get());
        throw MelError(cmd + ": " + error);
    }
    if (geometry) {
        const dg::ShapeAttrs* sa = dg::shapeAttrs(shape.get());
        // The geometry is stored straight on the shape's output attribute, with no node feeding
        // it. A null geometry skips this step.
        dg::setData(dg::makePlug(shape.get(), dg::pathOfAttr(sa->out)), MObject(geometry));
    }
    if (shapeOut) *shapeOut = shape.get();
    return xf.get();
}

void recordUndoable(const CommandCall& call, void (*handler)(CommandCall&), std::function<void()> undo) {
    if (!events::undoRecording()) return;
    // The copy outlives the call, since redo may run long after the command's own CommandCall is
    // gone. Its result is cleared so that redo starts as the first run did.
    CommandCall again = call;
    again.result = Value();
    events::recordUndo(call.text.empty() ? call.name : call.text, std::move(undo), [handler, again] {
        // Each redo works on a fresh copy, because the handler writes its result into the call and
        // the captured one must stay reusable.
        CommandCall c = again;
        try {
            handler(c);
        } catch (const MelError&) {
            // The scene changed since in a way the command refuses now: nothing is made again.
        }
    });
}

std::function<void()> selectMade(dg::NodeImpl* made, std::function<void()> undo) {
    // Must be read before the new node is selected, or undo would bring back the selection of the
    // node it just deleted.
    MSelectionList before = dg::activeSelection();
    MSelectionList list;
    list.add(made->object());
    MGlobal::setActiveSelectionList(list, MGlobal::kReplaceList);
    return [undo = std::move(undo), before] {
        // The nodes go first, then the selection returns.
        undo();
        MGlobal::setActiveSelectionList(before, MGlobal::kReplaceList);
    };
}

// Keeps names instead of pointers, because a node may be deleted, or deleted and made again by
// redo, before the undo runs. The names are walked backwards so that nodes made last go first, and
// names no longer found are skipped.
std::function<void()> deleteNodesLater(const std::vector<dg::NodeImpl*>& made) {
    std::vector<std::string> names;
    for (dg::NodeImpl* n : made) names.push_back(dg::fullPathName(n));
    return [names] {
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            if (dg::NodeImpl* n = dg::findNode(*it)) dg::deleteNode(n);
    };
}

// Only a given flag is checked; the fallback is returned as it is.
geo::Vec3 vec3Flag(const CommandCall& call, const std::string& flag, const geo::Vec3& fallback) {
    if (!call.has(flag)) return fallback;
    const auto& a = call.flag(flag);
    if (a.size() != 3) throw MelError(call.name + ": -" + flag + " needs three numbers.");
    return {a[0].toFloat(), a[1].toFloat(), a[2].toFloat()};
}

double numberFlag(const CommandCall& call, const std::string& flag, double fallback) {
    return call.has(flag) ? call.flag(flag).at(0).toFloat() : fallback;
}

int intFlag(const CommandCall& call, const std::string& flag, int fallback) {
    return call.has(flag) ? call.flag(flag).at(0).toInt() : fallback;
}

std::string stringFlag(const CommandCall& call, const std::string& flag, const std::string& fallback) {
    return call.has(flag) ? call.flag(flag).at(0).toString() : fallback;
}

}  // namespace hostsim::mel::geometrycmd
