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

std::vector<std::string> fakeScene(const std::string& type) {
    if (type == "transform") return {"pSphere1", "pCube1", "persp", "top"};
    return {};
}

void installFakeLs() {
    hostsim::mel::CommandDef ls;
    ls.name = "ls";
    ls.flags = {{"type", "typ", {hostsim::mel::ArgKind::String}, true}, {"flatten", "fl", {}}};
    hostsim::mel::registerBuiltin(ls, [](CommandCall& c) {
        c.result = Value::ofStringArray(fakeScene(c.has("type") ? c.flag("type")[0].toString() : ""));
    });
}

void TextThroughTheInterpreter(benchmark::State& state) {
    hostsim::Session::reset();
    installFakeLs();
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
        benchmark::DoNotOptimize(s.data());
    }
    benchmark::DoNotOptimize(total);
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SameWorkAsADirectCall);

}  // namespace

BENCHMARK_MAIN();
