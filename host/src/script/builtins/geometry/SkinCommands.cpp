// The host's skin cluster from MEL.
//   skinCluster [-n NAME] [-tsb] [-dr RATE] INFLUENCE... GEOMETRY: binds the geometry (the last
//       argument) to the influences given, in that order (their hierarchies are not added, with or
//       without -tsb). Initial weights: 1 for the nearest influence by world position, or with -dr
//       weights proportional to 1 / distance^RATE. Returns {NAME}.
//   skinPercent CLUSTER [COMPONENT|GEOMETRY...]
//       -q -t: every influence (partial path names) in index order
//       -q -v [-t INF]: the weights of the points, point-major over every influence, or INF's alone
//           (query flags take no argument, so INF comes first among the arguments: -q -v -t INF CLUSTER)
//       -t INF -v VALUE, -tv INF VALUE...: sets weights, giving the rest to the unlocked others
//           (-normalize false: sets only)
//       -normalize true (no value flags): scales the unlocked weights of each point to make the sum 1
#include <maya/MDagPath.h>

#include <algorithm>

#include "dg/Graph.h"
#include "dg/Scene.h"
#include "events/Undo.h"
#include "geometry/DeformerWiring.h"
#include "geometry/HostSkinCluster.h"
#include "script/builtins/geometry/GeometryArgs.h"

namespace hostsim::mel {
namespace {
using namespace geometrycmd;
namespace skin = geometry::skin;

// Creates skin cluster nodes, and reads or edits their weights point by point. A point's weights
// form a row with one entry per influence, in the order skin::influences returns, so a position
// found by influencePosition indexes weights, locks and targets alike. skinPercent resolves its
// arguments before the first write, then builds each new row from the old one. Undo steps hold
// node names and copied data instead of node pointers, because they run after the command has
// returned.
void skinCluster(CommandCall& call) {
    if (call.args.size() < 2) throw MelError("skinCluster: give the influences, then the geometry.");
    std::vector<dg::NodeImpl*> influences;
    // The last argument is left out here because it is the geometry: for "j1 j2 body", i takes 0
    // and 1. The order given is kept and handed on to bind.
    for (size_t i = 0; i + 1 < call.args.size(); ++i)
        influences.push_back(requireNode("skinCluster", call.args[i].toString()));
    std::string geo = call.args.back().toString();
    dg::NodeImpl* shape = dg::firstShape(requireNode("skinCluster", geo));
    if (!shape || !(shape->apiType() == MFn::kMesh || shape->apiType() == MFn::kNurbsCurve ||
                    shape->apiType() == MFn::kNurbsSurface))
        throw MelError("skinCluster: '" + geo + "' is not deformable geometry.");
    // A shape takes one skin cluster at most. Deformers of other kinds on the same shape do not
    // block the bind.
    for (dg::NodeImpl* d : geometry::deformersOf(shape))
        if (skin::isSkinCluster(d))
            throw MelError("skinCluster: '" + geo + "' is already bound to '" + d->name + "'.");
    // A missing flag gives 0, the value that selects nearest-influence weights. With rate 2,
    // distances 1 and 2 weigh 1 and 1/4, that is 0.8 and 0.2 once they sum to 1. A negative rate
    // would favour the farthest influence, so it is refused.
    double dropoff = numberFlag(call, "dropoffRate", 0);
    if (dropoff < 0) throw MelError("skinCluster: -dropoffRate must not be negative.");
    std::string name = stringFlag(call, "name");
    MStatus st;
    std::string error;
    dg::NodePtr node =
        dg::createNode("skinCluster", name.empty() ? "skinCluster#" : name, nullptr, &st, &error);
    if (!node) throw MelError("skinCluster: " + error);
    geometry::WiringRecord record;
    // The node exists before it is bound, so a failed bind must delete it again or the failed
    // command would leave an unconnected cluster in the scene.
    if (!skin::bind(node.get(), influences, shape, dropoff, &error, &record)) {
        dg::deleteNode(node.get());
        throw MelError("skinCluster: " + error);
    }
    // The name is read back from the node, since the one asked for may be the "skinCluster#"
    // pattern.
    call.result = Value::ofStringArray({node->name});
    std::string made = node->name;
    // The closure captures the name and the wiring record by value: node and the other locals are
    // gone by the time it runs.
    recordUndoable(call, skinCluster, [made, record] { geometry::unwireDeformer(made, record); });
}

// The points the arguments after the cluster name select on the cluster's geometry (all when none).
std::vector<int> selectedPoints(const std::string& cmd, const CommandCall& call, dg::NodeImpl* cluster) {
    dg::NodeImpl* shape = skin::geometryOf(cluster);
    if (!shape) throw MelError(cmd + ": '" + cluster->name + "' deforms no geometry.");
    int n = skin::pointCount(cluster);
    std::vector<int> out;
    // args[0] must be the cluster by now, so a count of 1 means that no geometry or component was
    // named. skinPercent removes a leading influence argument before calling this.
    if (call.args.size() == 1) {
        for (int i = 0; i < n; ++i) out.push_back(i);
        return out;
    }
    for (size_t a = 1; a < call.args.size(); ++a) {
        std::string text = call.args[a].toString();
        if (!looksLikeComponent(text)) {
            dg::NodeImpl* s = dg::firstShape(requireNode(cmd, text));
            if (s != shape)
                throw MelError(cmd + ": '" + text + "' is not deformed by '" + cluster->name + "'.");
            // Whole geometry adds every point at this place in the list. Points stay in argument
            // order, so a query answers in the order asked.
            for (int i = 0; i < n; ++i) out.push_back(i);
            continue;
        }
        ComponentArg c = parseComponent(cmd, text);
        if (c.shape != shape)
            throw MelError(cmd + ": '" + text + "' is not deformed by '" + cluster->name + "'.");
        // Edge and face numbers count other things than points: edge 5 is not vertex 5, so using
        // these indices would pick unrelated points.
        if (c.type == MFn::kMeshEdgeComponent || c.type == MFn::kMeshPolygonComponent)
            throw MelError(cmd + ": '" + text + "' names no points.");
        out.insert(out.end(), c.indices.begin(), c.indices.end());
    }
    return out;
}

// Compares nodes, not text, so any path that resolves to the influence will do. The result is an
// index into infl; a node that is not in it throws, so callers need no check for a missing
// position.
size_t influencePosition(const std::string& cmd, const std::vector<skin::Influence>& infl,
                         const std::string& name, dg::NodeImpl* cluster) {
    dg::NodeImpl* n = requireNode(cmd, name);
    for (size_t j = 0; j < infl.size(); ++j)
        if (infl[j].node == n) return j;
    throw MelError(cmd + ": '" + name + "' is not an influence of '" + cluster->name + "'.");
}

void skinPercent(CommandCall& call) {
    const std::string cmd = "skinPercent";
    std::string queriedInfluence;
    // With -q the influence arrives as a plain argument: "-q -v -t j1 sc body.vtx[0]" gives the
    // arguments j1, sc, body.vtx[0]. Erasing j1 puts the cluster at index 0, where the code below
    // and selectedPoints expect it.
    if (call.query && call.has("value") && call.has("transform")) {
        if (call.args.size() < 2)
            throw MelError(cmd + ": -q -v -t takes the influence, then the skinCluster.");
        queriedInfluence = call.args[0].toString();
        call.args.erase(call.args.begin());
    }
    if (call.args.empty()) throw MelError(cmd + ": give a skinCluster.");
    std::string clusterName = call.args[0].toString();
    dg::NodeImpl* cluster = requireNode(cmd, clusterName);
    if (!skin::isSkinCluster(cluster)) throw MelError(cmd + ": '" + clusterName + "' is not a skinCluster.");
    auto infl = skin::influences(cluster);
    if (call.query) {
        if (call.has("value")) {
            std::vector<int> points = selectedPoints(cmd, call, cluster);
            std::vector<double> out;
            if (call.has("transform")) {
                size_t j = influencePosition(cmd, infl, queriedInfluence, cluster);
                for (int p : points) out.push_back(skin::weightsOf(cluster, infl, p)[j]);
            } else {
                // With 3 influences, the weight of influence j at the k-th selected point lands at
                // k * 3 + j.
                for (int p : points)
                    for (double w : skin::weightsOf(cluster, infl, p)) out.push_back(w);
            }
            call.result = Value::ofFloatArray(out);
        } else if (call.has("transform")) {
            selectedPoints(cmd, call, cluster);  // the components must belong to the cluster
            std::vector<std::string> names;
            for (const auto& i : infl) names.push_back(dg::partialPathName(i.node));
            call.result = Value::ofStringArray(names);
        } else {
            throw MelError(cmd + ": query -value or -transform.");
        }
        return;
    }
    // Pairs of influence position and new weight, the -transform pair first and then each
    // -transformValue. They are applied in this order, so the last value given for an influence
    // wins.
    std::vector<std::pair<size_t, double>> sets;
    if (call.has("transform")) {
        if (!call.has("value")) throw MelError(cmd + ": -transform needs -value.");
        sets.push_back({influencePosition(cmd, infl, call.flag("transform").at(0).toString(), cluster),
                        call.flag("value").at(0).toFloat()});
    } else if (call.has("value")) {
        throw MelError(cmd + ": -value needs -transform.");
    }
    for (size_t u = 0; u < call.uses("transformValue"); ++u) {
        const auto& a = call.flag("transformValue", u);
        sets.push_back({influencePosition(cmd, infl, a.at(0).toString(), cluster), a.at(1).toFloat()});
    }
    // Normalizing is the default, but whether the flag was given matters too: "-normalize true"
    // alone is a request in itself, while no flags, or "-normalize false" alone, leave nothing to
    // do and are refused.
    bool normalizeGiven = call.has("normalize");
    bool normalize = !normalizeGiven || call.flag("normalize").at(0).toBool();
    if (sets.empty() && !(normalizeGiven && normalize))
        throw MelError(cmd + ": give -transform with -value, -transformValue or -normalize true.");
    // All values are checked before any point is written, so a bad value in the last pair leaves
    // the weights untouched.
    for (const auto& [j, v] : sets)
        if (v < 0 || v > 1)
            throw MelError(cmd + ": weights lie in [0, 1], not " + Value::ofFloat(v).toString() + ".");
    std::vector<int> points = selectedPoints(cmd, call, cluster);
    std::vector<bool> locked(infl.size());
    for (size_t j = 0; j < infl.size(); ++j) locked[j] = skin::isLocked(infl[j].node);
    std::vector<std::vector<double>> before, after;
    for (int p : points) {
        // w starts as a copy of old, so influences that are not set keep their weight unless
        // normalizing changes it.
        std::vector<double> old = skin::weightsOf(cluster, infl, p), w = old;
        std::vector<bool> targets(infl.size(), false);
        for (const auto& [j, v] : sets) {
            w[j] = v;
            targets[j] = true;
        }
        // Without values, only unlocked weights scale: 0.5 locked with 0.2 and 0.2 unlocked
        // becomes 0.5, 0.25, 0.25. With values, targets marks the weights just set, and the
        // unlocked others take the rest: 0.7 and 0.3 with the first set to 0.4 becomes 0.4 and
        // 0.6. With "-normalize false" the row is written as set, whatever its sum.
        if (sets.empty())
            skin::normalizeUnlocked(w, locked);
        else if (normalize)
            skin::normalizeKeepingLocked(w, targets, locked);
        if (!skin::writeWeights(cluster, infl, p, w, old))
            throw MelError(cmd + ": cannot write the weights of '" + clusterName + "'.");
        before.push_back(old);
        after.push_back(w);
    }
    std::string name = cluster->name;
    // Serves both undo and redo: rows are the weights to write and from the ones they replace, in
    // the same order as w and old above. The cluster is looked up by name on each run, because the
    // node may have been deleted and made again since.
    auto put = [name, points](const std::vector<std::vector<double>>& rows,
                              const std::vector<std::vector<double>>& from) {
        dg::NodeImpl* c = dg::findNode(name);
        if (!skin::isSkinCluster(c)) return;
        auto infl = skin::influences(c);
        // A row is skipped when the number of influences has changed since it was stored, as its
        // entries would no longer line up with infl.
        for (size_t i = 0; i < points.size(); ++i)
            if (rows[i].size() == infl.size()) skin::writeWeights(c, infl, points[i], rows[i], from[i]);
    };
    // The first closure puts the old rows back and the second writes the new ones again. The entry
    // is labelled with the command's text, or its name when there is no text.
    if (events::undoRecording())
        events::recordUndo(
            call.text.empty() ? call.name : call.text, [put, before, after] { put(before, after); },
            [put, before, after] { put(after, before); });
}

// Initializing this constant registers both commands before they can be called; its value is not
// used. toSelectedBones is declared so that scripts may pass it, though skinCluster does not read
// it.
const bool registered = [] {
    registerBuiltin({"skinCluster",
                     {{"name", "n", {ArgKind::String}},
                      {"toSelectedBones", "tsb", {}},
                      {"dropoffRate", "dr", {ArgKind::Float}}}},
                    skinCluster);
    registerBuiltin({"skinPercent",
                     {{"transform", "t", {ArgKind::String}},
                      {"value", "v", {ArgKind::Float}},
                      {"transformValue", "tv", {ArgKind::String, ArgKind::Float}, true},
                      {"normalize", "nrm", {ArgKind::Bool}}},
                     true},
                    skinPercent);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel
