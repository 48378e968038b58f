// The control transform registered in this process (through the function set of a loaded test
// plug-in), so that tests reach the node object and the free functions of the same build.
#pragma once

#define MNoVersionString
#define MNoPluginEntry
#include <gtest/gtest.h>
#include <hostsim/Idle.h>
#include <hostsim/Output.h>
#include <hostsim/Plugins.h>
#include <hostsim/Session.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnPlugin.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPxTransformationMatrix.h>
#include <maya/MSelectionList.h>

#include <string>
#include <vector>

#include "rig/kvTransform.h"
#include "script/Engine.h"

namespace rigtest {

inline std::string fixturePath(const std::string& name) {
    // KV_BUILD_DIR has to be defined by the build as a string literal; "lender" gives
    // <KV_BUILD_DIR>/plug-ins-test/lender.so.
    return std::string(KV_BUILD_DIR) + "/plug-ins-test/" + name + ".so";
}

inline hostsim::mel::Value mel(const std::string& text) {
    hostsim::mel::RunResult r = hostsim::mel::runText(text);
    // A failed text marks the test as failed but does not stop it, so the caller still gets a
    // value.
    EXPECT_TRUE(r.ok) << text;
    return r.value;
}

inline std::vector<std::string> warnings() { return hostsim::output::texts(hostsim::output::Kind::Warning); }

// Gives a null MObject when nothing has the name, because the failed add leaves the node
// untouched.
inline MObject nodeNamed(const std::string& name) {
    MSelectionList list;
    MObject node;
    if (list.add(name.c_str())) list.getDependNode(0, node);
    return node;
}

inline MObject matrixData(const MMatrix& m) {
    MFnMatrixData fn;
    return fn.create(m);
}

inline MMatrix translation(double x, double y, double z) {
    MMatrix m;
    // Maya multiplies row vectors, so the translation is the fourth row: translation(1, 2, 3)
    // takes the origin to (1, 2, 3).
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    return m;
}

class InProcessTransform : public ::testing::Test {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        // A test that needs a batch host must set that state after this SetUp, which would
        // otherwise put it back to interactive.
        hostsim::Session::setState(hostsim::HostState::Interactive);
        // A test plug-in lends its function set.
        ASSERT_TRUE(hostsim::plugins::load(fixturePath("lender")));
        MObject owner = MFnPlugin::findPlugin("lender");
        MFnPlugin plugin(owner);
        ASSERT_TRUE(plugin.registerTransform("kvTransform", kvTransform::id, &kvTransform::creator,
                                             &kvTransform::initialize, &MPxTransformationMatrix::creator,
                                             MPxTransformationMatrix::baseTransformationMatrixId));
        // Done last, so that warnings() holds nothing logged while loading and registering.
        hostsim::output::clearLog();
    }
    void TearDown() override { hostsim::Session::reset(); }

    // The name should be unused: Maya renames a clashing new node, and the lookup by the name
    // asked for would then miss it. The host owns the returned object, so the pointer must not be
    // used after the node is deleted or the session reset.
    kvTransform* make(const std::string& name, const std::string& parent = "") {
        std::string text = "createNode kvTransform -n " + name;
        if (!parent.empty()) text += " -p " + parent;
        mel(text);
        return static_cast<kvTransform*>(MFnDependencyNode(nodeNamed(name)).userNode());
    }
};

}  // namespace rigtest
