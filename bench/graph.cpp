// The graph's hot paths: resolving a plug text in a large scene, and a set that dirties a chain.
#include <benchmark/benchmark.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <maya/MPlug.h>

#include <string>

#include "dg/Graph.h"

namespace {

// The reset empties the session first, so the names run from node0 to node(transforms - 1) without
// meeting leftovers of an earlier run.
void buildScene(int transforms) {
    hostsim::Session::reset();
    for (int i = 0; i < transforms; ++i) hostsim::scene::createNode("transform", "node" + std::to_string(i));
}

void ParsePlugPath(benchmark::State& state) {
    buildScene(static_cast<int>(state.range(0)));
    // Names the node in the middle of the creation order, node50 for Arg 100 and node5000 for Arg
    // 10000.
    std::string text = "node" + std::to_string(state.range(0) / 2) + ".translateX";
    for (auto _ : state) {
        MPlug p;
        benchmark::DoNotOptimize(hostsim::dg::parsePlugPath(text, p));
    }
    hostsim::Session::reset();
}
BENCHMARK(ParsePlugPath)->Arg(100)->Arg(10000);

void SetAndReadWorldMatrix(benchmark::State& state) {
    hostsim::Session::reset();
    MObject parent;
    // parent starts null, so the first transform is a root and the next ones nest below it; after
    // the loop parent is the deepest node.
    for (int i = 0; i < state.range(0); ++i) parent = hostsim::scene::createNode("transform", "", parent);
    MPlug top = hostsim::scene::findPlug("transform1.tx");
    MPlug leaf = hostsim::scene::findPlug(hostsim::scene::nameOf(parent) + ".worldMatrix[0]");
    double v = 0;
    for (auto _ : state) {
        // The value grows on every pass, so no set repeats the last one.
        top.setValue(v += 1.0);
        benchmark::DoNotOptimize(leaf.asMObject());
    }
    hostsim::Session::reset();
}
BENCHMARK(SetAndReadWorldMatrix)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
