// kvPruneDumbWeights through the loaded plug-in: what it leaves in the host besides the weights.
#include <hostsim/Script.h>
#include <hostsim/Undo.h>

#include "plugin/PluginTestSupport.h"

namespace {

using namespace kvtest;

// Each test starts with crv at weight 1 on all nine vertices. The middle row lies on the curve, at
// distance 0, so a limit below 2 separates it from the outer rows.
class PruneDumbWeightsTest : public FreshHost {
protected:
    void SetUp() override {
        FreshHost::SetUp();
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
        // Rows 0 and 2 of geo are 2 from crv.
        ASSERT_TRUE(hostsim::script::runAsUser(
            "polyPlane -w 4 -h 4 -sx 2 -sy 2 -n geo; curve -d 1 -p -10 0 0 -p 10 0 0 -n crv;"
            "createNode joint -n kv_null_influence; skinCluster -n sc crv kv_null_influence geo;"
            "skinPercent -normalize false -tv crv 1 -tv kv_null_influence 0 sc geo.vtx[0:8];"));
    }
    // Joins the nine weights in vertex order without separators, so whole weights read as one
    // digit per vertex, three per row.
    static std::string crvWeights() {
        EXPECT_TRUE(hostsim::script::runAsApi(
            "float $w[] = `skinPercent -q -v -t crv sc geo.vtx[0:8]`; string $s = \"\";"
            "for ($x in $w) $s += $x; $s;"));
        return hostsim::script::lastResult();
    }
};

TEST_F(PruneDumbWeightsTest, SetsNoResultAndLeavesNothingToUndo) {
    // Taken after SetUp, so the entries left by building the scene do not count.
    const std::vector<std::string> entriesBefore = hostsim::undo::entries();
    hostsim::mel::RunResult r = hostsim::mel::runText("kvPruneDumbWeights geo sc 1");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.value.isNone());
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(crvWeights(), "000111000");
    EXPECT_EQ(hostsim::undo::entries(), entriesBefore);
}

TEST_F(PruneDumbWeightsTest, ADistanceGivenAsANumberTextIsANumber) {
    // Distance 2 equals the limit and is kept. This run must come first: it leaves all nine
    // weights at 1, so the zeros after the 1.5 run can only come from that run.
    EXPECT_TRUE(hostsim::mel::runText("kvPruneDumbWeights geo sc \"2\"").ok);
    EXPECT_EQ(crvWeights(), "111111111");
    EXPECT_TRUE(hostsim::mel::runText("kvPruneDumbWeights geo sc \"1.5\"").ok);
    EXPECT_EQ(crvWeights(), "000111000");
    EXPECT_TRUE(errors().empty());
}

}  // namespace
