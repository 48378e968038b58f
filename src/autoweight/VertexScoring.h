// Geometric tests on one vertex of a polygon mesh that the contour tracers and the corner finder
// share: how close a vertex's far edges come along its projected normal, and whether a plane through
// a vertex cuts its ring of far edges on one side only.
#pragma once

#include <maya/MFnMesh.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include <utility>

#include "util/MeshTopology.h"

// In the projection p -> (p.X, p.Y, 0): the distance from the vertex to the nearest far edge of its
// triangles met along its projected normal line, over the smallest distance to a neighbour. 0 when
// the line meets far edges on one side of the vertex only (or none). Never negative. `unused` plays
// no part.
double cornerScore(MFnMesh& mesh, const MPointArray& positions, const VertexFaceSets& faceSets, int vertex,
                   MVector axisX, MVector axisY, MVector unused);

// Cuts the edges of the polygons around the vertex that do not touch it with the plane through the
// vertex normal to `planeNormal`. False as soon as two cuts lie on different sides of the vertex along
// `sideAxis`; then `outDirection` is left as it was. Otherwise `outDirection` (when given) receives the
// unit side axis pointing away from the cuts (zero without cuts), and the result is true, or with
// `checkDirection` whether the summed cut offsets do not point against `direction`. Asks the host
// through MEL for the faces around the vertex and for each face's vertices.
bool findEdgeRingCrossing(MString meshName, const MPointArray& positions, MVector sideAxis,
                          MVector planeNormal, MVector unused, MVector* outDirection, int vertex,
                          bool checkDirection, MVector direction);

// Without caller.
// False when rays along `direction` from just beside the vertex, on both sides of its normal
// projected onto axisA and axisB, both hit the faces two rings around it.
bool hasOpenSide(MFnMesh& mesh, const MPointArray& positions, const VertexFaceSets& faceSets, int vertex,
                 MVector axisA, MVector axisB, MVector direction);
// Replaces the contour by a shorter one: from each kept vertex it jumps ahead to the first later
// contour vertex, in ascending id order, among that vertex's two-ring neighbours.
void shortcutContour(MFnMesh& mesh, const VertexFaceSets& faceSets, int vertexCount, VertexList& contour);
bool lessBySecond(const std::pair<int, double>& a, const std::pair<int, double>& b);
