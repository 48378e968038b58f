// The cost of one short MEL text of the kind the plug-in sends by the thousand, against the same
// work done by a direct call.
#include <benchmark/benchmark.h>
#include <hostsim/Journal.h>
#include <hostsim/Session.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>

#include <string>
#include <vector>

#include "script/CommandTable.h"
#include "script/Engine.h"
#include "script/EngineHooks.h"

namespace {

using hostsim::mel::CommandCall;
using hostsim::mel::Value;

// Shared by the fake ls and the direct call, so both sides build the same list: four names for
// "transform", an empty one for other types.
std::vector<std::string> fakeScene(const std::string& type) {
    if (type == "transform") return {"pSphere1", "pCube1", "persp", "top"};
    return {};
}

void installFakeLs() {
    hostsim::mel::CommandDef ls;
    ls.name = "ls";
    ls.flags = {{"type", "typ", {hostsim::mel::ArgKind::String}, true}, {"flatten", "fl", {}}};
    // Positional arguments are ignored. Without -type the lookup gets "" and the result is an
    // empty array, so `ls -flatten $stuff` has size 0.
    hostsim::mel::registerBuiltin(ls, [](CommandCall& c) {
        c.result = Value::ofStringArray(fakeScene(c.has("type") ? c.flag("type")[0].toString() : ""));
    });
}

void TextThroughTheInterpreter(benchmark::State& state) {
    hostsim::Session::reset();
    installFakeLs();
    // The last statement gives the text its value, so a run adds size($s), here 4, to total.
    const std::string text = "string $s[] = `ls -type \"transform\"`; size($s)";
    long total = 0;
    for (auto _ : state) {
        auto r = hostsim::mel::runText(text);
        total += r.value.toInt();
    }
    benchmark::DoNotOptimize(total);
    state.counters["texts_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(TextThroughTheInterpreter);

// Texts that differ in a component id miss the parse cache every time.
void DistinctTextsThroughTheInterpreter(benchmark::State& state) {
    hostsim::Session::reset();
    installFakeLs();
    std::vector<std::string> texts;
    // Built before timing and then used in turn. 4096 texts pass before one comes round again,
    // against the limit of 512 that the next benchmark puts back.
    for (int i = 0; i < 4096; ++i)
        texts.push_back("string $stuff[] = `ls -type \"transform\" pSphere1.vtx[" + std::to_string(i) +
                        "]`;\nsize(`ls -flatten $stuff`)");
    size_t i = 0;
    long total = 0;
    for (auto _ : state) {
        auto r = hostsim::mel::runText(texts[i++ % texts.size()]);
        total += r.value.toInt();
    }
    benchmark::DoNotOptimize(total);
    state.counters["texts_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DistinctTextsThroughTheInterpreter);

void DistinctTextsWithoutTheParseCache(benchmark::State& state) {
    // The library may call a benchmark function several times while it settles the iteration
    // count, so the limit is both set and put back within one call; otherwise later benchmarks
    // would run without the cache.
    hostsim::mel::setParseCacheLimit(0);
    DistinctTextsThroughTheInterpreter(state);
    hostsim::mel::setParseCacheLimit(512);
}
BENCHMARK(DistinctTextsWithoutTheParseCache);

// The same text sent as a plug-in sends it, through MGlobal::executeCommand, which also records it in
// the journal of sent texts: against TextThroughTheInterpreter, the cost of the API call and the record.
void TextThroughExecuteCommand(benchmark::State& state) {
    hostsim::Session::reset();
    installFakeLs();
    const MString text("string $s[] = `ls -type \"transform\"`; size($s)");
    long total = 0;
    for (auto _ : state) {
        int n = 0;
        MGlobal::executeCommand(text, n, false, false);
        total += n;
    }
    hostsim::journal::clear();
    benchmark::DoNotOptimize(total);
    state.counters["texts_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(TextThroughExecuteCommand);

void SameWorkAsADirectCall(benchmark::State& state) {
    long total = 0;
    for (auto _ : state) {
        std::string type = "transform";
        std::vector<std::string> s = fakeScene(type);
        total += static_cast<long>(s.size());
        // Keeps the compiler from dropping the vector, whose strings are part of the work
        // compared; the sum alone needs just its size.
        benchmark::DoNotOptimize(s.data());
    }
    benchmark::DoNotOptimize(total);
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SameWorkAsADirectCall);

// A procedure called with an array of Arg elements: the array is passed by reference, so a call costs
// the same whatever its size.
void ProcCallWithAnArray(benchmark::State& state) {
    hostsim::Session::reset();
    hostsim::mel::runText(
        "global proc int kvFirst(int $a[]) { return $a[0]; }\n"
        "global int $kvBenchArray[]; $kvBenchArray[" +
        std::to_string(state.range(0) - 1) + "] = 1;");
    const std::string text =
        "global int $kvBenchArray[]; int $i, $t; for ($i = 0; $i < 100; $i++) "
        "$t += kvFirst($kvBenchArray); $t";
    long total = 0;
    for (auto _ : state) total += hostsim::mel::runText(text).value.toInt();
    benchmark::DoNotOptimize(total);
    state.counters["calls_per_s"] =
        benchmark::Counter(100.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ProcCallWithAnArray)->Arg(10)->Arg(100000);

// A generated text: one chain of Arg terms, parsed, run and freed (the parse cache is off).
void LongOperatorChain(benchmark::State& state) {
    hostsim::Session::reset();
    hostsim::mel::setParseCacheLimit(0);
    std::string text = "1";
    for (long i = 1; i < state.range(0); ++i) text += "+1";
    long total = 0;
    for (auto _ : state) total += hostsim::mel::runText(text).value.toInt();
    benchmark::DoNotOptimize(total);
    hostsim::mel::setParseCacheLimit(512);
    state.counters["terms_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(LongOperatorChain)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
