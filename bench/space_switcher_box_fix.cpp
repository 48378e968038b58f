// One evaluation of a space switcher array with the box-control fix off and on: 2000 points carried
// through the matrices of 3 controls, each 5 kvTransform levels deep under a plain transform. With the
// fix on, every control's matrix is composed from its own plugs and those of its ancestors.
#include <benchmark/benchmark.h>
#include <hostsim/Plugins.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <maya/MPlug.h>

#include <stdexcept>
#include <string>

#include "script/Engine.h"

namespace {

const int kControls = 3;
const int kDepth = 5;

void run(const std::string& text) {
    if (!hostsim::mel::runText(text).ok) throw std::runtime_error("failed: " + text);
}

// Builds the scene and returns the plug whose read computes the whole output array.
MPlug buildScene(int points) {
    hostsim::Session::reset();
    if (!hostsim::plugins::load(std::string(KV_BUILD_DIR) + "/plug-ins/kelvane.so"))
        throw std::runtime_error("kelvane did not load");
    run("createNode kvSpaceSwitcherArray -n sa");
    for (int c = 0; c < kControls; ++c) {
        std::string parent = "root" + std::to_string(c);
        run("createNode transform -n " + parent + "; setAttr " + parent + ".translate 0 " +
            std::to_string(c) + " 2");
        for (int level = 0; level < kDepth; ++level) {
            const std::string name = "c" + std::to_string(c) + "_" + std::to_string(level);
            run("createNode kvTransform -n " + name + " -p " + parent);
            run("setAttr " + name + ".translate 1 " + std::to_string(0.5 * level) + " 0.25");
            run("setAttr " + name + ".doNormalConstraint " + std::to_string(level % 2));
            parent = name;
        }
        run("connectAttr " + parent + ".matrix sa.inMatrices[" + std::to_string(c) + "]");
    }
    for (int k = 0; k < points; ++k)
        run("setAttr sa.in[" + std::to_string(k) + "] " + std::to_string(0.001 * k) + " 1 2");
    return hostsim::scene::findPlug("sa.out[0].outX");
}

void Evaluate(benchmark::State& state, bool fix) {
    MPlug out = buildScene(static_cast<int>(state.range(0)));
    run(fix ? "kvToggleBoxControlFix -enable" : "kvToggleBoxControlFix -disable");
    MPlug counter = hostsim::scene::findPlug("sa.workaroundCounter");
    int v = 0;
    for (auto _ : state) {
        counter.setValue(++v);  // dirties the output
        benchmark::DoNotOptimize(out.asDouble());
    }
    hostsim::Session::reset();
}

void BoxFixOff(benchmark::State& state) { Evaluate(state, false); }
void BoxFixOn(benchmark::State& state) { Evaluate(state, true); }
BENCHMARK(BoxFixOff)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxFixOn)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
