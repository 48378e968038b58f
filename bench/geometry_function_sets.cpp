// Time per query through the host's API over a mesh shape of about 100k vertices: MFnMesh closest
// point and ray casts (object and world space), and polyListComponentConversion of one vertex, whose
// cost must not grow with the mesh.
#include <benchmark/benchmark.h>
#include <hostsim/Scene.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>
#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>

#include <random>
#include <string>
#include <vector>

namespace {

// polySphere -sx 400 -sy 251: 100002 vertices, moved so that world space differs from object space.
MDagPath bigSphere() {
    static bool made = false;
    if (!made) {
        hostsim::Session::reset();
        hostsim::script::runAsApi("polySphere -sx 400 -sy 251 -n big; setAttr big.tx 3; setAttr big.sy 2;");
        made = true;
    }
    MDagPath p;
    MDagPath::getAPathTo(hostsim::scene::findNode("big"), p);
    return p;
}

std::vector<MPoint> randomPoints(int n, double extent, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-extent, extent);
    std::vector<MPoint> out;
    for (int i = 0; i < n; ++i) out.push_back(MPoint(u(rng), u(rng), u(rng)));
    return out;
}

// Arg 0: object space, 1: world space.
void BM_MFnMeshClosestPoint(benchmark::State& state) {
    MFnMesh fn(bigSphere());
    MSpace::Space space = state.range(0) ? MSpace::kWorld : MSpace::kObject;
    std::vector<MPoint> qs = randomPoints(1024, 1.5, 7);
    MPoint closest;
    MVector normal;
    int poly = 0;
    fn.getClosestPointAndNormal(qs[0], closest, normal, space,
                                &poly);  // builds the caches outside the timing
    size_t i = 0;
    for (auto _ : state) {
        fn.getClosestPointAndNormal(qs[i++ & 1023], closest, normal, space, &poly);
        benchmark::DoNotOptimize(closest);
    }
}
BENCHMARK(BM_MFnMeshClosestPoint)->Arg(0)->Arg(1);

void BM_MFnMeshClosestIntersection(benchmark::State& state) {
    MFnMesh fn(bigSphere());
    MSpace::Space space = state.range(0) ? MSpace::kWorld : MSpace::kObject;
    std::vector<MPoint> src = randomPoints(1024, 0.5, 8), dir = randomPoints(1024, 1.0, 9);
    MFloatPoint hit;
    float param, b1, b2;
    int face, tri;
    fn.closestIntersection(MFloatPoint(0, 0, 0), MFloatVector(1, 0, 0), nullptr, nullptr, false, space, 10,
                           true, nullptr, hit, &param, &face, &tri, &b1, &b2);
    size_t i = 0;
    for (auto _ : state) {
        const MPoint& s = src[i & 1023];
        const MPoint& d = dir[i++ & 1023];
        MFloatPoint origin(static_cast<float>(s.x + (space == MSpace::kWorld ? 3 : 0)),
                           static_cast<float>(s.y), static_cast<float>(s.z));
        benchmark::DoNotOptimize(fn.closestIntersection(
            origin, MFloatVector(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)),
            nullptr, nullptr, false, space, 10, true, nullptr, hit, &param, &face, &tri, &b1, &b2));
    }
}
BENCHMARK(BM_MFnMeshClosestIntersection)->Arg(0)->Arg(1);

// One vertex's faces, then their vertices, as the topology twins ask them.
void BM_ComponentConversionOfOneVertex(benchmark::State& state) {
    bigSphere();
    int v = 0;
    for (auto _ : state) {
        std::string text = "string $s[] = `polyListComponentConversion -fv -tf big.vtx[" + std::to_string(v) +
                           "]`; ls -flatten `polyListComponentConversion -ff -tv $s`;";
        benchmark::DoNotOptimize(hostsim::script::runAsApi(text));
        v = (v + 7919) % 100000;
    }
}
BENCHMARK(BM_ComponentConversionOfOneVertex);

}  // namespace

BENCHMARK_MAIN();
