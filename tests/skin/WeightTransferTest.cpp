// kvCopyWeights and kvMirrorWeights through the loaded plug-in on random and curved meshes. The
// reference is the plain nearest-vertex scan: a vertex it matches must hold that vertex's weights,
// normalised as the command does, bit for bit; a vertex it does not match must hold what the command
// gives with no nearest match at all (maximum distance 0, the ray fallback everywhere).
#include <hostsim/Plugins.h>
#include <hostsim/Scene.h>
#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "../plugin/PluginTestSupport.h"
#include "skin/NearestVertex.h"

namespace {

using namespace kvtest;
using Row = std::vector<double>;
// A vertex's weights over the influences, empty when it has no element.
using Rows = std::vector<Row>;

constexpr unsigned kInfluences = 4;

MDagPath pathOf(const std::string& name) {
    MSelectionList list;
    list.add(name.c_str());
    MDagPath path;
    list.getDagPath(0, path);
    return path;
}

std::vector<MPoint> pointsOf(const std::string& mesh) {
    MPointArray points;
    MFnMesh(pathOf(mesh)).getPoints(points, MSpace::kObject);
    std::vector<MPoint> out;
    for (unsigned v = 0; v < points.length(); ++v) out.push_back(points[v]);
    return out;
}

// A grid of (cells + 1)^2 vertices moved to random points of a lattice of step 0.25: ties, coincident
// vertices and vertices on the mirror planes in plenty.
std::vector<MPoint> makeRandomMesh(const std::string& name, int cells, std::mt19937& rng) {
    mel("polyPlane -w 2 -h 2 -sx " + std::to_string(cells) + " -sy " + std::to_string(cells) + " -n " + name);
    MFnMesh mesh(pathOf(name));
    std::uniform_int_distribution<int> step(-4, 4);
    MPointArray points;
    for (int v = 0; v < mesh.numVertices(); ++v)
        points.append(MPoint(step(rng) * 0.25, step(rng) * 0.25, step(rng) * 0.25));
    EXPECT_TRUE(mesh.setPoints(points));
    return pointsOf(name);
}

void makeSkin(const std::string& name) {
    mel("createNode kvSkinCluster -n " + name);
    for (unsigned i = 0; i < kInfluences; ++i)
        mel("setAttr " + name + ".influences[" + std::to_string(i) + "].influenceType 3");
}

MPlug weightPlug(const std::string& skin, unsigned v, unsigned i) {
    return hostsim::scene::findPlug(skin + ".userWeightList[" + std::to_string(v) + "].userWeights[" +
                                    std::to_string(i) + "]");
}

void setRow(const std::string& skin, unsigned v, const Row& row) {
    for (unsigned i = 0; i < row.size(); ++i) weightPlug(skin, v, i).setValue(row[i]);
}

Rows readRows(const std::string& skin, unsigned count) {
    MPlug list = hostsim::scene::findPlug(skin + ".userWeightList");
    MIntArray present;
    list.getExistingArrayAttributeIndices(present);
    std::vector<bool> has(count, false);
    for (unsigned k = 0; k < present.length(); ++k)
        if (present[k] >= 0 && static_cast<unsigned>(present[k]) < count) has[present[k]] = true;
    Rows rows(count);
    for (unsigned v = 0; v < count; ++v) {
        if (!has[v]) continue;
        for (unsigned i = 0; i < kInfluences; ++i) {
            double value = 0.0;
            weightPlug(skin, v, i).getValue(value);
            rows[v].push_back(value);
        }
    }
    return rows;
}

// Random rows of four influences; every fifth vertex has a row of nothing.
Rows randomRows(unsigned count, std::mt19937& rng) {
    std::uniform_real_distribution<double> weight(0.0, 1.0);
    Rows rows(count, Row(kInfluences, 0.0));
    for (unsigned v = 0; v < count; ++v)
        if (v % 5 != 2)
            for (double& w : rows[v]) w = weight(rng);
    return rows;
}

// A copied row as kvCopyWeights normalises it.
Row copied(const Row& w) {
    double sum = 0.0;
    for (double x : w) sum += x;
    Row out(w.size());
    for (std::size_t k = 0; k < w.size(); ++k)
        out[k] = std::fabs(sum) > 1e-7 ? (1.0 / sum) * w[k] : (k == 0 ? 1.0 : 0.0);
    return out;
}

// A mirrored row (no left or right influences here) as kvMirrorWeights normalises it.
Row mirroredRow(const Row& w) {
    double sum = 0.0;
    for (double x : w) sum += x;
    const double factor = sum == 0.0 ? 1.0 : 1.0 / sum;
    Row out(w.size());
    for (std::size_t k = 0; k < w.size(); ++k) out[k] = factor * w[k];
    return out;
}

class WeightTransfer : public FreshHost {
protected:
    void SetUp() override {
        FreshHost::SetUp();
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    }
};

class CopyScenes : public WeightTransfer, public ::testing::WithParamInterface<double> {};

TEST_P(CopyScenes, EachVertexHoldsItsReferenceMatchOrTheFallbackBitForBit) {
    const double maxDistance = GetParam();
    std::mt19937 rng(17);
    const std::vector<MPoint> source = makeRandomMesh("src", 6, rng);
    const std::vector<MPoint> destination = makeRandomMesh("dst", 5, rng);
    makeSkin("skinA");
    makeSkin("skinFallback");
    makeSkin("skinB");
    const Rows sourceRows = randomRows(static_cast<unsigned>(source.size()), rng);
    for (unsigned v = 0; v < source.size(); ++v) setRow("skinA", v, sourceRows[v]);

    mel("kvCopyWeights src skinA dst skinFallback 0");
    mel("kvCopyWeights src skinA dst skinB " + std::to_string(maxDistance));
    const Rows fallback = readRows("skinFallback", static_cast<unsigned>(destination.size()));
    const Rows result = readRows("skinB", static_cast<unsigned>(destination.size()));
    EXPECT_EQ(errors(), std::vector<std::string>{});
    int matched = 0;
    for (unsigned v = 0; v < destination.size(); ++v) {
        const int nearest = nearestVertexBruteForce(destination[v], source, maxDistance);
        if (nearest >= 0) ++matched;
        const Row expected = nearest >= 0 ? copied(sourceRows[static_cast<unsigned>(nearest)]) : fallback[v];
        EXPECT_EQ(result[v], expected) << "vertex " << v << ", nearest " << nearest;
    }
    if (maxDistance > 0) {
        EXPECT_GT(matched, 0);
    }
}

// 0.25 is the lattice step: many vertices lie at exactly the maximum distance, which does not match.
INSTANTIATE_TEST_SUITE_P(MaximumDistances, CopyScenes, ::testing::Values(0.3, 0.25, 0.5, 1e6, 0.0, -1.0));

struct MirrorScene {
    const char* axis;
    int axisIndex;
    int side;
};

class MirrorScenes : public WeightTransfer, public ::testing::WithParamInterface<MirrorScene> {};

TEST_P(MirrorScenes, EachDestinationHoldsItsReferenceMatchOrTheFallbackBitForBit) {
    const MirrorScene scene = GetParam();
    const double plane = 0.25, maxDistance = 0.6;
    std::mt19937 rng(29 + scene.axisIndex * 3 + scene.side);
    const std::vector<MPoint> points = makeRandomMesh("face", 7, rng);
    makeSkin("skinM");
    const unsigned count = static_cast<unsigned>(points.size());
    const Rows before = randomRows(count, rng);
    auto reset = [&] {
        for (unsigned v = 0; v < count; ++v) setRow("skinM", v, before[v]);
    };
    const std::string args = std::string(" \"") + scene.axis + "\" " + std::to_string(plane) + " " +
                             std::to_string(scene.side) + " ";
    reset();
    mel("int $all[]; kvMirrorWeights face skinM" + args + "0 $all");
    const Rows fallback = readRows("skinM", count);
    reset();
    mel("int $all[]; kvMirrorWeights face skinM" + args + std::to_string(maxDistance) + " $all");
    const Rows result = readRows("skinM", count);
    EXPECT_EQ(errors(), std::vector<std::string>{});

    auto sideOf = [&](const MPoint& q) {
        const double offset = q[scene.axisIndex] - plane;
        return offset == 0.0 ? 0 : offset < 0.0 ? -1 : 1;
    };
    std::vector<MPoint> reflected;
    std::vector<unsigned> vertexOf;
    for (unsigned c = 0; c < count; ++c) {
        if (sideOf(points[c]) != scene.side) continue;
        MPoint q = points[c];
        q[scene.axisIndex] = (q[scene.axisIndex] - plane) * -1.0 + plane;
        reflected.push_back(q);
        vertexOf.push_back(c);
    }
    int matched = 0, destinations = 0;
    for (unsigned d = 0; d < count; ++d) {
        if (sideOf(points[d]) == scene.side) {
            EXPECT_EQ(result[d], before[d]) << "source vertex " << d;
            continue;
        }
        ++destinations;
        const int nearest = nearestVertexBruteForce(points[d], reflected, maxDistance);
        if (nearest >= 0) ++matched;
        const Row expected =
            nearest >= 0 ? mirroredRow(before[vertexOf[static_cast<unsigned>(nearest)]]) : fallback[d];
        EXPECT_EQ(result[d], expected) << "vertex " << d << ", nearest " << nearest;
    }
    EXPECT_GT(matched, 0);
    EXPECT_GT(destinations, matched);
}

INSTANTIATE_TEST_SUITE_P(PlanesAndSides, MirrorScenes,
                         ::testing::Values(MirrorScene{"x", 0, 1}, MirrorScene{"x", 0, -1},
                                           MirrorScene{"y", 1, 1}, MirrorScene{"y", 1, -1},
                                           MirrorScene{"z", 2, 1}, MirrorScene{"z", 2, -1},
                                           MirrorScene{"z", 2, 0}));

}  // namespace
