// Per-vertex topology tables of a polygon mesh, built once per run through the mesh function set, the
// queries that answer from them, the region box and its inside test, and twins of several queries
// that ask the host through MEL instead.
#pragma once

#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include <list>
#include <set>
#include <vector>

// Vertex ids in insertion order, duplicates allowed.
using VertexList = std::list<int>;
// Entry v: the vertices joined to v by an edge, in ascending edge order, one per edge.
using EdgeNeighbourLists = std::vector<std::list<int>>;
// Entry v: the polygons using v, ascending.
using VertexFaceSets = std::vector<std::set<int>>;

struct ListPosition {
    bool inList = false;
    int position = -1;
};
using ListPositionTable = std::vector<ListPosition>;
using VertexFlagTable = std::vector<bool>;

// The oriented rectangle the weighting tools confine their searches to.
struct RegionBox {
    double uMin = 0.0, vMin = 0.0, uMax = 0.0, vMax = 0.0;
    MVector axisU{1.0, 0.0, 0.0};
    MVector axisV{0.0, 1.0, 0.0};
    MPoint origin{0.0, 0.0, 0.0, 1.0};
    bool enabled = false;
};

void buildEdgeNeighbourLists(MFnMesh& mesh, EdgeNeighbourLists& table);
void buildVertexFaceSets(MFnMesh& mesh, VertexFaceSets& table);
// A vertex listed twice keeps its last position. Ids outside [0, vertexCount) are passed over.
void buildListPositionTable(const VertexList& list, ListPositionTable& table, int vertexCount);
void buildVertexFlagTable(const VertexList& list, VertexFlagTable& table, int vertexCount);

// Vertex ids outside the tables give empty answers (false for the border test).
void getTwoRingFaces(MFnMesh& mesh, const VertexFaceSets& faceSets, int vertex, MIntArray& faces);
// Adds to `out` (not emptied first) the vertices of the vertex's faces, itself included; with twoRings
// also those of the faces of each of them.
void getFaceSharingNeighbours(MFnMesh& mesh, int vertex, const VertexFaceSets& faceSets, std::set<int>& out,
                              bool twoRings);
// More edges than faces at the vertex.
bool isBorderVertexInTables(const VertexFaceSets& faceSets, const EdgeNeighbourLists& neighbours, int vertex);
bool isInsideRegionBox(const RegionBox& box, const MPoint& point);

// MEL twins: each runs one or two texts (display and undo off) and parses the result. A mesh name
// that breaks the host's name rules is never put into a text: it is treated as a name that does not
// resolve (empty outputs, false). Results that hold no integer where one is expected are passed over.
void getFaceVerticesByMel(MString meshName, int face, VertexList& vertices);
void getVertexFacesByMel(MString meshName, int vertex, std::list<int>& faces);
void getTwoRingFacesByMel(MString meshName, int vertex, MIntArray& faces);
void getFaceSharingNeighboursByMel(MString meshName, int vertex, VertexList& vertices, bool twoRings);
// A failed count reads 0, so a failed query answers false.
bool isBorderVertexByMel(MString meshName, int vertex);

// Without caller.
void getEdgeFacesByMel(MString meshName, int edge, std::list<int>& faces);
void getVertexEdgesByMel(MString meshName, int vertex, std::list<int>& edges);
void getVertexRingsByMel(MString meshName, int vertex, VertexList& vertices, unsigned ringCount);
