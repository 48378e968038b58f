// createNode, delete, rename, parent and group: making, removing and moving nodes.
//   createNode TYPE [-n NAME] [-p PARENT] [-ss] [-s]   the new node's name; selects it unless -ss; -s
//                                                 (shared) takes an existing node of that name and type
//   delete NAME...                                deletes the nodes (the selection when none given)
//   rename OLD NEW                                the new name
//   parent CHILD... PARENT | parent -w CHILD...   keeps world positions unless -r
//   group [-n NAME] [-em] [-w] [NAME...]          a new transform above the nodes
#include <hostsim/Output.h>
#include <maya/MEulerRotation.h>
#include <maya/MGlobal.h>
#include <maya/MTransformationMatrix.h>

#include <algorithm>

#include "dg/Selection.h"
#include "events/Undo.h"
#include "script/builtins/scene/SceneCommon.h"
#include "script/builtins/scene/SceneFile.h"

namespace hostsim::mel::scene {
namespace {

void selectOnly(dg::NodeImpl* node) {
    MSelectionList list;
    list.add(node->object());
    MGlobal::setActiveSelectionList(list, MGlobal::kReplaceList);
}

// The nodes every new scene starts with stay as they are, so that a scene file's shared lines find
// them again by name when it is opened.
void refuseDefault(const CommandCall& call, const dg::NodeImpl* n, const char* action) {
    if (n->defaultNode) fail(call, std::string("Cannot ") + action + " the default node '" + n->name + "'.");
}

// Creates the node or throws; `parent` may be null.
dg::NodeImpl* make(const CommandCall& call, const std::string& type, const std::string& name,
                   dg::NodeImpl* parent) {
    // The NodePtr is local, so callers get a raw pointer that relies on the scene's own node list
    // to keep the node alive. None of them tests for null, because a failed creation has already
    // thrown with the text dg::createNode gave.
    MStatus st;
    std::string error;
    dg::NodePtr n = dg::createNode(type, name, parent, &st, &error);
    if (!n) fail(call, error);
    return n.get();
}

// Looks the node up at the moment of deletion. Undo and redo make nodes afresh, so a stored
// pointer could be stale; a path that no longer leads anywhere is passed over quietly.
void deleteByPath(const std::string& path) {
    if (dg::NodeImpl* n = dg::findNode(path)) {
        // A shape made with its own transform goes with it.
        dg::deleteNode(n);
    }
}

// Checks the name, then either takes an existing node (-s) or makes one, selects it and records an
// entry. The entry holds only paths, names and the old selection, never node pointers, since each
// undo and redo destroys or remakes the node.
void createNodeCmd(CommandCall& call) {
    if (call.args.size() != 1) fail(call, "give one node type.");
    std::string type = argText(call, 0);
    std::string name = call.has("name") ? call.flag("name")[0].toString() : "";
    dg::NodeImpl* parent = nullptr;
    if (call.has("parent")) parent = needNode(call, call.flag("parent")[0].toString());
    if (!name.empty()) {
        // The check runs on a copy without trailing '#' signs and without one leading ':'; the
        // name passed on keeps them. So "group#" is judged as "group", and "#" alone leaves
        // nothing and is judged as "x", which lets it through.
        std::string bare = name;
        while (!bare.empty() && bare.back() == '#') bare.pop_back();
        if (!bare.empty() && bare[0] == ':') bare = bare.substr(1);
        if (!dg::validNodeName(bare.empty() ? "x" : bare)) fail(call, "Invalid name '" + name + "'.");
    }
    // Shared (scene files' default nodes): an existing node of that name and type under that parent is
    // taken as it is.
    if (call.has("shared") && !name.empty()) {
        // Without -p the parent is null, so only a node with no parent can match. A match returns
        // before any selection or undo entry, as nothing was changed. A node of the same name but
        // another type is an error, not a reason to make a second one.
        for (dg::NodeImpl* n : dg::findNodes(name)) {
            if (n->name != name || n->parent != parent) continue;
            if (n->type->desc.name != type)
                fail(call, "'" + name + "' exists as a " + n->type->desc.name + ", not a " + type + ".");
            call.result = Value::ofString(n->name);
            return;
        }
    }
    dg::NodeImpl* node = make(call, type, name, parent);
    // A shape created without -p gets a transform made for it, and that transform is then
    // node->parent. The path kept for undo is the transform's, so that one deletion removes both,
    // while the command's result is still the shape's name.
    bool autoParent = !parent && node->isShape();
    std::string made = dg::fullPathName(autoParent ? node->parent : node);
    std::string shapeName = node->name, parentPath = parent ? dg::fullPathName(parent) : "";
    std::string createdName = autoParent ? node->parent->name : node->name;
    bool select = !call.has("skipSelect");
    // A copy, taken before selectOnly replaces the list, so that undo can put the old selection
    // back.
    MSelectionList before = dg::activeSelection();
    if (select) selectOnly(node);
    call.result = Value::ofString(node->name);
    recordEntry(
        call,
        [made, select, before] {
            deleteByPath(made);
            if (select) MGlobal::setActiveSelectionList(before, MGlobal::kReplaceList);
        },
        [type, createdName, shapeName, parentPath, autoParent, select] {
            // The parent is looked up again because it may itself have been deleted and remade by
            // other undo steps since the first run.
            dg::NodeImpl* p = parentPath.empty() ? nullptr : dg::findNode(parentPath);
            dg::NodePtr n;
            if (autoParent) {
                // Redo makes the transform and the shape in two explicit steps, so that both get
                // the names they had the first time; a later entry in the undo queue may refer to
                // either by path.
                dg::NodePtr t = dg::createNode("transform", createdName, nullptr);
                if (t) n = dg::createNode(type, shapeName, t.get());
            } else {
                n = dg::createNode(type, createdName, p);
            }
            if (n && select) selectOnly(n.get());
        });
}

// Works in stages: gather and check every victim, reduce them to the topmost, save what undo
// needs, and only then delete. The saving must come first, since the scene text, paths and serials
// are all read from the live nodes.
void deleteCmd(CommandCall& call) {
    // Asks for the selection as strings, so a selected component arrives with its '.' and is
    // refused below instead of being reduced to its node.
    std::vector<std::string> names = namesOrSelection(call, true);
    if (names.empty()) fail(call, "Not enough objects or values.");
    std::vector<dg::NodeImpl*> victims;
    for (const auto& n : names) {
        // Deleting components or attributes is not built; it must not delete their whole node.
        if (n.find('.') != std::string::npos)
            fail(call, "deleting parts of a node ('" + n + "') is not supported.");
        // One name may be a pattern matching several nodes, and two names may match the same node,
        // so each victim is added once. A pattern with no match adds nothing and is no error.
        for (dg::NodeImpl* v : needNodes(call, n)) {
            refuseDefault(call, v, "delete");
            if (std::find(victims.begin(), victims.end(), v) == victims.end()) victims.push_back(v);
        }
    }
    // Children go with their parents: keep only the topmost of the nodes named.
    std::vector<dg::NodeImpl*> top;
    for (dg::NodeImpl* v : victims) {
        bool under = false;
        // Looks at all ancestors, not just the direct parent. With |a and |a|b|c named, c is
        // dropped because a is a victim, even though b between them was not named.
        for (dg::NodeImpl* p = v->parent; p && !under; p = p->parent)
            under = std::find(victims.begin(), victims.end(), p) != victims.end();
        if (!under) top.push_back(v);
    }
    // The undo makes the nodes again from their scene text; values the text cannot hold are put back
    // through the set path afterwards.
    std::string rebuild, cannotRebuild;
    // Held by shared_ptr so that the undo function and its copies share one set of values.
    auto leftovers = std::make_shared<Leftovers>();
    if (events::undoRecording()) {
        // A node that cannot be written as text does not stop the delete. The reason is kept, and
        // undo then shows it as an error and makes nothing.
        try {
            rebuild = sceneText(top, false, leftovers.get());
        } catch (const MelError& e) {
            cannotRebuild = e.what();
        }
    }
    std::vector<std::string> paths;
    for (dg::NodeImpl* v : top) paths.push_back(dg::fullPathName(v));
    // The nodes made again take their old places in the scene's order.
    std::vector<std::pair<std::string, uint64_t>> places;
    for (dg::NodeImpl* v : top) {
        // The list grows while it is walked, level by level, so the loop goes by index; push_back
        // would invalidate iterators. Every descendant is covered because the whole subtree is
        // deleted and remade, each node with its own serial.
        std::vector<dg::NodeImpl*> all{v};
        for (size_t i = 0; i < all.size(); ++i)
            for (dg::NodeImpl* c : all[i]->children) all.push_back(c);
        for (dg::NodeImpl* n : all) places.emplace_back(dg::fullPathName(n), n->serial);
    }
    for (const auto& p : paths) deleteByPath(p);
    std::string label = call.text;
    recordEntry(
        call,
        [rebuild, leftovers, cannotRebuild, label, places] {
            if (!cannotRebuild.empty()) {
                output::display(output::Kind::Error, "Cannot undo \"" + label + "\": " + cannotRebuild);
                return;
            }
            // The order matters: the nodes must exist before leftovers can be set on them and
            // before their serials can be found by path. An error in the text is shown but does
            // not end the undo, so whatever was made still gets its values and place.
            try {
                runSceneText(rebuild, "undo");
            } catch (const MelError& e) {
                output::display(output::Kind::Error, e.what());
            }
            for (const auto& [plug, value] : *leftovers) restore(plug, value);
            for (const auto& [path, serial] : places)
                if (dg::NodeImpl* n = dg::findNode(path)) n->serial = serial;
            auto& nodes = dg::scene().nodes;
            // Setting a serial does not move a node within the list, so the list is sorted by
            // serial afterwards. The stable sort leaves nodes with equal serials in their present
            // order.
            std::stable_sort(nodes.begin(), nodes.end(), [](const dg::NodePtr& a, const dg::NodePtr& b) {
                return a->serial < b->serial;
            });
        },
        [paths] {
            for (const auto& p : paths) deleteByPath(p);
        });
}

void renameCmd(CommandCall& call) {
    if (call.args.size() != 2) fail(call, "give the node and its new name.");
    dg::NodeImpl* node = needNode(call, argText(call, 0));
    refuseDefault(call, node, "rename");
    std::string wanted = argText(call, 1);
    std::string error;
    std::string oldName = node->name;
    if (!dg::renameNode(node, wanted, &error)) fail(call, error);
    // Path and name are read back after the rename, so the entry holds the name the node really
    // has and not the one asked for.
    std::string path = dg::fullPathName(node), newName = node->name;
    call.result = Value::ofString(node->name);
    std::string parentPath = node->parent ? dg::fullPathName(node->parent) : "";
    // Looks for a name under the parent first, because the bare name may also exist elsewhere in
    // the hierarchy. The renaming leaves the parent's path alone, so one prefix serves both
    // directions.
    auto at = [parentPath](const std::string& name) {
        return parentPath.empty() ? dg::findNode(name) : dg::findNode(parentPath + "|" + name);
    };
    // Builds one function that renames `from` to `to`; undo and redo are the same function with
    // the names swapped. If the node is no longer under that parent, the bare name is tried.
    auto renamer = [at](std::string from, std::string to) {
        return [at, from, to] {
            dg::NodeImpl* n = at(from);
            if (!n) n = dg::findNode(from);
            if (n) dg::renameNode(n, to);
        };
    };
    recordEntry(call, renamer(newName, oldName), renamer(oldName, newName));
}

// Fills m only when the attribute gives exactly 16 numbers, row by row: v[12] to v[14] land in
// m[3][0] to m[3][2], the translation. On false m is untouched, which keepWorld relies on.
bool readMatrix(dg::NodeImpl* node, const char* attr, MMatrix& m) {
    dg::Path p;
    if (!node || !dg::parseAttrPath(node, attr, p)) return false;
    std::vector<double> v;
    if (!dg::getNumbers(dg::makePlug(node, p), v) || v.size() != 16) return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = v[static_cast<size_t>(r * 4 + c)];
    return true;
}

bool setTriple(dg::NodeImpl* node, const char* attr, double x, double y, double z) {
    dg::Path p;
    if (!dg::parseAttrPath(node, attr, p)) return false;
    return static_cast<bool>(dg::setNumbers(dg::makePlug(node, p), {x, y, z}));
}

// Gives a transform the local values that keep its world matrix `world` under its current parent.
void keepWorld(dg::NodeImpl* node, const MMatrix& world) {
    // Starts as the identity, so for a node under the world, or a parent whose matrix cannot be
    // read, the local matrix is simply the world matrix.
    MMatrix parentWorld;
    if (node->parent) readMatrix(node->parent, "worldMatrix[0]", parentWorld);
    // Maya multiplies row vectors, so world = local * parentWorld and the parent's inverse goes on
    // the right. With plain translations, a world x of 5 under a parent at x 2 gives a local x of
    // 3.
    MTransformationMatrix local(world * parentWorld.inverse());
    int order = 0;
    dg::Path ro;
    if (dg::parseAttrPath(node, "rotateOrder", ro)) {
        std::vector<double> v;
        if (dg::getNumbers(dg::makePlug(node, ro), v) && !v.empty()) order = static_cast<int>(v[0]);
    }
    MVector t = local.getTranslation(MSpace::kTransform);
    // The three angles mean a given rotation only in a given order. The decomposed rotation is
    // therefore re-expressed in the node's own rotateOrder before it is written; the order itself
    // is not changed.
    MEulerRotation r = local.eulerRotation().reorder(static_cast<MEulerRotation::RotationOrder>(order));
    double s[3] = {1, 1, 1};
    local.getScale(s, MSpace::kTransform);
    setTriple(node, "translate", t.x, t.y, t.z);
    setTriple(node, "rotate", r.x, r.y, r.z);
    setTriple(node, "scale", s[0], s[1], s[2]);
}

// Moves `node` under `newParent` (null: the world); with `keep` its world matrix stays.
void moveNode(const CommandCall& call, dg::NodeImpl* node, dg::NodeImpl* newParent, bool keep) {
    MMatrix world;
    bool transform = node->type->desc.kind == dg::NodeKind::Transform;
    // The world matrix must be read before the reparenting, since afterwards it already follows
    // the new parent. Nodes that are not transforms, such as shapes, are moved without any
    // adjustment.
    bool haveWorld = keep && transform && readMatrix(node, "worldMatrix[0]", world);
    std::string error;
    if (!dg::reparentNode(node, newParent, &error)) fail(call, error);
    if (haveWorld) keepWorld(node, world);
}

// Undo and redo of a parenting: the child found by its path after the move, put back under its
// old parent with its old values (or moved again).
struct Move {
    // Full paths on either side of the move; an empty parent path stands for the world. Paths are
    // used because the nodes may have been remade by the time undo or redo runs.
    std::string before, after, oldParent, newParent;
    // Translate, rotate and scale before the move, then after it. A null slot means there was no
    // stored value, and restore then writes the attribute's default.
    dg::SlotPtr t, r, s;
    dg::SlotPtr t2, r2, s2;
};

dg::SlotPtr valueOf(dg::NodeImpl* node, const char* attr) {
    dg::Path p;
    if (!dg::parseAttrPath(node, attr, p)) return nullptr;
    return snapshot(dg::makePlug(node, p));
}

// Must run after the reparenting, as `path` is where the child stands then. It writes saved values
// instead of working them out from matrices again, so repeated undo and redo adds no rounding
// drift.
void putValues(const std::string& path, const dg::SlotPtr& t, const dg::SlotPtr& r, const dg::SlotPtr& s) {
    dg::NodeImpl* n = dg::findNode(path);
    if (!n || n->type->desc.kind != dg::NodeKind::Transform) return;
    restore(path + ".translate", t);
    restore(path + ".rotate", r);
    restore(path + ".scale", s);
}

// Undo runs backwards because each path was recorded after the moves before it. Moving |A and then
// its child B under |P records B's start as |P|A|B: undo must first take B from |P|B back under
// |P|A, and only then A back to the world.
void undoMoves(const std::vector<Move>& moves, bool undo) {
    auto run = [&](const Move& m) {
        dg::NodeImpl* n = dg::findNode(undo ? m.after : m.before);
        if (!n) return;
        const std::string& to = undo ? m.oldParent : m.newParent;
        dg::reparentNode(n, to.empty() ? nullptr : dg::findNode(to));
        const std::string path = undo ? m.before : m.after;
        if (undo)
            putValues(path, m.t, m.r, m.s);
        else
            putValues(path, m.t2, m.r2, m.s2);
    };
    if (undo)
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) run(*it);
    else
        for (const auto& m : moves) run(m);
}

// The first half of a Move, to be taken before moveNode runs; endMove fills the other half from
// the same node once it has its new parent and values.
Move startMove(dg::NodeImpl* n) {
    Move m;
    m.before = dg::fullPathName(n);
    m.oldParent = n->parent ? dg::fullPathName(n->parent) : "";
    m.t = valueOf(n, "translate");
    m.r = valueOf(n, "rotate");
    m.s = valueOf(n, "scale");
    return m;
}

void endMove(Move& m, dg::NodeImpl* n) {
    m.after = dg::fullPathName(n);
    m.newParent = n->parent ? dg::fullPathName(n->parent) : "";
    m.t2 = valueOf(n, "translate");
    m.r2 = valueOf(n, "rotate");
    m.s2 = valueOf(n, "scale");
}

// Resolves and checks all names first, then moves the children one at a time, each move wrapped in
// startMove and endMove so that the entry can replay it either way.
void parentCmd(CommandCall& call) {
    bool world = call.has("world");
    bool keep = !call.has("relative");
    std::vector<std::string> names = namesOrSelection(call);
    // With -w one child is enough; otherwise the last name is the parent, so at least one child
    // and a parent are needed.
    if (names.size() < (world ? 1u : 2u)) fail(call, "Not enough objects or values.");
    dg::NodeImpl* newParent = world ? nullptr : needNode(call, names.back());
    if (!world) names.pop_back();
    std::vector<dg::NodeImpl*> children;
    for (const auto& n : names) children.push_back(needNode(call, n));
    // Check everything before moving anything, so that a refused child changes nothing.
    for (dg::NodeImpl* c : children) {
        refuseDefault(call, c, "reparent");
        if (!c->isDag()) fail(call, "'" + c->name + "' is not a DAG node.");
        if (newParent && (!newParent->isDag() || newParent->isShape()))
            fail(call, "'" + newParent->name + "' cannot be a parent: it is not a transform.");
        // Starts at the new parent itself and climbs, so one loop catches both a node parented to
        // itself and one parented below itself, either of which would make a cycle.
        for (dg::NodeImpl* p = newParent; p; p = p->parent)
            if (p == c) fail(call, "Cannot parent '" + c->name + "' under itself or its descendant.");
        if (!newParent && c->isShape()) fail(call, "The shape '" + c->name + "' needs a transform parent.");
    }
    std::vector<Move> moves;
    std::vector<std::string> out;
    for (dg::NodeImpl* c : children) {
        // A child already in place is listed in the result but gets no Move, so undo will not
        // touch its values. A child named twice ends here the second time.
        if (c->parent == newParent) {
            out.push_back(c->name);
            continue;
        }
        Move m = startMove(c);
        moveNode(call, c, newParent, keep);
        endMove(m, c);
        moves.push_back(m);
        // The name is read after the move, so the result shows what the child is called under its
        // new parent.
        out.push_back(c->name);
    }
    call.result = Value::ofStringArray(out);
    recordEntry(
        call, [moves] { undoMoves(moves, true); }, [moves] { undoMoves(moves, false); });
}

void groupCmd(CommandCall& call) {
    bool empty = call.has("empty");
    std::vector<std::string> names = empty ? std::vector<std::string>() : namesOrSelection(call);
    if (!empty && names.empty()) fail(call, "Not enough objects or values.");
    std::vector<dg::NodeImpl*> children;
    // Every child is checked before the group is made, so a refused one leaves no empty transform
    // behind.
    for (const auto& n : names) {
        dg::NodeImpl* c = needNode(call, n);
        if (!c->isDag() || c->isShape()) fail(call, "'" + c->name + "' is not a transform.");
        refuseDefault(call, c, "group");
        children.push_back(c);
    }
    dg::NodeImpl* under = nullptr;
    // The group takes the place of the first child: it goes under that child's parent, while the
    // other children come to it from wherever they are. With -w or -em it goes under the world.
    if (!call.has("world") && !children.empty()) under = children.front()->parent;
    std::string name = call.has("name") ? call.flag("name")[0].toString() : "group#";
    dg::NodeImpl* g = make(call, "transform", name, under);
    // World positions are always kept here, as the group has no flag for relative moves.
    for (dg::NodeImpl* c : children) moveNode(call, c, g, true);
    selectOnly(g);
    call.result = Value::ofString(g->name);
}

// Runs during static initialisation, which is what makes the commands known; the value itself
// carries nothing. The long flag names must match those passed to has() and flag() above. For
// parent, only "relative" changes the outcome, keeping world positions being the default.
const bool registered = [] {
    registerBuiltin({"createNode",
                     {{"name", "n", {ArgKind::String}},
                      {"parent", "p", {ArgKind::String}},
                      {"skipSelect", "ss", {}},
                      {"shared", "s", {}}}},
                    &createNodeCmd);
    registerBuiltin({"delete", {}}, &deleteCmd);
    registerBuiltin({"rename", {}}, &renameCmd);
    registerBuiltin({"parent", {{"world", "w", {}}, {"relative", "r", {}}, {"absolute", "a", {}}}},
                    &parentCmd);
    registerBuiltin({"group", {{"name", "n", {ArgKind::String}}, {"empty", "em", {}}, {"world", "w", {}}}},
                    &groupCmd);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel::scene
