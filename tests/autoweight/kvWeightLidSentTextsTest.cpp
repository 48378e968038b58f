// What kvWeightLid sends to the host on a whole run, read from the host's journal: each influence's
// lock read and set before its half is zeroed and put back after, with display and undo off; names
// that break the host's name rules never reach a text.
#include <hostsim/Journal.h>
#include <hostsim/Plugins.h>

#include <algorithm>

#include "../plugin/PluginTestSupport.h"

namespace {

using namespace kvtest;
using hostsim::journal::Call;
using hostsim::journal::Entry;
using Entries = std::vector<Entry>;

Entry quiet(const std::string& text) { return Entry{Call::ExecuteCommand, text, false, false}; }

// The closed mouth of the script tests: a grid with a slit along y = 0, bound to three joints.
class WeightLidSentTexts : public FreshHost {
protected:
    void SetUp() override {
        FreshHost::SetUp();
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
        ASSERT_TRUE(hostsim::plugins::load(fixturePath("slitgrid")));
        mel("slitGrid lips 5 4 2;"
            "createNode joint -n upJoint; setAttr upJoint.t 0 2 0;"
            "createNode joint -n lowJoint; setAttr lowJoint.t 0 -2 0;"
            "createNode joint -n headJoint; setAttr headJoint.t 0 0 -5;"
            "skinCluster -n lipSkin -dr 1 upJoint lowJoint headJoint lips;"
            "setAttr lowJoint.liw 1;");
    }
};

TEST_F(WeightLidSentTexts, LocksAreReadSetAndPutBackAroundEachHalf) {
    hostsim::journal::clear();
    mel("kvWeightLid lips <<-2, 0, 0>> <<2, 0, 0>> 0.5 {-4.0, -3, 0, 4, 3, 0} <<0, 1, 0>> <<0, 0, 1>> "
        "<<-1, 0, 0>> <<1, 0, 0>> <<0, 0, -10>> <<1, 0, -9>> <<-1, 0, -9>> 100 lipSkin "
        "{\"upJoint\", \"noJoint\", \"upJoint.liw 1; delete headJoint; //\"} {\"lowJoint\"};");
    const Entries all = hostsim::journal::entries();
    ASSERT_FALSE(all.empty());
    Entries locks;
    for (const Entry& e : all) {
        EXPECT_FALSE(e.display || e.undo) << e;
        EXPECT_EQ(e.text.find("headJoint"), std::string::npos) << e;
        if (e.text.find("lockInfluenceWeights") != std::string::npos) locks.push_back(e);
    }
    EXPECT_EQ(
        locks,
        (Entries{
            quiet("getAttr upJoint.lockInfluenceWeights;"), quiet("setAttr upJoint.lockInfluenceWeights 1;"),
            quiet("getAttr noJoint.lockInfluenceWeights;"), quiet("setAttr noJoint.lockInfluenceWeights 1;"),
            quiet("setAttr upJoint.lockInfluenceWeights 0;"),
            quiet("setAttr noJoint.lockInfluenceWeights 0;"), quiet("getAttr lowJoint.lockInfluenceWeights;"),
            quiet("setAttr lowJoint.lockInfluenceWeights 1;"),
            quiet("setAttr lowJoint.lockInfluenceWeights 1;")}));
    // The lock texts come last: the halves are weighted after the whole contour was found.
    EXPECT_EQ(all.back(), locks.back());
    EXPECT_EQ(mel("size(`ls headJoint`)").toInt(), 1);
}

}  // namespace
