// The cost of the weight road: normalising every edited vertex after one command, and one paint stroke
// over every vertex, each reported per vertex.
#include <benchmark/benchmark.h>
#include <hostsim/Output.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MPlug.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/support/SkinClusterSupport.h"
#include "skin/kvSkinCluster.h"

namespace {

MPlug plug(const std::string& name) { return hostsim::scene::findPlug(name); }

// A deformer over `vertices` points with `influences` influences (0 the null influence, the others
// without geometry), four weights per vertex loaded as a scene gives them, and one pass run.
kvSkinCluster* buildSkin(unsigned vertices, unsigned influences) {
    // The returned pointer belongs to the node, so it is good only until the next session reset.
    hostsim::Session::reset();
    kvtest::registerSkinClusterType();
    MObject node = hostsim::scene::createNode("kvSkinCluster", "skin1");
    auto* skin = static_cast<kvSkinCluster*>(MFnDependencyNode(node).userNode());
    MPlug list = plug("skin1.influences");
    for (unsigned i = 0; i < influences; ++i)
        list.elementByLogicalIndex(i)
            .child(kvSkinCluster::influenceType)
            .setValue(static_cast<char>(i == 0 ? 3 : 4));
    MPlug weights = plug("skin1.userWeightList");
    for (unsigned v = 0; v < vertices; ++v) {
        MPlug row = weights.elementByLogicalIndex(v).child(kvSkinCluster::userWeights);
        row.elementByLogicalIndex(0).setValue(0.25);
        for (unsigned k = 1; k < 4; ++k)
            row.elementByLogicalIndex(1 + (v + k * 7) % (influences - 1)).setValue(0.25);
    }
    // All points sit at the origin, as default MPoints do; these benchmarks vary weights and not
    // positions.
    plug("skin1.input[0].inputGeometry")
        .setValue(MObject(std::make_shared<kvtest::PointData>(std::vector<MPoint>(vertices))));
    plug("skin1.evaluate").setValue(true);
    MObject out;
    // Pulling the output runs the first pass here, which keeps it out of the callers' timing.
    plug("skin1.outputGeometry[0]").getValue(out);
    hostsim::output::clearLog();
    return skin;
}

void NormaliseEditedVertices(benchmark::State& state) {
    const unsigned vertices = static_cast<unsigned>(state.range(0));
    const unsigned influences = static_cast<unsigned>(state.range(1));
    kvSkinCluster* skin = buildSkin(vertices, influences);
    MPlug weights = plug("skin1.userWeightList");
    double value = 0.5;
    for (auto _ : state) {
        state.PauseTiming();
        // Alternates 0.4 and 0.5, starting with 0.4, so the weight of influence 0 really changes
        // on every vertex in every iteration.
        value = value == 0.5 ? 0.4 : 0.5;
        // The edits themselves are made with the timer paused. What remains in the timing is the
        // one call that handles them all together.
        for (unsigned v = 0; v < vertices; ++v)
            weights.elementByLogicalIndex(v)
                .child(kvSkinCluster::userWeights)
                .elementByLogicalIndex(0)
                .setValue(value);
        state.ResumeTiming();
        // What the command message after the edits runs.
        kvSkinCluster::onWeightCommand("", skin);
    }
    // The rate is vertices times iterations per second, and kInvert turns it into seconds per
    // vertex: 100000 vertices in 10 ms show as 100 ns.
    state.counters["vertex"] =
        benchmark::Counter(static_cast<double>(vertices),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Comes last because skin points into the scene that this clears.
    hostsim::Session::reset();
}

// Drives the node through its plugs alone, so the pointer from buildSkin isn't kept.
void PaintStroke(benchmark::State& state) {
    const unsigned vertices = static_cast<unsigned>(state.range(0));
    const unsigned influences = static_cast<unsigned>(state.range(1));
    buildSkin(vertices, influences);
    hostsim::scene::createNode("transform", "painted");
    // Both plugs get the message of the same transform, which ties paintTrans to influence 0
    // before the first stroke is set.
    hostsim::scene::connect(plug("painted.message"), plug("skin1.influences[0].otherData"));
    hostsim::scene::connect(plug("painted.message"), plug("skin1.paintTrans"));
    MPlug paint = plug("skin1.paintWeights");
    double value = 0.3;
    for (auto _ : state) {
        state.PauseTiming();
        // Alternates 0.35 and 0.3, so no stroke repeats the one before it.
        value = value == 0.3 ? 0.35 : 0.3;
        MFnDoubleArrayData data;
        // One value per vertex, the length the mesh of this benchmark needs. The array is made
        // while the timer is paused.
        MObject stroke = data.create(MDoubleArray(vertices, value));
        state.ResumeTiming();
        // No output is pulled afterwards, so the time is that of the set and whatever it triggers
        // at once.
        paint.setValue(stroke);
    }
    state.counters["vertex"] =
        benchmark::Counter(static_cast<double>(vertices),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    hostsim::scene::disconnect(plug("painted.message"), plug("skin1.paintTrans"));
    hostsim::scene::disconnect(plug("painted.message"), plug("skin1.influences[0].otherData"));
    hostsim::Session::reset();
}

}  // namespace

// Three fixed iterations, since each one also makes 100000 untimed edits that the library would
// not count when choosing a number itself.
BENCHMARK(NormaliseEditedVertices)
    ->Args({100000, 8})
    ->Args({100000, 40})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(PaintStroke)->Args({100000, 8})->Args({100000, 40})->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
