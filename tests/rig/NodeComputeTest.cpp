// What the rig nodes answer for plugs they do not compute.
#include <hostsim/Plugins.h>
#include <hostsim/Scene.h>
#include <maya/MDataBlock.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>

#include <string>

#include "../plugin/PluginTestSupport.h"

namespace {

using namespace kvtest;

class RigNodeCompute : public FreshHost {
protected:
    void SetUp() override {
        FreshHost::SetUp();
        // The node types created below come from the plug-in, so it has to be loaded first.
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    }

    // The node's own compute, asked directly for one plug.
    static MStatus computeOf(const std::string& type, const std::string& plugName) {
        MObject node = hostsim::scene::createNode(type, "n");
        // userNode gives the plug-in's own object behind the scene node. Calling its compute shows
        // the status itself, which reading a value through the plug would not.
        MPxNode* user = MFnDependencyNode(node).userNode();
        EXPECT_NE(user, nullptr);
        MPlug plug = hostsim::scene::findPlug("n." + plugName);
        EXPECT_FALSE(plug.isNull()) << plugName;
        // compute reads and writes through a data block, and outside an evaluation this is how to
        // get the node's own.
        MDataBlock block = user->forceCache();
        return user->compute(plug, block);
    }
};

TEST_F(RigNodeCompute, PlugsThatAreNotTheOutputAreNotTheirs) {
    struct Case {
        const char* type;
        const char* plug;
        MStatus::MStatusCode expected;
    };
    // A compound output is computed as a whole: out succeeds, while its child outX is refused, and
    // so are inputs. For the array node the same holds one level down, with out accepted and
    // out[0].outX not.
    const Case cases[] = {
        {"kvSpaceSwitcher", "outX", MStatus::kUnknownParameter},
        {"kvSpaceSwitcher", "outOffsetY", MStatus::kUnknownParameter},
        {"kvSpaceSwitcher", "in", MStatus::kUnknownParameter},
        {"kvSpaceSwitcher", "out", MStatus::kSuccess},
        {"kvSpaceSwitcher", "outOffset", MStatus::kSuccess},
        {"kvSpaceSwitcherArray", "out[0].outX", MStatus::kUnknownParameter},
        {"kvSpaceSwitcherArray", "workaroundCounter", MStatus::kUnknownParameter},
        {"kvSpaceSwitcherArray", "out", MStatus::kSuccess},
        {"kvPointBlend", "offset", MStatus::kUnknownParameter},
        {"kvPointBlend", "in[0].point", MStatus::kUnknownParameter},
        {"kvPointBlend", "out", MStatus::kSuccess},
    };
    for (const Case& c : cases) {
        // The nodes are all named n, so the one from the row before has to go first, or the plug
        // might be looked up on it.
        hostsim::scene::clear();
        EXPECT_EQ(computeOf(c.type, c.plug).statusCode(), c.expected) << c.type << "." << c.plug;
    }
}

}  // namespace
