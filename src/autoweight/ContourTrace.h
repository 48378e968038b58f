// A walk over a mesh from a corner vertex, one vertex per step, choosing each step by its direction:
// across crossAxis, forward along travelDirection and in line with the previous step.
#pragma once

#include <maya/MFnMesh.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "autoweight/StopPredicates.h"
#include "util/MeshTopology.h"

// Returns 2 (stopPredicate accepted the vertex just reached), 1 (that vertex lies on the mesh
// border), -1 (the 500th step was taken) or -2 (no neighbour qualified). `contour` always holds the
// start followed by every vertex reached. Topology comes from the host through MEL at every step.
int findLipsDivider(MString meshName, MFnMesh& mesh, const MPointArray& positions, MVector frameAxis,
                    MVector travelDirection, MVector crossAxis, int startVertex, VertexList& contour,
                    bool followRim, bool skipCurrentDirectionPass, StopPredicate stopPredicate);
