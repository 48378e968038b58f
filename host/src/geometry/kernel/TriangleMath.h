// Point-triangle and ray-triangle computations shared by the mesh queries and their tests.
#pragma once

#include "geometry/kernel/Vec3.h"

namespace hostsim::geo {

// The point of triangle (a, b, c) closest to p, by the region of p against the triangle's corners and
// sides (exact at corners and sides; degenerate triangles fall back to their sides).
Vec3 closestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

struct RayTriangleHit {
    double t = 0.0;  // ray parameter: hit = origin + t * direction
    double u = 0.0;  // weight of b
    double v = 0.0;  // weight of c; a gets 1 - u - v
};

// The ray's intersection with the plane of (a, b, c) when it falls inside the triangle widened by
// `tolerance` in barycentric terms; false for a miss and for a ray parallel to the triangle.
bool intersectRayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                          const Vec3& c, double tolerance, RayTriangleHit& hit);

}  // namespace hostsim::geo
