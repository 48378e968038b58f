#include "MeshFixtures.h"
#include "autoweight/DividingContours.h"

namespace {

using namespace awtest;

class DividingContours : public FreshScene {
protected:
    // 7 x 3 vertices in the xz plane: rows 0..6 (z = 1), 7..13 (z = 0), 14..20 (z = -1).
    void SetUp() override {
        FreshScene::SetUp();
        m = byMel("polyPlane -w 6 -h 2 -sx 6 -sy 2;", "pPlane1");
    }
    void join(const VertexList& rightInner, int sR, const VertexList& leftInner, int sL) {
        joinDividingContours(m.fn, m.faceSets, m.fn.numVertices(), rightInner, sR, leftInner, sL, rightOuter,
                             leftOuter, first, second);
    }
    MeshUnderTest m;
    // Corners R = 11 and L = 9; outer traces walk away from them.
    const VertexList rightOuter{11, 12, 13};
    const VertexList leftOuter{9, 8, 7};
    VertexList first{99}, second{99};
};

TEST_F(DividingContours, WithoutInnerTracesTheOuterOnesAreTheContours) {
    join({}, 0, {}, 0);
    EXPECT_EQ(first, (VertexList{7, 8, 9}));
    EXPECT_EQ(second, (VertexList{11, 12, 13}));
}

TEST_F(DividingContours, InnerTracesEndingOnBordersMakeTwoContoursJoinedAtTheirCorners) {
    join({11, 4, 3}, 1, {9, 2, 3}, 1);
    EXPECT_EQ(first, (VertexList{7, 8, 9, 2, 3}));
    EXPECT_EQ(second, (VertexList{3, 4, 11, 12, 13}));
}

TEST_F(DividingContours, InnerTracesJoinAtTheSharedVertexNearestBothEnds) {
    // 10 and 3 are shared; 10 scores (3 - 1) + (4 - 3) = 3, 3 scores (3 - 2) + (4 - 1) = 4.
    join({11, 3, 2, 10}, 3, {9, 10, 3}, 3);
    EXPECT_EQ(first, (VertexList{7, 8, 9, 10, 2, 3, 11, 12, 13}));
    EXPECT_TRUE(second.empty());
}

TEST_F(DividingContours, InnerTracesThatOnlyComeNearJoinThroughANeighbour) {
    // No shared vertex: 16 (left) lies two rings from 18 and 17 (right); the right trace's last
    // vertex closest to its end wins, and w itself is kept.
    join({11, 18, 17}, 3, {9, 16}, 3);
    EXPECT_EQ(first, (VertexList{7, 8, 9, 16, 17, 18, 11, 12, 13}));
    EXPECT_TRUE(second.empty());
    // Traces that never come within two rings stay two contours, as if both had ended on borders.
    join({13, 12}, 3, {9, 8}, 3);
    EXPECT_EQ(first, (VertexList{7, 8, 9, 8}));
    EXPECT_EQ(second, (VertexList{12, 11, 12, 13}));
}

TEST_F(DividingContours, GapsGetTheCommonNeighbourNearestToBothOrTheContourIsRefused) {
    // 7 and 9 share no face; 8 is the common neighbour nearest to both (1 + 1), before 1, 2, 14, 15, 16.
    VertexList contour{7, 9, 10};
    EXPECT_TRUE(repairContourGaps(m.fn, m.faceSets, m.positions, contour));
    EXPECT_EQ(contour, (VertexList{7, 8, 9, 10}));
    VertexList apart{7, 10};
    EXPECT_FALSE(repairContourGaps(m.fn, m.faceSets, m.positions, apart));
}

TEST_F(DividingContours, TheTableMarksBothContoursAndTheSecondWins) {
    VertexList a{7, 8, 9}, b{9, 10};
    ContourVertexTable table;
    buildContourTable(a, b, 21, table);
    ASSERT_EQ(table.size(), 21u);
    EXPECT_EQ(table[8].flag, 2);
    EXPECT_EQ(table[8].position, 1);
    EXPECT_EQ(table[8].contourLength, 3u);
    EXPECT_EQ(table[8].side, 0u);
    EXPECT_EQ(**table[8].node, 8);
    EXPECT_EQ(table[9].side, 1u);
    EXPECT_EQ(table[9].position, 0);
    EXPECT_EQ(table[0].flag, 0);
    EXPECT_EQ(table[0].position, -1);
    EXPECT_EQ(table[0].side, 0xFFFFFFFFu);
    EXPECT_FALSE(table[0].node.has_value());
}

TEST_F(DividingContours, HalvesMustBeNeitherTooSmallNorTooLopsided) {
    EXPECT_TRUE(halfPasses(41, 50));  // exactly 0.82
    EXPECT_FALSE(halfPasses(42, 50));
    EXPECT_FALSE(halfPasses(4, 100));
    EXPECT_TRUE(halfPasses(5, 100));
    EXPECT_TRUE(halvesAreSane(3, 37));  // 0.081
    EXPECT_TRUE(halvesAreSane(37, 3));
    EXPECT_FALSE(halvesAreSane(2, 38));
    EXPECT_FALSE(halvesAreSane(3, 38));  // 0.0789
    EXPECT_FALSE(halvesAreSane(38, 3));
}

}  // namespace
