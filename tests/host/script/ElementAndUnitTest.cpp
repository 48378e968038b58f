// setAttr and getAttr on elements of arrays of points, removing array elements from MEL, and the UI
// units the scene commands show values in.
#include <gtest/gtest.h>
#include <hostsim/Output.h>
#include <hostsim/Session.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MPxNode.h>

#include <string>
#include <vector>

#include "dg/NodeTypes.h"
#include "script/Engine.h"

namespace {

// `points`: an array of double3 compounds.
struct PointList : public MPxNode {
    static MObject points;
    static void* creator() { return new PointList(); }
    static MStatus initialize() {
        MFnNumericAttribute n;
        points = n.createPoint("points", "pts");
        n.setArray(true);
        return addAttribute(points);
    }
};
MObject PointList::points;

class ElementAndUnit : public testing::Test {
protected:
    void SetUp() override {
        static bool registered = [] {
            hostsim::dg::NodeTypeDesc d;
            d.name = "pointList";
            d.id = MTypeId(0x5100, 1);
            d.creator = PointList::creator;
            d.initialize = PointList::initialize;
            d.owner = "sceneTests";
            return static_cast<bool>(hostsim::dg::registerNodeType(d));
        }();
        ASSERT_TRUE(registered);
        hostsim::Session::reset();
    }
    void TearDown() override { hostsim::Session::reset(); }

    static hostsim::mel::Value run(const std::string& text) {
        hostsim::mel::RunResult r = hostsim::mel::runText(text);
        EXPECT_TRUE(r.ok) << text << ": " << errors();
        return r.value;
    }
    static std::string errors() {
        std::string out;
        for (const auto& e : hostsim::output::texts(hostsim::output::Kind::Error)) out += e + "\n";
        return out;
    }
};

TEST_F(ElementAndUnit, AnElementOfAnArrayOfPointsSetsAndGetsAsOne) {
    run("createNode pointList -n p; setAttr p.points[2] 1 2 3;");
    EXPECT_EQ(run("getAttr p.points[2]").toFloatArray(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(run("getAttr p.points[2].pointsZ").toFloat(), 3.0);
    EXPECT_EQ(run("getAttr -type p.points[2]").toString(), "double3");
    EXPECT_EQ(run("getAttr -size p.points[2]").toInt(), 3);
    EXPECT_EQ(run("getAttr -multiIndices p.points").toIntArray(), std::vector<int>{2});
    hostsim::output::clearLog();
    EXPECT_FALSE(hostsim::mel::runText("setAttr p.points[2] 1 2").ok);
    EXPECT_EQ(errors(), "setAttr: The attribute 'p.points[2]' takes 3 values.\n");
    EXPECT_EQ(run("getAttr p.points[2]").toFloatArray(), (std::vector<double>{1, 2, 3}));
}

}  // namespace
