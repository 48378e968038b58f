// The weight-copying commands through the loaded plug-in: their load and unload steps, and the
// progress window of a copy.
#include <hostsim/Faults.h>
#include <hostsim/Idle.h>
#include <hostsim/Plugins.h>
#include <hostsim/Ui.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../plugin/PluginTestSupport.h"

namespace {

using namespace kvtest;

// The fixture does not load the plug-in, because the tests differ in when they need it: a
// registration fault has to be set before the load, a deregistration fault only matters after one.
class WeightCommands : public FreshHost {};

// Taken from MStatus itself, so the expected messages follow the library's own wording for
// kFailure.
std::string failureText() { return MStatus(MStatus::kFailure).errorString().asChar(); }

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The order matters: the checks after the loop in the registration test look at the session left
// by the last entry, so kvCopyWeights must stay last.
const char* const kCommands[] = {"kvMirrorWeights", "kvCopyWeights"};

TEST_F(WeightCommands, ARefusedRegistrationNamesItsStepAndTheStepsBeforeStayRegistered) {
    // What the failed load had registered, which the host then took away with the plug-in.
    std::vector<std::string> registered;
    for (const char* name : kCommands) {
        hostsim::Session::reset();
        const std::string key = std::string("registerCommand:") + name;
        hostsim::faults::set(key);
        std::string out = stdoutOf([&] { EXPECT_FALSE(hostsim::plugins::load(kelvanePath(), &registered)); });
        hostsim::faults::clear(key);
        EXPECT_EQ(out, std::string(name) + " registerCommand error: " + failureText() + "\n");
        EXPECT_TRUE(contains(registered, "kvSkinCluster"));
    }
    // The mirror command comes first: a refused copy command had it registered.
    EXPECT_TRUE(contains(registered, "kvMirrorWeights"));
    EXPECT_FALSE(contains(registered, "kvCopyWeights"));
}

// Unloading stops at the first refused step, so what is still listed shows the order of the steps:
// kvPointBlend goes before the commands, kvRelativeBlend after them.
TEST_F(WeightCommands, ARefusedDeregistrationNamesItsStepBeforeTheDeformersAreDeregistered) {
    for (const char* name : kCommands) {
        hostsim::Session::reset();
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
        const std::string key = std::string("deregisterCommand:") + name;
        hostsim::faults::set(key);
        std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::unload("kelvane")); });
        hostsim::faults::clear(key);
        // The message says "unregisterCommand" while the fault key says "deregisterCommand"; the
        // two strings are matched separately and must not be unified.
        EXPECT_EQ(out, std::string(name) + " unregisterCommand error: " + failureText() + "\n");
        EXPECT_TRUE(contains(mel("pluginInfo -q -command kelvane").toStringArray(), name));
        EXPECT_FALSE(contains(mel("pluginInfo -q -dependNode kelvane").toStringArray(), "kvPointBlend"));
        EXPECT_TRUE(contains(mel("pluginInfo -q -dependNode kelvane").toStringArray(), "kvRelativeBlend"));
    }
}

class CopyProgress : public FreshHost {
protected:
    // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand, and
    // first, as the plug-in is loaded into the host it prepares.
    void SetUp() override {
        FreshHost::SetUp();
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
        mel("polyPlane -w 2 -h 2 -sx 1 -sy 1 -n src");
        // The triangle's three corners lie on three of the plane's four, at x and z of 1 or -1, so
        // each destination vertex meets a source vertex exactly.
        mel("polyCreateFacet -p -1 0 1 -p 1 0 1 -p 1 0 -1 -n dst");
        mel("createNode kvSkinCluster -n skinA");
        mel("createNode kvSkinCluster -n skinB");
        // One influence on each deformer: the copy refuses a pair whose influence counts differ.
        mel("setAttr skinA.influences[0].influenceType 3; setAttr skinB.influences[0].influenceType 3");
    }
};

// Three vertices: the window opens at 0, is told 33 and 66 (0 is not sent again), and closes at the
// first idle moment after the command.
TEST_F(CopyProgress, TheWindowIsToldEachNewPercentageAndClosesAtTheNextIdleMoment) {
    mel("kvCopyWeights src skinA dst skinB 0.01");
    hostsim::ui::ProgressWindowState window = hostsim::ui::progressWindow();
    EXPECT_TRUE(window.open);
    EXPECT_EQ(window.title, "Copying KLV weights...");
    EXPECT_FALSE(window.interruptable);
    EXPECT_EQ(window.maxValue, 100);
    // Whole percentages of the vertices already done, rounded down: 1 of 3 is 33 and 2 of 3 is 66.
    // 100 is never sent.
    EXPECT_EQ(window.progressSet, (std::vector<int>{0, 33, 66}));
    // The command has returned with the window still open; only this flush lets the closing step
    // run, so the state is asked for again afterwards.
    hostsim::idle::flush();
    EXPECT_FALSE(hostsim::ui::progressWindow().open);
    // Every vertex took the weights of the one it meets: all on the only influence.
    EXPECT_EQ(mel("getAttr skinB.userWeightList[2].userWeights[0]").toString(), "1");
}

// What reaches the destination deformer, in order: "nw=V" for its normalisation, "w" for a weight.
void recordSet(MNodeMessage::AttributeMessage message, MPlug& plug, MPlug&, void* clientData) {
    // The message is a set of bits, so it is tested with a mask; notices that do not report a set
    // value are ignored.
    if (!(message & MNodeMessage::kAttributeSet)) return;
    auto* sets = static_cast<std::vector<std::string>*>(clientData);
    const std::string name = plug.partialName().asChar();
    if (name == "nw") {
        int value = 0;
        plug.getValue(value);
        sets->push_back("nw=" + std::to_string(value));
    } else if (name.rfind("owl[", 0) == 0) {
        // A run of weight writes is recorded as one "w", so the test does not depend on how many
        // there are. A write after normalisation comes back on would still show, as a second "w"
        // after "nw=1".
        if (sets->empty() || sets->back() != "w") sets->push_back("w");
    }
}

TEST_F(CopyProgress, TheWeightsAreWrittenWhileTheDestinationsNormalisationIsOff) {
    MSelectionList list;
    list.add("skinB");
    MObject skinB;
    ASSERT_TRUE(list.getDependNode(0, skinB));
    std::vector<std::string> sets;
    // Registered after the fixture's own setAttr calls, so only the copy is recorded. The callback
    // keeps the address of sets and must be removed before that vector goes out of scope.
    MCallbackId id = MNodeMessage::addAttributeChangedCallback(skinB, recordSet, &sets);
    mel("kvCopyWeights src skinA dst skinB 0.01");
    MMessage::removeCallback(id);
    EXPECT_EQ(sets, (std::vector<std::string>{"nw=0", "w", "nw=1"}));
}

TEST_F(CopyProgress, ARefusedCopyOpensNoWindow) {
    // This gives skinB two influences against one on skinA. The mismatch is found before the
    // progress window is opened, so the count of openings stays 0.
    mel("setAttr skinB.influences[1].influenceType 1");
    mel("kvCopyWeights src skinA dst skinB 0.01");
    EXPECT_EQ(hostsim::ui::progressWindow().opened, 0);
    EXPECT_EQ(errors(),
              std::vector<std::string>{"kvCopyWeights failed!  Source and destination "
                                       "kvSkinClusters do not have the same number of influences."});
}

}  // namespace
