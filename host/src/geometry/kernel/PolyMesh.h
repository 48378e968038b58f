// A polygon mesh as the host stores it: points, polygon vertex counts and the polygons' vertex lists.
// Topology, fan triangles, Newell normals, the exact closest point and ray casts.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry/kernel/ColorSets.h"
#include "geometry/kernel/Mat4.h"
#include "geometry/kernel/MeshTopology.h"
#include "geometry/kernel/Vec3.h"

namespace hostsim::geo {

class TriangleBvh;

struct MeshData {
    std::vector<Vec3> points;
    std::vector<int> counts;    // vertices per polygon
    std::vector<int> connects;  // polygon vertex ids, polygon after polygon
};

struct MeshClosestPoint {
    Vec3 point;
    Vec3 normal;  // unit Newell normal of the closest polygon
    int polygon = -1;
    int triangle = -1;
    double distance = 0.0;
};

struct RayQuery {
    Vec3f source, direction;
    // Restrict the cast to these polygons; with triangleIds too, to the pairs (faceIds[i],
    // triangleIds[i]). Null: every polygon.
    const std::vector<int>* faceIds = nullptr;
    const std::vector<int>* triangleIds = nullptr;
    float maxParam = 1e30f;
    bool bothDirections = false;
    // Widens each triangle by this much in barycentric terms and admits hits this far behind the source,
    // so that a ray starting on a face hits it.
    float tolerance = 1e-6f;
};

struct RayHit {
    Vec3f point;
    float param = 0.0f;  // point = source + param * direction; negative behind the source
    int face = -1, triangle = -1;
    // point = bary1 P(t0) + bary2 P(t1) + (1 - bary1 - bary2) P(t2), (t0, t1, t2) = triangleVertices.
    float bary1 = 0.0f, bary2 = 0.0f;
};

class PolyMesh {
public:
    // "" when the data make a mesh, else the reason (a polygon of fewer than 3 vertices, a vertex id out
    // of range, counts and vertex lists that disagree, a polygon repeating a vertex on consecutive
    // corners, a point that is not finite).
    static std::string validate(const MeshData& data);
    // Throws GeometryError with the text of validate().
    explicit PolyMesh(MeshData data);

    const MeshData& data() const { return data_; }
    int numVertices() const { return static_cast<int>(data_.points.size()); }
    int numPolygons() const { return static_cast<int>(data_.counts.size()); }
    int numEdges() const { return topo_->numEdges(); }
    int numFaceVertices() const { return static_cast<int>(data_.connects.size()); }
    const MeshTopology& topology() const { return *topo_; }

    const std::vector<Vec3>& points() const { return data_.points; }
    const Vec3& point(int v) const { return data_.points[v]; }
    // Moves the points (same count; throws GeometryError otherwise). Topology is kept.
    void setPoints(std::vector<Vec3> points);
    void setPoint(int v, const Vec3& p);

    int polygonVertexCount(int f) const { return data_.counts[f]; }
    std::vector<int> polygonVertices(int f) const;
    // Fan triangle t of polygon f: (v0, v_t+1, v_t+2). Throws GeometryError for ids out of range.
    std::array<int, 3> triangleVertices(int f, int t) const;

    // Unit Newell normal of a polygon (zero for a polygon of no area).
    Vec3 faceNormal(int f) const;
    // Normalised average of the unit normals of the polygons using the vertex.
    Vec3 vertexNormal(int v) const;

    // The exact closest point over all fan triangles; equal distances keep the lowest polygon, then the
    // lowest triangle. An empty mesh gives polygon -1.
    MeshClosestPoint closestPoint(const Vec3& q) const;
    // The same answer by a scan over every triangle (for tests and small meshes).
    MeshClosestPoint closestPointBruteForce(const Vec3& q) const;

    // Ray casts in single precision. Throws GeometryError for face or triangle ids out of range.
    // The closest hit is the one of smallest |param|; equal ones keep the lowest face, triangle, and
    // a hit ahead of the source before one behind. anyIntersection gives the same hit.
    std::optional<RayHit> closestIntersection(const RayQuery& ray) const;
    std::optional<RayHit> anyIntersection(const RayQuery& ray) const { return closestIntersection(ray); }
    // Every hit; sorted by |param| (then face, triangle) or, unsorted, in face and triangle order.
    std::vector<RayHit> allIntersections(const RayQuery& ray, bool sortHits) const;

    ColorSets& colorSets() { return colorSets_; }
    const ColorSets& colorSets() const { return colorSets_; }

    // The mesh carried by a row-vector matrix: points as points (normals follow, being recomputed).
    PolyMesh transformed(const Mat4& m) const;

private:
    const TriangleBvh& bvh() const;
    void consider(const Vec3& q, int face, int tri, const std::array<int, 3>& v, MeshClosestPoint& best,
                  double& bestD2) const;
    void castOne(const RayQuery& ray, int face, int tri, std::vector<RayHit>& out) const;

    MeshData data_;
    std::shared_ptr<const MeshTopology> topo_;
    mutable std::shared_ptr<const TriangleBvh> bvh_;
    ColorSets colorSets_;
};

}  // namespace hostsim::geo
