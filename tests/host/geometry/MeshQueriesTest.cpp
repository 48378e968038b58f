/*
 * Checks closest-point and ray queries on polygon meshes built in memory. The accelerated searches
 * are compared with slower reference paths, using exact equality, on a jittered sphere and on a
 * box full of ties. Small shapes such as a quad and a cube give answers that can be worked out by
 * hand for triangles, barycentrics, ranges and normals. The remaining tests cover bad ids and
 * transformed meshes.
 */
#include <gtest/gtest.h>

#include <random>

#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/MeshBuilders.h"
#include "geometry/kernel/PolyMesh.h"

using namespace hostsim::geo;

namespace {

// A sphere with its points jittered, so that no two triangles tie by symmetry.
PolyMesh bumpySphere() {
    MeshData d = sphereMesh(1.0, 24, 16);
    // The fixed seed makes repeated calls build the same mesh, so a failing index in a test can be
    // run again. Braced initialisation draws x, y and z in that order.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> j(-0.05, 0.05);
    for (Vec3& p : d.points) p += Vec3{j(rng), j(rng), j(rng)};
    return PolyMesh(d);
}

// The normal points to +z, and the fan splits the quad along y = x: triangle 0 lies below that
// diagonal and triangle 1 above it.
PolyMesh quad() { return PolyMesh(facetMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}})); }

// Narrows both vectors to float and leaves the direction at its given length, which sets the unit
// of the hit parameter. Tests override the limit of 10 where they need another.
RayQuery ray(Vec3 src, Vec3 dir) {
    RayQuery r;
    r.source = toFloat(src);
    r.direction = toFloat(dir);
    r.maxParam = 10.0f;
    return r;
}

}  // namespace

TEST(MeshQueries, AcceleratedClosestPointEqualsBruteForce) {
    PolyMesh m = bumpySphere();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    for (int i = 0; i < 300; ++i) {
        Vec3 q{u(rng), u(rng), u(rng)};
        MeshClosestPoint a = m.closestPoint(q), b = m.closestPointBruteForce(q);
        // Polygon, triangle, point and distance are compared without tolerance: the acceleration
        // may skip work but must not change the result. The loop index is printed to identify the
        // query.
        ASSERT_EQ(a.polygon, b.polygon) << i;
        ASSERT_EQ(a.triangle, b.triangle) << i;
        ASSERT_EQ(a.point, b.point) << i;
        ASSERT_EQ(a.distance, b.distance) << i;
    }
}

TEST(MeshQueries, AcceleratedClosestPointSettlesTiesAsBruteForce) {
    // Lattice points around a subdivided box: corners, edges and faces tie between many triangles.
    PolyMesh m(cubeMesh(2, 2, 2, 2, 2, 2));
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
            for (int k = -3; k <= 3; ++k) {
                // Multiples of 0.5 are exact in binary, so the ties are exact too and the rule
                // that picks a winner is really exercised. The 343 points include the box centre,
                // its corners and points outside.
                Vec3 q{i * 0.5, j * 0.5, k * 0.5};
                MeshClosestPoint a = m.closestPoint(q), b = m.closestPointBruteForce(q);
                ASSERT_EQ(a.polygon, b.polygon) << i << j << k;
                ASSERT_EQ(a.triangle, b.triangle) << i << j << k;
                ASSERT_EQ(a.point, b.point) << i << j << k;
            }
}

TEST(MeshQueries, ClosestPointTiesKeepTheLowestPolygonAndGiveItsNormal) {
    PolyMesh cube(cubeMesh());
    // The centre is 0.5 away from all six faces, so the lowest index wins: face 0, whose normal is
    // +z.
    MeshClosestPoint c = cube.closestPoint({0, 0, 0});
    EXPECT_EQ(c.polygon, 0);
    EXPECT_EQ(c.distance, 0.5);
    EXPECT_EQ(c.normal, (Vec3{0, 0, 1}));
    c = cube.closestPoint({0.1, 3, -0.2});
    EXPECT_EQ(c.polygon, 1);
    EXPECT_EQ(c.point, (Vec3{0.1, 0.5, -0.2}));
    EXPECT_EQ(c.distance, 2.5);
    EXPECT_EQ(c.normal, (Vec3{0, 1, 0}));
    c = cube.closestPoint({2, 2, 2});  // the corner (+, +, +) is shared by faces 0, 1 and 4
    EXPECT_EQ(c.polygon, 0);
    EXPECT_EQ(c.point, (Vec3{0.5, 0.5, 0.5}));
    // A mesh without polygons has no closest point and reports polygon -1 instead of throwing.
    EXPECT_EQ(PolyMesh(MeshData{}).closestPoint({0, 0, 0}).polygon, -1);
}

TEST(MeshQueries, RayHitGivesTriangleAndBarycentrics) {
    PolyMesh m = quad();
    // At (0.5, 1.5) y exceeds x, so triangle 1 is hit. With v0 = (0, 0), v2 = (2, 2) and v3 = (0,
    // 2), x gives v2 a weight of 0.25, y then gives v3 0.5, and 0.25 is left for v0.
    auto hit = m.closestIntersection(ray({0.5, 1.5, 1}, {0, 0, -1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->face, 0);
    EXPECT_EQ(hit->triangle, 1);  // (v0, v2, v3)
    EXPECT_FLOAT_EQ(hit->param, 1.0f);
    EXPECT_FLOAT_EQ(hit->bary1, 0.25f);
    EXPECT_FLOAT_EQ(hit->bary2, 0.25f);
    std::array<int, 3> t = m.triangleVertices(hit->face, hit->triangle);
    // Rebuilds the hit from its weights: bary1 belongs to the triangle's first vertex, bary2 to
    // its second, and the third gets the remainder.
    Vec3 p = m.point(t[0]) * hit->bary1 + m.point(t[1]) * hit->bary2 +
             m.point(t[2]) * (1.0 - hit->bary1 - hit->bary2);
    EXPECT_NEAR(distance(p, toDouble(hit->point)), 0.0, 1e-6);
    // This ray comes from below, against the back of the quad, and must hit as well: faces are not
    // culled by direction.
    hit = m.anyIntersection(ray({1.5, 0.5, -2}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->triangle, 0);
    EXPECT_FLOAT_EQ(hit->param, 2.0f);
    EXPECT_FLOAT_EQ(hit->bary1, 0.25f);  // hit (1.5, 0.5) = 0.25 v0 + 0.5 v1 + 0.25 v2
    EXPECT_FLOAT_EQ(hit->bary2, 0.5f);
}

TEST(MeshQueries, RayFromThePointOnTheFaceHitsIt) {
    PolyMesh m = quad();
    std::vector<int> faces{0};
    for (Vec3 dir : {Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
        // The source lies in the quad's plane, so the hit is at parameter 0 whichever way the ray
        // points. Since 1.1 exceeds 0.7 it falls in triangle 1.
        RayQuery r = ray({0.7, 1.1, 0}, dir);
        r.faceIds = &faces;
        r.bothDirections = true;
        r.tolerance = 0.001f;
        auto hit = m.anyIntersection(r);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->face, 0);
        EXPECT_EQ(hit->param, 0.0f);
        EXPECT_EQ(hit->triangle, 1);
    }
}

TEST(MeshQueries, RayRangesAndMisses) {
    PolyMesh m = quad();
    struct Case {
        Vec3 src, dir;
        bool both;
        float maxParam;
        bool hits;
        float param;
    } cases[] = {
        {{5, 5, 1}, {0, 0, -1}, true, 10, false, 0},         // passes beside the quad
        {{1, 1, 1}, {1, 0, 0}, true, 10, false, 0},          // parallel to it
        {{1, 1, -1}, {0, 0, -1}, false, 10, false, 0},       // pointing away
        {{1, 1, -1}, {0, 0, -1}, true, 10, true, -1},        // pointing away, both directions
        {{1, 1, 20}, {0, 0, -1}, false, 10, false, 0},       // beyond maxParam
        {{1, 1, 4}, {0, 0, -2}, false, 10, true, 2},         // the parameter counts direction lengths
        {{2.0005f, 1, 1}, {0, 0, -1}, false, 10, false, 0},  // outside by more than the tolerance
    };
    for (const Case& k : cases) {
        RayQuery r = ray(k.src, k.dir);
        r.bothDirections = k.both;
        r.maxParam = k.maxParam;
        auto hit = m.closestIntersection(r);
        EXPECT_EQ(bool(hit), k.hits) << k.src.x << " " << k.src.z;
        // The parameter is compared when a hit was both found and expected; otherwise the optional
        // might be empty.
        if (hit && k.hits) {
            EXPECT_FLOAT_EQ(hit->param, k.param);
        }
    }
}

TEST(MeshQueries, AllIntersectionsThroughACube) {
    PolyMesh cube(cubeMesh(2, 2, 2));
    // The ray enters through face 5 at x = -1 and leaves through face 4 at x = 1, so from x = -5
    // the parameters are 4 and 6. Because y and z differ, it misses the diagonal y = z of face 5
    // and does not touch two triangles there.
    std::vector<RayHit> hits = cube.allIntersections(ray({-5, 0.1, 0.2}, {1, 0, 0}), true);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].face, 5);
    EXPECT_FLOAT_EQ(hits[0].param, 4.0f);
    EXPECT_EQ(hits[1].face, 4);
    EXPECT_FLOAT_EQ(hits[1].param, 6.0f);
    RayQuery r = ray({-5, 0.1, 0.2}, {1, 0, 0});
    // A limit of 5 keeps the entry at 4 and drops the exit at 6.
    r.maxParam = 5;
    EXPECT_EQ(cube.allIntersections(r, true).size(), 1u);
}

TEST(MeshQueries, AcceleratedRaysEqualTheRestrictedScan) {
    PolyMesh m = bumpySphere();
    std::vector<int> all(m.numPolygons());
    for (int f = 0; f < m.numPolygons(); ++f) all[f] = f;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.5, 1.5);
    for (int i = 0; i < 200; ++i) {
        RayQuery r = ray({u(rng), u(rng), u(rng)}, {u(rng), u(rng), u(rng)});
        r.bothDirections = i % 2 == 0;
        auto a = m.closestIntersection(r);
        // Listing every face id asks the same question through the restricted path. The query
        // keeps a pointer to the list, so the list must outlive the call.
        r.faceIds = &all;
        auto b = m.closestIntersection(r);
        ASSERT_EQ(bool(a), bool(b)) << i;
        // Both results are empty here, as the assertion above has shown, and must not be
        // dereferenced.
        if (!a) continue;
        EXPECT_EQ(a->face, b->face);
        EXPECT_EQ(a->triangle, b->triangle);
        EXPECT_EQ(a->param, b->param);
        EXPECT_EQ(a->bary1, b->bary1);
    }
}

TEST(MeshQueries, RayIdsOutOfRangeAreErrors) {
    PolyMesh m = quad();
    // The quad has one face with two triangles, so face 3 and triangle 2 are out of range, and two
    // triangle ids do not pair with one face id.
    std::vector<int> badFace{3}, face{0}, badTri{2}, two{0, 0};
    RayQuery r = ray({1, 1, 1}, {0, 0, -1});
    r.faceIds = &badFace;
    EXPECT_THROW(m.closestIntersection(r), GeometryError);
    r.faceIds = &face;
    r.triangleIds = &badTri;
    EXPECT_THROW(m.closestIntersection(r), GeometryError);
    r.triangleIds = &two;
    try {
        m.allIntersections(r, false);
        ADD_FAILURE();
    } catch (const GeometryError& e) {
        EXPECT_STREQ(e.what(), "mesh: 2 triangle ids given for 1 face ids");
    }
}

TEST(MeshQueries, TransformedMeshCarriesPointsAndNormals) {
    Mat4 m = Mat4::scale({2, 1, 1}) * Mat4::translation({0, 0, 3});
    PolyMesh cube(cubeMesh());
    PolyMesh w = cube.transformed(m);
    // Vertex 0 starts at (-0.5, -0.5, 0.5); x is doubled and z is raised by 3.
    EXPECT_EQ(w.point(0), (Vec3{-1, -0.5, 3.5}));
    double nm[3][3];
    ASSERT_TRUE(normalMatrix(m, nm));
    // The plane x + y = 0 stretched along x keeps a normal proportional to (1/2, 1, 0).
    Vec3 n = transformNormal({1, 1, 0}, nm);
    EXPECT_NEAR(distance(n, normalized(Vec3{0.5, 1, 0})), 0.0, 1e-15);
    // A scale of zero along y has no inverse, so no normal matrix exists and the function returns
    // false.
    EXPECT_FALSE(normalMatrix(Mat4::scale({1, 0, 1}), nm));
}
