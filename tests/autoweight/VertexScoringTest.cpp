#include <cmath>

#include "MeshFixtures.h"
#include "autoweight/VertexScoring.h"

namespace {

using namespace awtest;

class VertexScoring : public FreshScene {};

// Triangles around vertex 0 at the origin, given in the plane coordinates (a, b) of the tilted plane
// p = (a, b, b): seen along z (projection axes x and y) the plane is the (a, b) plane and every vertex
// normal projects to a vertical line.
MeshUnderTest fan(const std::vector<std::vector<double>>& farEdges, bool tilted = true) {
    std::vector<MPoint> points{MPoint(0, 0, 0)};
    std::vector<std::vector<int>> faces;
    for (const auto& e : farEdges) {
        int first = static_cast<int>(points.size());
        points.push_back(MPoint(e[0], e[1], tilted ? e[1] : 0.0));
        points.push_back(MPoint(e[2], e[3], tilted ? e[3] : 0.0));
        faces.push_back({0, first, first + 1});
    }
    return polygons("fan", points, faces);
}

TEST_F(VertexScoring, CornerScoreIsTheNearestFarEdgeOverTheSpacingWhenBothSidesAreMet) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> farEdges;  // a0 b0 a1 b1, clockwise around the origin
        bool tilted;
        double score;
    };
    const Case cases[] = {
        // Far edges at b = 2 and b = -3, nearest neighbour sqrt(5) away: 2 / sqrt(5).
        {"both sides", {{-1, 2, 1, 2}, {1, -3, -1, -3}}, true, 2.0 / std::sqrt(5.0)},
        // A nearer edge at b = 1 on the same side decides.
        {"nearest of several", {{-1, 2, 1, 2}, {1, -3, -1, -3}, {-2, 1, 2, 1}}, true, 1.0 / std::sqrt(5.0)},
        {"one side only", {{-1, 2, 1, 2}, {-2, 1, 2, 1}}, true, 0.0},
        // Lying in the projection plane, the normal projects to nothing.
        {"normal along the view", {{-1, 2, 1, 2}, {1, -3, -1, -3}}, false, 0.0},
    };
    for (const Case& c : cases) {
        hostsim::Session::reset();
        MeshUnderTest m = fan(c.farEdges, c.tilted);
        double s = cornerScore(m.fn, m.positions, m.faceSets, 0, MVector(1, 0, 0), MVector(0, 1, 0),
                               MVector(9, 9, 9));
        EXPECT_NEAR(s, c.score, 1e-12) << c.what;
    }
}

TEST_F(VertexScoring, EdgeRingCrossingTellsOneSidedCutsAndPointsAwayFromThem) {
    // 3 x 3 vertices in the xz plane: 4 is the middle, 1 the middle of the border row z = 1.
    MeshUnderTest m = byMel("polyPlane -w 2 -h 2 -sx 2 -sy 2;", "pPlane1");
    const MVector sentinel(7, 7, 7);
    MVector out = sentinel;
    // The plane x = 0 cuts the middle vertex's ring at z = 1 and z = -1: both sides.
    EXPECT_FALSE(findEdgeRingCrossing("pPlane1", m.positions, MVector(0, 0, 2), MVector(3, 0, 0), MVector(),
                                      &out, 4, false, MVector()));
    EXPECT_EQ(out, sentinel);

    // On the border vertex both cuts fall on vertex 4 (the end of one edge, the start of the next).
    EXPECT_TRUE(findEdgeRingCrossing("pPlane1", m.positions, MVector(0, 0, 2), MVector(3, 0, 0), MVector(),
                                     &out, 1, false, MVector()));
    EXPECT_EQ(out, MVector(0, 0, 1));
    EXPECT_FALSE(findEdgeRingCrossing("pPlane1", m.positions, MVector(0, 0, 1), MVector(1, 0, 0), MVector(),
                                      nullptr, 1, true, MVector(0, 0, 1)));
    EXPECT_TRUE(findEdgeRingCrossing("pPlane1", m.positions, MVector(0, 0, 1), MVector(1, 0, 0), MVector(),
                                     nullptr, 1, true, MVector(0, 0, -1)));

    // A plane holding the whole ring cuts nothing: true, and the zero direction, even with the check.
    out = sentinel;
    EXPECT_TRUE(findEdgeRingCrossing("pPlane1", m.positions, MVector(0, 0, 1), MVector(0, 1, 0), MVector(),
                                     &out, 4, true, MVector(1, 0, 0)));
    EXPECT_EQ(out, MVector(0, 0, 0));
    // A mesh name that matches nothing asks nothing: no cut.
    EXPECT_TRUE(findEdgeRingCrossing("nothing", m.positions, MVector(0, 0, 1), MVector(1, 0, 0), MVector(),
                                     &out, 4, false, MVector()));
}

TEST_F(VertexScoring, ShortcutJumpsToTheFirstLaterContourVertexNearby) {
    MeshUnderTest m = byMel("polyPlane -w 6 -h 2 -sx 6 -sy 2;", "pPlane1");
    // Along the middle row 7..13: from 7 the two-ring reaches 8 and 9 first, in ascending order 8.
    VertexList contour{7, 8, 9, 10, 11, 12, 13};
    shortcutContour(m.fn, m.faceSets, m.fn.numVertices(), contour);
    EXPECT_EQ(contour, (VertexList{7, 8, 9, 10, 11, 12, 13}));
    // A detour through the row below is cut short: from 7 the lowest later contour vertex nearby is 8;
    // the vertex after a jump is kept without a look of its own.
    VertexList detour{7, 14, 15, 8, 9};
    shortcutContour(m.fn, m.faceSets, m.fn.numVertices(), detour);
    EXPECT_EQ(detour, (VertexList{7, 8, 9}));
}

}  // namespace
