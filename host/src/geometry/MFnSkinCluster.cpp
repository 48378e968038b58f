#include <maya/MFnSkinCluster.h>

#include "dg/Component.h"
#include "dg/Scene.h"
#include "geometry/FnState.h"
#include "geometry/HostSkinCluster.h"

using namespace hostsim;
using geometry::setStatus;

namespace {

// Gives null for an object that is not a skin cluster, so a caller needs just one null check
// before using the geometry::skin functions.
dg::NodeImpl* clusterOf(const MObject& o) {
    dg::NodeImpl* n = dg::nodeOf(o);
    return geometry::skin::isSkinCluster(n) ? n : nullptr;
}

// The points a geometry argument and a component select on the cluster's geometry; false for another
// geometry, a component of another kind or ids out of range.
bool selectPoints(dg::NodeImpl* cluster, const MDagPath& shapePath, const MObject& components,
                  std::vector<int>& out) {
    dg::NodeImpl* shape = geometry::skin::geometryOf(cluster);
    if (!shape || !shapePath.isValid()) return false;
    dg::NodeImpl* given = dg::nodeOf(shapePath.node());
    // The path may lead to the shape itself or to a node whose first shape it is, such as its
    // transform.
    if (given != shape && dg::firstShape(given) != shape) return false;
    int n = geometry::skin::pointCount(cluster);
    out.clear();
    // A null component stands for the whole geometry, so points 0 to n - 1 are selected in order.
    if (components.isNull()) {
        for (int i = 0; i < n; ++i) out.push_back(i);
        return true;
    }
    dg::ComponentImpl* c = dg::componentOf(components);
    if (!c || !(c->type == MFn::kMeshVertComponent || c->type == MFn::kCurveCVComponent ||
                c->type == MFn::kSurfaceCVComponent))
        return false;
    // The component's own order is kept, and the weight arrays follow it. One bad id rejects the
    // whole selection; out may then be partly filled, so callers must not use it after false.
    for (int i : c->indices) {
        if (i < 0 || i >= n) return false;
        out.push_back(i);
    }
    return true;
}

}  // namespace

MFnSkinCluster::MFnSkinCluster(const MObject& node, MStatus* st) { setStatus(st, setObject(node)); }

unsigned MFnSkinCluster::influenceObjects(MDagPathArray& paths, MStatus* st) const {
    dg::NodeImpl* c = clusterOf(object_);
    paths.clear();
    if (!c) {
        setStatus(st, MS::kInvalidParameter);
        return 0;
    }
    for (const auto& inf : geometry::skin::influences(c)) {
        MDagPath p;
        MDagPath::getAPathTo(inf.node->object(), p);
        paths.append(p);
    }
    setStatus(st, MS::kSuccess);
    return paths.length();
}

// The result is the influence's logical number, not its position in the influence list, which is
// what getWeights and setWeights take. Failure also returns 0, so only the status tells it from a
// real index 0.
unsigned MFnSkinCluster::indexForInfluenceObject(const MDagPath& influence, MStatus* st) const {
    dg::NodeImpl* c = clusterOf(object_);
    if (c && influence.isValid())
        for (const auto& inf : geometry::skin::influences(c))
            if (inf.node == dg::nodeOf(influence.node())) {
                setStatus(st, MS::kSuccess);
                return static_cast<unsigned>(inf.logical);
            }
    setStatus(st, MS::kInvalidParameter);
    return 0;
}

// Weights come out flat, one row per selected point and one column per influence. With 3
// influences, the weight of influence 1 on the third selected point is at 2 * 3 + 1 = 7. The
// outputs are not touched when the arguments are rejected.
MStatus MFnSkinCluster::getWeights(const MDagPath& shape, const MObject& components, MDoubleArray& weights,
                                   unsigned& influenceCount) const {
    dg::NodeImpl* c = clusterOf(object_);
    std::vector<int> points;
    if (!c || !selectPoints(c, shape, components, points)) return MS::kInvalidParameter;
    auto infl = geometry::skin::influences(c);
    influenceCount = static_cast<unsigned>(infl.size());
    weights.clear();
    for (int p : points)
        for (double w : geometry::skin::weightsOf(c, infl, p)) weights.append(w);
    return MS::kSuccess;
}

MStatus MFnSkinCluster::getWeights(const MDagPath& shape, const MObject& components, unsigned influenceIndex,
                                   MDoubleArray& weights) const {
    dg::NodeImpl* c = clusterOf(object_);
    std::vector<int> points;
    if (!c || !selectPoints(c, shape, components, points)) return MS::kInvalidParameter;
    auto infl = geometry::skin::influences(c);
    // Checked before weights is cleared and before the index is used on each row below.
    if (influenceIndex >= infl.size()) return MS::kInvalidParameter;
    weights.clear();
    for (int p : points) weights.append(geometry::skin::weightsOf(c, infl, p)[influenceIndex]);
    return MS::kSuccess;
}

// Wraps the single influence and value in arrays of length one, so the other overload applies the
// value to every selected point.
MStatus MFnSkinCluster::setWeights(const MDagPath& shape, const MObject& components, unsigned influenceIndex,
                                   double value, bool normalize, MDoubleArray* oldValues) {
    MIntArray idx;
    idx.append(static_cast<int>(influenceIndex));
    MDoubleArray values;
    values.append(value);
    return setWeights(shape, components, idx, values, normalize, oldValues);
}

MStatus MFnSkinCluster::setWeights(const MDagPath& shape, const MObject& components,
                                   MIntArray& influenceIndices, MDoubleArray& values, bool normalize,
                                   MDoubleArray* oldValues) {
    dg::NodeImpl* c = clusterOf(object_);
    std::vector<int> points;
    if (!c || !selectPoints(c, shape, components, points)) return MS::kInvalidParameter;
    auto infl = geometry::skin::influences(c);
    const unsigned k = influenceIndices.length();
    if (k == 0) return MS::kInvalidParameter;
    for (unsigned i = 0; i < k; ++i)
        if (influenceIndices[i] < 0 || static_cast<size_t>(influenceIndices[i]) >= infl.size())
            return MS::kInvalidParameter;
    const bool perPoint = values.length() == k * points.size() && points.size() > 1;
    if (!perPoint && values.length() != k) return MS::kInvalidParameter;
    std::vector<bool> locked(infl.size());
    for (size_t j = 0; j < infl.size(); ++j) locked[j] = geometry::skin::isLocked(infl[j].node);
    if (oldValues) oldValues->clear();
    geometry::skin::WeightWriter writer(c);
    for (size_t pi = 0; pi < points.size(); ++pi) {
        std::vector<double> old = geometry::skin::weightsOf(c, infl, points[pi]);
        if (oldValues)
            for (double w : old) oldValues->append(w);
        std::vector<double> w = old;
        std::vector<bool> targets(infl.size(), false);
        for (unsigned i = 0; i < k; ++i) {
            size_t j = static_cast<size_t>(influenceIndices[i]);
            w[j] = values[perPoint ? static_cast<unsigned>(pi) * k + i : i];
            targets[j] = true;
        }
        if (normalize) geometry::skin::normalizeKeepingLocked(w, targets, locked);
        MStatus st = writer.write(infl, points[pi], w, old);
        if (!st) return st;
    }
    return MS::kSuccess;
}

unsigned MFnSkinCluster::numOutputConnections(MStatus* st) const {
    dg::NodeImpl* c = clusterOf(object_);
    setStatus(st, c ? MS::kSuccess : MS::kInvalidParameter);
    return c && geometry::skin::geometryOf(c) ? 1u : 0u;
}

unsigned MFnSkinCluster::indexForOutputShape(const MObject& shape, MStatus* st) const {
    dg::NodeImpl* c = clusterOf(object_);
    if (c && geometry::skin::geometryOf(c) == dg::nodeOf(shape)) {
        setStatus(st, MS::kSuccess);
        return 0;
    }
    setStatus(st, MS::kInvalidParameter);
    return 0;
}

// With at most one geometry, an index other than 0 fails, as does a cluster without geometry.
MStatus MFnSkinCluster::getPathAtIndex(unsigned index, MDagPath& path) const {
    dg::NodeImpl* c = clusterOf(object_);
    dg::NodeImpl* g = c ? geometry::skin::geometryOf(c) : nullptr;
    if (!g || index != 0) return MS::kInvalidParameter;
    return MDagPath::getAPathTo(g->object(), path);
}
