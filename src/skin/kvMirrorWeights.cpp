/*
 * The command checks its arguments, pairs left and right influences by name, and then computes a
 * weight list for each requested vertex that is off the source side. A list comes from the nearest
 * reflected source vertex, or from a ray at the vertex's own reflection when no candidate is close
 * enough. Weights are read from and written to the same deformer, so all the lists are finished
 * before the first write. Vertices without a list keep what they have.
 */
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

#include <cstdint>
#include <vector>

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

// For each influence, the index of the influence whose short name is its own with L_ and R_ exchanged,
// or -1.
MIntArray mirrorTable(const MObject& skinNode, unsigned n) {
    MIntArray table(n, -1);
    std::vector<MString> names(n);
    for (unsigned i = 0; i < n; ++i) {
        MDagPath path = influencePath(skinNode, i);
        // An influence without a path keeps its slot with an empty name, so that positions in
        // names stay equal to influence indices.
        names[i] = path.isValid() ? getShortName(path.partialPathName()) : MString();
    }
    for (unsigned i = 0; i < n; ++i) {
        const MString& name = names[i];
        // Guards the two-character prefix taken below, and passes over the empty names of
        // influences without a node.
        if (name.length() < 2) continue;
        const MString prefix = name.substring(0, 1);
        // The end index of substring is inclusive, hence the - 1: L_arm splits into L_ and arm,
        // and the name looked for is R_arm.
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
            // The first match wins when several influences share a short name. Without a match the
            // entry stays -1, and the influence later keeps its own weight.
            if (names[j] == wanted) {
                table[i] = static_cast<int>(j);
                break;
            }
        }
    }
    return table;
}

// The exchanged weights that vertex `p` takes, normalised to sum 1 unless they sum to exactly 0;
// empty when nothing gives weights.
WeightPairs mirroredWeights(unsigned d, const MPoint& p, const MPointArray& points,
                            const std::vector<unsigned>& candidates, const Mirror& mirror,
                            const MFnMesh& mesh, const MObject& skinNode, const MIntArray& table,
                            double maxDistance) {
    const unsigned n = table.length();
    double best = 99999999999.0;
    int index = -1;
    for (unsigned c : candidates) {
        // Vertex d itself is never its own source, and candidates off the chosen side are skipped.
        if (c == d || !mirror.onSourceSide(points[c])) continue;
        const double dist = p.distanceTo(mirror.reflected(points[c]));
        // The comparison is strict on both counts: a vertex exactly at maxDistance is not taken,
        // and among equally near ones the earliest candidate stays.
        if (dist < maxDistance && dist < best) {
            best = dist;
            index = static_cast<int>(c);
        }
    }
    std::vector<double> source(n, 0.0);
    if (index >= 0) {
        MDoubleArray row;
        kvSkinCluster::getVertexWeights(skinNode, static_cast<uint32_t>(index), row);
        for (unsigned i = 0; i < n; ++i) source[i] = weightAt(row, i);
    } else if (!blendedWeightsAtRay(mesh, skinNode, mirror.reflected(p), n, source)) {
        return {};
    }

    std::vector<double> w(n, 0.0);
    double sum = 0.0;
    for (unsigned i = 0; i < n; ++i) {
        // Reads through the partner's index, which performs the exchange: if influences 1 and 2
        // are partners, source weights 0, 0.7, 0.3 become 0, 0.3, 0.7.
        const unsigned m = table[i] != -1 ? static_cast<unsigned>(table[i]) : i;
        w[i] = source[m];
        sum += w[i];
    }
    // Weights that sum to 0 are kept as zeros, since dividing by the sum would be undefined. A sum
    // of 0.8 gives a factor of 1.25.
    const double factor = sum == 0.0 ? 1.0 : 1.0 / sum;
    WeightPairs pairs;
    pairs.reserve(n);
    for (unsigned i = 0; i < n; ++i) pairs.emplace_back(static_cast<int32_t>(i), factor * w[i]);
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

    const unsigned n = MPlug(skinNode, kvSkinCluster::influences).numElements();
    // Built once for the whole call, because each name lookup walks plugs and DAG paths and the
    // result is the same for every vertex.
    const MIntArray table = mirrorTable(skinNode, n);

    MFnMesh mesh(meshPath);
    MPointArray points;
    // Object space means that the plane position and the maximum distance are measured in the
    // mesh's own coordinates, whatever its transform.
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
    // This list serves both as the targets and as the candidate sources. If it names only vertices
    // off the source side, there is no nearest source vertex and each target goes to the ray.
    std::vector<unsigned> vertices;
    if (vertexList.length() > 0) {
        for (unsigned k = 0; k < vertexList.length(); ++k)
            vertices.push_back(static_cast<unsigned>(vertexList[k]));
    } else {
        for (unsigned v = 0; v < count; ++v) vertices.push_back(v);
    }

    // One slot for every mesh vertex, listed or not, because the position in this vector is the
    // vertex index that the writer uses.
    std::vector<WeightPairs> lists(count);
    for (unsigned d : vertices) {
        if (mirror.onSourceSide(points[d])) continue;
        lists[d] =
            mirroredWeights(d, points[d], points, vertices, mirror, mesh, skinNode, table, maxDistance);
    }
    writeWeightLists(skinNode, lists);
    return MStatus::kSuccess;
}
