// The cost of array elements: reaching one by physical or logical index (through a plug, an array data
// handle and the plug-in's non-creating look-up), what an element of a numeric array costs in memory,
// and a 100k-vertex grid with and without three weights a vertex set by a MEL loop.
#include <benchmark/benchmark.h>
#include <hostsim/Plugins.h>
#include <hostsim/Scene.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDataBlock.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

#include <malloc.h>

#include <string>

#include "dg/Graph.h"
#include "dg/NodeTypes.h"
#include "util/NameUtils.h"

namespace {

// A node with one sparse array of doubles, so that its data block can be reached.
class HolderNode : public MPxNode {
public:
    static MObject values;
    static void* creator() { return new HolderNode(); }
    static MStatus initialize() {
        MFnNumericAttribute n;
        values = n.create("values", "vs", MFnNumericData::kDouble, 0.0);
        n.setArray(true);
        return addAttribute(values);
    }
};
MObject HolderNode::values;

void registerHolder() {
    static bool done = false;
    if (done) return;
    done = true;
    hostsim::dg::NodeTypeDesc d;
    d.name = "benchArrayHolder";
    d.id = MTypeId(0x7E0F01);
    d.creator = HolderNode::creator;
    d.initialize = HolderNode::initialize;
    d.owner = "bench";
    hostsim::dg::registerNodeType(d);
}

size_t heapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A fresh holder whose array has `n` elements at the even logical indices 0, 2, ... 2n-2.
MObject buildArray(long n) {
    hostsim::Session::reset();
    registerHolder();
    MObject node = hostsim::scene::createNode("benchArrayHolder", "holder");
    MPlug array(node, HolderNode::values);
    for (long i = 0; i < n; ++i) array.elementByLogicalIndex(static_cast<unsigned>(2 * i)).setValue(0.5 * i);
    return node;
}

// Positions visited in a scattered order, the same for every size.
unsigned scattered(long k, long n) { return static_cast<unsigned>((k * 7919) % n); }

void ElementByPhysicalIndex(benchmark::State& state) {
    const long n = state.range(0);
    MObject node = buildArray(n);
    MPlug array(node, HolderNode::values);
    long k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(array.elementByPhysicalIndex(scattered(k++, n)).logicalIndex());
    state.SetItemsProcessed(state.iterations());
    hostsim::Session::reset();
}

void ElementByLogicalIndex(benchmark::State& state) {
    const long n = state.range(0);
    MObject node = buildArray(n);
    MPlug array(node, HolderNode::values);
    long k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(array.elementByLogicalIndex(2 * scattered(k++, n)).asDouble());
    state.SetItemsProcessed(state.iterations());
    hostsim::Session::reset();
}

// The plug-in's look-up that makes no element: half of the asked indices are absent (odd).
void NonCreatingLookUp(benchmark::State& state) {
    const long n = state.range(0);
    MObject node = buildArray(n);
    MPlug array(node, HolderNode::values);
    long k = 0;
    for (auto _ : state) {
        MPlug element;
        benchmark::DoNotOptimize(findElementByLogicalIndex(array, scattered(k++, 2 * n), element));
    }
    if (array.numElements() != static_cast<unsigned>(n)) state.SkipWithError("the look-up made elements");
    state.SetItemsProcessed(state.iterations());
    hostsim::Session::reset();
}

// The holder's array as its compute reads it.
MArrayDataHandle holderArrayHandle(const MObject& node) {
    MDataBlock block = static_cast<HolderNode*>(MFnDependencyNode(node).userNode())->forceCache();
    return block.inputArrayValue(HolderNode::values);
}

void ArrayHandleJumpToElement(benchmark::State& state) {
    const long n = state.range(0);
    MArrayDataHandle handle = holderArrayHandle(buildArray(n));
    long k = 0;
    for (auto _ : state) {
        handle.jumpToElement(2 * scattered(k++, n));
        benchmark::DoNotOptimize(handle.elementIndex());
    }
    state.SetItemsProcessed(state.iterations());
    hostsim::Session::reset();
}

void ArrayHandleJumpToArrayElement(benchmark::State& state) {
    const long n = state.range(0);
    MArrayDataHandle handle = holderArrayHandle(buildArray(n));
    long k = 0;
    for (auto _ : state) {
        handle.jumpToArrayElement(scattered(k++, n));
        benchmark::DoNotOptimize(handle.inputValue().asDouble());
    }
    state.SetItemsProcessed(state.iterations());
    hostsim::Session::reset();
}

// Heap taken by the elements of one numeric array, set one by one through plugs.
void MemoryPerElement(benchmark::State& state) {
    const long n = state.range(0);
    double perElement = 0;
    for (auto _ : state) {
        hostsim::Session::reset();
        registerHolder();
        MObject node = hostsim::scene::createNode("benchArrayHolder", "holder");
        MPlug array(node, HolderNode::values);
        size_t before = heapInUse();
        for (long i = 0; i < n; ++i)
            array.elementByLogicalIndex(static_cast<unsigned>(2 * i)).setValue(0.5 * i);
        perElement = static_cast<double>(heapInUse() - before) / static_cast<double>(n);
    }
    state.counters["bytes_per_element"] = perElement;
    hostsim::Session::reset();
}

// Making every element of an empty array, in ascending order and in a scattered one (as a copy to
// mirrored vertices makes them).
void MakeElements(benchmark::State& state, bool scatteredOrder) {
    const long n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        hostsim::Session::reset();
        registerHolder();
        MObject node = hostsim::scene::createNode("benchArrayHolder", "holder");
        MPlug array(node, HolderNode::values);
        state.ResumeTiming();
        for (long i = 0; i < n; ++i)
            array.elementByLogicalIndex(scatteredOrder ? scattered(i, n) : static_cast<unsigned>(i))
                .setValue(1.0);
    }
    state.SetItemsProcessed(state.iterations() * n);
    hostsim::Session::reset();
}
// Removing every element of a full array (removeMultiInstance) in a scattered order.
void RemoveElementsScattered(benchmark::State& state) {
    const long n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        MObject node = buildArray(n);
        MPlug array(node, HolderNode::values);
        state.ResumeTiming();
        for (long i = 0; i < n; ++i)
            hostsim::dg::removeArrayElement(array.elementByLogicalIndex(2 * scattered(i, n)));
        if (array.numElements() != 0) state.SkipWithError("elements were left");
    }
    state.SetItemsProcessed(state.iterations() * n);
    hostsim::Session::reset();
}

void MakeElementsInOrder(benchmark::State& state) { MakeElements(state, false); }
void MakeElementsScattered(benchmark::State& state) { MakeElements(state, true); }

#define KV_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)
BENCHMARK(ElementByPhysicalIndex) KV_SIZES;
BENCHMARK(ElementByLogicalIndex) KV_SIZES;
BENCHMARK(NonCreatingLookUp) KV_SIZES;
BENCHMARK(ArrayHandleJumpToElement) KV_SIZES;
BENCHMARK(ArrayHandleJumpToArrayElement) KV_SIZES;
BENCHMARK(MakeElementsInOrder) KV_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(MakeElementsScattered) KV_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveElementsScattered) KV_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryPerElement) KV_SIZES->Iterations(1)->Unit(benchmark::kMillisecond);

// A 316 x 317 grid (100172 vertices) deformed by the plug-in's skin node with three null influences.
const char* kGrid = R"(
polyPlane -w 10 -h 10 -sx 315 -sy 316 -n gridOrig;
string $shown[] = `polyPlane -w 10 -h 10 -sx 315 -sy 316 -n grid`;
disconnectAttr ($shown[1] + ".output") gridShape.inMesh;
createNode kvSkinCluster -n skin1;
connectAttr gridOrigShape.outMesh skin1.input[0].inputGeometry;
connectAttr skin1.outputGeometry[0] gridShape.inMesh;
for ($i = 0; $i < 3; $i++) {
    createNode transform -n ("null" + $i);
    setAttr ("skin1.influences[" + $i + "].influenceType") 3;
    connectAttr ("null" + $i + ".message") ("skin1.influences[" + $i + "].otherData");
}
)";

// Three weights a vertex, one setAttr each, as a user's script sets them.
const char* kWeights = R"(
int $n = `polyEvaluate -v gridOrig`;
for ($v = 0; $v < $n; $v++) {
    string $w = "skin1.userWeightList[" + $v + "].userWeights";
    setAttr ($w + "[0]") 0.5;
    setAttr ($w + "[1]") 0.25;
    setAttr ($w + "[2]") 0.25;
}
)";

const char* kEvaluate = "setAttr skin1.evaluate 1; pointPosition grid.vtx[100];";

// Heap in use after the scene is built and deformed once, from a fresh host with the plug-in loaded.
// With `undoOff` the weights are set with the undo queue off, which shows what the undo entries of
// the 300k setAttr take.
double gridMegabytes(bool weights, bool undoOff = false) {
    hostsim::Session::reset();
    if (!hostsim::plugins::isLoaded("kelvane") &&
        !hostsim::plugins::load(KV_BUILD_DIR "/plug-ins/kelvane.so"))
        return -1;
    malloc_trim(0);
    size_t before = heapInUse();
    bool ok = hostsim::script::runAsUser(kGrid) &&
              (!undoOff || hostsim::script::runAsUser("undoInfo -state 0;")) &&
              (!weights || hostsim::script::runAsUser(kWeights)) && hostsim::script::runAsUser(kEvaluate);
    if (!ok) return -1;
    return static_cast<double>(heapInUse() - before) / 1e6;
}

void WeightedGridMemory(benchmark::State& state) {
    double plain = 0, weighted = 0, withoutUndo = 0;
    for (auto _ : state) {
        plain = gridMegabytes(false);
        weighted = gridMegabytes(true);
        withoutUndo = gridMegabytes(true, true);
    }
    if (plain <= 0 || weighted <= 0 || withoutUndo <= 0) state.SkipWithError("the grid scene failed");
    state.counters["grid_MB"] = plain;
    state.counters["weighted_MB"] = weighted;
    state.counters["ratio"] = weighted / plain;
    state.counters["weighted_undo_off_MB"] = withoutUndo;
    state.counters["ratio_undo_off"] = withoutUndo / plain;
    hostsim::Session::reset();
}
BENCHMARK(WeightedGridMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
