#include <functional>

#include "MeshFixtures.h"
#include "autoweight/CornerFinding.h"
#include "autoweight/RegionFill.h"
#include "autoweight/StopPredicates.h"

namespace {

using namespace awtest;
using slitgrid::copyId;
using slitgrid::gridId;

class RegionFill : public FreshScene {};

// The slit grid 11 x 9 with the slit from x = -2 to 2, and the box |x| <= 4, |y| <= 3 around it.
const RegionBox kBox = box(4, 3, MVector(1, 0, 0), MVector(0, 1, 0));

// The contour along y = 0 outside the slit, as kvWeightLid marks it.
ContourVertexTable markedRow(int vertexCount) {
    ContourVertexTable table(static_cast<size_t>(vertexCount));
    for (int x = -5; x <= 5; ++x)
        if (x <= -2 || x >= 2) table[static_cast<size_t>(gridId(x, 0, 5, 4))].flag = 2;
    return table;
}

TEST_F(RegionFill, CollectsTheStartAndTheBoxReachableFromIt) {
    MeshUnderTest m = slitGrid(5, 4, 2);
    std::set<int> region;
    collectRegionVertices(m.fn, m.faceSets, m.positions, kBox, gridId(2, 0, 5, 4), region);
    EXPECT_EQ(region.size(), 9u * 7u + 3u);  // the box's grid points and the lower lip's copies
    EXPECT_TRUE(region.count(copyId(0, 5, 4, 2)));
    EXPECT_FALSE(region.count(gridId(5, 0, 5, 4)));

    // A start outside the box with no neighbour inside gives the start alone.
    std::set<int> alone;
    collectRegionVertices(m.fn, m.faceSets, m.positions, box(0.1, 0.1, MVector(1, 0, 0), MVector(0, 1, 0)),
                          gridId(5, 4, 5, 4), alone);
    EXPECT_EQ(alone, (std::set<int>{gridId(5, 4, 5, 4)}));
}

TEST_F(RegionFill, FloodStopsAtTheContourTheSlitAndTheBox) {
    MeshUnderTest m = slitGrid(5, 4, 2);
    ContourVertexTable table = markedRow(m.fn.numVertices());
    VertexList upper;
    MString name("lips");
    floodFillHalf(name, m.positions, table, kBox, gridId(-4, 3, 5, 4), upper);
    EXPECT_EQ(upper.size(), 9u * 3u + 3u);  // rows 1 to 3 and the slit's upper lip
    EXPECT_EQ(upper.front(), gridId(-4, 3, 5, 4));
    for (int v : upper) EXPECT_EQ(table[static_cast<size_t>(v)].flag, 1);
    EXPECT_EQ(table[static_cast<size_t>(copyId(0, 5, 4, 2))].flag, 0);
    EXPECT_EQ(table[static_cast<size_t>(gridId(3, 0, 5, 4))].flag, 2);

    // A seed on the contour becomes 1, comes first and floods on.
    VertexList fromContour;
    floodFillHalf(name, m.positions, table, kBox, gridId(3, 0, 5, 4), fromContour);
    EXPECT_EQ(fromContour.front(), gridId(3, 0, 5, 4));
    EXPECT_EQ(table[static_cast<size_t>(gridId(3, 0, 5, 4))].flag, 1);
    EXPECT_EQ(fromContour.size(),
              1u + 9u * 3u + 3u);  // the seed, then the box below the row and the lower lip
}

TEST_F(RegionFill, FloodVisitsInTheOrderOfTheRecursiveWalk) {
    MeshUnderTest m = slitGrid(5, 4, 2);
    MString name("lips");
    ContourVertexTable expectedTable = markedRow(m.fn.numVertices());
    VertexList expected;
    std::function<void(int)> flood = [&](int v) {
        expectedTable[static_cast<size_t>(v)].flag = 1;
        expected.push_back(v);
        VertexList near;
        getFaceSharingNeighboursByMel(name, v, near, false);
        for (int x : near)
            if (expectedTable[static_cast<size_t>(x)].flag == 0 &&
                isInsideRegionBox(kBox, m.positions[static_cast<unsigned>(x)]))
                flood(x);
    };
    flood(gridId(0, -3, 5, 4));
    ContourVertexTable table = markedRow(m.fn.numVertices());
    VertexList out;
    floodFillHalf(name, m.positions, table, kBox, gridId(0, -3, 5, 4), out);
    EXPECT_EQ(out, expected);
}

TEST_F(RegionFill, LargeRegionsAreWalkedWithoutExhaustingTheStack) {
    MeshUnderTest m = byMel("polyPlane -w 150 -h 150 -sx 150 -sy 150;", "pPlane1");
    const RegionBox all = box(100, 100, MVector(1, 0, 0), MVector(0, 0, 1));
    std::set<int> region;
    collectRegionVertices(m.fn, m.faceSets, m.positions, all, 0, region);
    EXPECT_EQ(region.size(), 151u * 151u);
    ContourVertexTable table(static_cast<size_t>(m.fn.numVertices()));
    VertexList out;
    MString name("pPlane1");
    floodFillHalf(name, m.positions, table, all, 0, out);
    EXPECT_EQ(out.size(), 151u * 151u);
}

TEST_F(RegionFill, FloodByCrossingStopsAtContourSegments) {
    MeshUnderTest m = slitGrid(5, 4, 0);  // no slit: only the contour parts the halves
    VertexList row;
    for (int x = -5; x <= 5; ++x) row.push_back(gridId(x, 0, 5, 4));
    std::list<VertexList> contours{row};
    ContourVertexTable table(static_cast<size_t>(m.fn.numVertices()));
    int k = 0;
    for (auto node = contours.front().cbegin(); node != contours.front().cend(); ++node, ++k) {
        ContourVertexInfo& e = table[static_cast<size_t>(*node)];
        e.flag = 2;
        e.position = k;
        e.contourLength = row.size();
        e.side = 0;
        e.node = node;
    }
    for (bool all : {true, false}) {
        ContourVertexTable t = table;
        VertexList visited;
        floodFillHalfByCrossing("lips", m.positions, contours, t, kBox, MVector(0, 1, 0), MVector(1, 0, 0),
                                MVector(0, 0, 1), gridId(0, 2, 5, 4), all, visited);
        EXPECT_EQ(visited.size(), 9u * 3u) << all;  // rows 1 to 3 of the box
    }
}

class CornerFinding : public FreshScene {};

TEST_F(CornerFinding, ASlitEndIsABorderCornerAndNoGuideNearbyFindsNothing) {
    MeshUnderTest m = slitGrid(5, 4, 2);
    const MPoint apex(0, 0, -10);
    auto find = [&](const MPoint& guide, const MVector& outward, int& corner) {
        return findLipCorner("lips", m.fn, m.positions, m.edgeNeighbours, m.faceSets, guide, 0.5,
                             MPoint(-2, 0, 0), 0.5, apex, apex + MVector(1, 0, 1), apex + MVector(-1, 0, 1),
                             100, kBox, MVector(0, 0, 1), outward, MVector(0, 1, 0), corner);
    };
    stopPoint = MPoint(7, 7, 7);
    stopRadius = 7;
    int corner = 5;
    EXPECT_TRUE(find(MPoint(2.1, 0, 0), MVector(1, 0, 0), corner));
    EXPECT_EQ(corner, gridId(2, 0, 5, 4));
    EXPECT_TRUE(find(MPoint(-2, 0.2, 0), MVector(-1, 0, 0), corner));
    EXPECT_EQ(corner, gridId(-2, 0, 5, 4));
    // The corner on the border needs no trial trace: the stop values are untouched.
    EXPECT_EQ(stopPoint, MPoint(7, 7, 7));

    EXPECT_FALSE(find(MPoint(2, 9, 0), MVector(1, 0, 0), corner));
    EXPECT_EQ(corner, -1);
    EXPECT_EQ(stopPoint, MPoint(7, 7, 7));
    EXPECT_EQ(stopRadius, 7);
}

TEST_F(CornerFinding, ABorderVertexOnAStraightStretchIsNoCorner) {
    MeshUnderTest m = slitGrid(5, 4, 2);
    int corner = 5;
    const MPoint apex(0, 0, -10);
    // (0, 4) on the top border: its border neighbours lie on both sides along x. The trial traces
    // that follow find no way to the other guide, which lies off the mesh.
    bool found =
        findLipCorner("lips", m.fn, m.positions, m.edgeNeighbours, m.faceSets, MPoint(0, 4, 0), 0.5,
                      MPoint(50, 50, 0), 0.5, apex, apex + MVector(1, 0, 1), apex + MVector(-1, 0, 1), 100,
                      kBox, MVector(0, 0, 1), MVector(1, 0, 0), MVector(0, 1, 0), corner);
    EXPECT_NE(corner, gridId(0, 4, 5, 4));
    EXPECT_EQ(found, corner != -1);
    // The trial traces' stop values were set.
    EXPECT_EQ(stopPoint, MPoint(50, 50, 0));
    EXPECT_EQ(stopRadius, 0.5);
}

TEST_F(CornerFinding, ATrialTraceMustReachTheOtherGuideBeforeItsStepLimit) {
    // Three rows of 601 vertices in the xz plane, seen along y: every vertex scores 0. The only
    // candidate near the guide is 606, at (-295, 0, 0) on the middle row, off the border. Its trial
    // trace steps to the highest neighbour, 1208, then along the far row, one vertex per step.
    MeshUnderTest m = byMel("polyPlane -w 600 -h 2 -sx 600 -sy 2;", "pPlane1");
    ASSERT_EQ(m.positions[606], MPoint(-295, 0, 0));
    const MPoint apex(0, 100, 0);  // fences nothing of the strip
    auto find = [&](const MPoint& otherGuide, int& corner) {
        return findLipCorner("pPlane1", m.fn, m.positions, m.edgeNeighbours, m.faceSets, MPoint(-295, 0, 0),
                             0.5, otherGuide, 0.5, apex, apex + MVector(1, 1, 0), apex + MVector(-1, 1, 0),
                             1000, box(400, 5, MVector(1, 0, 0), MVector(0, 0, 1)), MVector(0, 1, 0),
                             MVector(1, 0, 0), MVector(0, 0, 1), corner);
    };
    int corner = 5;
    // The far row's vertex reached on step 10 is near the other guide: the candidate is the corner.
    const MPoint tenth = m.positions[1208 + 9];
    EXPECT_TRUE(find(tenth, corner));
    EXPECT_EQ(corner, 606);
    // A guide the trace reaches only after 500 steps: the trace ends on its step limit, which is no
    // way to the other corner, and there is no corner.
    EXPECT_FALSE(find(m.positions[1208 + 520], corner));
    EXPECT_EQ(corner, -1);
}

}  // namespace
