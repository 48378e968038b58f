// Joining kvWeightLid's four corner traces into the dividing contours, mending their gaps, marking
// them in the contour table, and the tests that the flooded halves must pass.
#pragma once

#include <maya/MFnMesh.h>
#include <maya/MPointArray.h>

#include <cstddef>

#include "autoweight/RegionFill.h"
#include "util/MeshTopology.h"

// With two inner traces of more than one vertex each: both ending on a border (statuses 1 and 1)
// gives two contours, each joined at its corner; otherwise the inner traces are joined at the
// junction nearest to both their ends (a shared vertex, else a two-ring neighbour) into one
// contour, or kept as two when they never come near. Without inner traces, the outer traces alone:
// the left one reversed (ending at its corner) and the right one.
void joinDividingContours(MFnMesh& mesh, const VertexFaceSets& faceSets, int vertexCount,
                          const VertexList& rightInner, int rightStatus, const VertexList& leftInner,
                          int leftStatus, const VertexList& rightOuter, const VertexList& leftOuter,
                          VertexList& first, VertexList& second);

// Puts, between consecutive vertices that share no face, their common face-sharing neighbour nearest
// to both; false when a pair has none.
bool repairContourGaps(MFnMesh& mesh, const VertexFaceSets& faceSets, const MPointArray& positions,
                       VertexList& contour);

// One record per vertex: the contours' vertices get flag 2, their place, their contour's length and
// element, and side 0 or 1; a vertex on both keeps the second's entry. The contours must outlive the
// table.
void buildContourTable(const VertexList& first, const VertexList& second, int vertexCount,
                       ContourVertexTable& table);

// A flooded half is kept when it holds at least 5 vertices and no more than 82 percent of the candidates.
bool halfPasses(size_t half, size_t candidates);
// Both halves hold at least 3 vertices and neither is less than 8 percent of the other.
bool halvesAreSane(size_t upper, size_t lower);
