// Finding the vertex at a mouth or eye corner near a guide point.
#pragma once

#include <maya/MFnMesh.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "autoweight/LidMeshCache.h"
#include "util/MeshTopology.h"

struct CornerCandidate {
    int vertex;
    double distance;
};

// Among the vertices within `radius` of `guide`: a border vertex whose first two border neighbours lie
// on the same side of it along outwardAxis; else the nearest low-scoring vertex from which a trial
// trace along outwardAxis reaches within otherRadius of otherGuide (or a border in its relaxed
// phase). Sets stopPoint and stopRadius before the trial traces. `corner` is -1 when none is found,
// and the result is whether one was.
bool findLipCorner(MString meshName, MFnMesh& mesh, const MPointArray& positions,
                   const EdgeNeighbourLists& edgeNeighbours, const VertexFaceSets& faceSets, MPoint guide,
                   double radius, MPoint otherGuide, double otherRadius, MPoint wedgeApex, MPoint wedgePoint1,
                   MPoint wedgePoint2, double backDistance, RegionBox region, MVector frameAxis,
                   MVector outwardAxis, MVector crossAxis, int& corner, LidMeshCache* cache = nullptr);
