// kvPruneDumbWeights' distance test with the bounding-box shortcut against every distance measured,
// bit for bit, on random points around curves, a surface and a mesh, at limits that cut through them.
#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnNurbsCurve.h>
#include <maya/MPointArray.h>

#include <random>
#include <string>

#include "MeshFixtures.h"
#include "autoweight/PruneDistances.h"

namespace {

using namespace awtest;

class PruneDistances : public FreshScene {};

MDagPath pathOf(const std::string& name) {
    MDagPath p;
    MDagPath::getAPathTo(hostsim::scene::findNode(name), p);
    return p;
}

TEST_F(PruneDistances, TheBoxShortcutGivesTheMeasuredAnswers) {
    ASSERT_TRUE(hostsim::script::runAsApi(
        "curve -d 1 -p -3 0 0 -p 3 0 0 -n line;"
        "curve -d 3 -p 0 0 0 -p 1 2 0 -p 2 -1 1 -p 3 0 0 -n wave; setAttr wave.tx -1; setAttr wave.sz 2;"
        "nurbsPlane -ax 0 1 0 -w 2 -d 3 -u 3 -v 3 -n sheet; setAttr sheet.ty 1;"
        "polySphere -r 1.5 -sx 12 -sy 8 -n ball; setAttr ball.tx 2;"));
    const struct {
        const char* name;
        InfluenceKind kind;
    } influences[] = {{"line", kCurveInfluence},
                      {"wave", kCurveInfluence},
                      {"sheet", kSurfaceInfluence},
                      {"ball", kMeshInfluence},
                      {"noSuchThing", kCurveInfluence}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coordinate(-6.0, 6.0), weight(-0.5, 1.0);
    MPointArray points;
    for (int i = 0; i < 400; ++i) points.append(MPoint(coordinate(rng), coordinate(rng), coordinate(rng)));
    // Points exactly on and exactly at a distance from the straight curve.
    points.append(MPoint(0, 0, 0));
    points.append(MPoint(1, 2, 0));
    points.append(MPoint(-5, 0, 0));
    const unsigned k = 3;
    MDoubleArray weights;
    for (unsigned i = 0; i < points.length() * k; ++i) weights.append(weight(rng) < 0 ? 0.0 : weight(rng));
    for (unsigned v = points.length() - 3; v < points.length(); ++v) weights[v * k + 1] = 0.5;
    int far = 0, near = 0;
    for (const auto& inf : influences) {
        const MDagPath path = pathOf(inf.name);
        for (double limit : {-1.0, 0.0, 0.5, 2.0, 3.5, 100.0}) {
            for (unsigned i = 0; i < k; ++i) {
                auto measured = findFarPoints(inf.kind, path, points, weights, k, i, limit, false);
                auto bounded = findFarPoints(inf.kind, path, points, weights, k, i, limit, true);
                ASSERT_EQ(bounded, measured) << inf.name << " " << limit << " " << i;
                for (char c : measured) (c ? far : near) += 1;
            }
        }
    }
    EXPECT_GT(far, 1000);  // both answers are common
    EXPECT_GT(near, 1000);
    // A point exactly 2 from the straight curve is not farther than 2.
    MDoubleArray one;
    one.append(1.0);
    MPointArray at2;
    at2.append(MPoint(0, 2, 0));
    EXPECT_EQ(findFarPoints(kCurveInfluence, pathOf("line"), at2, one, 1, 0, 2.0, true),
              std::vector<char>{0});
    EXPECT_EQ(findFarPoints(kCurveInfluence, pathOf("line"), at2, one, 1, 0, 1.9, true),
              std::vector<char>{1});
}

}  // namespace
