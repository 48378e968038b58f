// The deform pass of kvSkinCluster on a grid driven by curves and surfaces, about four weights per vertex:
// the first pass (binding included), a pass after every influence moved (a frame of a face animation),
// after one moved, and with nothing changed, each against a pass-through deformer that reads and writes
// every point through the same iterator; on one thread and on all of the machine's cores.
// Counters: both times of the ratio ("skin_ms", "pass_ms"), the ratio ("x_baseline"), the threads used
// and the deformer's memory.
#include <benchmark/benchmark.h>
#include <hostsim/Output.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNurbsCurve.h>
#include <maya/MFnNurbsCurveData.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MFnNurbsSurfaceData.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxDeformerNode.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/SkinClusterSupport.h"
#include "dg/Data.h"
#include "dg/NodeTypes.h"
#include "skin/SkinThreads.h"
#include "skin/kvSkinCluster.h"

namespace {

using Clock = std::chrono::steady_clock;

using kvtest::PointData;

// The baseline: reads and writes every point, nothing else.
class PassThrough : public MPxDeformerNode {
public:
    static void* creator() { return new PassThrough; }
    // No attribute is added here: the input, envelope and outputGeometry plugs used below are the
    // ones a deformer node inherits.
    static MStatus initialize() { return MStatus::kSuccess; }
    // The envelope is not read, so setting it in baselinePass changes no point and only makes the
    // output dirty.
    MStatus deform(MDataBlock&, MItGeometry& iter, const MMatrix&, unsigned) override {
        for (; !iter.isDone(); iter.next()) iter.setPosition(iter.position());
        return MStatus::kSuccess;
    }
};

void registerTypes() {
    using hostsim::dg::NodeKind;
    using hostsim::dg::NodeTypeDesc;
    kvtest::registerSkinClusterType();
    // build calls this for every scene, so the type is registered only when the host does not know
    // it yet.
    if (!hostsim::dg::isNodeTypeRegistered("benchPassThrough")) {
        NodeTypeDesc d;
        d.name = "benchPassThrough";
        d.id = MTypeId(0x7F0001, 1);
        d.creator = &PassThrough::creator;
        d.initialize = &PassThrough::initialize;
        d.kind = NodeKind::Deformer;
        hostsim::dg::registerNodeType(d);
    }
}

MPlug plug(const std::string& name) { return hostsim::scene::findPlug(name); }

// Side of the square shared by the grid, the curves and the surfaces, so that the influences span
// the points they deform.
constexpr double kSize = 100.0;

// A straight curve along x at the given z. Two CVs of degree 1 need 2 + 1 - 1 = 2 knots, hence 0
// and 1. It is created inside a data object, so it can be set on a plug with no curve shape in the
// scene.
MObject lineCurve(double z, double lift) {
    MFnNurbsCurveData dataSet;
    MObject data = dataSet.create();
    MPointArray cvs;
    cvs.append(MPoint(0, lift, z));
    cvs.append(MPoint(kSize, lift, z));
    MDoubleArray knots;
    knots.append(0.0);
    knots.append(1.0);
    MFnNurbsCurve().create(cvs, knots, 1, MFnNurbsCurve::kOpen, false, false, data);
    return data;
}

// A flat patch over the whole square, one unit above the grid when lift is 0, whereas an unlifted
// curve lies in the grid's plane. V runs fastest in the CVs: the first two share x = 0, so U goes
// along x and V along z.
MObject flatSurface(double lift) {
    MFnNurbsSurfaceData dataSet;
    MObject data = dataSet.create();
    MPointArray cvs;
    cvs.append(MPoint(0, 1 + lift, 0));
    cvs.append(MPoint(0, 1 + lift, kSize));
    cvs.append(MPoint(kSize, 1 + lift, 0));
    cvs.append(MPoint(kSize, 1 + lift, kSize));
    MDoubleArray knots;
    knots.append(0.0);
    knots.append(1.0);
    MFnNurbsSurface().create(cvs, knots, knots, 1, 1, MFnNurbsSurface::kOpen, MFnNurbsSurface::kOpen, false,
                             data);
    return data;
}

// Fills the square row by row, x from the column and z from the row. The side is rounded up so
// that every vertex fits: 100000 gives 317, so vertex 1000 is column 49 of row 3, and the last row
// used, 315, holds only 145 points.
std::vector<MPoint> grid(unsigned vertices) {
    unsigned side = static_cast<unsigned>(std::ceil(std::sqrt(static_cast<double>(vertices))));
    std::vector<MPoint> points;
    points.reserve(vertices);
    for (unsigned v = 0; v < vertices; ++v)
        points.push_back(MPoint(kSize * (v % side) / side, 0.0, kSize * (v / side) / side));
    return points;
}

struct Scene {
    // Not owned: this is the user node behind skin1, and build starts with a session reset, so use
    // it only until the next build.
    kvSkinCluster* skin = nullptr;
    unsigned influences = 0;
};

// Influence 0 is the null influence; odd influences are curves across the grid, even ones surfaces over
// it. Each vertex has the null and three curve or surface influences near its row, a quarter each.
Scene build(unsigned vertices, unsigned influences) {
    hostsim::Session::reset();
    registerTypes();
    Scene scene;
    scene.influences = influences;
    MObject node = hostsim::scene::createNode("kvSkinCluster", "skin1");
    scene.skin = static_cast<kvSkinCluster*>(MFnDependencyNode(node).userNode());
    MPlug list = plug("skin1.influences");
    for (unsigned i = 0; i < influences; ++i) {
        MPlug e = list.elementByLogicalIndex(i);
        if (i == 0) {
            e.child(kvSkinCluster::influenceType).setValue(static_cast<char>(3));
            continue;
        }
        // livePlug and liveGeometry choose between curve and surface by the same odd or even test;
        // change all three together, or a moved influence would get data of the wrong kind.
        const bool curve = i % 2 == 1;
        e.child(kvSkinCluster::influenceType).setValue(static_cast<char>(curve ? 1 : 2));
        e.child(kvSkinCluster::sampleU).setValue(static_cast<short>(16));
        e.child(kvSkinCluster::sampleV).setValue(static_cast<short>(curve ? 1 : 16));
        double z = kSize * i / influences;
        // Rest and live are separate objects of the same shape, so no influence has moved until a
        // benchmark sets new live data.
        MObject rest = curve ? lineCurve(z, 0.0) : flatSurface(0.0);
        MObject live = curve ? lineCurve(z, 0.0) : flatSurface(0.0);
        e.child(curve ? kvSkinCluster::baseCurveData : kvSkinCluster::baseSurfaceData).setValue(rest);
        e.child(curve ? kvSkinCluster::curveData : kvSkinCluster::surfaceData).setValue(live);
    }
    std::vector<MPoint> points = grid(vertices);
    // Must be computed as in grid, because v / side below is taken as the vertex's row.
    const unsigned side = static_cast<unsigned>(std::ceil(std::sqrt(static_cast<double>(vertices))));
    MPlug weights = plug("skin1.userWeightList");
    for (unsigned v = 0; v < vertices; ++v) {
        MPlug row = weights.elementByLogicalIndex(v).child(kvSkinCluster::userWeights);
        row.elementByLogicalIndex(0).setValue(0.25);
        // Maps the row to one of influences - 1 bands. With 8 influences, row 100 gives 100 * 7 /
        // 317 = 2, so influences 3, 4 and 5 are weighted; row 315 gives band 6, which wraps to 7,
        // 1 and 2. The 1 + keeps the null influence out. The three are distinct only with at least
        // 4 influences; with fewer, repeats overwrite each other and the weights no longer add up
        // to 1.
        unsigned band = (v / side) * (influences - 1) / side;
        for (unsigned k = 0; k < 3; ++k)
            row.elementByLogicalIndex(1 + (band + k) % (influences - 1)).setValue(0.25);
    }
    plug("skin1.input[0].inputGeometry").setValue(MObject(std::make_shared<PointData>(points)));
    // Nothing is pulled from skin1 in this function, so the caller's first pull is the one that
    // binds; FirstPass depends on that.
    plug("skin1.evaluate").setValue(true);

    hostsim::scene::createNode("benchPassThrough", "pass1");
    plug("pass1.input[0].inputGeometry").setValue(MObject(std::make_shared<PointData>(points)));
    hostsim::output::clearLog();
    return scene;
}

// Reading the output plug makes the graph run the deformer if the output is dirty; the geometry
// itself is dropped.
void pull(const char* node) {
    MObject out;
    plug(std::string(node) + ".outputGeometry[0]").getValue(out);
}

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// One timed pass of the baseline, made dirty the way the skin pass is.
double baselinePass() {
    // Set before the clock starts, so the baseline time covers the pull alone.
    plug("pass1.envelope").setValue(1.0f);
    auto t0 = Clock::now();
    pull("pass1");
    return seconds(t0, Clock::now());
}

// Third argument: 1 for one thread, 0 for the machine's count.
void useThreads(const benchmark::State& state) {
    skinthreads::setThreadCount(static_cast<unsigned>(state.range(2)));
}

// Both times are sums over all iterations: the two _ms counters divide them by the iteration
// count, while the ratio needs no division.
void report(benchmark::State& state, const Scene& scene, unsigned vertices, double skinTime,
            double baseTime) {
    const double n = static_cast<double>(state.iterations());
    state.counters["skin_ms"] = 1e3 * skinTime / n;
    state.counters["pass_ms"] = 1e3 * baseTime / n;
    state.counters["x_baseline"] = skinTime / baseTime;
    state.counters["threads"] = skinthreads::threadCount();
    state.counters["memory_MB"] = scene.skin->memoryBytes() / 1e6;
    // Size of a table with a binding for each pair of vertex and influence, to set beside
    // memory_MB: 100000 vertices and 8 influences make 800000 entries, while the scene weights
    // about 400000 pairs.
    state.counters["full_table_MB"] =
        static_cast<double>(vertices) * scene.influences * sizeof(VertexBinding) / 1e6;
    // The thread count outlives the run, so it goes back to the machine's count here, after the
    // threads counter has been read.
    skinthreads::setThreadCount(0);
}

void FirstPass(benchmark::State& state) {
    const unsigned vertices = static_cast<unsigned>(state.range(0));
    const unsigned influences = static_cast<unsigned>(state.range(1));
    useThreads(state);
    double skinTime = 0, baseTime = 0;
    // Declared outside the loop so that report can read the memory of the last scene built.
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        // A new scene for each iteration, since a skin node that has been pulled once is already
        // bound.
        scene = build(vertices, influences);
        baseTime += baselinePass();
        state.ResumeTiming();
        auto t0 = Clock::now();
        pull("skin1");
        skinTime += seconds(t0, Clock::now());
    }
    report(state, scene, vertices, skinTime, baseTime);
}

void UnchangedPass(benchmark::State& state) {
    const unsigned vertices = static_cast<unsigned>(state.range(0));
    const unsigned influences = static_cast<unsigned>(state.range(1));
    useThreads(state);
    Scene scene = build(vertices, influences);
    // Does the binding before the loop, so that the timed passes leave it out.
    pull("skin1");
    double skinTime = 0, baseTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseTime += baselinePass();
        state.ResumeTiming();
        auto t0 = Clock::now();
        // Makes the output dirty without touching influences or weights; without it the pull would
        // find a clean output and no pass would run.
        plug("skin1.envelope").setValue(1.0f);
        pull("skin1");
        skinTime += seconds(t0, Clock::now());
    }
    report(state, scene, vertices, skinTime, baseTime);
}

// The live geometry of influence i, lifted or not.
MObject liveGeometry(unsigned i, unsigned influences, double lift) {
    return i % 2 == 1 ? lineCurve(kSize * i / influences, lift) : flatSurface(lift);
}

MPlug livePlug(unsigned i) {
    return plug("skin1.influences[" + std::to_string(i) + (i % 2 == 1 ? "].curveData" : "].surfaceData"));
}

void OneInfluenceMoved(benchmark::State& state) {
    const unsigned vertices = static_cast<unsigned>(state.range(0));
    const unsigned influences = static_cast<unsigned>(state.range(1));
    useThreads(state);
    Scene scene = build(vertices, influences);
    pull("skin1");
    // Influence 1 is a curve. With 8 influences it has weight in bands 0, 5 and 6 of the 7, so
    // only part of the grid follows it.
    MPlug moved = livePlug(1);
    double lift = 0.0, skinTime = 0, baseTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseTime += baselinePass();
        // Alternates between 1 and 0, starting with 1 because build leaves the curve at 0, so
        // every iteration really moves it.
        lift = lift == 0.0 ? 1.0 : 0.0;
        MObject curve = liveGeometry(1, influences, lift);
        state.ResumeTiming();
        auto t0 = Clock::now();
        moved.setValue(curve);
        pull("skin1");
        skinTime += seconds(t0, Clock::now());
    }
    report(state, scene, vertices, skinTime, baseTime);
}

void EveryInfluenceMoved(benchmark::State& state) {
    const unsigned vertices = static_cast<unsigned>(state.range(0));
    const unsigned influences = static_cast<unsigned>(state.range(1));
    useThreads(state);
    Scene scene = build(vertices, influences);
    pull("skin1");
    std::vector<MPlug> plugs;
    // Entry k belongs to influence k + 1, as in the geometry list below; the null influence has no
    // live geometry and is left out.
    for (unsigned i = 1; i < influences; ++i) plugs.push_back(livePlug(i));
    double lift = 0.0, skinTime = 0, baseTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseTime += baselinePass();
        lift = lift == 0.0 ? 0.5 : 0.0;
        // Built while the timing is paused, so only setting the plugs and the pull are measured.
        // The 0.01 * i gives each influence its own height: influence 7 goes between 0.57 and
        // 0.07.
        std::vector<MObject> geometry;
        for (unsigned i = 1; i < influences; ++i)
            geometry.push_back(liveGeometry(i, influences, lift + 0.01 * i));
        state.ResumeTiming();
        auto t0 = Clock::now();
        // All plugs are set before the single pull, so one deform pass takes in every move.
        for (size_t k = 0; k < plugs.size(); ++k) plugs[k].setValue(geometry[k]);
        pull("skin1");
        skinTime += seconds(t0, Clock::now());
    }
    report(state, scene, vertices, skinTime, baseTime);
}

// 100k vertices with 8 and 40 influences, on one thread and on all cores.
void configs(benchmark::internal::Benchmark* b) {
    // The order of the arguments is what the benchmarks read as range(0), range(1) and range(2).
    for (int64_t influences : {8, 40})
        for (int64_t threads : {1, 0}) b->Args({100000, influences, threads});
    b->ArgNames({"vertices", "influences", "threads"});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

// The count is fixed because the library would otherwise repeat until enough time was measured,
// and each iteration here rebuilds the whole scene with timing paused.
BENCHMARK(FirstPass)->Apply(configs)->Iterations(2);
BENCHMARK(EveryInfluenceMoved)->Apply(configs)->Iterations(10);
BENCHMARK(OneInfluenceMoved)->Apply(configs)->Iterations(10);
BENCHMARK(UnchangedPass)->Apply(configs)->Iterations(10);

BENCHMARK_MAIN();
