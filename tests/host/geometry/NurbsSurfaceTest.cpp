/*
 * Checks evaluation, normals, closest-point search, validation and transforms of NURBS surfaces
 * against answers worked out by hand or by brute force. A flat bilinear grid gives results that
 * are compared exactly, while a bumpy cubic, spheres and seeded random surfaces have their closest
 * points compared with a dense sampling of the same surface. Data goes from a SurfaceData into the
 * NurbsSurface constructor, which throws a GeometryError for the data that validate reports on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/NurbsBuilders.h"
#include "geometry/kernel/NurbsSurface.h"

using namespace hostsim::geo;

namespace {

// Brute-force reference for closestPoint: evaluates (n + 1) x (n + 1) points, both ends of the
// domain included, and keeps the smallest distance. Each sample lies on the surface, so the result
// can't fall below the true minimum except by rounding; a correct search is therefore never
// noticeably worse than it. The default n = 400 costs 160,801 evaluations per query.
double denseClosest(const NurbsSurface& s, const Vec3& q, int n = 400) {
    double best = 1e300;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            double u = s.startU() + (s.endU() - s.startU()) * i / n;
            double v = s.startV() + (s.endV() - s.startV()) * j / n;
            best = std::min(best, distance(s.pointAt(u, v), q));
        }
    return best;
}

// The planar bilinear grid of 4 x 3 CVs at (i, j, 0): S(u, v) = (u, v, 0) over [0, 3] x [0, 2].
NurbsSurface bilinearGrid() {
    SurfaceData d;
    d.degreeU = d.degreeV = 1;
    d.numCVsU = 4;
    d.numCVsV = 3;
    // Each direction takes numCVs + degree - 1 knots: 4 + 1 - 1 = 4 in u and 3 + 1 - 1 = 3 in v.
    d.knotsU = {0, 1, 2, 3};
    d.knotsV = {0, 1, 2};
    // v must run fastest, because CV (i, j) is stored at i * numCVsV + j.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) d.cvs.push_back({double(i), double(j), 0});
    return NurbsSurface(d);
}

// A cubic surface with hills and valleys, so that points above it see several local minima.
NurbsSurface wavySurface() {
    SurfaceData d = planeSurface({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, 4, 3, 3, 3);
    // Only z is overwritten, in a checkerboard: neighbours in u or v get opposite signs, which
    // makes the hills and valleys.
    for (int i = 0; i < d.numCVsU; ++i)
        for (int j = 0; j < d.numCVsV; ++j) d.cvs[i * d.numCVsV + j].z = ((i + j) % 2 ? 1.5 : -1.5);
    return NurbsSurface(d);
}

}  // namespace

TEST(NurbsSurface, FlatIndexAndDomain) {
    NurbsSurface s = bilinearGrid();
    EXPECT_EQ(s.cv(2, 1), (Vec3{2, 1, 0}));
    // The same CV through the flat array: 2 * 3 + 1 = 7, with 3 the CV count in v.
    EXPECT_EQ(s.data().cvs[2 * 3 + 1], (Vec3{2, 1, 0}));
    EXPECT_EQ(s.startU(), 0.0);
    EXPECT_EQ(s.endU(), 3.0);
    EXPECT_EQ(s.endV(), 2.0);
    EXPECT_EQ(s.pointAt(1.5, 0.5), (Vec3{1.5, 0.5, 0}));
    // The normal points along u x v, here x cross y = +z.
    EXPECT_EQ(s.normalAt(1.5, 0.5), (Vec3{0, 0, 1}));
}

TEST(NurbsSurface, BilinearGridGivesExactParameters) {
    NurbsSurface s = bilinearGrid();
    // As S(u, v) = (u, v, 0), the expected parameters are q.x and q.y clamped to [0, 3] and [0,
    // 2]: (5, 1, 2) gives (3, 1). Exact comparison is meant, so a search that stops merely close
    // to the answer fails.
    struct Case {
        Vec3 q;
        double u, v;
    } cases[] = {
        {{1.5, 0, 5}, 1.5, 0},       // (tu, tv) = (0.5, 0)
        {{0.5, 0.5, -3}, 0.5, 0.5},  // (1/6, 1/4)
        {{-1, -1, 0}, 0, 0},         // beyond a corner
        {{5, 1, 2}, 3, 1},           // beyond an edge
        {{3, 2, 0}, 3, 2},           // on a corner
        {{1.5, 3, 0}, 1.5, 2},
    };
    for (const Case& k : cases) {
        SurfaceClosestPoint r = s.closestPoint(k.q);
        EXPECT_EQ(r.u, k.u) << k.q.x << " " << k.q.y;
        EXPECT_EQ(r.v, k.v) << k.q.x << " " << k.q.y;
    }
    SurfaceClosestPoint r = s.closestPoint({0.5, 0.5, -3});
    // Normalising u to 0..1 gives 1/6, and scaling by the 3 spans must return exactly 0.5, as a
    // caller working with normalised parameters would do.
    EXPECT_EQ((r.u - s.startU()) / (s.endU() - s.startU()) * 3, 0.5);
    EXPECT_EQ(r.distance, 3.0);
}

TEST(NurbsSurface, CubicPlaneIsLinearInItsParameters) {
    NurbsSurface s(planeSurface({-1, 0, -1}, {2, 0, 0}, {0, 0, 2}, 2, 2));
    // The domain is [0, 2] over edges of length 2, so a parameter step equals a distance: x = -1 +
    // 0.5 and z = -1 + 1.5.
    EXPECT_NEAR(distance(s.pointAt(0.5, 1.5), Vec3{-0.5, 0, 0.5}), 0.0, 1e-15);
    SurfaceClosestPoint r = s.closestPoint({0, 3, 0});
    EXPECT_EQ(r.u, 1.0);
    EXPECT_EQ(r.v, 1.0);
    EXPECT_NEAR(r.distance, 3.0, 1e-14);
    // Beyond the corner x = -1, z = 1, so both parameters must end exactly on the domain limits.
    r = s.closestPoint({-4, 1, 7});
    EXPECT_EQ(r.u, 0.0);
    EXPECT_EQ(r.v, 2.0);
    EXPECT_GT(dot(s.normalAt(1, 1), Vec3{0, -1, 0}), 0.999);  // u x v = x x z = -y
}

TEST(NurbsSurface, ClosestPointIsGlobalAgainstDenseSampling) {
    NurbsSurface wavy = wavySurface();
    NurbsSurface sphere(sphereSurface({0, 0, 0}, {0, 1, 0}, 2.0));
    struct Case {
        const NurbsSurface* s;
        Vec3 q;
        const char* what;
    } cases[] = {
        {&wavy, {2, 1.5, 0.2}, "near, between hills"},
        {&wavy, {1.3, 0.7, 2.5}, "above the hills"},
        {&wavy, {30, -20, 10}, "far"},
        {&wavy, {-1, 1.5, 0}, "beyond an edge"},
        {&wavy, wavy.pointAt(2.3, 1.1), "on the surface"},
        {&wavy, {2, -2, 0.5}, "beyond an edge, between spans"},
        {&sphere, {0.5, 0.3, -0.2}, "inside a sphere"},
        {&sphere, {3, 4, -1}, "outside a sphere"},
        {&sphere, {0, 5, 0}, "above a pole"},
        {&sphere, {0, 0, 3}, "equidistant to two patches"},
    };
    for (const Case& k : cases) {
        SurfaceClosestPoint r = k.s->closestPoint(k.q);
        double dense = denseClosest(*k.s, k.q);
        // The upper bound catches a search that settled in the wrong local minimum. The lower
        // bound leaves 1e-2 because the true minimum may fall between samples.
        EXPECT_LE(r.distance, dense + 1e-12) << k.what;
        EXPECT_GE(r.distance, dense - 1e-2) << k.what;
        // The returned point must be the surface evaluated at the returned parameters, bit for
        // bit, not a separately refined position.
        EXPECT_EQ(r.point, k.s->pointAt(r.u, r.v)) << k.what;
    }
}

TEST(NurbsSurface, SphereIsNearItsRadiusWithOutwardNormals) {
    NurbsSurface s(sphereSurface({1, 0, 0}, {0, 1, 0}, 2.0));
    EXPECT_EQ(s.startU(), 0.0);
    EXPECT_EQ(s.endU(), 8.0);
    EXPECT_EQ(s.endV(), 4.0);
    // v runs from the pole at -y to the pole at +y; with centre (1, 0, 0) and radius 2 these are
    // (1, -2, 0) and (1, 2, 0).
    EXPECT_NEAR(distance(s.pointAt(3, 0), Vec3{1, -2, 0}), 0.0, 1e-12);
    EXPECT_NEAR(distance(s.pointAt(3, 4), Vec3{1, 2, 0}), 0.0, 1e-12);
    // Includes both ends of u and the poles at v = 0 and 4. At a pole the u direction shrinks to a
    // point, so a bare cross product of the derivatives would give no usable normal there.
    for (double u : {0.0, 1.3, 4.0, 8.0})
        for (double v : {0.0, 0.7, 2.0, 3.5, 4.0}) {
            Vec3 p = s.pointAt(u, v), n = s.normalAt(u, v);
            EXPECT_NEAR(distance(p, Vec3{1, 0, 0}), 2.0, 0.01) << u << " " << v;
            EXPECT_NEAR(length(n), 1.0, 1e-12) << u << " " << v;
            EXPECT_GT(dot(n, normalized(p - Vec3{1, 0, 0})), 0.999) << u << " " << v;
        }
}

TEST(NurbsSurface, BadDataIsRefusedWithTheReason) {
    SurfaceData good = bilinearGrid().data();
    // Each copy breaks one rule, so that the reported reason is unambiguous.
    SurfaceData fewKnots = good, decreasing = good, fewCVs = good, degree = good;
    fewKnots.knotsU = {0, 1, 2};
    decreasing.knotsV = {0, 2, 1};
    fewCVs.cvs.pop_back();
    degree.degreeV = 3;
    // 3 + 3 - 1 = 5 knots suit the raised degree, which leaves the shortage of CVs as the fault to
    // report.
    degree.knotsV = {0, 0, 0, 1, 1};
    struct Case {
        const SurfaceData* d;
        const char* message;
    } cases[] = {
        {&fewKnots, "surface in u: 3 knots given, 4 expected (numCVs + degree - 1)"},
        {&decreasing, "surface in v: knot 2 is smaller than knot 1"},
        {&fewCVs, "surface: 11 CVs given, 12 expected (numCVsInU x numCVsInV)"},
        {&degree, "surface in v: 3 CVs are fewer than degree + 1 (4)"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(NurbsSurface::validate(*k.d), k.message);
        EXPECT_THROW(NurbsSurface s(*k.d), GeometryError);
    }
    NurbsSurface s = bilinearGrid();
    // Valid u indices are 0 to 3. The last CV is read afterwards to show that the refused write
    // touched nothing.
    EXPECT_THROW(s.setCV(4, 0, {0, 0, 0}), GeometryError);
    EXPECT_EQ(s.cv(3, 2), (Vec3{3, 2, 0}));
}

TEST(NurbsSurface, TransformedCarriesTheCVs) {
    NurbsSurface s = bilinearGrid();
    // The point (1.5, 0.5, 0) goes to (3, 0.5, 5). Parameters stay as they were, so the closest
    // point to (3, 0.5, 0) is still at u = 1.5.
    NurbsSurface w = s.transformed(Mat4::scale({2, 1, 1}) * Mat4::translation({0, 0, 5}));
    EXPECT_EQ(w.pointAt(1.5, 0.5), (Vec3{3, 0.5, 5}));
    SurfaceClosestPoint r = w.closestPoint({3, 0.5, 0});
    EXPECT_EQ(r.u, 1.5);
    EXPECT_EQ(r.v, 0.5);
    EXPECT_EQ(r.distance, 5.0);
}

TEST(NurbsSurface, ClosestPointOnRandomSurfacesOfMixedDegrees) {
    // Degree 1 in one direction creases the surface along its knots; the search must walk along them.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> r(-3, 3);
    for (int c = 0; c < 6; ++c) {
        SurfaceData d;
        // The six rounds give the degree pairs (1,1), (2,1), (3,2), (1,2), (2,3) and (3,3), with 2
        // to 4 spans in u and 2 in v.
        d.degreeU = 1 + c % 3;
        d.degreeV = 1 + (c / 2) % 3;
        d.numCVsU = d.degreeU + 2 + c % 3;
        d.numCVsV = d.degreeV + 2;
        d.knotsU = uniformClampedKnots(d.numCVsU, d.degreeU);
        d.knotsV = uniformClampedKnots(d.numCVsV, d.degreeV);
        // CVs are shifted by up to 1.2 in x and y, more than their spacing of 1, so the surface
        // can fold over itself.
        for (int i = 0; i < d.numCVsU; ++i)
            for (int j = 0; j < d.numCVsV; ++j) d.cvs.push_back({i + 0.4 * r(rng), j + 0.4 * r(rng), r(rng)});
        NurbsSurface s(d);
        for (int k = 0; k < 12; ++k) {
            Vec3 q{r(rng) + d.numCVsU / 2.0, r(rng) + d.numCVsV / 2.0, r(rng)};
            // Only the upper bound is tested, with a coarser grid of 201 x 201 samples to keep the
            // 72 queries affordable.
            EXPECT_LE(s.closestPoint(q).distance, denseClosest(s, q, 200) + 1e-12) << c << " " << k;
        }
    }
}
