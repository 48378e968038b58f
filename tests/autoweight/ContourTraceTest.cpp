#include "MeshFixtures.h"
#include "autoweight/ContourTrace.h"
#include "autoweight/StopPredicates.h"

namespace {

using namespace awtest;

class ContourTrace : public FreshScene {};

// 7 x 3 vertices in the xz plane, x from -3 to 3; the middle row z = 0 holds 7 (x = -3) to 13 (x = 3).
const char* const kStrip = "polyPlane -w 6 -h 2 -sx 6 -sy 2;";

TEST_F(ContourTrace, WalksAcrossTheCrossAxisUntilTheBorder) {
    MeshUnderTest m = byMel(kStrip, "pPlane1");
    VertexList contour{99};
    int status = findLipsDivider("pPlane1", m.fn, m.positions, MVector(0, 1, 0), MVector(2, 0, 0),
                                 MVector(0, 0, 3), 8, contour, false, false, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(contour, (VertexList{8, 9, 10, 11, 12, 13}));
}

TEST_F(ContourTrace, StopsAtTheFirstVertexThePredicateAcceptsAndOnABorderThatAlsoDoes) {
    MeshUnderTest m = byMel(kStrip, "pPlane1");
    stopPoint = MPoint(0, 0, 0);
    stopDirection = MVector(1, 0, 0);
    VertexList contour;
    // Vertex 10 lies on the plane (not past it); 11 is the first past it.
    EXPECT_EQ(findLipsDivider("pPlane1", m.fn, m.positions, MVector(0, 1, 0), MVector(1, 0, 0),
                              MVector(0, 0, 1), 8, contour, false, false, isOnPlaneSide),
              2);
    EXPECT_EQ(contour, (VertexList{8, 9, 10, 11}));
    // A vertex both past the plane and on the border ends the walk as a border.
    stopPoint = MPoint(2.5, 0, 0);
    EXPECT_EQ(findLipsDivider("pPlane1", m.fn, m.positions, MVector(0, 1, 0), MVector(1, 0, 0),
                              MVector(0, 0, 1), 8, contour, false, true, isOnPlaneSide),
              1);
    EXPECT_EQ(contour.back(), 13);
}

TEST_F(ContourTrace, TheStartIsNeverTested) {
    MeshUnderTest m = byMel(kStrip, "pPlane1");
    // The start lies on the border and past the plane; the walk still goes on from it.
    stopPoint = MPoint(-2.5, 0, 0);
    stopDirection = MVector(-1, 0, 0);
    VertexList contour;
    EXPECT_EQ(findLipsDivider("pPlane1", m.fn, m.positions, MVector(0, 1, 0), MVector(1, 0, 0),
                              MVector(0, 0, 1), 7, contour, false, false, isOnPlaneSide),
              1);
    EXPECT_EQ(contour, (VertexList{7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(ContourTrace, NoNeighbourToStepToEndsWithTheStartAlone) {
    MeshUnderTest m = byMel(kStrip, "pPlane1");
    // A name that matches no mesh gives empty neighbour lists.
    VertexList contour{1, 2};
    EXPECT_EQ(findLipsDivider("noMesh", m.fn, m.positions, MVector(0, 1, 0), MVector(1, 0, 0),
                              MVector(0, 0, 1), 8, contour, false, false, nullptr),
              -2);
    EXPECT_EQ(contour, VertexList{8});
}

TEST_F(ContourTrace, FollowingTheRimTakesTheStepMostInLineWhenNoFaceLiesBetween) {
    // On the flat strip every vertex's ring is cut on one side only (all cuts lie in the plane), so
    // each is a rim vertex; a ray just behind the strip meets no face, and the straight step wins.
    MeshUnderTest m = byMel(kStrip, "pPlane1");
    VertexList contour;
    EXPECT_EQ(findLipsDivider("pPlane1", m.fn, m.positions, MVector(0, 1, 0), MVector(1, 0, 0),
                              MVector(0, 0, 1), 8, contour, true, false, nullptr),
              1);
    EXPECT_EQ(contour, (VertexList{8, 9, 10, 11, 12, 13}));
}

bool always(MPoint) { return true; }

TEST_F(ContourTrace, TheLookAheadPrefersAStepWithAFlatStepBeyondIt) {
    // From 0 at the origin (crossAxis y, travelling along x): 1 at (1, -0.145) is flat (0.144) and
    // forward (0.9897) but leads nowhere; 2 at (1, 0.2) is not flat (0.196) yet has the flat step to 4,
    // three faces away from 0, beyond it. Looking ahead pulls 2 to flatness 0.098 and forward 0.9903,
    // past 1. The predicate ends the walk after one step.
    MeshUnderTest m = polygons("ahead",
                               {MPoint(0, 0, 0), MPoint(1, -0.145, 0), MPoint(1, 0.2, 0), MPoint(1.2, 1, 0),
                                MPoint(3, 0.2, 0), MPoint(1.5, 1.5, 0)},
                               {{0, 1, 2}, {2, 5, 3}, {3, 4, 5}});
    VertexList contour;
    findLipsDivider("ahead", m.fn, m.positions, MVector(0, 0, 1), MVector(1, 0, 0), MVector(0, 1, 0), 0,
                    contour, false, false, always);
    EXPECT_EQ(contour, (VertexList{0, 2}));
}

}  // namespace
