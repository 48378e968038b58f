// Time per query of the geometry kernels: closest point on a curve and a surface, and closest point
// and ray casts over a mesh of about 100k vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "geometry/kernel/MeshBuilders.h"
#include "geometry/kernel/NurbsBuilders.h"

using namespace hostsim::geo;

namespace {

std::vector<Vec3> randomPoints(int n, double extent, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-extent, extent);
    std::vector<Vec3> out(n);
    for (Vec3& p : out) p = {u(rng), u(rng), u(rng)};
    return out;
}

const PolyMesh& bigMesh() {
    static const PolyMesh mesh(sphereMesh(1.0, 400, 251));  // 100002 vertices
    return mesh;
}

void BM_CurveClosestPoint(benchmark::State& state) {
    std::vector<Vec3> cvs;
    for (int i = 0; i < state.range(0); ++i)
        cvs.push_back({i * 0.5, std::sin(i * 0.7) * 2, std::cos(i * 0.3)});
    NurbsCurve c(curveFromPoints(cvs, 3));
    std::vector<Vec3> qs = randomPoints(1024, 0.25 * state.range(0), 1);
    for (Vec3& q : qs) q.x += 0.25 * state.range(0);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(c.closestPoint(qs[i++ & 1023]));
}
BENCHMARK(BM_CurveClosestPoint)->Arg(8)->Arg(100);

void BM_SurfaceClosestPoint(benchmark::State& state) {
    NurbsSurface s(sphereSurface({0, 0, 0}, {0, 1, 0}, 1.0, 8, 4, 3));
    std::vector<Vec3> qs = randomPoints(1024, 2.0, 2);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.closestPoint(qs[i++ & 1023]));
}
BENCHMARK(BM_SurfaceClosestPoint);

void BM_WavySurfaceClosestPoint(benchmark::State& state) {
    SurfaceData d = planeSurface({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, 20, 20);
    for (int i = 0; i < d.numCVsU; ++i)
        for (int j = 0; j < d.numCVsV; ++j)
            d.cvs[i * d.numCVsV + j].z = std::sin(i * 0.9) * std::cos(j * 0.8);
    NurbsSurface s(d);
    std::vector<Vec3> qs = randomPoints(1024, 5.0, 3);
    for (Vec3& q : qs) q = q + Vec3{5, 5, 0};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.closestPoint(qs[i++ & 1023]));
}
BENCHMARK(BM_WavySurfaceClosestPoint);

// Arg 0: points anywhere in a box twice the mesh's size; arg 1: points near the surface, as the
// vertices of a second mesh laid over the first are.
void BM_MeshClosestPoint(benchmark::State& state) {
    const PolyMesh& m = bigMesh();
    m.closestPoint({0, 0, 0});  // builds the hierarchy outside the timing
    std::vector<Vec3> qs = randomPoints(1024, 1.5, 4);
    if (state.range(0) == 1)
        for (Vec3& q : qs) q = normalized(q) * (1.0 + 0.05 * std::sin(q.x * 40.0));
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(m.closestPoint(qs[i++ & 1023]));
}
BENCHMARK(BM_MeshClosestPoint)->Arg(0)->Arg(1);

void BM_MeshRayClosest(benchmark::State& state) {
    const PolyMesh& m = bigMesh();
    std::vector<Vec3> src = randomPoints(1024, 0.5, 5), dir = randomPoints(1024, 1.0, 6);
    RayQuery r;
    r.maxParam = 10.0f;
    r.bothDirections = state.range(0) != 0;
    m.closestIntersection(r);
    size_t i = 0;
    for (auto _ : state) {
        r.source = toFloat(src[i & 1023]);
        r.direction = toFloat(dir[i & 1023]);
        ++i;
        benchmark::DoNotOptimize(m.closestIntersection(r));
    }
}
BENCHMARK(BM_MeshRayClosest)->Arg(0)->Arg(1);

void BM_MeshRayOneFace(benchmark::State& state) {
    // The copy/mirror fallback: a ray from the closest point along the normal, on that polygon only.
    const PolyMesh& m = bigMesh();
    std::vector<Vec3> qs = randomPoints(1024, 1.5, 7);
    size_t i = 0;
    for (auto _ : state) {
        MeshClosestPoint c = m.closestPoint(qs[i++ & 1023]);
        std::vector<int> faces{c.polygon};
        RayQuery r;
        r.source = toFloat(c.point);
        r.direction = toFloat(c.normal);
        r.faceIds = &faces;
        r.maxParam = 10.0f;
        r.bothDirections = true;
        r.tolerance = 0.001f;
        benchmark::DoNotOptimize(m.anyIntersection(r));
    }
}
BENCHMARK(BM_MeshRayOneFace);

void BM_MeshBuildTopology(benchmark::State& state) {
    MeshData d = sphereMesh(1.0, 400, 251);
    for (auto _ : state) benchmark::DoNotOptimize(PolyMesh(d));
}
BENCHMARK(BM_MeshBuildTopology)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
