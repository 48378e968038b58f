#include "skin/NearestVertex.h"

#include <nanoflann.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Nothing farther than this is ever matched, whatever the maximum distance.
constexpr double kFarthest = 99999999999.0;

bool isFinite(const MPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

int nearestVertexBruteForce(const MPoint& p, const std::vector<MPoint>& candidates, double maxDistance) {
    double best = kFarthest;
    int index = -1;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const double dist = p.distanceTo(candidates[c]);
        if (dist < maxDistance && dist < best) {
            best = dist;
            index = static_cast<int>(c);
        }
    }
    return index;
}

// The tree holds only finite candidates: any other is at an infinite or undefined distance from every
// point and never matches.
struct NearestVertexIndex::Tree {
    struct Cloud {
        const std::vector<MPoint>* points = nullptr;
        std::vector<uint32_t> positions;

        std::size_t kdtree_get_point_count() const { return positions.size(); }
        double kdtree_get_pt(uint32_t id, std::size_t dim) const { return (*points)[positions[id]][dim]; }
        template <class Box>
        bool kdtree_get_bbox(Box&) const {
            return false;
        }
    };
    using Index =
        nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>, Cloud, 3, uint32_t>;

    Cloud cloud;
    std::unique_ptr<Index> index;
};

NearestVertexIndex::NearestVertexIndex(std::vector<MPoint> candidates, double maxDistance)
    : points_(std::move(candidates)), maxDistance_(maxDistance) {
    // A distance is never negative: with no positive bound nothing can match, so no tree is built.
    if (!(maxDistance_ > 0.0)) return;
    auto tree = std::make_unique<Tree>();
    tree->cloud.points = &points_;
    for (std::size_t c = 0; c < points_.size(); ++c)
        if (isFinite(points_[c])) tree->cloud.positions.push_back(static_cast<uint32_t>(c));
    if (tree->cloud.positions.empty()) return;
    tree->index =
        std::make_unique<Tree::Index>(3, tree->cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree_ = std::move(tree);
}

NearestVertexIndex::~NearestVertexIndex() = default;

int NearestVertexIndex::nearest(const MPoint& p) const {
    if (!tree_ || !isFinite(p)) return -1;
    const double query[3] = {p.x, p.y, p.z};
    uint32_t id = 0;
    double nearestSquared = 0.0;
    if (tree_->index->knnSearch(query, 1, &id, &nearestSquared) == 0) return -1;
    if (!std::isfinite(nearestSquared)) return -1;

    // Every candidate whose squared distance is within a hair of the nearest one found: the tree's
    // arithmetic may differ from distanceTo in the last bits, and distinct squares can share a root.
    const double radius =
        std::nextafter(nearestSquared * (1.0 + 1e-9), std::numeric_limits<double>::infinity());
    std::vector<std::pair<uint32_t, double>> found;
    tree_->index->radiusSearch(query, radius, found, nanoflann::SearchParams(32, 0.0f, false));

    double best = std::numeric_limits<double>::infinity();
    int index = -1;
    for (const auto& entry : found) {
        const uint32_t position = tree_->cloud.positions[entry.first];
        const double dist = p.distanceTo(points_[position]);
        if (dist < best || (dist == best && static_cast<int>(position) < index)) {
            best = dist;
            index = static_cast<int>(position);
        }
    }
    if (index < 0 || !(best < maxDistance_ && best < kFarthest)) return -1;
    return index;
}
