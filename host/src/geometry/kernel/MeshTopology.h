// The adjacency tables of a polygon mesh, built once from its polygon counts and vertex lists.
// Edges are numbered in order of first appearance, walking the polygons in id order and each polygon's
// sides (v_k, v_k+1) in face-vertex order; an edge keeps its vertices in the order first walked.
#pragma once

#include <array>
#include <vector>

namespace hostsim::geo {

class MeshTopology {
public:
    // counts[f] vertices per polygon, connects their vertex ids in face-vertex order. The data must be
    // valid (PolyMesh checks it).
    MeshTopology(int numVertices, const std::vector<int>& counts, const std::vector<int>& connects);

    int numVertices() const { return numVertices_; }
    int numPolygons() const { return static_cast<int>(offsets_.size()) - 1; }
    int numEdges() const { return static_cast<int>(edges_.size()); }

    // Face-vertex offsets: polygon f uses connects[offset(f) .. offset(f + 1)).
    int offset(int f) const { return offsets_[f]; }
    const std::array<int, 2>& edgeVertices(int e) const { return edges_[e]; }
    // Edges of polygon f, side k being (v_k, v_k+1).
    const int* faceEdges(int f, int* count) const;
    // Ascending ids, no repeats.
    const int* edgeFaces(int e, int* count) const { return row(edgeFaceStart_, edgeFaces_, e, count); }
    const int* vertexEdges(int v, int* count) const { return row(vertexEdgeStart_, vertexEdges_, v, count); }
    const int* vertexFaces(int v, int* count) const { return row(vertexFaceStart_, vertexFaces_, v, count); }
    // The edge joining two vertices, or -1.
    int findEdge(int a, int b) const;

private:
    static const int* row(const std::vector<int>& start, const std::vector<int>& data, int i, int* count) {
        *count = start[i + 1] - start[i];
        return data.data() + start[i];
    }

    int numVertices_;
    std::vector<int> offsets_;
    std::vector<std::array<int, 2>> edges_;
    std::vector<int> faceEdges_;  // parallel to connects
    std::vector<int> edgeFaceStart_, edgeFaces_;
    std::vector<int> vertexEdgeStart_, vertexEdges_;
    std::vector<int> vertexFaceStart_, vertexFaces_;
};

}  // namespace hostsim::geo
