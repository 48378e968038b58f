/*
 * Checks mesh data, builds the topology from it, and computes polygon corners, fan triangles and
 * normals from the stored lists. The constructor validates before it builds the topology, because
 * later methods index the point and corner lists with no further check of their contents. Topology
 * comes from the counts and corner lists alone, so moving points keeps it. The triangle tree
 * copies coordinates, so each change of points drops it and the next call to bvh() builds a new
 * one.
 */
#include "geometry/kernel/PolyMesh.h"

#include <cmath>

#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/TriangleBvh.h"

namespace hostsim::geo {

std::string PolyMesh::validate(const MeshData& d) {
    long long total = 0;
    int nv = static_cast<int>(d.points.size());
    for (int i = 0; i < nv; ++i) {
        const Vec3& p = d.points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "mesh: point " + std::to_string(i) + " is not a finite point";
    }
    for (size_t f = 0; f < d.counts.size(); ++f) {
        if (d.counts[f] < 3)
            return "mesh: polygon " + std::to_string(f) + " has " + std::to_string(d.counts[f]) +
                   " vertices, fewer than 3";
        total += d.counts[f];
    }
    // This must pass before the loop below, which steps through connects by the counts and would
    // read past its end if they asked for more. Counts of 4 and 3 need exactly 7 entries. The sum
    // is a long long so that large counts cannot overflow it.
    if (total != static_cast<long long>(d.connects.size()))
        return "mesh: the polygon counts add up to " + std::to_string(total) + " vertices but " +
               std::to_string(d.connects.size()) + " polygon vertices are given";
    size_t o = 0;
    for (size_t f = 0; f < d.counts.size(); ++f) {
        int n = d.counts[f];
        for (int k = 0; k < n; ++k) {
            int v = d.connects[o + k];
            if (v < 0 || v >= nv)
                return "mesh: polygon " + std::to_string(f) + " uses vertex " + std::to_string(v) +
                       ", out of range (0 to " + std::to_string(nv - 1) + ")";
            // The modulo pairs the last corner with the first, so 0 1 2 0 is refused too. Only
            // neighbours are compared: 0 1 2 1 3 passes.
            if (v == d.connects[o + (k + 1) % n])
                return "mesh: polygon " + std::to_string(f) + " repeats vertex " + std::to_string(v) +
                       " on consecutive corners";
        }
        o += n;
    }
    return "";
}

PolyMesh::PolyMesh(MeshData data) : data_(std::move(data)) {
    std::string err = validate(data_);
    if (!err.empty()) throw GeometryError(err);
    topo_ = std::make_shared<const MeshTopology>(numVertices(), data_.counts, data_.connects);
}

void PolyMesh::setPoints(std::vector<Vec3> points) {
    if (points.size() != data_.points.size())
        throw GeometryError("mesh: " + std::to_string(points.size()) + " points given for " +
                            std::to_string(data_.points.size()) + " vertices");
    data_.points = std::move(points);
    bvh_.reset();
}

void PolyMesh::setPoint(int v, const Vec3& p) {
    if (v < 0 || v >= numVertices())
        throw GeometryError("mesh: vertex " + std::to_string(v) + " is out of range (0 to " +
                            std::to_string(numVertices() - 1) + ")");
    data_.points[v] = p;
    // The whole tree goes even for one point, so alternating setPoint with closest-point queries
    // rebuilds it each time, while a run of setPoint calls costs one rebuild at the next query.
    bvh_.reset();
}

std::vector<int> PolyMesh::polygonVertices(int f) const {
    if (f < 0 || f >= numPolygons())
        throw GeometryError("mesh: polygon " + std::to_string(f) + " is out of range (0 to " +
                            std::to_string(numPolygons() - 1) + ")");
    auto b = data_.connects.begin() + topo_->offset(f);
    return std::vector<int>(b, b + data_.counts[f]);
}

std::array<int, 3> PolyMesh::triangleVertices(int f, int t) const {
    if (f < 0 || f >= numPolygons())
        throw GeometryError("mesh: polygon " + std::to_string(f) + " is out of range (0 to " +
                            std::to_string(numPolygons() - 1) + ")");
    // A polygon of n corners has n - 2 fan triangles, so the last id is n - 3: a quad takes 0 and
    // 1.
    if (t < 0 || t > data_.counts[f] - 3)
        throw GeometryError("mesh: triangle " + std::to_string(t) + " of polygon " + std::to_string(f) +
                            " is out of range (0 to " + std::to_string(data_.counts[f] - 3) + ")");
    const int* c = data_.connects.data() + topo_->offset(f);
    // All fan triangles share the polygon's first corner. For a quad 5 6 7 8, triangle 1 is 5 7 8.
    return {c[0], c[t + 1], c[t + 2]};
}

// Sums one term per edge, so concave and slightly bent polygons still get a sensible direction. A
// counter-clockwise unit square in the xy plane sums to (0, 0, 2), twice its area, and gives (0,
// 0, 1). The caller must pass an f in range.
Vec3 PolyMesh::faceNormal(int f) const {
    const int* c = data_.connects.data() + topo_->offset(f);
    int n = data_.counts[f];
    Vec3 s;
    for (int k = 0; k < n; ++k) {
        const Vec3& a = data_.points[c[k]];
        const Vec3& b = data_.points[c[(k + 1) % n]];
        s.x += (a.y - b.y) * (a.z + b.z);
        s.y += (a.z - b.z) * (a.x + b.x);
        s.z += (a.x - b.x) * (a.y + b.y);
    }
    return normalized(s);
}

Vec3 PolyMesh::vertexNormal(int v) const {
    if (v < 0 || v >= numVertices())
        throw GeometryError("mesh: vertex " + std::to_string(v) + " is out of range (0 to " +
                            std::to_string(numVertices() - 1) + ")");
    int n = 0;
    const int* fs = topo_->vertexFaces(v, &n);
    Vec3 s;
    // Unit normals are added, so a small polygon counts as much as a large one, and one of no area
    // adds nothing. If the sum is zero, so is the result.
    for (int i = 0; i < n; ++i) s += faceNormal(fs[i]);
    return normalized(s);
}

PolyMesh PolyMesh::transformed(const Mat4& m) const {
    PolyMesh out(*this);
    for (Vec3& p : out.data_.points) p = transformPoint(p, m);
    // The copy took over the pointer to the original's tree, which describes the points before the
    // move. The reset clears only the copy's pointer, so the original keeps its tree.
    out.bvh_.reset();
    return out;
}

// Built on first use and kept until the points change; the returned reference should not be held
// across a call that moves points.
const TriangleBvh& PolyMesh::bvh() const {
    if (!bvh_) {
        std::vector<BvhTriangle> tris;
        // An upper bound: the fans hold two triangles fewer per polygon than there are corners.
        tris.reserve(data_.connects.size());
        for (int f = 0; f < numPolygons(); ++f)
            for (int t = 0; t + 2 < data_.counts[f]; ++t) {
                const int* c = data_.connects.data() + topo_->offset(f);
                tris.push_back({f, t, {c[0], c[t + 1], c[t + 2]}});
            }
        bvh_ = std::make_shared<const TriangleBvh>(data_.points, std::move(tris));
    }
    return *bvh_;
}

}  // namespace hostsim::geo
