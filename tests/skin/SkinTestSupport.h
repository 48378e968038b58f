// A fresh host with the kvSkinCluster node type registered from this program, so that tests can reach
// the node's record.
#pragma once

#include <gtest/gtest.h>
#include <hostsim/Output.h>
#include <hostsim/Scene.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>

#include <memory>
#include <string>
#include <vector>

#include "dg/Data.h"
#include "skin/kvSkinCluster.h"
#include "support/HostLog.h"
#include "support/SkinClusterSupport.h"

namespace skintest {

using kvtest::errors;
using kvtest::PointData;
using kvtest::stdoutOf;
using kvtest::warnings;

class SkinTest : public ::testing::Test {
public:
    void SetUp() override {
        hostsim::Session::reset();
        ASSERT_TRUE(kvtest::registerSkinClusterType());
        hostsim::output::clearLog();
        skinObject = hostsim::scene::createNode("kvSkinCluster", "skin1");
        ASSERT_FALSE(skinObject.isNull());
        skin = static_cast<kvSkinCluster*>(MFnDependencyNode(skinObject).userNode());
        ASSERT_NE(skin, nullptr);
    }
    void TearDown() override {
        hostsim::Session::reset();
        kvtest::deregisterSkinClusterType();
    }
    void connect(const std::string& src, const std::string& dst) {
        std::string error;
        EXPECT_TRUE(hostsim::scene::connect(plug(src), plug(dst), false, &error)) << error;
    }

    static MPlug plug(const std::string& name) {
        std::string error;
        MPlug p = hostsim::scene::findPlug(name, &error);
        EXPECT_FALSE(p.isNull()) << name << ": " << error;
        return p;
    }
    static std::string weightPlugName(unsigned v, unsigned i) {
        return "skin1.userWeightList[" + std::to_string(v) + "].userWeights[" + std::to_string(i) + "]";
    }
    static void setWeight(unsigned v, unsigned i, double w) {
        EXPECT_TRUE(plug(weightPlugName(v, i)).setValue(w));
    }
    static void setType(unsigned i, int type) {
        EXPECT_TRUE(plug("skin1.influences[" + std::to_string(i) + "].influenceType")
                        .setValue(static_cast<char>(type)));
    }
    // Gives the deformer a point geometry to deform and turns evaluation on.
    static void setInput(const std::vector<MPoint>& points) {
        MObject data(std::make_shared<PointData>(points));
        EXPECT_TRUE(plug("skin1.input[0].inputGeometry").setValue(data));
        EXPECT_TRUE(plug("skin1.evaluate").setValue(true));
    }
    // Pulls the deformed output: runs the deform pass when anything it depends on changed.
    static std::vector<MPoint> output() {
        MObject data;
        EXPECT_TRUE(plug("skin1.outputGeometry[0]").getValue(data));
        std::vector<MPoint> points;
        auto* g = dynamic_cast<hostsim::dg::GeometryData*>(hostsim::dg::dataOf(data));
        if (g == nullptr) return points;
        for (unsigned i = 0; i < g->pointCount(); ++i) points.push_back(g->point(i));
        return points;
    }

    // What a user's next command does to the deformer: the host sends its command message first.
    void nextCommand() { EXPECT_TRUE(hostsim::script::runAsUser("getAttr skin1.evaluate")); }

    MObject skinObject;
    kvSkinCluster* skin = nullptr;
};

}  // namespace skintest
