// The per-vertex contour table, and the walks that gather the region around a corner and flood one
// half of it up to the dividing contours. Both walks keep their frames on the heap, so a region of any
// size is walked without exhausting the call stack.
#pragma once

#include <maya/MFnMesh.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include <cstdint>
#include <list>
#include <optional>
#include <set>
#include <vector>

#include "util/MeshTopology.h"

// One record per mesh vertex. Floods read and write `flag` only.
struct ContourVertexInfo {
    uint16_t flag = 0;            // 0 untouched, 1 reached by a flood fill, 2 on a dividing contour
    int32_t position = -1;        // place in its contour
    uint64_t contourLength = 0;   // elements of its contour
    uint32_t side = 0xFFFFFFFFu;  // 0 first dividing contour, 1 second
    std::optional<VertexList::const_iterator> node;  // its element in its contour
};
using ContourVertexTable = std::vector<ContourVertexInfo>;

// Adds to `out` the start and every vertex inside the box reachable from it through two-ring
// neighbours that all lie inside the box. Reads the tables only.
void collectRegionVertices(MFnMesh& mesh, const VertexFaceSets& faceSets, const MPointArray& positions,
                           const RegionBox& region, int start, std::set<int>& out);
// Floods from the seed through one-ring neighbours (asked of the host through MEL) whose flag is 0 and
// that lie inside the box, setting their flags to 1 and appending them to `out` in the order reached.
void floodFillHalf(MString& meshName, const MPointArray& positions, ContourVertexTable& table,
                   const RegionBox& region, int seed, VertexList& out);

// Without caller. Floods like floodFillHalf, but stops at steps that cross a contour: tested against
// every contour segment in the projection (p.axisB, p.axisA), or against the planes along the nearby
// stretch of one contour.
void floodFillHalfByCrossing(MString meshName, const MPointArray& positions,
                             const std::list<VertexList>& contours, ContourVertexTable& vertexInfo,
                             const RegionBox& region, MVector axisA, MVector axisB, MVector axisC, int seed,
                             bool testAllContours, VertexList& visited);
