/*
 * Prunes skin weights by distance in three passes over one geometry: it reads points, influences
 * and weights, zeroes the weights of far points influence by influence, then gives emptied points
 * to the null influence and normalises. Points are numbered by their place in the geometry
 * iterator, and positions, components and the rows of the weight array are all indexed by that
 * number. Influences are numbered in the order in which the skinPercent query names them, and that
 * number is also the index used to set weights.
 */
#include "autoweight/kvPruneDumbWeights.h"

#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "autoweight/PruneDistances.h"
#include "autoweight/PruneTargets.h"
#include "autoweight/SkinInfluenceQuery.h"
#include "util/NameUtils.h"

namespace {

struct Influence {
    InfluenceKind kind = kOtherInfluence;
    MDagPath path;
};

const MString nullInfluenceName("kv_null_influence");

// Joints and other types fall to kOtherInfluence, for which doIt measures no distances and prunes
// nothing.
InfluenceKind influenceKindOf(const MString& typeName) {
    if (typeName == "nurbsCurve") return kCurveInfluence;
    if (typeName == "nurbsSurface") return kSurfaceInfluence;
    if (typeName == "mesh") return kMeshInfluence;
    return kOtherInfluence;
}

void printInconsistency() {
    std::printf(
        "error, wrong number of vertices and influences found in the skinCluster?  This shouldn't ever "
        "happen.\n");
    std::fflush(stdout);
}

// The cluster's weights on the points, point-major; false unless they form one selection item with
// exactly `influenceCount` weights per point.
bool readWeights(const MFnSkinCluster& skin, const MSelectionList& points, unsigned pointCount,
                 unsigned influenceCount, MDagPath& itemPath, MObject& itemComponents,
                 MDoubleArray& weights) {
    // The points were added with merging, so one geometry gives one item. An empty geometry gives
    // none and is refused here.
    if (points.length() != 1) return false;
    if (points.getDagPath(0, itemPath, itemComponents) != MS::kSuccess) return false;
    unsigned clusterInfluences = 0;
    if (skin.getWeights(itemPath, itemComponents, weights, clusterInfluences) != MS::kSuccess) return false;
    // The product is formed in 64 bits so that a large point count cannot wrap round to a matching
    // length. 100 points with 4 influences need 400 weights.
    return clusterInfluences == influenceCount &&
           weights.length() == static_cast<unsigned long long>(pointCount) * influenceCount;
}

// Sets one influence's weight, without normalising, on every point of the list.
void setWeightOnPoints(MFnSkinCluster& skin, const MSelectionList& points, unsigned influenceIndex,
                       double value) {
    for (unsigned item = 0; item < points.length(); ++item) {
        MDagPath path;
        MObject components;
        if (points.getDagPath(item, path, components) != MS::kSuccess) continue;
        // A selection item without components names the object as a whole, not points of it.
        if (components.isNull()) continue;
        // Without normalising, the other influences keep their weights while one is pruned, and a
        // point that loses them all ends with a sum of exactly 0, which doIt looks for afterwards.
        skin.setWeights(path, components, influenceIndex, value, false, nullptr);
    }
}

}  // namespace

void* kvPruneDumbWeights::creator() { return new kvPruneDumbWeights(); }

kvPruneDumbWeights::~kvPruneDumbWeights() = default;

// Failures are shown or printed but still return kSuccess, so a calling script runs on. The early
// returns all come before the first weight is changed.
MStatus kvPruneDumbWeights::doIt(const MArgList& args) {
    if (args.length() != 3) {
        MGlobal::displayError("Wrong number of arguments");
        return MS::kSuccess;
    }
    MString geometryName, skinClusterName;
    args.get(0, geometryName);
    args.get(1, skinClusterName);
    MStatus distanceStatus;
    const double maxDistance = args.asDouble(2, &distanceStatus);
    // A distance that is not a number would read as 0 and prune nearly every weight.
    if (distanceStatus != MS::kSuccess) {
        MGlobal::displayError("kvPruneDumbWeights failed!  The distance must be a number.");
        return MS::kSuccess;
    }

    MString componentWord;
    if (!prunableComponentWord(geometryName, componentWord)) {
        MGlobal::displayError(
            "kvPruneDumbWeights failed! Invalid geometry passed into the function - smart weight pruning "
            "only works on polygon and nurbs surfaces.");
        return MS::kSuccess;
    }

    MDagPath geometryPath;
    if (!findDagPath(geometryName, geometryPath)) {
        MGlobal::displayError("kvPruneDumbWeights failed!  Couldn't get an MDagPath for the mesh.");
        return MS::kSuccess;
    }

    MItGeometry points(geometryPath);
    const int iteratorCount = points.count();
    const unsigned n = iteratorCount > 0 ? static_cast<unsigned>(iteratorCount) : 0u;
    MPointArray positions;
    std::vector<MObject> components;
    positions.setLength(n);
    components.reserve(n);
    // The bound on visited keeps the writes inside positions, whose length was fixed from the
    // count beforehand.
    for (unsigned visited = 0; !points.isDone() && visited < n; points.next(), ++visited) {
        positions[visited] = points.position(MSpace::kWorld);
        components.push_back(points.currentItem());
    }

    MFnSkinCluster skin;
    if (!attachSkinCluster(skinClusterName, skin)) {
        MGlobal::displayError("kvPruneDumbWeights failed!  Couldn't get an MObject for the skinCluster.");
        return MS::kSuccess;
    }

    MStringArray influenceNames;
    if (n > 0) {
        // For 8 points the range is "0:7". With no points there is no last index, so the query is
        // skipped and k stays 0.
        MString range("0:");
        range += static_cast<int>(n - 1);
        influenceNames = queryInfluenceNames(skinClusterName, geometryName, componentWord, range);
    }
    const unsigned k = influenceNames.length();

    std::vector<Influence> influences(k);
    int nullIndex = -1;
    for (unsigned i = 0; i < k; ++i) {
        // Other influences keep an empty path, since nothing is measured against them, yet they
        // keep their place in the array so that i still matches the cluster's index.
        influences[i].kind = influenceKindOf(getShapeTypeName(influenceNames[i]));
        if (influenceNames[i] == nullInfluenceName) nullIndex = static_cast<int>(i);
        if (influences[i].kind == kOtherInfluence) continue;
        if (!findDagPath(influenceNames[i], influences[i].path)) {
            MGlobal::displayError("kvPruneDumbWeights failed!  Couldn't get an MDagPath for a curve.");
            return MS::kSuccess;
        }
    }

    MSelectionList allPoints;
    // Merging collects the points into a single item, as readWeights requires.
    for (const MObject& component : components) allPoints.add(geometryPath, component, true);
    MDagPath itemPath;
    MObject itemComponents;
    MDoubleArray weights;
    if (!readWeights(skin, allPoints, n, k, itemPath, itemComponents, weights)) {
        printInconsistency();
        return MS::kSuccess;
    }

    // Every decision uses the weights as they were before any was pruned.
    for (unsigned i = 0; i < k; ++i) {
        if (influences[i].kind == kOtherInfluence) continue;
        const std::vector<char> far = findFarPoints(influences[i].kind, influences[i].path, positions,
                                                    weights, k, i, maxDistance, true);
        MSelectionList farPoints;
        for (unsigned v = 0; v < n; ++v)
            if (far[v]) farPoints.add(geometryPath, components[v], true);
        // The new value goes to the cluster at once, but the next influence is still judged by the
        // weights array read earlier.
        if (farPoints.length() > 0) setWeightOnPoints(skin, farPoints, i, 0.0);
    }

    MDoubleArray pruned;
    unsigned clusterInfluences = 0;
    // Reading again shows what the cluster really holds after pruning. If that fails, the search
    // for empty points is skipped and normalising still runs.
    if (skin.getWeights(itemPath, itemComponents, pruned, clusterInfluences) == MS::kSuccess &&
        clusterInfluences == k && pruned.length() == weights.length()) {
        MSelectionList emptyPoints;
        // Counted separately because merged points form one item, so the list's length does not
        // tell how many there are.
        unsigned emptyCount = 0;
        for (unsigned v = 0; v < n; ++v) {
            double sum = 0.0;
            // Row v starts at v * k: with 4 influences, influence 1 of point 2 is element 9.
            for (unsigned i = 0; i < k; ++i) sum += pruned[v * k + i];
            // A point with weights 0.3 and 0.7 is empty when both were pruned. If just the 0.3
            // was, the sum is 0.7 and the point is left to the normalising. Points that had no
            // weight beforehand are caught here too.
            if (sum == 0.0) {
                emptyPoints.add(geometryPath, components[v], true);
                ++emptyCount;
            }
        }
        // Without the null influence there is nowhere to put the weight: such points stay empty.
        if (emptyCount > 0) {
            if (nullIndex >= 0)
                setWeightOnPoints(skin, emptyPoints, static_cast<unsigned>(nullIndex), 1.0);
            else
                MGlobal::displayWarning(MString("kvPruneDumbWeights: ") + skinClusterName +
                                        " has no influence named kv_null_influence; " + emptyCount +
                                        " points are left without weights.");
        }
    }

    // This has to come last: normalising earlier would rescale points between prunings, and an
    // emptied point has no weights to scale until the null influence holds 1.
    normalizeSkinWeights(skinClusterName, geometryName);
    return MS::kSuccess;
}
