// The take-over wrappers on their own, with two test plug-ins: "foreign" holds names, "lender" gives a
// second function set to register with.
// A test is no plug-in: it takes the function set without the library exports.
#define MNoVersionString
#define MNoPluginEntry
#include <maya/MFnPlugin.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

#include "PluginTestSupport.h"
#include "plugin/SafeRegistration.h"

namespace {

using namespace kvtest;

// Serves as creator for both commands and nodes. Returning null is enough because these tests
// register and release names but never run the command or create the node.
void* noCreator() { return nullptr; }
// Has to report success, since a node type whose initialize function fails is not registered.
MStatus noAttributes() { return MStatus::kSuccess; }

// A node type is deregistered by its id, not its name, so releasing kvSkinCluster works only while
// the holder registered it under this same id. SetUp gives the foreign plug-in the matching
// 0x111B45.
const MTypeId kSkinId(0x111B45, 1);

// The take-over's own errors (the host may show more, such as a failing query's error line).
std::vector<std::string> takeOverErrors() {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start of the text, so this is a prefix test. The
    // kept lines stay in log order, which the tests rely on.
    for (const auto& e : errors())
        if (e.rfind("Cannot reregister ", 0) == 0) out.push_back(e);
    return out;
}

// Starts each test with one command and one node type held by "foreign" and with "lender" loaded
// as the plug-in on whose behalf the wrappers act.
class SafeRegistrationTest : public FreshHost {
protected:
    void SetUp() override {
        FreshHost::SetUp();
        // Both variables must be set before the load below, which is when the foreign plug-in
        // takes its names from them.
        setenv("FOREIGN_COMMANDS", "fcHeld", 1);
        setenv("FOREIGN_NODES", "kvSkinCluster:0x111B45", 1);
        ASSERT_TRUE(hostsim::plugins::load(fixturePath("foreign")));
        ASSERT_TRUE(hostsim::plugins::load(fixturePath("lender")));
        // The lookup works only once the plug-in is loaded, so it follows the load.
        object_ = MFnPlugin::findPlugin("lender");
        // Comes last so that messages from the two loads do not count in the tests that expect an
        // empty log.
        hostsim::output::clearLog();
    }
    // The plug-in object of "lender". Whatever is registered through an MFnPlugin built on it
    // belongs to "lender", which is how the tests recognise a finished take-over.
    MObject object_;
};

TEST_F(SafeRegistrationTest, OwnerQueriesNameTheHolderOrNothing) {
    EXPECT_EQ(std::string(findPluginForCommand("fcHeld").asChar()), "foreign");
    EXPECT_EQ(std::string(findPluginForCommand("lenderProbe").asChar()), "lender");
    EXPECT_EQ(std::string(findPluginForCommand("pluginInfo").asChar()), "");  // a built-in has no plug-in
    EXPECT_EQ(std::string(findPluginForNode("kvSkinCluster").asChar()), "foreign");
    // fcHeld exists, but as a command: the two queries keep commands and node types apart, so a
    // node query for it finds nothing.
    EXPECT_EQ(std::string(findPluginForNode("fcHeld").asChar()), "");
    EXPECT_TRUE(isCommandRegistered("fcHeld"));
    EXPECT_FALSE(isCommandRegistered("nothingLikeThis"));
    // A name that nobody holds is an ordinary answer and must not leave an error in the log.
    EXPECT_TRUE(errors().empty());
}

TEST_F(SafeRegistrationTest, TakeOverDeregistersFromTheHolderThenRegistersHere) {
    MFnPlugin plugin(object_);
    // With false as the second argument a held name is taken over; the next test passes true and
    // the holder keeps it.
    EXPECT_EQ(registerCommandSafe(plugin, false, "fcHeld", &noCreator, nullptr), MStatus::kSuccess);
    EXPECT_EQ(registerNodeSafe(plugin, false, "kvSkinCluster", kSkinId, &noCreator, &noAttributes,
                               MPxNode::kDeformerNode, nullptr),
              MStatus::kSuccess);
    EXPECT_EQ(std::string(findPluginForCommand("fcHeld").asChar()), "lender");
    EXPECT_EQ(std::string(findPluginForNode("kvSkinCluster").asChar()), "lender");
    // The foreign plug-in held one command and one node type, so both of its lists must now be
    // empty. Checking the new owner alone would not show that the old entry had gone.
    EXPECT_TRUE(mel("pluginInfo -q -command foreign").toStringArray().empty());
    EXPECT_TRUE(mel("pluginInfo -q -dependNode foreign").toStringArray().empty());
    EXPECT_TRUE(takeOverErrors().empty());
}

TEST_F(SafeRegistrationTest, KeepExistingLeavesAHeldNameToItsHolder) {
    MFnPlugin plugin(object_);
    // The status is kSuccess although nothing was registered for "lender", so a caller cannot tell
    // from it whether the name is now its own; the owner queries below can.
    EXPECT_EQ(registerCommandSafe(plugin, true, "fcHeld", &noCreator, nullptr), MStatus::kSuccess);
    EXPECT_EQ(registerNodeSafe(plugin, true, "kvSkinCluster", kSkinId, &noCreator, &noAttributes,
                               MPxNode::kDependNode, nullptr),
              MStatus::kSuccess);
    EXPECT_EQ(std::string(findPluginForCommand("fcHeld").asChar()), "foreign");
    EXPECT_EQ(std::string(findPluginForNode("kvSkinCluster").asChar()), "foreign");
}

TEST_F(SafeRegistrationTest, ARefusedReleaseNamesTheNameAndTheHolder) {
    // The two faults are independent, one per call below, and the errors are expected in the order
    // of the calls.
    hostsim::faults::set("deregisterCommand:fcHeld");
    hostsim::faults::set("deregisterNode:kvSkinCluster");
    EXPECT_EQ(releaseCommandFromOwner("fcHeld"), MStatus::kFailure);
    EXPECT_EQ(releaseNodeFromOwner("kvSkinCluster", kSkinId), MStatus::kFailure);
    EXPECT_EQ(
        takeOverErrors(),
        (std::vector<std::string>{
            "Cannot reregister command 'fcHeld' because unregistering it from the plugin 'foreign' failed.",
            "Cannot reregister node 'kvSkinCluster' because unregistering it from the plugin 'foreign' "
            "failed."}));
    // A refused release must not leave the name half removed: its holder still owns it.
    EXPECT_EQ(std::string(findPluginForNode("kvSkinCluster").asChar()), "foreign");
}

TEST_F(SafeRegistrationTest, ReleasingANodeUsesThisPluginsIdForTheName) {
    // The holder registered the name under another id: deregistering by this id is refused.
    ASSERT_TRUE(hostsim::plugins::unload("foreign"));
    // The new value takes effect only through a fresh load, which is why the plug-in was unloaded
    // first. The name stays the same and only the id differs from kSkinId.
    setenv("FOREIGN_NODES", "kvSkinCluster:0x7777", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixturePath("foreign")));
    // No fault is set in this test: the refusal comes from the mismatch of the ids, and it is
    // reported in the same words as any other refused release.
    EXPECT_EQ(releaseNodeFromOwner("kvSkinCluster", kSkinId), MStatus::kFailure);
    EXPECT_EQ(takeOverErrors(),
              std::vector<std::string>{"Cannot reregister node 'kvSkinCluster' because unregistering it "
                                       "from the plugin 'foreign' failed."});
}

TEST_F(SafeRegistrationTest, OnlyOwnLeavesOtherPluginsNamesAlone) {
    MFnPlugin plugin(object_);
    // With true as the second argument a name held by another plug-in is skipped and still counts
    // as success, so the checks below must confirm that both names survived.
    EXPECT_EQ(deregisterCommandSafe(plugin, true, "fcHeld"), MStatus::kSuccess);
    EXPECT_EQ(deregisterNodeSafe(plugin, true, "kvSkinCluster", kSkinId), MStatus::kSuccess);
    EXPECT_TRUE(isCommandRegistered("fcHeld"));
    EXPECT_TRUE(MFnPlugin::isNodeRegistered("kvSkinCluster"));
    // Without onlyOwn the set's own deregistration answers, and refuses another plug-in's names.
    EXPECT_EQ(deregisterCommandSafe(plugin, false, "fcHeld"), MStatus::kFailure);
    EXPECT_EQ(deregisterNodeSafe(plugin, false, "kvSkinCluster", kSkinId), MStatus::kFailure);
    // lenderProbe belongs to "lender" itself, so the ownership check lets the removal through; the
    // next line shows that it really took place and was not skipped.
    EXPECT_EQ(deregisterCommandSafe(plugin, true, "lenderProbe"), MStatus::kSuccess);
    EXPECT_FALSE(isCommandRegistered("lenderProbe"));
}

}  // namespace
