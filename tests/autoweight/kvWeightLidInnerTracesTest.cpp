// kvWeightLid on closed mouths whose corners lie inside the mesh, so that the traces from corner to
// corner run: which of the two searches each corner uses, and a trace that ends on its step limit.
//
// The meshes are grids of unit squares in the XY plane, raised towards the viewer (+z, the frame axis)
// by a height that depends on the column. The corner-to-corner search steps only onto a vertex that
// lies lowest or highest among its neighbours above and below (on a groove or a ridge): on a slope,
// one of them lies in front of it and the other behind it, and it is passed over. So the routes the
// search can take are plain from the heights.
#include <hostsim/Output.h>
#include <maya/MIntArray.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "../plugin/PluginTestSupport.h"
#include "MeshFixtures.h"
#include "autoweight/TargetedTrace.h"

namespace {

using namespace kvtest;

// Vertex (x, y) of the grid x in [xMin, xMax], y in [yMin, yMax] has the id
// (y - yMin) * (xMax - xMin + 1) + (x - xMin): row by row from the bottom, each row from the left.
struct HeightGrid {
    int xMin, xMax, yMin, yMax;
    std::function<double(int, int)> height;

    int columns() const { return xMax - xMin + 1; }
    int count() const { return columns() * (yMax - yMin + 1); }
    int id(int x, int y) const { return (y - yMin) * columns() + (x - xMin); }

    awtest::MeshUnderTest make(const std::string& name) const {
        std::vector<MPoint> points;
        for (int y = yMin; y <= yMax; ++y)
            for (int x = xMin; x <= xMax; ++x) points.push_back(MPoint(x, y, height(x, y)));
        std::vector<std::vector<int>> quads;
        for (int y = yMin; y < yMax; ++y)
            for (int x = xMin; x < xMax; ++x)
                quads.push_back({id(x, y), id(x + 1, y), id(x + 1, y + 1), id(x, y + 1)});
        return awtest::polygons(name, points, quads);
    }
};

const char* const kInnerTraceFailed =
    "Smart face weighting script failed!  findLipsDividerTargeted() couldn't trace an adequate contour "
    "around the inside of the mouth / eye.";

class WeightLidInnerTraces : public FreshHost {
protected:
    void SetUp() override {
        FreshHost::SetUp();
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    }

    // Builds the mesh "lips", bound to upJoint above it and lowJoint below it, both in front of it so
    // that every vertex starts with a share of each.
    void build(const HeightGrid& g) {
        grid = g;
        mesh = g.make("lips");
        mel("createNode joint -n upJoint; setAttr upJoint.t 0 2 3;"
            "createNode joint -n lowJoint; setAttr lowJoint.t 0 -2 3;"
            "skinCluster -n lipSkin -dr 1 upJoint lowJoint lips;");
        hostsim::output::clearLog();
    }
    std::vector<double> weights() {
        return mel("skinPercent -q -v lipSkin lips.vtx[0:" + std::to_string(grid.count() - 1) + "]")
            .toFloatArray();
    }
    // The box of the run, by two opposite corners (x0, y0) and (x1, y1) in the mesh's plane.
    void setBox(double x0, double y0, double x1, double y1) {
        box = {x0, y0, x1, y1};
        region =
            awtest::box(std::fabs(x1 - x0) / 2, std::fabs(y1 - y0) / 2, MVector(1, 0, 0), MVector(0, 1, 0));
        region.origin = MPoint((x0 + x1) / 2, (y0 + y1) / 2, 0);
    }
    // Corners at (-2, 0) and (2, 0), the wedge far in front of the mesh.
    void split(double radius) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "kvWeightLid lips <<-2, 0, 0>> <<2, 0, 0>> %g {%g, %g, 0, %g, %g, 0} <<0, 1, 0>> "
                      "<<0, 0, 1>> <<-1, 0, 0>> <<1, 0, 0>> <<0, 0, 10>> <<1, 0, 11>> <<-1, 0, 11>> 100 "
                      "lipSkin {\"upJoint\"} {\"lowJoint\"};",
                      radius, box[0], box[1], box[2], box[3]);
        mel(text);
    }
    // The split as a map, top row first: . when the weights are as before, U when upJoint has it all
    // and L when lowJoint has (to the last bit of the normalisation), ? otherwise.
    std::string map(const std::vector<double>& before, const std::vector<double>& after) {
        std::string out;
        for (int y = grid.yMax; y >= grid.yMin; --y) {
            for (int x = grid.xMin; x <= grid.xMax; ++x) {
                const size_t v = static_cast<size_t>(grid.id(x, y));
                const double up = after[2 * v], low = after[2 * v + 1];
                auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-12; };
                if (up == before[2 * v] && low == before[2 * v + 1])
                    out += '.';
                else if (near(up, 1.0) && low == 0.0)
                    out += 'U';
                else if (up == 0.0 && near(low, 1.0))
                    out += 'L';
                else
                    out += '?';
            }
            out += '\n';
        }
        return out;
    }
    // The corner-to-corner search as kvWeightLid runs it, from `from` to `to` along `travel`.
    int trace(int from, int to, const MVector& travel, bool exploring, VertexList& path) {
        MIntArray state;
        state.setLength(mesh.positions.length());
        return findLipsDividerTargeted("lips", mesh.fn, mesh.positions, mesh.faceSets, mesh.edgeNeighbours,
                                       MVector(0, 0, 1), travel, MVector(0, 1, 0), from, path, region,
                                       MPoint(0, 0, 10), MPoint(1, 0, 11), MPoint(-1, 0, 11), 100, to, state,
                                       exploring, nullptr);
    }

    HeightGrid grid{};
    awtest::MeshUnderTest mesh;
    std::array<double, 4> box{};
    RegionBox region;
};

TEST_F(WeightLidInnerTraces, TheRightCornerExploresAndTheLeftTakesItsFirstRoute) {
    // A groove along y = 0 from x = -3 to 3 (the lip line; corners at x = -2 and 2) and, over the
    // mouth, a ridge along y = 2 that bends down at x = -4 and 4 to the groove's ends: a loop that
    // leads from each corner outwards and round the mouth to the other corner, 12 steps against the
    // lip line's 4. Beyond x = 4 the mesh is a plain slope.
    build({-6, 6, -4, 4, [](int x, int y) {
               const int ax = std::abs(x);
               if (ax <= 3) return y <= 0 ? -0.5 * y : y <= 2 ? 0.5 * y : 0.5 * (4 - y);
               if (ax == 4) return y <= 1 ? 0.5 * y : 0.5 * (2 - y);
               return 0.5 * y;
           }});
    // Of equal choices the search steps onto the higher id. From the right corner that is (3, 0),
    // into the loop: a search that keeps its first route keeps the loop, one that explores goes on
    // and keeps its last route, the lip line. From the left corner (-1, 0) on the lip line comes
    // before (-3, 0), so its first route is the lip line. Joined, the longer of two different routes
    // would win: the loop, splitting the mouth along the ridge.
    const int right = grid.id(2, 0), left = grid.id(-2, 0);
    setBox(-4.5, -3.5, 4.5, 3.5);
    VertexList path;
    ASSERT_EQ(trace(right, left, MVector(-1, 0, 0), false, path), 3);
    ASSERT_EQ(path.size(), 13u);
    ASSERT_EQ(trace(right, left, MVector(-1, 0, 0), true, path), 3);
    ASSERT_EQ(path.size(), 5u);

    const std::vector<double> before = weights();
    split(0.5);
    EXPECT_TRUE(warnings().empty()) << ::testing::PrintToString(warnings());
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
    // Inside the box (|x| < 4.5, |y| < 3.5): the upper lip above y = 0, the lower below; the lip line
    // and everything outside the box keep their weights.
    EXPECT_EQ(map(before, weights()),
              ".............\n"
              "..UUUUUUUUU..\n"
              "..UUUUUUUUU..\n"
              "..UUUUUUUUU..\n"
              ".............\n"
              "..LLLLLLLLL..\n"
              "..LLLLLLLLL..\n"
              "..LLLLLLLLL..\n"
              ".............\n");
}

TEST_F(WeightLidInnerTraces, ATraceThatEndsOnItsStepLimitIsRefused) {
    // The groove along y = 0 from x = -2 to 2 (the lip line between the corners) and a ridge that
    // leaves it at (-1, 1) and runs along y = 2 from x = 0 to the mesh's right end at x = 500;
    // elsewhere a plain slope. From the left corner the search steps onto the ridge, the higher id,
    // and follows it for 500 steps without meeting the right corner: that trace fails. (The corner's
    // own trial search passes within the corner radius of the right guide on the way, above it, so
    // the corners themselves are found.) The box is 50 wide, so the search, which may go 20 times as
    // far sideways, reaches the ridge's 500th vertex.
    build({-26, 500, -2, 4, [](int x, int y) {
               if (x < -2) return 0.5 * y;
               if (x == -2) return 0.5 * std::abs(y);
               if (x == -1) return y <= 0 ? -0.5 * y : y <= 1 ? 0.5 * y : 0.5 * (2 - y);
               if (x <= 2) return y <= 0 ? -0.5 * y : y <= 2 ? 0.5 * y : 0.5 * (4 - y);
               return y <= 2 ? 0.5 * y : 0.5 * (4 - y);
           }});
    const int right = grid.id(2, 0), left = grid.id(-2, 0);
    setBox(-25, -1.5, 25, 3.5);
    VertexList path;
    ASSERT_EQ(trace(left, right, MVector(1, 0, 0), false, path), -1);
    ASSERT_EQ(trace(right, left, MVector(-1, 0, 0), true, path), 3);

    const std::vector<double> before = weights();
    split(2.5);
    EXPECT_EQ(warnings(), std::vector<std::string>{kInnerTraceFailed});
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
    EXPECT_EQ(weights(), before);
}

}  // namespace
