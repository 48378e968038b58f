// The run cache of kvWeightLid against the plain queries it stands for, bit for bit, on random meshes:
// jittered grids with holes, mixed triangles and quads.
#include <random>
#include <set>
#include <vector>

#include "MeshFixtures.h"
#include "autoweight/LidMeshCache.h"
#include "autoweight/RegionFill.h"
#include "autoweight/VertexScoring.h"

namespace {

using namespace awtest;

class LidMeshCacheTest : public FreshScene {};

// A grid of (w + 1) x (h + 1) jittered points; each cell is left out, one quad, or two triangles.
MeshUnderTest randomMesh(std::mt19937& rng, int w, int h) {
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), lift(-0.5, 0.5);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<MPoint> points;
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x) points.push_back(MPoint(x + jitter(rng), y + jitter(rng), lift(rng)));
    auto id = [&](int x, int y) { return y * (w + 1) + x; };
    std::vector<std::vector<int>> faces;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int k = kind(rng);
            if (k == 0) continue;
            if (k < 6) {
                faces.push_back({id(x, y), id(x + 1, y), id(x + 1, y + 1), id(x, y + 1)});
            } else {
                faces.push_back({id(x, y), id(x + 1, y), id(x + 1, y + 1)});
                faces.push_back({id(x, y), id(x + 1, y + 1), id(x, y + 1)});
            }
        }
    return polygons("random", points, faces);
}

TEST_F(LidMeshCacheTest, AnswersAsThePlainQueriesDo) {
    std::mt19937 rng(20261231);
    std::uniform_real_distribution<double> axis(-1.0, 1.0);
    for (int round = 0; round < 6; ++round) {
        hostsim::Session::reset();
        MeshUnderTest m = randomMesh(rng, 9 + round, 7 + round);
        LidMeshCache cache(m.fn, m.positions);
        ASSERT_EQ(cache.faceSets(), m.faceSets) << round;
        const int n = static_cast<int>(m.positions.length());
        const MVector x(axis(rng), axis(rng), axis(rng)), y(axis(rng), axis(rng), axis(rng)), third(1, 2, 3);
        std::vector<int> ring;
        for (int v = -1; v <= n; ++v) {
            std::set<int> one, two;
            getFaceSharingNeighbours(m.fn, v, m.faceSets, one, false);
            getFaceSharingNeighbours(m.fn, v, m.faceSets, two, true);
            EXPECT_EQ(cache.oneRing(v), std::vector<int>(one.begin(), one.end())) << v;
            cache.twoRing(v, ring);
            EXPECT_EQ(ring, std::vector<int>(two.begin(), two.end())) << v;
            if (v < 0 || v >= n) continue;
            // Twice: computed, then remembered; the bits of the plain score either way.
            const double plain = cornerScore(m.fn, m.positions, m.faceSets, v, x, y, third);
            for (int again = 0; again < 2; ++again) {
                double cached = cache.cornerScore(v, x, y, third);
                EXPECT_TRUE(cached == plain || (cached != cached && plain != plain)) << v;
            }
            // Other axes are another table, never a remembered score of the first.
            EXPECT_EQ(cache.cornerScore(v, y, x, third),
                      cornerScore(m.fn, m.positions, m.faceSets, v, y, x, third));
        }
        const RegionBox region = box(3.0 + round % 3, 2.5, MVector(1, 0, 0), MVector(0, 1, 0));
        RegionBox shifted = region;
        shifted.origin = MPoint(4, 3.5, 0);
        for (const RegionBox& r : {region, shifted})
            for (int start : {0, n / 2, n - 1, n + 3}) {
                std::set<int> plain{2}, cached{2};  // not emptied first
                collectRegionVertices(m.fn, m.faceSets, m.positions, r, start, plain);
                collectRegionVertices(cache, r, start, cached);
                EXPECT_EQ(cached, plain) << round << " " << start;
            }
    }
}

}  // namespace
