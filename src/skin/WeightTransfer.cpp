/*
 * Both functions reach the deformer through its node object and keep no state between calls. One
 * finds the closest surface point, casts a ray there to learn the triangle and barycentric
 * coordinates, and mixes the weight rows of the three corners. The other takes lists that are
 * already complete and only writes them.
 */
#include "skin/WeightTransfer.h"

#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MVector.h>

#include "skin/kvSkinCluster.h"

bool blendedWeightsAtRay(const MFnMesh& mesh, const MObject& skinNode, const MPoint& point,
                         unsigned influenceCount, std::vector<double>& blended) {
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
    // Limiting the ray to the closest polygon stops another part of the mesh that the normal also
    // crosses from supplying the weights.
    faceIds.append(polygon);
    MFloatPoint hitPoint;
    float hitParam = 0.0f, b1 = 0.0f, b2 = 0.0f;
    int hitFace = -1, hitTriangle = -1;
    // The ray starts on the surface itself, so it is tested both ways along the normal: rounding
    // can put the start slightly to either side of the face.
    if (!mesh.anyIntersection(source, direction, &faceIds, nullptr, true, MSpace::kObject, 10.0f, true,
                              nullptr, hitPoint, &hitParam, &hitFace, &hitTriangle, &b1, &b2, 0.001f))
        return false;

    int corners[3] = {-1, -1, -1};
    if (!mesh.getPolygonTriangleVertices(polygon, hitTriangle, corners)) return false;
    MDoubleArray w0, w1, w2;
    kvSkinCluster::getVertexWeights(skinNode, static_cast<uint32_t>(corners[0]), w0);
    kvSkinCluster::getVertexWeights(skinNode, static_cast<uint32_t>(corners[1]), w1);
    kvSkinCluster::getVertexWeights(skinNode, static_cast<uint32_t>(corners[2]), w2);
    // Barycentric coordinates sum to 1, so 0.5 and 0.3 leave 0.2 for the third corner.
    const float b3 = 1.0f - b1 - b2;
    blended.assign(influenceCount, 0.0);
    for (unsigned i = 0; i < influenceCount; ++i)
        blended[i] = b1 * weightAt(w0, i) + b2 * weightAt(w1, i) + b3 * weightAt(w2, i);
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
