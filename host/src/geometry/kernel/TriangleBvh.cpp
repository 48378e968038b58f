/*
 * Arranges triangles in a binary tree of boxes and walks it for closest-point and ray queries. The
 * constructor computes a box and a centre per triangle, and build() splits an index list in halves
 * until the pieces are small. The triangles and their corners are then stored in the final index
 * order, so that each leaf is one contiguous range. Both queries start at node 0, the root, and
 * keep their own stack instead of recursing. Coordinates are copied in, so a tree does not follow
 * later changes of the points.
 */
#include "geometry/kernel/TriangleBvh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/kernel/TriangleMath.h"

#include "geometry/kernel/NurbsSearch.h"

namespace hostsim::geo {

namespace {
// Ranges of five or more are halved, so leaves below the root hold two to four triangles.
constexpr int kLeafSize = 4;
}

TriangleBvh::TriangleBvh(const std::vector<Vec3>& points, std::vector<BvhTriangle> triangles) {
    int n = static_cast<int>(triangles.size());
    std::vector<Vec3> centroids(n);
    std::vector<std::array<Vec3, 2>> boxes(n);
    for (int i = 0; i < n; ++i) {
        const auto& v = triangles[i].v;
        Vec3 lo = points[v[0]], hi = points[v[0]];
        search::growBox(lo, hi, points[v[1]]);
        search::growBox(lo, hi, points[v[2]]);
        boxes[i] = {lo, hi};
        // The centre of the triangle's box, not the mean of its corners; it only steers the
        // splitting.
        centroids[i] = (lo + hi) * 0.5;
    }
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    // An estimate, not a limit: 100 triangles reserve 52 nodes but split into 63, and the vector
    // then grows.
    nodes_.reserve(n > 0 ? 2 * (n / kLeafSize + 1) : 1);
    if (n > 0) build(order, 0, n, centroids, boxes);
    tris_.resize(n);
    corners_.resize(n);
    // This has to follow build(), which permutes order; the leaf ranges refer to positions in the
    // permuted list.
    for (int i = 0; i < n; ++i) {
        tris_[i] = triangles[order[i]];
        const auto& v = tris_[i].v;
        corners_[i] = {points[v[0]], points[v[1]], points[v[2]]};
    }
}

// Builds the subtree over order[first] to order[first + count - 1] and returns its node id. The
// count must be at least 1, since the boxes are seeded from the first entry.
int TriangleBvh::build(std::vector<int>& order, int first, int count, const std::vector<Vec3>& centroids,
                       const std::vector<std::array<Vec3, 2>>& boxes) {
    // The node is pushed before its children, which makes the root node 0. It is addressed by id
    // throughout because the recursive calls push to nodes_ and may move its storage, leaving a
    // reference dangling.
    int id = static_cast<int>(nodes_.size());
    nodes_.push_back(Node{});
    Vec3 lo = boxes[order[first]][0], hi = boxes[order[first]][1];
    Vec3 clo = centroids[order[first]], chi = clo;
    for (int i = first; i < first + count; ++i) {
        search::growBox(lo, hi, boxes[order[i]][0]);
        search::growBox(lo, hi, boxes[order[i]][1]);
        search::growBox(clo, chi, centroids[order[i]]);
    }
    nodes_[id].lo = lo;
    nodes_[id].hi = hi;
    if (count <= kLeafSize) {
        nodes_[id].first = first;
        nodes_[id].count = count;
        return id;
    }
    Vec3 ext = chi - clo;
    // Splits along the axis where the centres spread most, with ties going to x, then y: spreads
    // of (2, 5, 5) choose y.
    int axis = (ext.x >= ext.y && ext.x >= ext.z) ? 0 : (ext.y >= ext.z ? 1 : 2);
    auto key = [&](int i) {
        const Vec3& c = centroids[i];
        return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
    };
    // Halving by count leaves neither side empty, even when all centres coincide, so the recursion
    // ends. With first = 10 and count = 7, mid is 13 and the sides get 3 and 4.
    int mid = first + count / 2;
    // Ties on the key are ordered by index so that the tree does not depend on the sort's whims.
    std::nth_element(order.begin() + first, order.begin() + mid, order.begin() + first + count,
                     [&](int a, int b) { return key(a) != key(b) ? key(a) < key(b) : a < b; });
    int l = build(order, first, mid - first, centroids, boxes);
    int r = build(order, mid, first + count - mid, centroids, boxes);
    nodes_[id].left = l;
    nodes_[id].right = r;
    return id;
}

BvhNearest TriangleBvh::nearest(const Vec3& q) const {
    BvhNearest best;
    double bound = std::numeric_limits<double>::infinity();
    if (nodes_.empty()) return best;
    // Nearest box first, depth first; a box strictly farther than the best point cannot hold a closer
    // one, and one at the same distance is still opened so that ties go to the lowest ids.
    std::vector<std::pair<double, int>> stack;
    stack.reserve(128);
    stack.push_back({search::boxDistanceSquared(q, nodes_[0].lo, nodes_[0].hi), 0});
    while (!stack.empty()) {
        auto [d2, id] = stack.back();
        stack.pop_back();
        // The bound may have shrunk since this box was pushed, so it is tested again.
        if (d2 > bound) continue;
        const Node& nd = nodes_[id];
        if (nd.left < 0) {
            for (int i = nd.first; i < nd.first + nd.count; ++i) {
                const auto& c = corners_[i];
                Vec3 p = closestPointOnTriangle(q, c[0], c[1], c[2]);
                double e2 = distanceSquared(q, p);
                const BvhTriangle& t = tris_[i];
                // The first triangle is accepted whatever its distance, which also keeps the id
                // comparisons away from the initial -1.
                if (best.face < 0 || e2 < bound ||
                    (e2 == bound &&
                     (t.face < best.face || (t.face == best.face && t.triangle < best.triangle)))) {
                    best = {t.face, t.triangle, p, e2};
                    bound = e2;
                }
            }
            continue;
        }
        double dl = search::boxDistanceSquared(q, nodes_[nd.left].lo, nodes_[nd.left].hi);
        double dr = search::boxDistanceSquared(q, nodes_[nd.right].lo, nodes_[nd.right].hi);
        // The nearer child is pushed last and so popped first, which tightens the bound early.
        // With box distances 1 and 9, a point found at 4 in the nearer child lets the other be
        // dropped unopened.
        if (dl <= dr) {
            if (dr <= bound) stack.push_back({dr, nd.right});
            if (dl <= bound) stack.push_back({dl, nd.left});
        } else {
            if (dl <= bound) stack.push_back({dl, nd.left});
            if (dr <= bound) stack.push_back({dr, nd.right});
        }
    }
    return best;
}

// Triangles reach visit by box alone and in no order of distance, so the callback must do the
// exact test and any sorting itself.
void TriangleBvh::visitRay(const Vec3& o, const Vec3& d, double t0, double t1, double margin,
                           const std::function<void(const BvhTriangle&)>& visit) const {
    if (nodes_.empty()) return;
    auto hits = [&](const Node& nd) {
        // The interval starts as the allowed part of the ray and is cut down by each axis in turn;
        // the box is missed once it is empty.
        double lo = t0, hi = t1;
        const double oc[3] = {o.x, o.y, o.z}, dc[3] = {d.x, d.y, d.z};
        const double bl[3] = {nd.lo.x - margin, nd.lo.y - margin, nd.lo.z - margin};
        const double bh[3] = {nd.hi.x + margin, nd.hi.y + margin, nd.hi.z + margin};
        for (int a = 0; a < 3; ++a) {
            // A ray parallel to this pair of planes is either between them for its whole length or
            // never. Dividing would give NaN for a source lying on a plane.
            if (dc[a] == 0.0) {
                if (oc[a] < bl[a] || oc[a] > bh[a]) return false;
                continue;
            }
            double ta = (bl[a] - oc[a]) / dc[a], tb = (bh[a] - oc[a]) / dc[a];
            // A negative direction meets the upper plane first: from 10 with direction -2, planes
            // 2 and 4 give 4 and 3, swapped to 3 and 4.
            if (ta > tb) std::swap(ta, tb);
            lo = std::max(lo, ta);
            hi = std::min(hi, tb);
            if (lo > hi) return false;
        }
        return true;
    };
    std::vector<int> stack{0};
    while (!stack.empty()) {
        int id = stack.back();
        stack.pop_back();
        const Node& nd = nodes_[id];
        if (!hits(nd)) continue;
        if (nd.left < 0) {
            for (int i = nd.first; i < nd.first + nd.count; ++i) visit(tris_[i]);
            continue;
        }
        stack.push_back(nd.right);
        stack.push_back(nd.left);
    }
}

}  // namespace hostsim::geo
