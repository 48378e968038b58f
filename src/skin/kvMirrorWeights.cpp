#include "skin/kvMirrorWeights.h"

#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "skin/NearestVertex.h"
#include "skin/WeightTransfer.h"
#include "skin/kvSkinCluster.h"
#include "util/NameUtils.h"
#include "util/NumberUtils.h"
#include "util/TextUtils.h"

namespace {

// The plane and the side the weights come from.
struct Mirror {
    // Index into a point's coordinates: 0 for x, 1 for y, 2 for z.
    unsigned axis = 0;
    double plane = 0.0;
    int sourceSide = 0;

    bool onSourceSide(const MPoint& q) const { return getSign(q[axis] - plane) == sourceSide; }
    MPoint reflected(MPoint q) const {
        // Turns the signed distance to the plane round: with the plane at 2, a coordinate of 5
        // becomes (5 - 2) * -1 + 2 = -1. Applying it twice gives the first point back.
        q[axis] = (q[axis] - plane) * -1.0 + plane;
        return q;
    }
};

// The DAG path that names influence i: the transform of a curve or surface, the null influence's own
// node; invalid when the influence has no node.
MDagPath influencePath(const MObject& skinNode, unsigned i) {
    MDagPath path;
    // Looked up without making the element: an absent influence has no node.
    MPlug element;
    if (!findElementByLogicalIndex(MPlug(skinNode, kvSkinCluster::influences), i, element)) return path;
    short type = 0;
    element.child(kvSkinCluster::influenceType).getValue(type);
    MObject dataAttribute;
    if (type == 1) {
        dataAttribute = kvSkinCluster::curveData;
    } else if (type == 2) {
        dataAttribute = kvSkinCluster::surfaceData;
    } else if (type == 3) {
        dataAttribute = kvSkinCluster::otherData;
    } else {
        return path;
    }
    MPlugArray sources;
    // Asks for incoming connections only; the influence is identified by the node that feeds its
    // data child.
    element.child(dataAttribute).connectedTo(sources, true, false);
    if (sources.length() == 0) return path;
    MDagPath nodePath;
    if (!MDagPath::getAPathTo(sources[0].node(), nodePath)) return path;
    if (type == 3) return nodePath;
    MStatus status;
    // Curves and surfaces are shape nodes, and the names that carry L_ or R_ are looked for on the
    // transform above them. Only the first parent counts, so an instanced shape goes by that one.
    MObject parent = MFnDagNode(nodePath).parent(0, &status);
    if (!status) return path;
    MDagPath parentPath;
    if (!MDagPath::getAPathTo(parent, parentPath)) return path;
    return parentPath;
}

// For each influence (by position in `influences`), the position of the influence whose short name is
// its own with L_ and R_ exchanged, or -1.
MIntArray mirrorTable(const MObject& skinNode, const std::vector<unsigned>& influences) {
    const unsigned n = static_cast<unsigned>(influences.size());
    MIntArray table(n, -1);
    std::vector<MString> names(n);
    for (unsigned k = 0; k < n; ++k) {
        MDagPath path = influencePath(skinNode, influences[k]);
        names[k] = path.isValid() ? getShortName(path.partialPathName()) : MString();
    }
    for (unsigned k = 0; k < n; ++k) {
        const MString& name = names[k];
        if (name.length() < 2) continue;
        const MString prefix = name.substring(0, 1);
        const MString rest = name.substring(2, static_cast<int>(name.length()) - 1);
        MString wanted;
        if (prefix == "L_") {
            wanted = "R_" + rest;
        } else if (prefix == "R_") {
            wanted = "L_" + rest;
        } else {
            continue;
        }
        for (unsigned j = 0; j < n; ++j) {
            if (names[j] == wanted) {
                table[k] = static_cast<int>(j);
                break;
            }
        }
    }
    return table;
}

// The source-side candidates, reflected, in candidate order: a vertex listed again can never come
// before its first listing, so only that one is kept.
struct MirrorCandidates {
    std::vector<MPoint> reflected;
    std::vector<unsigned> vertices;
};

MirrorCandidates mirrorCandidates(const MPointArray& points, const std::vector<unsigned>& candidates,
                                  const Mirror& mirror) {
    MirrorCandidates out;
    std::vector<char> seen(points.length(), 0);
    for (unsigned c : candidates) {
        if (seen[c]) continue;
        seen[c] = 1;
        if (!mirror.onSourceSide(points[c])) continue;
        out.reflected.push_back(mirror.reflected(points[c]));
        out.vertices.push_back(c);
    }
    return out;
}

// The exchanged weights that vertex `p` takes, normalised to sum 1 unless they sum to exactly 0;
// empty when nothing gives weights.
WeightPairs mirroredWeights(const MPoint& p, const NearestVertexIndex& nearest,
                            const std::vector<unsigned>& candidateVertices, const Mirror& mirror,
                            const MFnMesh& mesh, VertexWeightRows& rows, const MIntArray& table) {
    const std::vector<unsigned>& influences = rows.influences();
    const unsigned n = table.length();
    const int found = nearest.nearest(p);
    std::vector<double> source;
    bool blended = false;
    if (found >= 0) {
        source = rows.row(candidateVertices[static_cast<std::size_t>(found)]);
    } else if (blendedWeightsAtRay(mesh, rows, mirror.reflected(p), source)) {
        blended = true;
    } else {
        return {};
    }

    std::vector<double> w(n, 0.0);
    double sum = 0.0;
    for (unsigned k = 0; k < n; ++k) {
        const unsigned m = table[k] != -1 ? static_cast<unsigned>(table[k]) : k;
        w[k] = source[m];
        sum += w[k];
    }
    // A blend of rows of nothing leaves rounding noise, which scaling would turn into full weights.
    if (blended && std::fabs(sum) < kZeroRowTolerance) {
        std::fill(w.begin(), w.end(), 0.0);
        sum = 0.0;
    }
    const double factor = sum == 0.0 ? 1.0 : 1.0 / sum;
    WeightPairs pairs;
    pairs.reserve(n);
    for (unsigned k = 0; k < n; ++k) pairs.emplace_back(static_cast<int32_t>(influences[k]), factor * w[k]);
    return pairs;
}

}  // namespace

void* kvMirrorWeights::creator() { return new kvMirrorWeights(); }

kvMirrorWeights::kvMirrorWeights() = default;
kvMirrorWeights::~kvMirrorWeights() = default;

// Every path answers success so that a calling script goes on; a refused call writes no weight.
MStatus kvMirrorWeights::doIt(const MArgList& args) {
    if (args.length() != 7) {
        MGlobal::displayError("Wrong number of arguments");
        return MStatus::kSuccess;
    }
    MString meshName, skinName, axisText;
    args.get(0, meshName);
    args.get(1, skinName);
    args.get(2, axisText);
    Mirror mirror;
    mirror.axis = axisText == "z" ? 2u : axisText == "y" ? 1u : 0u;
    mirror.plane = args.asDouble(3);
    mirror.sourceSide = args.asInt(4);
    const double maxDistance = args.asDouble(5);
    MIntArray vertexList;
    unsigned listIndex = 6;
    args.get(listIndex, vertexList);

    if (getShapeTypeName(meshName) != "mesh") {
        MGlobal::displayError(
            "kvMirrorFaceWeights failed! Invalid geometry passed into the function - weight mirroring only "
            "works on polygon surfaces.");
        return MStatus::kSuccess;
    }
    MDagPath resolvedPath, meshPath, unusedPath;
    MObject meshNode, skinNode;
    if (!getDagPathAndObjectByName(meshName, resolvedPath, meshNode) ||
        !MDagPath::getAPathTo(meshNode, meshPath)) {
        MGlobal::displayError("kvMirrorFaceWeights failed!  Couldn't get an MDagPath for the mesh.");
        return MStatus::kSuccess;
    }
    // Another node's plugs are not weight lists: reading or writing them as such is meaningless.
    if (!getDagPathAndObjectByName(skinName, unusedPath, skinNode) ||
        MFnDependencyNode(skinNode).typeId() != kvSkinCluster::id) {
        MGlobal::displayError("kvMirrorFaceWeights failed!  Couldn't get an MObject for the kvSkinCluster.");
        return MStatus::kSuccess;
    }

    std::vector<unsigned> influences = influenceIndices(skinNode);
    const MIntArray table = mirrorTable(skinNode, influences);

    MFnMesh mesh(meshPath);
    MPointArray points;
    mesh.getPoints(points, MSpace::kObject);
    const unsigned count = points.length();

    // A listed id must name a vertex: one outside the mesh would be read and written out of bounds.
    for (unsigned k = 0; k < vertexList.length(); ++k) {
        if (vertexList[k] < 0 || static_cast<unsigned>(vertexList[k]) >= count) {
            MGlobal::displayError(MString("kvMirrorFaceWeights failed!  Vertex ") + vertexList[k] +
                                  " is not a vertex of the mesh, which has " + count + " vertices.");
            return MStatus::kSuccess;
        }
    }
    std::vector<unsigned> vertices;
    if (vertexList.length() > 0) {
        for (unsigned k = 0; k < vertexList.length(); ++k)
            vertices.push_back(static_cast<unsigned>(vertexList[k]));
    } else {
        for (unsigned v = 0; v < count; ++v) vertices.push_back(v);
    }

    MirrorCandidates candidates = mirrorCandidates(points, vertices, mirror);
    const NearestVertexIndex nearest(std::move(candidates.reflected), maxDistance);
    VertexWeightRows rows(skinNode, std::move(influences));
    std::vector<WeightPairs> lists(count);
    std::vector<char> done(count, 0);
    for (unsigned d : vertices) {
        // A destination listed again would get the same list.
        if (done[d] || mirror.onSourceSide(points[d])) continue;
        done[d] = 1;
        lists[d] = mirroredWeights(points[d], nearest, candidates.vertices, mirror, mesh, rows, table);
    }
    writeWeightLists(skinNode, lists);
    return MStatus::kSuccess;
}
