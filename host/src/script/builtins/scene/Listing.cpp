// Queries of the scene: ls, listRelatives, listHistory, nodeType and objExists.
//   ls [NAME|PATTERN...] [-type T]... [-sl] [-flatten] [-long] [-showType]
//     without objects (also when a back-quoted query gave none) every node, in creation order
//   listRelatives [NAME...] [-shapes] [-fullPath] [-path] [-parent] [-children] [-allDescendents]
//                 [-type T]... [-noIntermediate]
//   listHistory NAME [-ag B] [-il N] [-pdo B] [-f B]
//   nodeType NAME       objExists NAME
#include <maya/MStringArray.h>

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_set>

#include "dg/Component.h"
#include "dg/Selection.h"
#include "script/builtins/scene/SceneCommon.h"

namespace hostsim::mel::scene {
namespace {

// Collects the value of each use of the repeatable -type flag. An empty result means no filter,
// which anyType takes as a match for every node.
std::vector<std::string> typesOf(const CommandCall& call) {
    std::vector<std::string> out;
    for (size_t i = 0; i < call.uses("type"); ++i) out.push_back(call.flag("type", i)[0].toString());
    return out;
}

bool anyType(const dg::NodeImpl* n, const std::vector<std::string>& types) {
    if (types.empty()) return true;
    for (const auto& t : types)
        if (typeMatches(n, t)) return true;
    return false;
}

// A list of names without repeats; the set keeps long flattened component lists linear.
struct UniqueNames {
    // The vector holds the names in order of first appearance; the set only answers whether a name
    // is already there. Both must be filled together through addUnique for the check to hold.
    std::vector<std::string> items;
    std::unordered_set<std::string> seen;
};

void addUnique(UniqueNames& out, const std::string& s) {
    if (out.seen.insert(s).second) out.items.push_back(s);
}

// The plain vector form searches the whole list for each name, which suits the short lists of
// listRelatives.
void addUnique(std::vector<std::string>& out, const std::string& s) {
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
}

// Adds the text of each list entry whose node passes the type filter. A plug gives its display
// name, a component its element names, and a bare node its own name. The prefix is the object name
// as the caller typed it, or empty when the entries come from the selection.
void listItems(const MSelectionList& list, const std::string& prefix, bool flatten, bool longNames,
               const std::vector<std::string>& types, UniqueNames& out) {
    for (unsigned i = 0; i < list.length(); ++i) {
        const MSelectionList::Item& item = list.items()[i];
        dg::NodeImpl* n = dg::nodeOf(item.node);
        if (!n || !anyType(n, types)) continue;
        if (!item.plug.isNull()) {
            addUnique(out, plugDisplayName(item.plug));
        } else if (!item.component.isNull()) {
            dg::ComponentImpl* c = dg::componentOf(item.component);
            if (flatten && c) {
                // The indices are copied before sorting so that the component itself keeps its
                // order. Indices 9, 2, 5 are listed as 2, 5, 9, one name for each.
                std::vector<int> idx = c->indices;
                std::sort(idx.begin(), idx.end());
                std::string obj = prefix.empty() ? nodeName(n, longNames) : prefix;
                for (int k : idx)
                    addUnique(out, obj + "." + dg::componentText(c->type) + "[" + std::to_string(k) + "]");
            } else {
                // Unflattened components take the selection list's own strings, so neither the
                // prefix nor -long has an effect on them.
                MStringArray strings;
                list.getSelectionStrings(i, strings);
                for (unsigned k = 0; k < strings.length(); ++k) addUnique(out, strings[k].asChar());
            }
        } else {
            addUnique(out, nodeName(n, longNames));
        }
    }
}

void lsCmd(CommandCall& call) {
    std::vector<std::string> types = typesOf(call);
    bool longNames = call.has("long"), flatten = call.has("flatten");
    UniqueNames unique;
    // A reference to the items inside the unique list: what is added there shows up here, and an
    // assignment to it replaces the items.
    std::vector<std::string>& out = unique.items;
    if (call.has("selection")) {
        listItems(dg::activeSelection(), "", flatten, longNames, types, unique);
    } else if (call.args.empty()) {
        // This branch appends straight to the items without the repeat check, as it goes through
        // the scene's nodes just once.
        for (const auto& n : dg::scene().nodes)
            if (anyType(n.get(), types)) out.push_back(nodeName(n.get(), longNames));
    } else {
        for (size_t i = 0; i < call.args.size(); ++i) {
            std::string name = argText(call, i);
            size_t dot = name.find('.');
            // Names without a dot are matched against nodes and may be patterns. Dotted names are
            // plugs or components, which the selection list has to parse.
            if (dot == std::string::npos) {
                for (dg::NodeImpl* n : dg::matchNodes(name))
                    if (anyType(n, types)) addUnique(unique, nodeName(n, longNames));
                continue;
            }
            // A name that matches nothing lists nothing, as the host's ls does.
            MSelectionList list;
            if (!list.add(MString(name.c_str()))) continue;
            listItems(list, name.substr(0, dot), flatten, longNames, types, unique);
        }
    }
    // Turns the list into name and type pairs: two names become four entries. A plug or component
    // is looked up by the text before its first dot, so it reports the type of its node. A name
    // that finds no node gets an empty type, which keeps the pairs aligned.
    if (call.has("showType")) {
        std::vector<std::string> typed;
        for (const auto& s : out) {
            typed.push_back(s);
            dg::NodeImpl* n = dg::findNode(s.substr(0, s.find('.')));
            typed.push_back(n ? n->type->desc.name : "");
        }
        out = typed;
    }
    call.result = Value::ofStringArray(out);
}

// Walks depth first and puts a node before what lies below it. With children a and b, and c under
// a, the result is a, c, b. The start node itself is not added.
void descendants(dg::NodeImpl* n, std::vector<dg::NodeImpl*>& out) {
    for (dg::NodeImpl* c : n->children) {
        out.push_back(c);
        descendants(c, out);
    }
}

void listRelativesCmd(CommandCall& call) {
    std::vector<std::string> types = typesOf(call);
    bool shapes = call.has("shapes"), noIntermediate = call.has("noIntermediate");
    std::vector<std::string> out;
    for (const std::string& name : namesOrSelection(call)) {
        dg::NodeImpl* node = needNode(call, name);
        // Nodes outside the DAG have no relatives, so they are passed over without an error.
        if (!node->isDag()) continue;
        std::vector<dg::NodeImpl*> found;
        // -parent wins over -allDescendents, and with neither the direct children are listed. The
        // filters below apply to whichever set was found, parents included.
        if (call.has("parent")) {
            if (node->parent) found.push_back(node->parent);
        } else if (call.has("allDescendents")) {
            descendants(node, found);
        } else {
            found = node->children;
        }
        for (dg::NodeImpl* r : found) {
            if (shapes && !r->isShape()) continue;
            if (noIntermediate && r->isIntermediate()) continue;
            if (!anyType(r, types)) continue;
            std::string text = call.has("fullPath") ? dg::fullPathName(r)
                               : call.has("path")   ? dg::partialPathName(r)
                                                    : r->name;
            addUnique(out, text);
        }
    }
    call.result = Value::ofStringArray(out);
}

// A flag that is absent and a flag given as 0 both count as false.
bool boolFlag(const CommandCall& call, const char* name) {
    return call.has(name) && call.flag(name)[0].toInt() != 0;
}

// Walks the connections breadth first from the named nodes, upstream by default and downstream
// with -future. The start nodes come first in the result, followed by the others in the order they
// were reached.
void listHistoryCmd(CommandCall& call) {
    bool future = boolFlag(call, "future"), pruneDag = boolFlag(call, "pruneDagObjects");
    if (call.has("interestLevel")) {
        int level = call.flag("interestLevel")[0].toInt();
        if (level < 0 || level > 2)
            fail(call, "-interestLevel takes 0, 1 or 2, not " + std::to_string(level) + ".");
    }
    std::vector<dg::NodeImpl*> order;
    std::set<dg::NodeImpl*> seen;
    std::deque<dg::NodeImpl*> queue;
    // A node enters the queue only the first time it is seen, so the walk ends even when
    // connections form a cycle, and the result has no repeated nodes.
    auto visit = [&](dg::NodeImpl* n) {
        if (seen.insert(n).second) {
            order.push_back(n);
            queue.push_back(n);
        }
    };
    for (const std::string& name : namesOrSelection(call)) {
        // History belongs to nodes, so an attribute or component after the dot is cut off; without
        // a dot the whole name is used.
        dg::NodeImpl* node = needNode(call, name.substr(0, name.find('.')));
        visit(node);
        // A transform's history is that of its shapes.
        if (node->type->desc.kind == dg::NodeKind::Transform)
            for (dg::NodeImpl* c : node->children)
                if (c->isShape()) visit(c);
    }
    while (!queue.empty()) {
        dg::NodeImpl* n = queue.front();
        queue.pop_front();
        if (future)
            for (const auto& c : n->outgoing) visit(c->dstNode);
        else
            for (const auto& c : n->incoming) visit(c->srcNode);
    }
    std::vector<std::string> out;
    // Pruning applies to the output only. The walk has already gone through the DAG nodes, so what
    // lies behind them is still listed.
    for (dg::NodeImpl* n : order)
        if (!(pruneDag && n->isDag())) out.push_back(dg::partialPathName(n));
    call.result = Value::ofStringArray(out);
}

void nodeTypeCmd(CommandCall& call) {
    if (call.args.size() != 1) fail(call, "give one object.");
    std::string name = argText(call, 0);
    // A dotted name is resolved as a plug, so the attribute has to resolve too, not just the node
    // before the dot.
    dg::NodeImpl* n = name.find('.') == std::string::npos ? needNode(call, name)
                                                          : dg::plugOf(needPlug(call, name))->node.get();
    call.result = Value::ofString(n->type->desc.name);
}

void objExistsCmd(CommandCall& call) {
    if (call.args.size() != 1) fail(call, "give one object.");
    std::string name = argText(call, 0);
    bool exists;
    // Undotted names go through the node matcher, so a pattern exists as soon as one node matches.
    // For dotted names only the success of the parse counts, and the plug is dropped.
    if (name.find('.') == std::string::npos) {
        exists = !dg::matchNodes(name).empty();
    } else {
        MPlug plug;
        exists = static_cast<bool>(dg::parsePlugPath(name, plug));
    }
    call.result = Value::ofInt(exists ? 1 : 0);
}

// Registers the five commands at static initialisation. The trailing true on the type flags lets
// them be given more than once, which typesOf relies on.
const bool registered = [] {
    registerBuiltin({"ls",
                     {{"type", "typ", {ArgKind::String}, true},
                      {"selection", "sl", {}},
                      {"flatten", "fl", {}},
                      {"long", "l", {}},
                      {"showType", "st", {}}}},
                    &lsCmd);
    registerBuiltin({"listRelatives",
                     {{"shapes", "s", {}},
                      {"fullPath", "f", {}},
                      {"path", "pa", {}},
                      {"parent", "p", {}},
                      {"children", "c", {}},
                      {"allDescendents", "ad", {}},
                      {"type", "typ", {ArgKind::String}, true},
                      {"noIntermediate", "ni", {}}}},
                    &listRelativesCmd);
    registerBuiltin({"listHistory",
                     {{"allGraphs", "ag", {ArgKind::Bool}},
                      {"interestLevel", "il", {ArgKind::Int}},
                      {"pruneDagObjects", "pdo", {ArgKind::Bool}},
                      {"future", "f", {ArgKind::Bool}}}},
                    &listHistoryCmd);
    registerBuiltin({"nodeType", {}}, &nodeTypeCmd);
    registerBuiltin({"objExists", {}}, &objExistsCmd);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel::scene
