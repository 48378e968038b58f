/*
 * Turns polygon counts and vertex lists into packed adjacency tables in one walk over the polygon
 * sides. The constructor gives each side's vertex pair an edge id through a hash map and gathers
 * (edge, face), (vertex, face) and (vertex, edge) pairs, which buildRows packs into start and data
 * arrays. The lookups return pointers into those arrays, so a result must not outlive the object.
 */
#include "geometry/kernel/MeshTopology.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace hostsim::geo {

namespace {

// The smaller id fills the high half, so neighbouring polygons that walk a side in opposite
// directions get one key: (5, 2) and (2, 5) both give 2 above 5.
uint64_t edgeKey(int a, int b) {
    uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

// Compressed rows from (row, value) pairs, each row sorted ascending without repeats.
void buildRows(int rows, std::vector<std::pair<int, int>>& pairs, std::vector<int>& start,
               std::vector<int>& data) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    start.assign(rows + 1, 0);
    // Counts go one slot late so that the running sum turns them into row starts: sizes 2, 0, 3
    // become 0, 2, 2, 5.
    for (const auto& pr : pairs) ++start[pr.first + 1];
    for (int i = 0; i < rows; ++i) start[i + 1] += start[i];
    data.resize(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) data[i] = pairs[i].second;
}

}  // namespace

MeshTopology::MeshTopology(int numVertices, const std::vector<int>& counts, const std::vector<int>& connects)
    : numVertices_(numVertices) {
    offsets_.resize(counts.size() + 1);
    offsets_[0] = 0;
    for (size_t f = 0; f < counts.size(); ++f) offsets_[f + 1] = offsets_[f] + counts[f];
    std::unordered_map<uint64_t, int> ids;
    ids.reserve(connects.size());
    faceEdges_.resize(connects.size());
    std::vector<std::pair<int, int>> ef, ve, vf;
    ef.reserve(connects.size());
    vf.reserve(connects.size());
    for (int f = 0; f < numPolygons(); ++f) {
        int o = offsets_[f], n = counts[f];
        for (int k = 0; k < n; ++k) {
            int a = connects[o + k], b = connects[o + (k + 1) % n];
            // The current edge count is the next free id; emplace ignores it when the key is
            // already there.
            auto [it, inserted] = ids.emplace(edgeKey(a, b), static_cast<int>(edges_.size()));
            if (inserted) edges_.push_back({a, b});
            faceEdges_[o + k] = it->second;
            ef.push_back({it->second, f});
            vf.push_back({a, f});
        }
    }
    ve.reserve(edges_.size() * 2);
    for (int e = 0; e < numEdges(); ++e) {
        ve.push_back({edges_[e][0], e});
        ve.push_back({edges_[e][1], e});
    }
    buildRows(numEdges(), ef, edgeFaceStart_, edgeFaces_);
    buildRows(numVertices_, ve, vertexEdgeStart_, vertexEdges_);
    buildRows(numVertices_, vf, vertexFaceStart_, vertexFaces_);
}

const int* MeshTopology::faceEdges(int f, int* count) const {
    *count = offsets_[f + 1] - offsets_[f];
    return faceEdges_.data() + offsets_[f];
}

int MeshTopology::findEdge(int a, int b) const {
    // Without this check a bad id would read outside the vertex rows.
    if (a < 0 || a >= numVertices_ || b < 0 || b >= numVertices_) return -1;
    int n = 0;
    const int* es = vertexEdges(a, &n);
    for (int i = 0; i < n; ++i) {
        const auto& e = edges_[es[i]];
        if ((e[0] == a && e[1] == b) || (e[0] == b && e[1] == a)) return es[i];
    }
    return -1;
}

}  // namespace hostsim::geo
