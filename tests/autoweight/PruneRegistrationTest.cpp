// The pruning command's place in the plug-in's registration and deregistration orders; the two weight
// commands that are built but not registered stay unreachable from MEL.
#include <maya/MStatus.h>

#include "plugin/PluginTestSupport.h"

namespace {

using namespace kvtest;

std::string failureText() { return MStatus(MStatus::kFailure).errorString().asChar(); }

class PruneRegistrationTest : public FreshHost {};

TEST_F(PruneRegistrationTest, RegisteredAfterTheVersionCommandAndTheOnlyWeightCommandOfTheThree) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    std::vector<std::string> commands = mel("pluginInfo -q -command kelvane").toStringArray();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], "kvVersionInfo");
    EXPECT_EQ(commands[1], "kvPruneDumbWeights");
    hostsim::output::clearLog();
    EXPECT_FALSE(hostsim::mel::runText("kvFindPointsToExclude a b 1").ok);
    EXPECT_FALSE(hostsim::mel::runText("kvPruneInsideOutsideWeights a").ok);
    EXPECT_EQ(errors(), (std::vector<std::string>{"Cannot find procedure \"kvFindPointsToExclude\".",
                                                  "Cannot find procedure \"kvPruneInsideOutsideWeights\"."}));
}

TEST_F(PruneRegistrationTest, ARefusedRegistrationPrintsItsLineAndKeepsTheEarlierSteps) {
    hostsim::faults::set("registerCommand:kvPruneDumbWeights");
    std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::load(kelvanePath())); });
    EXPECT_EQ(out, "kvPruneDumbWeights registerCommand error: " + failureText() + "\n");
    EXPECT_EQ(mel("pluginInfo -q -command kelvane").toStringArray(),
              std::vector<std::string>{"kvVersionInfo"});
}

TEST_F(PruneRegistrationTest, ARefusedDeregistrationPrintsItsLineAfterTheVersionCommandWent) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    hostsim::faults::set("deregisterCommand:kvPruneDumbWeights");
    std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::unload("kelvane")); });
    EXPECT_EQ(out, "kvPruneDumbWeights unregisterCommand error: " + failureText() + "\n");
    EXPECT_EQ(mel("pluginInfo -q -command kelvane").toStringArray(),
              std::vector<std::string>{"kvPruneDumbWeights"});
}

}  // namespace
