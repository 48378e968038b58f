// The mesh's closest-point and ray queries.
#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/PolyMesh.h"
#include "geometry/kernel/TriangleBvh.h"
#include "geometry/kernel/TriangleMath.h"

namespace hostsim::geo {

// One step of the brute-force scan. Its tie rule has to match the one in TriangleBvh::nearest, or
// the two closest-point queries could name different triangles for a point on a shared edge.
void PolyMesh::consider(const Vec3& q, int face, int tri, const std::array<int, 3>& v, MeshClosestPoint& best,
                        double& bestD2) const {
    Vec3 c = closestPointOnTriangle(q, data_.points[v[0]], data_.points[v[1]], data_.points[v[2]]);
    double d2 = distanceSquared(q, c);
    bool better = d2 < bestD2 ||
                  (d2 == bestD2 && (face < best.polygon || (face == best.polygon && tri < best.triangle)));
    // The first triangle is taken whatever its distance, so even a distance that overflows to
    // infinity, which is not less than the starting bound, still yields a polygon.
    if (best.polygon < 0 || better) {
        best.point = c;
        best.polygon = face;
        best.triangle = tri;
        bestD2 = d2;
    }
}

MeshClosestPoint PolyMesh::closestPoint(const Vec3& q) const {
    MeshClosestPoint best;
    BvhNearest n = bvh().nearest(q);
    // The tree reports face -1 when it holds no triangles, and the default result is then returned
    // unchanged.
    if (n.face >= 0) {
        best.point = n.point;
        best.polygon = n.face;
        best.triangle = n.triangle;
        best.distance = std::sqrt(n.d2);
        best.normal = faceNormal(n.face);
    }
    return best;
}

MeshClosestPoint PolyMesh::closestPointBruteForce(const Vec3& q) const {
    MeshClosestPoint best;
    double bestD2 = std::numeric_limits<double>::infinity();
    for (int f = 0; f < numPolygons(); ++f)
        for (int t = 0; t + 2 < data_.counts[f]; ++t) consider(q, f, t, triangleVertices(f, t), best, bestD2);
    if (best.polygon >= 0) {
        // The scan compares squared distances, so the root is taken once, for the winner.
        best.distance = std::sqrt(bestD2);
        best.normal = faceNormal(best.polygon);
    }
    return best;
}

void PolyMesh::castOne(const RayQuery& ray, int face, int tri, std::vector<RayHit>& out) const {
    std::array<int, 3> v = triangleVertices(face, tri);
    Vec3 o = toDouble(ray.source), d = toDouble(ray.direction);
    RayTriangleHit h;
    // A zero, negative or NaN tolerance becomes 0. allIntersections reduces it the same way, so
    // the tree's pruning and this test agree.
    double tol = ray.tolerance > 0.0f ? static_cast<double>(ray.tolerance) : 0.0;
    if (!intersectRayTriangle(o, d, data_.points[v[0]], data_.points[v[1]], data_.points[v[2]], tol, h))
        return;
    double maxP = ray.maxParam;
    // The tolerance is used here as a ray parameter, so the distance allowed behind the source
    // grows with the direction's length: 1e-6 with a direction of length 10 admits hits up to 1e-5
    // behind.
    bool inRange = ray.bothDirections ? std::fabs(h.t) <= maxP : (h.t >= -tol && h.t <= maxP);
    if (!inRange) return;
    RayHit hit;
    hit.point = toFloat(o + d * h.t);
    hit.param = static_cast<float>(h.t);
    hit.face = face;
    hit.triangle = tri;
    // The intersection weighs the triangle's corners (1 - u - v, u, v); the host's convention gives the
    // first two corners' weights.
    hit.bary1 = static_cast<float>(1.0 - h.u - h.v);
    // With u = v = 0.25 the hit stores bary1 = 0.5 and bary2 = 0.25, leaving 0.25 for the third
    // corner.
    hit.bary2 = static_cast<float>(h.u);
    out.push_back(hit);
}

namespace {

// The sign of param is compared last, so at equal |param| a hit behind the source on face 1 still
// comes before one ahead of it on face 2.
bool hitBefore(const RayHit& a, const RayHit& b) {
    float da = std::fabs(a.param), db = std::fabs(b.param);
    if (da != db) return da < db;
    if (a.face != b.face) return a.face < b.face;
    if (a.triangle != b.triangle) return a.triangle < b.triangle;
    return a.param > b.param;
}

// Gives the unsorted result a fixed order, since the tree visits triangles in the order of its
// leaves and not of their ids.
bool idOrder(const RayHit& a, const RayHit& b) {
    if (a.face != b.face) return a.face < b.face;
    if (a.triangle != b.triangle) return a.triangle < b.triangle;
    return a.param < b.param;
}

}  // namespace

// Tests either the listed faces one by one or, with no list, the triangles the tree lets through.
// Both ways end in castOne, which alone decides what counts as a hit.
std::vector<RayHit> PolyMesh::allIntersections(const RayQuery& ray, bool sortHits) const {
    std::vector<RayHit> hits;
    if (ray.triangleIds && !ray.faceIds)
        throw GeometryError("mesh: triangle ids were given without face ids");
    if (ray.faceIds) {
        const std::vector<int>& faces = *ray.faceIds;
        if (ray.triangleIds && ray.triangleIds->size() != faces.size())
            throw GeometryError("mesh: " + std::to_string(ray.triangleIds->size()) +
                                " triangle ids given for " + std::to_string(faces.size()) + " face ids");
        // Repeated ids are not merged: a face listed twice gives its hits twice.
        for (size_t i = 0; i < faces.size(); ++i) {
            int f = faces[i];
            if (f < 0 || f >= numPolygons())
                throw GeometryError("mesh: face id " + std::to_string(f) + " is out of range (0 to " +
                                    std::to_string(numPolygons() - 1) + ")");
            if (ray.triangleIds) {
                castOne(ray, f, (*ray.triangleIds)[i], hits);  // throws for a triangle out of range
            } else {
                for (int t = 0; t + 2 < data_.counts[f]; ++t) castOne(ray, f, t, hits);
            }
        }
    } else if (numPolygons() > 0) {
        Vec3 o = toDouble(ray.source), d = toDouble(ray.direction);
        double maxP = ray.maxParam, tol = std::max(0.0, static_cast<double>(ray.tolerance));
        // The lower end has to reach as far back as castOne's own range test, or the tree would
        // drop boxes holding hits that castOne accepts.
        double t0 = ray.bothDirections ? -maxP : -tol;
        // Boxes widened by the barycentric tolerance at the scale of the whole mesh, so that no
        // widened triangle falls outside its box.
        const TriangleBvh& tree = bvh();
        Vec3 lo = tree.boundsLo(), hi = tree.boundsHi();
        // The tiny floor keeps the extent above zero when the mesh has shrunk to a single point.
        double extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-300});
        // For an extent of 10 and a tolerance of 1e-6 the margin is 1.001e-5; the added 1e-9
        // leaves room for rounding when the tolerance is 0. Too wide a margin costs time but adds
        // no hits.
        double margin = (tol + 1e-9) * extent;
        tree.visitRay(o, d, t0, maxP, margin,
                      [&](const BvhTriangle& t) { castOne(ray, t.face, t.triangle, hits); });
    }
    // Runs for listed faces as well, so the order of faceIds does not show in the result.
    std::sort(hits.begin(), hits.end(), sortHits ? hitBefore : idOrder);
    return hits;
}

std::optional<RayHit> PolyMesh::closestIntersection(const RayQuery& ray) const {
    std::vector<RayHit> hits = allIntersections(ray, false);
    if (hits.empty()) return std::nullopt;
    // Picks the hit that a list sorted by hitBefore would put first. Every hit is collected
    // beforehand, so this costs as much as asking for them all.
    return *std::min_element(hits.begin(), hits.end(), hitBefore);
}

}  // namespace hostsim::geo
