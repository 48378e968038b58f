// What the weight-copying commands share: the per-vertex lists of (influence, weight) pairs that they
// compute before writing anything, the weights blended from the triangle that a ray from the closest
// surface point meets, and the write of the lists through the deformer's weight plugs.
#pragma once

#include <maya/MDoubleArray.h>
#include <maya/MFnMesh.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using WeightPairs = std::vector<std::pair<int32_t, double>>;

// Influence i of a weight row; 0 beyond its end (a vertex has elements only up to its largest influence).
inline double weightAt(const MDoubleArray& row, unsigned i) { return i < row.length() ? row[i] : 0.0; }

// The first `influenceCount` weights blended from the source deformer's weights at the corners of the
// triangle that a ray from the closest point of `mesh` to `point`, along the surface normal there, meets
// within the closest polygon. False, with `blended` untouched, when nothing is met (or the mesh cannot
// answer): the vertex then keeps its weights.
bool blendedWeightsAtRay(const MFnMesh& mesh, const MObject& skinNode, const MPoint& point,
                         unsigned influenceCount, std::vector<double>& blended);

// Writes every pair of every vertex's list to userWeightList[v].userWeights[i] of `skinNode`, in
// vertex order, through the plugs (outside the host's undo queue). `beforeVertex`, when given, runs
// before each vertex's writes.
void writeWeightLists(const MObject& skinNode, const std::vector<WeightPairs>& lists,
                      const std::function<void(unsigned)>& beforeVertex = nullptr);
