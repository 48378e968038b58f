// The cost of the weight-transfer tools at production sizes, through the loaded plug-in: kvCopyWeights
// between two grids and kvMirrorWeights across one, each at about 10k and 100k vertices with four
// non-zero weights a vertex, beside the plain nearest-vertex scan that the copy used to run (its search
// alone, S x D distances, at 10k, and the k-d tree's search that replaced it); and a kvSpreadsheet redraw of
// 100 rows near the end of a 10k and a 100k grid. Each family runs both sizes in one run, so the ratios can
// be read off one output. The copy also runs with every vertex through the ray fallback.
#include <benchmark/benchmark.h>
#include <hostsim/Idle.h>
#include <hostsim/Output.h>
#include <hostsim/Plugins.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <hostsim/Ui.h>
#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxUITableControl.h>
#include <maya/MSelectionList.h>

#include <cstdio>
#include <string>
#include <vector>

#include "script/Engine.h"
#include "skin/NearestVertex.h"

namespace {

constexpr unsigned kInfluences = 8;

bool run(const std::string& text) {
    hostsim::mel::RunResult r = hostsim::mel::runText(text);
    if (!r.ok) std::fprintf(stderr, "failed: %s\n", text.c_str());
    return r.ok;
}

// A fresh host with the plug-in.
bool freshHost() {
    hostsim::Session::reset();
    return hostsim::plugins::load(std::string(KV_BUILD_DIR) + "/plug-ins/kelvane.so");
}

// The grid's side in cells for about `vertices` vertices.
int cellsFor(int vertices) {
    int cells = 1;
    while ((cells + 2) * (cells + 2) <= vertices) ++cells;
    return cells;
}

// A grid of 10 x 10 units in x and z; `shift` moves it along x and z, so that a copy between two
// grids matches nearby vertices rather than coincident ones.
void makeGrid(const std::string& name, int cells, double shift) {
    const std::string c = std::to_string(cells);
    run("polyPlane -w 10 -h 10 -sx " + c + " -sy " + c + " -n " + name);
    if (shift == 0.0) return;
    MSelectionList list;
    list.add(name.c_str());
    MDagPath path;
    list.getDagPath(0, path);
    MFnMesh mesh(path);
    MPointArray points;
    mesh.getPoints(points);
    for (unsigned v = 0; v < points.length(); ++v) {
        points[v].x += shift;
        points[v].z += shift;
    }
    mesh.setPoints(points);
}

// A deformer with eight influences; `vertices` rows of four weights of 0.25 each when `weighted`.
void makeSkin(const std::string& name, unsigned vertices, bool weighted) {
    run("createNode kvSkinCluster -n " + name);
    for (unsigned i = 0; i < kInfluences; ++i)
        run("setAttr " + name + ".influences[" + std::to_string(i) + "].influenceType 3");
    if (!weighted) return;
    MPlug list = hostsim::scene::findPlug(name + ".userWeightList");
    MPlug first = hostsim::scene::findPlug(name + ".userWeightList[0].userWeights");
    MObject userWeights = first.attribute();
    for (unsigned v = 0; v < vertices; ++v) {
        MPlug row = list.elementByLogicalIndex(v).child(userWeights);
        for (unsigned k = 0; k < 4; ++k) row.elementByLogicalIndex((v + k * 2) % kInfluences).setValue(0.25);
    }
}

unsigned vertexCount(const std::string& mesh) {
    MSelectionList list;
    list.add(mesh.c_str());
    MDagPath path;
    list.getDagPath(0, path);
    return static_cast<unsigned>(MFnMesh(path).numVertices());
}

std::vector<MPoint> pointsOf(const std::string& mesh) {
    MSelectionList list;
    list.add(mesh.c_str());
    MDagPath path;
    list.getDagPath(0, path);
    MPointArray points;
    MFnMesh(path).getPoints(points);
    return std::vector<MPoint>(&points[0], &points[0] + points.length());
}

void reportVertices(benchmark::State& state, unsigned vertices) {
    state.counters["vertices"] = vertices;
    state.counters["per_vertex"] = benchmark::Counter(
        vertices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Range 1 is the maximum distance in thousandths: 200 matches a vertex everywhere, 0 sends every vertex
// through the ray fallback.
void CopyWeights(benchmark::State& state) {
    if (!freshHost()) return state.SkipWithError("the plug-in did not load");
    const int cells = cellsFor(static_cast<int>(state.range(0)));
    makeGrid("src", cells, 0.0);
    makeGrid("dst", cells, 0.013);
    const unsigned vertices = vertexCount("src");
    makeSkin("skinA", vertices, true);
    makeSkin("skinB", vertices, false);
    hostsim::output::clearLog();
    for (auto _ : state) {
        if (!run("kvCopyWeights src skinA dst skinB " + std::to_string(state.range(1) / 1000.0)))
            return state.SkipWithError("the copy failed");
        state.PauseTiming();
        hostsim::idle::flush();
        state.ResumeTiming();
    }
    reportVertices(state, vertices);
    hostsim::Session::reset();
}

void MirrorWeights(benchmark::State& state) {
    if (!freshHost()) return state.SkipWithError("the plug-in did not load");
    const int cells = cellsFor(static_cast<int>(state.range(0)));
    makeGrid("face", cells, 0.0);
    const unsigned vertices = vertexCount("face");
    makeSkin("skinM", vertices, true);
    hostsim::output::clearLog();
    for (auto _ : state) {
        if (!run("int $all[]; kvMirrorWeights face skinM \"x\" 0 1 0.2 $all"))
            return state.SkipWithError("the mirror failed");
    }
    reportVertices(state, vertices);
    hostsim::Session::reset();
}

// The nearest-vertex search alone, between the copy benchmark's two grids at 10k: range 1 is 0 for the
// plain scan the copy used to run (every destination vertex against every source vertex), 1 for the
// k-d tree that replaced it (built in each round, as the copy builds it).
void CopySearch(benchmark::State& state) {
    if (!freshHost()) return state.SkipWithError("the plug-in did not load");
    const int cells = cellsFor(static_cast<int>(state.range(0)));
    makeGrid("src", cells, 0.0);
    makeGrid("dst", cells, 0.013);
    const std::vector<MPoint> source = pointsOf("src"), destination = pointsOf("dst");
    const bool tree = state.range(1) == 1;
    state.SetLabel(tree ? "k-d tree" : "plain scan");
    for (auto _ : state) {
        long long sum = 0;
        if (tree) {
            NearestVertexIndex index(source, 0.2);
            for (const MPoint& p : destination) sum += index.nearest(p);
        } else {
            for (const MPoint& p : destination) sum += nearestVertexBruteForce(p, source, 0.2);
        }
        benchmark::DoNotOptimize(sum);
    }
    reportVertices(state, static_cast<unsigned>(destination.size()));
    hostsim::Session::reset();
}

// The deformer in the grid's history, so that the table finds it, with every row weighted; the table
// shows the last 100 vertices.
void TableRedraw(benchmark::State& state) {
    if (!freshHost()) return state.SkipWithError("the plug-in did not load");
    const int cells = cellsFor(static_cast<int>(state.range(0)));
    makeGrid("gridOrig", cells, 0.0);
    makeGrid("grid", cells, 0.0);
    run("disconnectAttr polyPlane2.output gridShape.inMesh");
    const unsigned vertices = vertexCount("gridOrig");
    makeSkin("skin1", vertices, true);
    // Each influence fed by a node of its own, as the table names its columns after them.
    for (unsigned i = 0; i < kInfluences; ++i) {
        const std::string node = "inf" + std::to_string(i);
        run("createNode transform -n " + node + "; addAttr -ln lockInfluenceWeights -at bool " + node);
        run("connectAttr " + node + ".message skin1.influences[" + std::to_string(i) + "].otherData");
    }
    run("connectAttr gridOrigShape.outMesh skin1.input[0].inputGeometry");
    run("connectAttr skin1.outputGeometry[0] gridShape.inMesh");
    run("select -r grid.vtx[" + std::to_string(vertices - 100) + ":" + std::to_string(vertices - 1) + "]");
    if (!run("kvSpreadsheet sheet")) return state.SkipWithError("no table");
    MPxUITableControl* table = hostsim::ui::findTableControl("sheet");
    if (table == nullptr || table->numberOfRows() != 102) return state.SkipWithError("the table has no rows");
    for (auto _ : state) {
        table->redrawCells();
        table->redrawLabels(MPxUITableControl::kAllLabels);
    }
    state.counters["vertices"] = vertices;
    state.counters["cells"] = table->numberOfRows() * table->numberOfColumns();
    hostsim::Session::reset();
}

}  // namespace

BENCHMARK(CopyWeights)
    ->Args({10000, 200})
    ->Args({100000, 200})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(MirrorWeights)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CopySearch)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TableRedraw)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
