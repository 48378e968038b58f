// What one kvWeightLid run asks of its mesh again and again, taken once: the polygons of every vertex
// (the table buildVertexFaceSets makes, read in one call), every vertex's one-ring, and the corner
// scores already computed for each pair of projection axes. The mesh and its positions do not change
// during a run, so every answer is the one the plain queries would give, in the same order.
#pragma once

#include <maya/MFnMesh.h>
#include <maya/MPointArray.h>
#include <maya/MVector.h>

#include <cstdint>
#include <set>
#include <vector>

#include "util/MeshTopology.h"

class LidMeshCache {
public:
    // The cache keeps references: the mesh and the positions must outlive it unchanged.
    LidMeshCache(MFnMesh& mesh, const MPointArray& positions);

    MFnMesh& mesh() const { return mesh_; }
    const MPointArray& positions() const { return positions_; }
    const VertexFaceSets& faceSets() const { return faceSets_; }

    // As getFaceSharingNeighbours with twoRings false: the vertices of every polygon using v, v
    // included, ascending; empty for an id outside the mesh.
    const std::vector<int>& oneRing(int v) const;
    // As getFaceSharingNeighbours with twoRings true, ascending, into `out` (emptied first).
    void twoRing(int v, std::vector<int>& out);

    // cornerScore of v with these axes, computed once per vertex and pair of axes.
    double cornerScore(int v, const MVector& axisX, const MVector& axisY, const MVector& third);

private:
    struct ScoreTable {
        MVector axisX, axisY;
        std::vector<double> score;
        std::vector<char> known;
    };

    MFnMesh& mesh_;
    const MPointArray& positions_;
    VertexFaceSets faceSets_;
    std::vector<std::vector<int>> oneRings_;
    std::vector<uint32_t> stamp_;
    uint32_t stampValue_ = 0;
    std::vector<ScoreTable> scores_;
};

// collectRegionVertices through the cache: the same set.
void collectRegionVertices(LidMeshCache& cache, const RegionBox& region, int start, std::set<int>& out);
