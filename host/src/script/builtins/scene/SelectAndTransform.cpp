// select, dgdirty and xform.
//   select NAME... [-r|-add|-tgl|-d] | select -cl      [-ne accepted: there are no sets to expand]
//   dgdirty PLUG|NODE...                              marks values dirty so that they compute again
//   xform [-q] [-t X Y Z] [-ro X Y Z] [-ws|-os] [-r] NAME...   translation and rotation, UI units
#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MEulerRotation.h>
#include <maya/MGlobal.h>
#include <maya/MPoint.h>
#include <maya/MTransformationMatrix.h>

#include <tuple>

#include "dg/Selection.h"
#include "script/builtins/scene/SceneCommon.h"

namespace hostsim::mel::scene {
namespace {

// Resolves every name into list before touching the selection, so an unknown name leaves it as it
// was. Undo and redo each hold a whole selection instead of the change, so neither depends on the
// mode that was used.
void selectCmd(CommandCall& call) {
    MSelectionList before = dg::activeSelection();
    MSelectionList list;
    MGlobal::ListAdjustment mode = MGlobal::kReplaceList;
    if (call.has("add")) mode = MGlobal::kAddToList;
    if (call.has("toggle")) mode = MGlobal::kXORWithList;
    if (call.has("deselect")) mode = MGlobal::kRemoveFromList;
    // Each has() counts as 0 or 1: -add with -tgl gives 2 and is refused, a single mode gives 1.
    // -clear is left out of the sum, as it overrides the mode below.
    if (call.has("add") + call.has("toggle") + call.has("deselect") + call.has("replace") > 1)
        fail(call, "give only one of -replace, -add, -toggle and -deselect.");
    if (call.has("clear")) {
        if (!call.args.empty()) fail(call, "-clear takes no objects.");
    } else {
        if (call.args.empty()) fail(call, "Not enough objects or values.");
        for (size_t i = 0; i < call.args.size(); ++i) {
            std::string name = argText(call, i);
            if (!list.add(MString(name.c_str()))) fail(call, "No object matches name: " + name);
        }
    }
    // With -clear the list is empty, and replacing with an empty list is what empties the
    // selection; adding an empty list would change nothing.
    if (!MGlobal::setActiveSelectionList(list, call.has("clear") ? MGlobal::kReplaceList : mode))
        fail(call, "the host refused to change the selection.");
    // Read back because the outcome of -add, -tgl and -d depends on what was selected before; redo
    // can then simply replace.
    MSelectionList after = dg::activeSelection();
    recordEntry(
        call, [before] { MGlobal::setActiveSelectionList(before, MGlobal::kReplaceList); },
        [after] { MGlobal::setActiveSelectionList(after, MGlobal::kReplaceList); });
}

// Gathers all targets first, so a bad name fails before anything is marked dirty. Unlike select
// and xform it records no undo entry.
void dgdirtyCmd(CommandCall& call) {
    std::vector<std::string> names = namesOrSelection(call);
    if (names.empty()) fail(call, "Not enough objects or values.");
    std::vector<std::pair<dg::NodeImpl*, dg::Path>> targets;
    for (const auto& name : names) {
        if (name.find('.') != std::string::npos) {
            MPlug plug = needPlug(call, name);
            targets.emplace_back(dg::plugOf(plug)->node.get(), dg::plugOf(plug)->path);
            continue;
        }
        dg::NodeImpl* n = needNode(call, name);
        // For a whole node only attributes without a parent become targets; children of a compound
        // get no entry of their own.
        for (const auto& a : n->allAttrs())
            if (!a->parentAttr()) targets.emplace_back(n, dg::pathOfAttr(a));
    }
    // The alive test is made per target, just before its propagation, because the list holds plain
    // node pointers.
    for (const auto& [n, p] : targets)
        if (n->alive) dg::propagateDirty(n, p, true, true);
}

// Tests the kind and not the type name, so transform types that plug-ins add with
// registerTransform pass too.
dg::NodeImpl* transformNamed(const CommandCall& call, const std::string& name) {
    dg::NodeImpl* n = needNode(call, name);
    if (n->type->desc.kind != dg::NodeKind::Transform) fail(call, "'" + name + "' is not a transform.");
    return n;
}

// attr may carry an index, as in "worldMatrix[0]". It must name something the node has, since the
// parse result is not looked at here.
MPlug attrPlug(dg::NodeImpl* n, const char* attr) {
    dg::Path p;
    dg::parseAttrPath(n, attr, p);
    return dg::makePlug(n, p);
}

// The 16 numbers are row by row: m[3][0] comes from v[12]. A null node, a failed read or another
// count gives the identity, which MMatrix starts as.
MMatrix matrixOf(dg::NodeImpl* n, const char* attr) {
    std::vector<double> v;
    MMatrix m;
    if (n && dg::getNumbers(attrPlug(n, attr), v) && v.size() == 16)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] = v[static_cast<size_t>(r * 4 + c)];
    return m;
}

// Padding or cutting to three lets callers use indices 0 to 2 without a check. Values are in
// internal units.
std::vector<double> triple(dg::NodeImpl* n, const char* attr) {
    std::vector<double> v;
    dg::getNumbers(attrPlug(n, attr), v);
    v.resize(3, 0.0);
    return v;
}

// Appends three numbers per node to one flat array, in the order of the names: two nodes give six
// floats. When both flags are given, -translation wins.
void xformQuery(CommandCall& call, const std::vector<std::string>& names) {
    bool world = call.has("worldSpace");
    std::vector<double> out;
    for (const auto& name : names) {
        dg::NodeImpl* n = transformNamed(call, name);
        if (call.has("translation")) {
            std::vector<double> t = triple(n, "translate");
            if (world) {
                // Matrices here act on row vectors, so the world position is in the bottom row.
                MMatrix w = matrixOf(n, "worldMatrix[0]");
                t = {w[3][0], w[3][1], w[3][2]};
            }
            for (double& x : t) x = MDistance::internalToUI(x);
            out.insert(out.end(), t.begin(), t.end());
        } else if (call.has("rotation")) {
            std::vector<double> r = triple(n, "rotate");
            if (world) {
                // The world matrix is split in the node's own rotate order, so the angles read the
                // same way as its rotate values. Without a value, order 0 (XYZ) is used.
                std::vector<double> ro;
                dg::getNumbers(attrPlug(n, "rotateOrder"), ro);
                auto order =
                    static_cast<MEulerRotation::RotationOrder>(ro.empty() ? 0 : static_cast<int>(ro[0]));
                MEulerRotation e = MEulerRotation::decompose(matrixOf(n, "worldMatrix[0]"), order);
                r = {e.x, e.y, e.z};
            }
            for (double& x : r) x = MAngle::internalToUI(x);
            out.insert(out.end(), r.begin(), r.end());
        } else {
            fail(call, "give -translation or -rotation with -query.");
        }
    }
    call.result = Value::ofFloatArray(out);
}

// Tests for a lock before writing. An empty text from lockedChild means that nothing blocks the
// write.
void setTriple(const CommandCall& call, dg::NodeImpl* n, const char* attr, const std::vector<double>& v) {
    if (std::string locked = lockedChild(attrPlug(n, attr)); !locked.empty())
        fail(call, "The attribute '" + locked + "' is locked.");
    std::string error;
    if (!dg::setNumbers(attrPlug(n, attr), v, &error)) fail(call, error);
}

// An edit is all or nothing: every name is resolved before the first write, and each write keeps
// its value from before and after for rollback, undo and redo.
void xformCmd(CommandCall& call) {
    std::vector<std::string> names = namesOrSelection(call);
    if (names.empty()) fail(call, "Not enough objects or values.");
    if (call.query) return xformQuery(call, names);
    bool world = call.has("worldSpace"), relative = call.has("relative");
    if (call.has("rotation") && world) fail(call, "-rotation with -worldSpace is not supported as an edit.");
    std::vector<dg::NodeImpl*> nodes;
    for (const auto& name : names) nodes.push_back(transformNamed(call, name));
    std::vector<std::tuple<std::string, dg::SlotPtr, dg::SlotPtr>> changes;
    try {
        for (dg::NodeImpl* n : nodes) {
            // Changes are kept under the plug's path text, not a node pointer, and restore gets
            // that text.
            std::string base = dg::fullPathName(n);
            for (const char* attr : {"translate", "rotate"}) {
                bool isT = attr[0] == 't';
                const char* flag = isT ? "translation" : "rotation";
                if (!call.has(flag)) continue;
                std::vector<double> v;
                // Converted to internal units at once, because cur and the matrices use them: with
                // metres as the UI unit, 2 becomes 200 centimetres.
                for (const auto& x : call.flag(flag))
                    v.push_back(isT ? MDistance::uiToInternal(x.toFloat())
                                    : MAngle::uiToInternal(x.toFloat()));
                // Read anew for each name, so a node named twice with -r moves twice: from 1, an
                // offset of 2 gives 3 and then 5.
                std::vector<double> cur = triple(n, attr);
                if (isT && world && !relative) {
                    // Takes the world point into the parent's space: under a parent that is only
                    // moved to x = 10, a target of x = 12 gives a local x of 2. A node without a
                    // parent uses the identity.
                    MMatrix parent = n->parent ? matrixOf(n->parent, "worldMatrix[0]") : MMatrix();
                    MPoint local = MPoint(v[0], v[1], v[2]) * parent.inverse();
                    v = {local.x, local.y, local.z};
                } else if (relative) {
                    // Adds number by number; for rotate this sums the three angles and does not
                    // compose two rotations.
                    for (size_t i = 0; i < 3; ++i) v[i] += cur[i];
                }
                MPlug plug = attrPlug(n, attr);
                // Must come before the write. If setTriple throws, this plug has no entry in
                // changes yet, so the rollback covers completed writes only.
                dg::SlotPtr before = snapshot(plug);
                setTriple(call, n, attr, v);
                dg::SlotPtr after = snapshot(plug);
                changes.emplace_back(base + "." + attr, before, after);
            }
        }
    } catch (const MelError&) {
        // A later node refused its value: the earlier ones get theirs back.
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
            restore(std::get<0>(*it), std::get<1>(*it));
        // Passed on so that the caller still gets the error; recordEntry is not reached, so no
        // undo entry remains.
        throw;
    }
    recordEntry(
        call,
        [changes] {
            // Backwards, because a plug may be listed twice: after 1 to 3 and 3 to 5, undo gives 3
            // and then 1, while going forwards would end at 3.
            for (auto it = changes.rbegin(); it != changes.rend(); ++it)
                restore(std::get<0>(*it), std::get<1>(*it));
        },
        [changes] {
            for (const auto& c : changes) restore(std::get<0>(c), std::get<2>(c));
        });
}

// The lambda runs at static initialisation; the bool exists only to make that happen.
const bool registered = [] {
    registerBuiltin({"select",
                     {{"replace", "r", {}},
                      {"add", "add", {}},
                      {"toggle", "tgl", {}},
                      {"deselect", "d", {}},
                      {"clear", "cl", {}},
                      {"noExpand", "ne", {}}}},
                    &selectCmd);
    registerBuiltin({"dgdirty", {}}, &dgdirtyCmd);
    // -objectSpace and -absolute are accepted but not read: they name what happens without
    // -worldSpace and -relative.
    registerBuiltin({"xform",
                     {{"translation", "t", {ArgKind::Float, ArgKind::Float, ArgKind::Float}},
                      {"rotation", "ro", {ArgKind::Float, ArgKind::Float, ArgKind::Float}},
                      {"worldSpace", "ws", {}},
                      {"objectSpace", "os", {}},
                      {"relative", "r", {}},
                      {"absolute", "a", {}}},
                     true},
                    &xformCmd);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel::scene
