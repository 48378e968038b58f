// A fresh host per test, a node type that records how values reach it, and MEL helpers.
#pragma once

#include <gtest/gtest.h>
#include <hostsim/Events.h>
#include <hostsim/Output.h>
#include <hostsim/Scene.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>

#include <string>
#include <vector>

namespace eventstest {

// `held` and the array `weights` are internal: each value that reaches them is recorded with the
// host's undo state, then stored by the host. `plain` is an ordinary attribute.
class ProbeNode : public MPxNode {
public:
    static MTypeId id;
    static MObject held, weights, plain;
    static void* creator() { return new ProbeNode(); }
    static MStatus initialize();
    bool setInternalValueInContext(const MPlug& plug, const MDataHandle& handle, MDGContext& ctx) override;

    struct Arrival {
        std::string plug;
        double value;
        bool undoing, redoing;
    };
    std::vector<Arrival> arrivals;
};

void registerProbeType();

class EventsTest : public testing::Test {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        registerProbeType();
    }
    void TearDown() override { hostsim::Session::reset(); }

    // As a user runs it: display and undo on. Fails the test when the text fails.
    static void mel(const std::string& text) { ASSERT_TRUE(hostsim::script::runAsUser(text)) << text; }
    static std::string melResult(const std::string& text) {
        EXPECT_TRUE(hostsim::script::runAsUser(text)) << text;
        return hostsim::script::lastResult();
    }
    static MPlug plug(const std::string& name) { return hostsim::scene::findPlug(name); }
    static ProbeNode* probe(const std::string& name) {
        return dynamic_cast<ProbeNode*>(MFnDependencyNode(hostsim::scene::findNode(name)).userNode());
    }
};

// What the callbacks of a test saw, in order.
std::vector<std::string>& seen();

}  // namespace eventstest
