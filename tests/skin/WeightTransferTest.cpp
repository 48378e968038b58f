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

namespace {

// A 5 x 5 grid across x = 0 (v = row * 5 + column, x = -1 + column / 2): the column at x = 0.5 has rows of
// nothing between weighted columns at x = 0 and x = 1. The grid is bent (y = 0.37 x^2 + 0.13 z) and the
// destination columns are moved along z off the rows, so that each reflected point falls on an edge of
// the zero column, where the ray's barycentric coordinates leave rounding noise of the weighted corners.
class MirrorNoise : public WeightTransfer {
protected:
    void SetUp() override {
        WeightTransfer::SetUp();
        mel("polyPlane -w 2 -h 2 -sx 4 -sy 4 -n face");
        MFnMesh mesh(pathOf("face"));
        MPointArray points;
        mesh.getPoints(points, MSpace::kObject);
        for (unsigned v = 0; v < points.length(); ++v) {
            if (points[v].x < 0 && points[v].z < 0.9) points[v].z += 0.3137;
            points[v].y = 0.37 * points[v].x * points[v].x + 0.13 * points[v].z;
        }
        ASSERT_TRUE(mesh.setPoints(points));
        makeSkin("skinM");
        for (unsigned v = 0; v < 25; ++v) {
            const unsigned column = v % 5;
            setRow("skinM", v, column == 3 ? Row{0, 0, 0, 0} : Row{0.25, 0.5, 0.125, 0.125});
        }
    }
};

TEST_F(MirrorNoise, ABlendOfRowsOfNothingIsARowOfNothing) {
    mel("int $all[]; kvMirrorWeights face skinM \"x\" 0 1 0 $all");
    const Rows rows = readRows("skinM", 25);
    for (unsigned v = 0; v < 25; ++v) {
        if (v % 5 != 1 || v >= 20) continue;
        EXPECT_EQ(rows[v], (Row{0, 0, 0, 0})) << "vertex " << v;
    }
    // The weighted columns beside still give their weights.
    EXPECT_EQ(rows[0], (Row{0.25, 0.5, 0.125, 0.125}));
}

}  // namespace

namespace {

// Deformers whose influences have indices 0 and 2 (influence 1 was removed), and one with 0 and 1.
class InfluenceGaps : public WeightTransfer {
protected:
    void SetUp() override {
        WeightTransfer::SetUp();
        mel("polyPlane -w 2 -h 2 -sx 1 -sy 1 -n src; polyPlane -w 2 -h 2 -sx 1 -sy 1 -n dst");
        for (const char* skin : {"skinGap", "skinGapB", "skinPlain"}) {
            mel(std::string("createNode kvSkinCluster -n ") + skin);
            mel(std::string("setAttr ") + skin + ".influences[0].influenceType 3");
        }
        mel("setAttr skinGap.influences[2].influenceType 3; setAttr skinGapB.influences[2].influenceType 3");
        mel("setAttr skinPlain.influences[1].influenceType 3");
        // A weight left at index 1 names no influence: it is neither read nor written.
        for (unsigned v = 0; v < 4; ++v) {
            weightPlug("skinGap", v, 0).setValue(0.1 * (v + 1));
            weightPlug("skinGap", v, 1).setValue(0.9);
            weightPlug("skinGap", v, 2).setValue(0.3);
        }
    }
    static std::vector<int> indicesOf(const std::string& skin, unsigned v) {
        MIntArray present;
        hostsim::scene::findPlug(skin + ".userWeightList[" + std::to_string(v) + "].userWeights")
            .getExistingArrayAttributeIndices(present);
        std::vector<int> out;
        for (unsigned k = 0; k < present.length(); ++k) out.push_back(present[k]);
        return out;
    }
    static double weight(const std::string& skin, unsigned v, unsigned i) {
        double value = -1.0;
        weightPlug(skin, v, i).getValue(value);
        return value;
    }
};

TEST_F(InfluenceGaps, CopyWritesTheInfluencesByTheirIndices) {
    mel("kvCopyWeights src skinGap dst skinGapB 0.01");
    EXPECT_EQ(errors(), std::vector<std::string>{});
    for (unsigned v = 0; v < 4; ++v) {
        EXPECT_EQ(indicesOf("skinGapB", v), (std::vector<int>{0, 2})) << "vertex " << v;
        const double sum = 0.1 * (v + 1) + 0.3;
        EXPECT_EQ(weight("skinGapB", v, 0), (1.0 / sum) * (0.1 * (v + 1))) << "vertex " << v;
        EXPECT_EQ(weight("skinGapB", v, 2), (1.0 / sum) * 0.3) << "vertex " << v;
    }
}

TEST_F(InfluenceGaps, CopyRefusesDeformersWhoseInfluenceIndicesDiffer) {
    mel("kvCopyWeights src skinGap dst skinPlain 0.01");
    EXPECT_EQ(errors(),
              std::vector<std::string>{"kvCopyWeights failed!  Source and destination kvSkinClusters do "
                                       "not have the same influence indices."});
    EXPECT_EQ(indicesOf("skinPlain", 0), std::vector<int>{});
}

TEST_F(InfluenceGaps, MirrorWritesTheInfluencesByTheirIndices) {
    // Vertices 1 and 3 (x = 1) are the sources of 0 and 2 (x = -1).
    mel("int $all[]; kvMirrorWeights src skinGap \"x\" 0 1 0.01 $all");
    EXPECT_EQ(errors(), std::vector<std::string>{});
    for (unsigned d : {0u, 2u}) {
        const unsigned s = d + 1;
        const double sum = 0.1 * (s + 1) + 0.3;
        EXPECT_EQ(weight("skinGap", d, 0), (1.0 / sum) * (0.1 * (s + 1))) << "vertex " << d;
        EXPECT_EQ(weight("skinGap", d, 1), 0.9) << "vertex " << d;
        EXPECT_EQ(weight("skinGap", d, 2), (1.0 / sum) * 0.3) << "vertex " << d;
    }
    EXPECT_EQ(weight("skinGap", 1, 0), 0.2);
}

TEST_F(WeightTransfer, ACopyOntoItsOwnMeshAndDeformerNormalisesEachRowFromItsOwnWeights) {
    std::mt19937 rng(5);
    makeRandomMesh("src", 4, rng);
    makeSkin("skinA");
    const Rows before = randomRows(25, rng);
    for (unsigned v = 0; v < 25; ++v) setRow("skinA", v, before[v]);
    // Every vertex is its own nearest; coincident vertices take the first one's weights.
    const std::vector<MPoint> points = pointsOf("src");
    mel("kvCopyWeights src skinA src skinA 0.01");
    EXPECT_EQ(errors(), std::vector<std::string>{});
    const Rows after = readRows("skinA", 25);
    for (unsigned v = 0; v < 25; ++v) {
        const int nearest = nearestVertexBruteForce(points[v], points, 0.01);
        ASSERT_GE(nearest, 0);
        EXPECT_EQ(after[v], copied(before[static_cast<unsigned>(nearest)])) << "vertex " << v;
    }
}

TEST_F(WeightTransfer, ASphereCopiedOntoACoarserSphereKeepsWeightsThatFollowTheHeight) {
    mel("polySphere -r 1 -sx 24 -sy 12 -n ball; polySphere -r 1 -sx 10 -sy 5 -n coarse");
    makeSkin("skinBall");
    makeSkin("skinCoarse");
    const std::vector<MPoint> ball = pointsOf("ball"), coarse = pointsOf("coarse");
    Rows rows;
    for (unsigned v = 0; v < ball.size(); ++v) {
        const double up = (ball[v].y + 1.0) / 2.0;
        rows.push_back(Row{up, 1.0 - up, 0.0, 0.0});
        setRow("skinBall", v, rows.back());
    }
    mel("kvCopyWeights ball skinBall coarse skinCoarse 0.01");
    EXPECT_EQ(errors(), std::vector<std::string>{});
    const Rows result = readRows("skinCoarse", static_cast<unsigned>(coarse.size()));
    int matched = 0, blended = 0;
    for (unsigned v = 0; v < coarse.size(); ++v) {
        const int nearest = nearestVertexBruteForce(coarse[v], ball, 0.01);
        ASSERT_EQ(result[v].size(), kInfluences) << "vertex " << v;
        if (nearest >= 0) {
            ++matched;
            EXPECT_EQ(result[v], copied(rows[static_cast<unsigned>(nearest)])) << "vertex " << v;
            continue;
        }
        // The blend at the ray's hit on the finer sphere: the height there, close to the vertex's own.
        ++blended;
        EXPECT_NEAR(result[v][0], (coarse[v].y + 1.0) / 2.0, 0.02) << "vertex " << v;
        EXPECT_NEAR(result[v][0] + result[v][1], 1.0, 1e-12) << "vertex " << v;
        EXPECT_EQ(result[v][2], 0.0);
        EXPECT_EQ(result[v][3], 0.0);
    }
    EXPECT_GT(matched, 0);
    EXPECT_GT(blended, 0);
}

}  // namespace
