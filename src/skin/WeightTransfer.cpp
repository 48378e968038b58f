#include "skin/WeightTransfer.h"

#include <maya/MDagPath.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MVector.h>

#include <algorithm>

#include "skin/kvSkinCluster.h"
#include "util/NameUtils.h"

namespace {

// The existing logical indices of an array plug, ascending: one pass over the array, where a look-up
// per index would walk it again each time.
std::vector<unsigned> existingIndices(const MPlug& arrayPlug) {
    MIntArray indices;
    arrayPlug.getExistingArrayAttributeIndices(indices);
    std::vector<unsigned> out;
    out.reserve(indices.length());
    for (unsigned k = 0; k < indices.length(); ++k)
        if (indices[k] >= 0) out.push_back(static_cast<unsigned>(indices[k]));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool holds(const std::vector<unsigned>& sorted, unsigned value) {
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

}  // namespace

std::vector<unsigned> influenceIndices(const MObject& skinNode) {
    return existingIndices(MPlug(skinNode, kvSkinCluster::influences));
}

VertexWeightRows::VertexWeightRows(const MObject& skinNode, std::vector<unsigned> influences)
    : skinNode_(skinNode),
      influences_(std::move(influences)),
      present_(existingIndices(MPlug(skinNode, kvSkinCluster::userWeightList))),
      zeros_(influences_.size(), 0.0) {}

const std::vector<double>& VertexWeightRows::row(unsigned vertex) {
    // Reading a vertex that has no weights must not create its element.
    if (!holds(present_, vertex)) return zeros_;
    auto [it, inserted] = rows_.try_emplace(vertex);
    if (!inserted) return it->second;
    std::vector<double>& values = it->second;
    values.assign(influences_.size(), 0.0);
    MPlug weightsPlug = MPlug(skinNode_, kvSkinCluster::userWeightList)
                            .elementByLogicalIndex(vertex)
                            .child(kvSkinCluster::userWeights);
    // A row is short: one walk over its elements by physical index.
    const unsigned count = weightsPlug.numElements();
    for (unsigned p = 0; p < count; ++p) {
        MStatus status;
        MPlug element = weightsPlug.elementByPhysicalIndex(p, &status);
        if (!status) continue;
        const unsigned i = element.logicalIndex();
        auto at = std::lower_bound(influences_.begin(), influences_.end(), i);
        if (at == influences_.end() || *at != i) continue;
        double value = 0.0;
        values[static_cast<std::size_t>(at - influences_.begin())] = element.getValue(value) ? value : 0.0;
    }
    return values;
}

bool blendedWeightsAtRay(const MFnMesh& mesh, VertexWeightRows& rows, const MPoint& point,
                         std::vector<double>& blended) {
    MPoint closest;
    MVector normal;
    int polygon = -1;
    // Without a closest polygon there is nothing to cast at; its id would be a guess.
    if (!mesh.getClosestPointAndNormal(point, closest, normal, MSpace::kObject, &polygon, nullptr) ||
        polygon < 0)
        return false;

    const MFloatPoint source(static_cast<float>(closest.x), static_cast<float>(closest.y),
                             static_cast<float>(closest.z), 1.0f);
    const MFloatVector direction(static_cast<float>(normal.x), static_cast<float>(normal.y),
                                 static_cast<float>(normal.z));
    MIntArray faceIds;
    faceIds.append(polygon);
    MFloatPoint hitPoint;
    float hitParam = 0.0f, b1 = 0.0f, b2 = 0.0f;
    int hitFace = -1, hitTriangle = -1;
    if (!mesh.anyIntersection(source, direction, &faceIds, nullptr, true, MSpace::kObject, 10.0f, true,
                              nullptr, hitPoint, &hitParam, &hitFace, &hitTriangle, &b1, &b2, 0.001f))
        return false;

    int corners[3] = {-1, -1, -1};
    if (!mesh.getPolygonTriangleVertices(polygon, hitTriangle, corners)) return false;
    const std::vector<double>& w0 = rows.row(static_cast<unsigned>(corners[0]));
    const std::vector<double>& w1 = rows.row(static_cast<unsigned>(corners[1]));
    const std::vector<double>& w2 = rows.row(static_cast<unsigned>(corners[2]));
    const float b3 = 1.0f - b1 - b2;
    const std::size_t n = rows.influences().size();
    blended.assign(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) blended[k] = b1 * w0[k] + b2 * w1[k] + b3 * w2[k];
    return true;
}

void writeWeightLists(const MObject& skinNode, const std::vector<WeightPairs>& lists,
                      const std::function<void(unsigned)>& beforeVertex) {
    MPlug list(skinNode, kvSkinCluster::userWeightList);
    for (unsigned v = 0; v < lists.size(); ++v) {
        if (beforeVertex) beforeVertex(v);
        // An empty list leaves the vertex's stored weights alone, but its callback has already
        // run.
        if (lists[v].empty()) continue;
        MPlug weightsPlug = list.elementByLogicalIndex(v).child(kvSkinCluster::userWeights);
        for (const auto& [influence, weight] : lists[v])
            weightsPlug.elementByLogicalIndex(static_cast<unsigned>(influence)).setValue(weight);
    }
}
