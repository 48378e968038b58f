// The cost of the weighting tools on production-sized meshes: kvWeightLid on a closed mouth of about
// 20k faces and on an open eye, and kvPruneDumbWeights on 20k vertices with 4 influences. Each
// iteration starts from the same weights.
#include <benchmark/benchmark.h>
#include <hostsim/Output.h>
#include <hostsim/Plugins.h>
#include <hostsim/Scene.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>
#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>

#include <string>

#include "../tests/autoweight/SlitGrid.h"

namespace {

void freshHost() {
    hostsim::Session::reset();
    hostsim::plugins::load(std::string(KV_BUILD_DIR) + "/plug-ins/kelvane.so");
}

void run(const std::string& text) { hostsim::script::runAsApi(text); }

// A cluster's weights, kept to be put back before each iteration.
class SavedWeights {
public:
    SavedWeights(const std::string& cluster, const std::string& shape) {
        skin_.setObject(hostsim::scene::findNode(cluster));
        MDagPath::getAPathTo(hostsim::scene::findNode(shape), shape_);
        unsigned count = 0;
        skin_.getWeights(shape_, MObject(), weights_, count);
        for (unsigned i = 0; i < count; ++i) influences_.append(static_cast<int>(i));
    }
    void restore() { skin_.setWeights(shape_, MObject(), influences_, weights_, false, nullptr); }

private:
    MFnSkinCluster skin_;
    MDagPath shape_;
    MDoubleArray weights_;
    MIntArray influences_;
};

// A slit grid of 141 x 140 quads (19740 faces) with the slit from x = -20 to 20 along y = 0, bound
// to an upper, a lower and a head joint; as an eye, the quads above the slit are a hole instead.
void weightLid(benchmark::State& state, bool eye) {
    freshHost();
    const int halfWidth = 70, halfHeight = 70, slit = 20;
    slitgrid::make("lips", halfWidth, halfHeight, slit, eye);
    run("createNode joint -n upJoint; setAttr upJoint.t 0 20 0;"
        "createNode joint -n lowJoint; setAttr lowJoint.t 0 -20 0;"
        "createNode joint -n headJoint; setAttr headJoint.t 0 0 -50;"
        "skinCluster -n lipSkin -dr 1 upJoint lowJoint headJoint lips;");
    SavedWeights saved("lipSkin", "lips");
    const std::string text =
        eye ? "kvWeightLid lips <<-20, 0, 0>> <<20, 0.5, 0>> 0.5 {-60.0, -50, 0, 60, 50, 0}"
            : "kvWeightLid lips <<-20, 0, 0>> <<20, 0, 0>> 0.5 {-60.0, -50, 0, 60, 50, 0}";
    const std::string rest =
        " <<0, 1, 0>> <<0, 0, 1>> <<-1, 0, 0>> <<1, 0, 0>> <<0, 0, -10>> <<1, 0, -9>> <<-1, 0, -9>> 100"
        " lipSkin {\"upJoint\"} {\"lowJoint\"};";
    for (auto _ : state) {
        state.PauseTiming();
        saved.restore();
        hostsim::output::clearLog();
        state.ResumeTiming();
        run(text + rest);
    }
    hostsim::Session::reset();
}

void WeightLidClosedMouth(benchmark::State& state) { weightLid(state, false); }
void WeightLidOpenEye(benchmark::State& state) { weightLid(state, true); }

// A plane of 142 x 142 vertices (20164) over [-70, 70] in x and z, three straight curves over parts
// of it and kv_null_influence, every vertex weighted on all four; pruned at distance 10.
void PruneDumbWeights(benchmark::State& state) {
    freshHost();
    run("polyPlane -w 141 -h 141 -sx 141 -sy 141 -n geo;"
        "curve -d 1 -p -60 0 -40 -p -20 0 -40 -n crvA;"
        "curve -d 3 -p 0 0 0 -p 10 0 5 -p 20 0 -5 -p 30 0 0 -n crvB;"
        "curve -d 1 -p 40 0 40 -p 40 0 60 -n crvC;"
        "createNode joint -n kv_null_influence; setAttr kv_null_influence.t 0 30 0;"
        "skinCluster -n sc -dr 2 crvA crvB crvC kv_null_influence geo;");
    SavedWeights saved("sc", "geo");
    for (auto _ : state) {
        state.PauseTiming();
        saved.restore();
        hostsim::output::clearLog();
        state.ResumeTiming();
        run("kvPruneDumbWeights geo sc 10;");
    }
    hostsim::Session::reset();
}

}  // namespace

BENCHMARK(WeightLidClosedMouth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WeightLidOpenEye)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PruneDumbWeights)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
