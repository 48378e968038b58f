#include "skin/kvCopyWeights.h"

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "skin/NearestVertex.h"
#include "skin/WeightTransfer.h"
#include "skin/kvSkinCluster.h"
#include "util/NameUtils.h"

namespace {

bool isSkinCluster(const MObject& node) { return MFnDependencyNode(node).typeId() == kvSkinCluster::id; }

// Switches the destination's normalisation off for the copy, and on again on every way out when it
// was on. The deformer's name goes into these texts only after it has been checked against the host's
// name rules.
class NormalizationPause {
public:
    explicit NormalizationPause(const MString& deformer) : deformer_(deformer) {
        // A query that fails leaves 0: normalisation is then neither switched off nor on.
        MGlobal::executeCommand("getAttr " + deformer_ + ".nw;", wasOn_, false, false);
        if (wasOn_ != 0) MGlobal::executeCommand("setAttr " + deformer_ + ".nw 0;", false, false);
    }
    ~NormalizationPause() {
        if (wasOn_ != 0) MGlobal::executeCommand("setAttr " + deformer_ + ".nw 1;", false, false);
    }
    NormalizationPause(const NormalizationPause&) = delete;
    NormalizationPause& operator=(const NormalizationPause&) = delete;

private:
    MString deformer_;
    int wasOn_ = 0;
};

// The weights a destination point takes from the source: the nearest source vertex's, else the blend
// at the ray's hit, normalised to sum 1 (all to the first influence when they sum to nothing). Empty
// when neither gives weights.
WeightPairs weightsForPoint(const MPoint& p, const NearestVertexIndex& nearest, const MFnMesh& sourceMesh,
                            VertexWeightRows& sourceRows) {
    const std::vector<unsigned>& influences = sourceRows.influences();
    const std::size_t n = influences.size();
    WeightPairs pairs;
    if (n == 0) return pairs;
    std::vector<double> w;
    const int index = nearest.nearest(p);
    if (index >= 0) {
        w = sourceRows.row(static_cast<unsigned>(index));
    } else if (!blendedWeightsAtRay(sourceMesh, sourceRows, p, w)) {
        return pairs;
    }

    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) sum += w[k];
    double factor = 1.0;
    if (std::fabs(sum) > kZeroRowTolerance) {
        factor = 1.0 / sum;
    } else {
        for (std::size_t k = 0; k < n; ++k) w[k] = k == 0 ? 1.0 : 0.0;
    }
    pairs.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        pairs.emplace_back(static_cast<int32_t>(influences[k]), factor * w[k]);
    return pairs;
}

}  // namespace

void* kvCopyWeights::creator() { return new kvCopyWeights(); }

kvCopyWeights::kvCopyWeights() = default;
kvCopyWeights::~kvCopyWeights() = default;

// Every path answers success so that a calling script goes on; a refused call writes no weight.
MStatus kvCopyWeights::doIt(const MArgList& args) {
    if (args.length() != 5) {
        MGlobal::displayError("Wrong number of arguments");
        return MStatus::kSuccess;
    }
    MString sourceMeshName, sourceSkinName, destinationMeshName, destinationSkinName;
    args.get(0, sourceMeshName);
    args.get(1, sourceSkinName);
    args.get(2, destinationMeshName);
    args.get(3, destinationSkinName);
    const double maxDistance = args.asDouble(4);

    if (getShapeTypeName(sourceMeshName) != "mesh") {
        MGlobal::displayError(
            "kvCopyWeights failed! Invalid geometry passed into the function - weight copying only works "
            "on polygonal surfaces.");
        return MStatus::kSuccess;
    }
    MDagPath sourcePath, destinationPath, unusedPath;
    MObject sourceMeshNode, destinationMeshNode, sourceSkin, destinationSkin;
    if (!getDagPathAndObjectByName(sourceMeshName, sourcePath, sourceMeshNode)) {
        MGlobal::displayError("kvCopyWeights failed!  Couldn't get an MDagPath for the source mesh.");
        return MStatus::kSuccess;
    }
    if (!getDagPathAndObjectByName(destinationMeshName, destinationPath, destinationMeshNode) ||
        !destinationPath.isValid()) {
        MGlobal::displayError("kvCopyWeights failed!  Couldn't get an MDagPath for the destination mesh.");
        return MStatus::kSuccess;
    }
    // A destination without a mesh would take no weights while the copy looked done.
    MStatus meshStatus;
    MFnMesh destinationMesh(destinationPath, &meshStatus);
    if (!meshStatus) {
        MGlobal::displayError(
            "kvCopyWeights failed! Invalid destination geometry - weight copying only works on polygonal "
            "surfaces.");
        return MStatus::kSuccess;
    }
    // Another node's plugs are not weight lists: reading or writing them as such is meaningless.
    if (!getDagPathAndObjectByName(sourceSkinName, unusedPath, sourceSkin) || !isSkinCluster(sourceSkin)) {
        MGlobal::displayError("kvCopyWeights failed!  Couldn't get an MObject for the source kvSkinCluster.");
        return MStatus::kSuccess;
    }
    // The destination's name goes into MEL texts: only a name that follows the host's name rules can
    // go there without changing what the text does; any other is treated as one that does not resolve.
    unusedPath = MDagPath();
    if (!followsHostNameRules(destinationSkinName) ||
        !getDagPathAndObjectByName(destinationSkinName, unusedPath, destinationSkin) ||
        !isSkinCluster(destinationSkin)) {
        MGlobal::displayError(
            "kvCopyWeights failed!  Couldn't get an MObject for the destination kvSkinCluster.");
        return MStatus::kSuccess;
    }

    NormalizationPause pause(destinationSkinName);

    std::vector<unsigned> sourceInfluences = influenceIndices(sourceSkin);
    const std::vector<unsigned> destinationInfluences = influenceIndices(destinationSkin);
    if (destinationInfluences.size() != sourceInfluences.size()) {
        MGlobal::displayError(
            "kvCopyWeights failed!  Source and destination kvSkinClusters do not have the same number of "
            "influences.");
        return MStatus::kSuccess;
    }
    // Influences are matched by index: a source influence whose index the destination lacks would put
    // its weights on an influence that does not exist.
    if (destinationInfluences != sourceInfluences) {
        MGlobal::displayError(
            "kvCopyWeights failed!  Source and destination kvSkinClusters do not have the same influence "
            "indices.");
        return MStatus::kSuccess;
    }

    MGlobal::executeCommand(
        "progressWindow -title \"Copying KLV weights...\" -progress 0 -minValue 0 -maxValue 100 "
        "-isInterruptable false;",
        false, false);
    MGlobal::executeCommand("scriptJob -idleEvent \"progressWindow -endProgress;\" -runOnce true;", false,
                            false);

    MFnMesh sourceMesh(sourcePath);
    MPointArray sourcePoints, destinationPoints;
    sourceMesh.getPoints(sourcePoints, MSpace::kObject);
    destinationMesh.getPoints(destinationPoints, MSpace::kObject);
    const unsigned d = destinationPoints.length();

    std::vector<MPoint> candidates(sourcePoints.length());
    for (unsigned s = 0; s < sourcePoints.length(); ++s) candidates[s] = sourcePoints[s];
    const NearestVertexIndex nearest(std::move(candidates), maxDistance);
    VertexWeightRows sourceRows(sourceSkin, std::move(sourceInfluences));
    std::vector<WeightPairs> lists(d);
    for (unsigned v = 0; v < d; ++v)
        lists[v] = weightsForPoint(destinationPoints[v], nearest, sourceMesh, sourceRows);

    int last = 0;
    writeWeightLists(destinationSkin, lists, [&](unsigned v) {
        const int percent = static_cast<int>((static_cast<uint64_t>(v) * 100u) / d);
        if (percent != last) {
            last = percent;
            MGlobal::executeCommand(MString("progressWindow -edit -progress ") + percent + ";", false, false);
        }
    });
    return MStatus::kSuccess;
}
