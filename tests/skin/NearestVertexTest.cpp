// The nearest-vertex match through the k-d tree against the plain scan, on random scenes made to tie:
// points on a coarse lattice (many equal distances, coincident points, points at exactly the maximum
// distance), reflected sets as the mirror builds them, and the bounds at which nothing can match.
#include <gtest/gtest.h>
#include <maya/MPoint.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "skin/NearestVertex.h"

namespace {

struct Scene {
    const char* name;
    unsigned seed;
    int candidates;
    int queries;
    double step;  // lattice step of the coordinates; 0 for continuous ones
    double maxDistance;
    int mirrorAxis;  // -1: the candidates as they are; else reflected across 0.25 on this axis
    int side;
};

std::vector<MPoint> randomPoints(std::mt19937& rng, int count, double step) {
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::vector<MPoint> points;
    for (int i = 0; i < count; ++i) {
        double c[3];
        for (double& v : c) v = step > 0 ? std::round(coordinate(rng) / step) * step : coordinate(rng);
        points.emplace_back(c[0], c[1], c[2]);
        // Now and then the same point again.
        if (i % 7 == 3) points.push_back(points.back());
    }
    return points;
}

// The candidates as kvMirrorWeights makes them: the source-side points, reflected across the plane.
std::vector<MPoint> mirrored(const std::vector<MPoint>& points, int axis, int side) {
    const double plane = 0.25;
    std::vector<MPoint> out;
    for (MPoint q : points) {
        const double offset = q[axis] - plane;
        const int sign = offset == 0.0 ? 0 : offset < 0.0 ? -1 : 1;
        if (sign != side) continue;
        q[axis] = offset * -1.0 + plane;
        out.push_back(q);
    }
    return out;
}

const Scene kScenes[] = {
    {"lattice ties", 1, 300, 400, 0.25, 0.6, -1, 0},
    {"bound met exactly", 2, 300, 400, 0.25, 0.25, -1, 0},
    {"bound of one lattice diagonal", 3, 200, 300, 0.5, std::sqrt(0.5), -1, 0},
    {"continuous", 4, 500, 500, 0.0, 0.3, -1, 0},
    {"no bound to speak of", 5, 400, 300, 0.125, 1e9, -1, 0},
    {"zero bound", 6, 100, 100, 0.25, 0.0, -1, 0},
    {"negative bound", 7, 100, 100, 0.25, -1.0, -1, 0},
    {"empty source", 8, 0, 50, 0.25, 1.0, -1, 0},
    {"one candidate", 9, 1, 50, 0.25, 2.0, -1, 0},
    {"mirror x from +", 10, 300, 300, 0.25, 0.8, 0, 1},
    {"mirror x from -", 11, 300, 300, 0.25, 0.8, 0, -1},
    {"mirror y from +", 12, 300, 300, 0.25, 0.8, 1, 1},
    {"mirror y from -", 13, 300, 300, 0.25, 0.8, 1, -1},
    {"mirror z from +", 14, 300, 300, 0.25, 0.8, 2, 1},
    {"mirror z from -", 15, 300, 300, 0.25, 0.8, 2, -1},
    {"mirror from the plane", 16, 300, 300, 0.25, 0.8, 2, 0},
};

class NearestVertexScenes : public ::testing::TestWithParam<Scene> {};

TEST_P(NearestVertexScenes, TheIndexAgreesWithThePlainScanOnEveryQuery) {
    const Scene& scene = GetParam();
    std::mt19937 rng(scene.seed);
    std::vector<MPoint> candidates = randomPoints(rng, scene.candidates, scene.step);
    if (scene.mirrorAxis >= 0) candidates = mirrored(candidates, scene.mirrorAxis, scene.side);
    const std::vector<MPoint> queries = randomPoints(rng, scene.queries, scene.step);

    const NearestVertexIndex index(candidates, scene.maxDistance);
    int matched = 0;
    for (std::size_t q = 0; q < queries.size(); ++q) {
        const int expected = nearestVertexBruteForce(queries[q], candidates, scene.maxDistance);
        ASSERT_EQ(index.nearest(queries[q]), expected) << scene.name << ", query " << q;
        if (expected >= 0) ++matched;
    }
    // A scene with a positive bound and candidates exercises matches, not only misses.
    if (scene.maxDistance > 0 && !candidates.empty()) {
        EXPECT_GT(matched, 0) << scene.name;
    } else {
        EXPECT_EQ(matched, 0) << scene.name;
    }
}

INSTANTIATE_TEST_SUITE_P(RandomScenes, NearestVertexScenes, ::testing::ValuesIn(kScenes));

TEST(NearestVertex, EquallyNearCandidatesGiveTheFirstAndTheBoundIsExclusive) {
    // Candidates 1 and 3 are both at distance 1 from the origin, 0 and 2 farther.
    const std::vector<MPoint> candidates = {{2, 0, 0}, {1, 0, 0}, {0, 3, 0}, {0, -1, 0}, {1, 0, 0}};
    const NearestVertexIndex index(candidates, 1.5);
    EXPECT_EQ(index.nearest(MPoint(0, 0, 0)), 1);
    // At exactly the maximum distance: no match.
    const NearestVertexIndex exact(candidates, 1.0);
    EXPECT_EQ(exact.nearest(MPoint(0, 0, 0)), -1);
    EXPECT_EQ(nearestVertexBruteForce(MPoint(0, 0, 0), candidates, 1.0), -1);
}

TEST(NearestVertex, PointsThatAreNotFiniteNeverMatch) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<MPoint> candidates = {{nan, 0, 0}, {inf, 0, 0}, {0.5, 0, 0}};
    const NearestVertexIndex index(candidates, 10.0);
    EXPECT_EQ(index.nearest(MPoint(0, 0, 0)), 2);
    EXPECT_EQ(index.nearest(MPoint(nan, 0, 0)), -1);
    EXPECT_EQ(index.nearest(MPoint(0, inf, 0)), -1);
    EXPECT_EQ(nearestVertexBruteForce(MPoint(nan, 0, 0), candidates, 10.0), -1);
    // Nothing farther than the scan's starting distance is matched, however large the bound.
    const std::vector<MPoint> far = {{2e11, 0, 0}};
    EXPECT_EQ(NearestVertexIndex(far, inf).nearest(MPoint(0, 0, 0)), -1);
    EXPECT_EQ(nearestVertexBruteForce(MPoint(0, 0, 0), far, inf), -1);
}

}  // namespace
