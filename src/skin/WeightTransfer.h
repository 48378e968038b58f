// What the weight-copying commands share: the influences a deformer has, its weight rows read once per
// vertex, the weights blended from the triangle that a ray from the closest surface point meets, and the
// write of the computed per-vertex lists of (influence, weight) pairs through the deformer's weight plugs.
#pragma once

#include <maya/MFnMesh.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MString.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

using WeightPairs = std::vector<std::pair<int32_t, double>>;

// A blended or summed row below this counts as a row of nothing.
constexpr double kZeroRowTolerance = 1e-7;

// The logical indices of the deformer's influences, ascending. After an influence is removed the others
// keep their indices, so the list may have gaps; the deformer and the weight table index by these.
std::vector<unsigned> influenceIndices(const MObject& skinNode);

// The weights of a deformer's vertices over a list of influences, in the list's order (0 where a vertex
// has no element), each vertex read from the plugs at most once. Reading makes no element. Valid while
// the deformer's weights are not changed: the commands read everything before they write.
class VertexWeightRows {
public:
    VertexWeightRows(const MObject& skinNode, std::vector<unsigned> influences);

    const std::vector<double>& row(unsigned vertex);
    const std::vector<unsigned>& influences() const { return influences_; }

private:
    MObject skinNode_;
    std::vector<unsigned> influences_;
    // The vertices that have an element in userWeightList, ascending.
    std::vector<unsigned> present_;
    std::unordered_map<unsigned, std::vector<double>> rows_;
    std::vector<double> zeros_;
};

// The weights, over the rows' influences, blended from the rows at the corners of the triangle that a
// ray from the closest point of `mesh` to `point`, along the surface normal there, meets within the
// closest polygon. False, with `blended` untouched, when nothing is met (or the mesh cannot answer): the
// vertex then keeps its weights.
bool blendedWeightsAtRay(const MFnMesh& mesh, VertexWeightRows& rows, const MPoint& point,
                         std::vector<double>& blended);

// Writes every pair of every vertex's list to userWeightList[v].userWeights[i] of `skinNode`, in
// vertex order, through the plugs (outside the host's undo queue). `beforeVertex`, when given, runs
// before each vertex's writes.
void writeWeightLists(const MObject& skinNode, const std::vector<WeightPairs>& lists,
                      const std::function<void(unsigned)>& beforeVertex = nullptr);
