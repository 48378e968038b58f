#include <set>

#include "MeshFixtures.h"
#include "autoweight/StopPredicates.h"
#include "autoweight/TargetedTrace.h"

namespace {

using namespace awtest;

class TargetedTrace : public FreshScene {
protected:
    // 7 x 3 vertices in the xz plane, seen along y: every vertex scores 0, so of the eligible
    // neighbours the highest id is taken.
    void SetUp() override {
        FreshScene::SetUp();
        m = byMel("polyPlane -w 6 -h 2 -sx 6 -sy 2;", "pPlane1");
        state.setLength(m.positions.length());
    }
    int trace(int start, int target, bool explore, StopPredicate stop, const MPoint& apex) {
        return findLipsDividerTargeted(
            "pPlane1", m.fn, m.positions, m.faceSets, m.edgeNeighbours, MVector(0, 1, 0), MVector(2, 0, 0),
            MVector(0, 0, 1), start, path, box(0.5, 5, MVector(1, 0, 0), MVector(0, 0, 1)), apex,
            apex + MVector(1, 1, 0), apex + MVector(-1, 1, 0), 1000, target, state, explore, stop);
    }
    bool chained(const VertexList& p) {
        std::set<int> seen;
        int previous = -1;
        for (int v : p) {
            if (!seen.insert(v).second) return false;
            if (previous >= 0) {
                std::set<int> near;
                getFaceSharingNeighbours(m.fn, previous, m.faceSets, near, false);
                if (!near.count(v)) return false;
            }
            previous = v;
        }
        return true;
    }
    MeshUnderTest m;
    VertexList path;
    MIntArray state;
    const MPoint farAhead{0, 100, 0};  // fences nothing of the mesh
};

TEST_F(TargetedTrace, ATargetThatIsTheBestNeighbourIsReachedInOneStep) {
    // Vertex 8's neighbours are 0 1 2 7 9 14 15 16: the highest, 16, wins the tie of zero scores. The
    // box is widened twenty times along u, so it holds the whole strip.
    EXPECT_EQ(trace(8, 16, false, nullptr, farAhead), 3);
    EXPECT_EQ(path, (VertexList{8, 16}));
}

TEST_F(TargetedTrace, AFencedOffStartNeverAdvances) {
    // The wedge below the strip holds all of it: every neighbour is ruled out, then the start.
    EXPECT_EQ(trace(8, 16, false, nullptr, MPoint(0, -10, 0)), -3);
    EXPECT_TRUE(path.empty());
    for (int v : {0, 1, 2, 7, 8, 9, 14, 15, 16}) EXPECT_EQ(state[static_cast<unsigned>(v)], 1) << v;
    EXPECT_EQ(state[3], 0);
}

TEST_F(TargetedTrace, WithoutAGoalABorderEndsThePathOnlyInTheRelaxedPhase) {
    int status = trace(10, -1, false, nullptr, farAhead);
    EXPECT_EQ(status, 1);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), 10);
    EXPECT_TRUE(isBorderVertexInTables(m.faceSets, m.edgeNeighbours, path.back()));
    EXPECT_TRUE(chained(path));
    // Before the relaxed phase the border vertices met were set aside with mark 2.
    bool marked2 = false;
    for (unsigned v = 0; v < state.length(); ++v) marked2 = marked2 || state[v] == 2;
    EXPECT_TRUE(marked2);
}

TEST_F(TargetedTrace, ThePredicateEndsThePathAndExploringKeepsASuccessfulOne) {
    stopPoint = MPoint(3, 0, 0);
    stopRadius = 0.5;
    EXPECT_EQ(trace(7, -1, false, isNearTarget, farAhead), 3);
    EXPECT_EQ(path.front(), 7);
    EXPECT_EQ(path.back(), 13);
    EXPECT_TRUE(chained(path));

    state.clear();
    state.setLength(m.positions.length());
    EXPECT_EQ(trace(7, 13, true, nullptr, farAhead), 3);
    EXPECT_EQ(path.front(), 7);
    EXPECT_EQ(path.back(), 13);
    EXPECT_TRUE(chained(path));
}

TEST_F(TargetedTrace, ExploringKeepsTheLastPathFoundNotTheFirst) {
    // The single mode stops at the first path to the target: along the far row (the highest ids) and
    // back, 7 15 16 ... 20 13. Exploring goes on and keeps the last path it records, which the cut at
    // the shortest length found so far keeps no longer than that first one.
    ASSERT_EQ(trace(7, 13, false, nullptr, farAhead), 3);
    const VertexList first = path;
    EXPECT_EQ(first, (VertexList{7, 15, 16, 17, 18, 19, 20, 13}));
    state.clear();
    state.setLength(m.positions.length());
    ASSERT_EQ(trace(7, 13, true, nullptr, farAhead), 3);
    EXPECT_NE(path, first);
    EXPECT_LE(path.size(), first.size());
    EXPECT_EQ(path.front(), 7);
    EXPECT_EQ(path.back(), 13);
    EXPECT_TRUE(chained(path));
}

TEST_F(TargetedTrace, AStartOutsideTheMeshFindsNothing) {
    EXPECT_EQ(trace(500, 16, false, nullptr, farAhead), -3);
    EXPECT_TRUE(path.empty());
}

class TargetedTraceLimit : public FreshScene {};

TEST_F(TargetedTraceLimit, TheFiveHundredthStepEndsThePathEvenOnTheTarget) {
    // Two rows of 601 vertices: from 0 the trace steps to 602, then along the far row, reaching
    // 601 + k on step k.
    MeshUnderTest m = byMel("polyPlane -w 600 -h 1 -sx 600 -sy 1;", "pPlane1");
    const MPoint apex(0, 100, 0);
    auto trace = [&](int target, VertexList& path) {
        MIntArray state;
        state.setLength(m.positions.length());
        return findLipsDividerTargeted(
            "pPlane1", m.fn, m.positions, m.faceSets, m.edgeNeighbours, MVector(0, 1, 0), MVector(1, 0, 0),
            MVector(0, 0, 1), 0, path, box(400, 5, MVector(1, 0, 0), MVector(0, 0, 1)), apex,
            apex + MVector(1, 1, 0), apex + MVector(-1, 1, 0), 1000, target, state, false, nullptr);
    };
    VertexList path;
    EXPECT_EQ(trace(601 + 499, path), 3);
    EXPECT_EQ(path.size(), 500u);
    EXPECT_EQ(path.back(), 601 + 499);
    EXPECT_EQ(trace(601 + 500, path), -1);
    EXPECT_TRUE(path.empty());
}

}  // namespace
