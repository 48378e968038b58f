// A bounding-volume hierarchy over a mesh's fan triangles, for closest-point and ray queries on large
// meshes. Queries give exactly the answers of a scan over all triangles: pruning only skips boxes that
// are strictly farther than the best answer so far, and ties are settled by ids, not by visiting order.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "geometry/kernel/Vec3.h"

namespace hostsim::geo {

struct BvhTriangle {
    int face, triangle;
    std::array<int, 3> v;  // mesh vertex ids
};

struct BvhNearest {
    int face = -1, triangle = -1;
    Vec3 point;
    double d2 = 0.0;
};

class TriangleBvh {
public:
    TriangleBvh(const std::vector<Vec3>& points, std::vector<BvhTriangle> triangles);

    const std::vector<BvhTriangle>& triangles() const { return tris_; }
    // The box of every triangle (zero for no triangles).
    Vec3 boundsLo() const { return nodes_.empty() ? Vec3{} : nodes_[0].lo; }
    Vec3 boundsHi() const { return nodes_.empty() ? Vec3{} : nodes_[0].hi; }

    // The closest point over all triangles; equal distances keep the lowest face, then triangle.
    BvhNearest nearest(const Vec3& q) const;
    // Visits the triangles whose box, widened by `margin`, meets the segment origin + t direction,
    // t in [t0, t1].
    void visitRay(const Vec3& origin, const Vec3& direction, double t0, double t1, double margin,
                  const std::function<void(const BvhTriangle&)>& visit) const;

private:
    struct Node {
        Vec3 lo, hi;
        int left = -1, right = -1;  // children, or -1 for a leaf
        int first = 0, count = 0;   // leaf range in tris_
    };
    int build(std::vector<int>& order, int first, int count, const std::vector<Vec3>& centroids,
              const std::vector<std::array<Vec3, 2>>& boxes);

    std::vector<BvhTriangle> tris_;
    std::vector<std::array<Vec3, 3>> corners_;  // parallel to tris_, so that a leaf reads one block
    std::vector<Node> nodes_;
};

}  // namespace hostsim::geo
