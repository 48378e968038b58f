// A depth-first search over a mesh from a start vertex to a target vertex, or to the first vertex a
// predicate accepts, stepping only onto low-scoring vertices and fenced by a wedge, a back limit and
// a region box.
#pragma once

#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "autoweight/LidMeshCache.h"
#include "autoweight/StopPredicates.h"
#include "util/MeshTopology.h"

// One backtracking record: where the search stood before a step.
struct TraceStep {
    int vertex = -1;
    int previous = -1;
    int steps = 0;
    MVector direction{0.0, 0.0, 0.0};  // never set or read
};

// Returns 3 (target reached or predicate accepted), 1 (border reached in the relaxed phase), -1 (500
// steps) or -3 (no candidates left); `path` gets the successful path (start first), in the exploring
// mode the last recorded path of the best status. `vertexState` (0 free, 1 ruled out, 2 ruled out
// until the relaxed phase) keeps its marks for the caller. `meshName` is not used.
int findLipsDividerTargeted(MString meshName, MFnMesh& mesh, const MPointArray& positions,
                            const VertexFaceSets& faceSets, const EdgeNeighbourLists& edgeNeighbours,
                            MVector frameAxis, MVector travelDirection, MVector crossAxis, int startVertex,
                            VertexList& path, RegionBox region, MPoint wedgeApex, MPoint wedgePoint1,
                            MPoint wedgePoint2, double backDistance, int targetVertex, MIntArray& vertexState,
                            bool exploreAll, StopPredicate stopPredicate, LidMeshCache* cache = nullptr);
