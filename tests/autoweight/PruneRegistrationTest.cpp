// The pruning command's place in the plug-in's registration and deregistration orders; the two weight
// commands that are built but not registered stay unreachable from MEL.
#include <maya/MStatus.h>

#include <algorithm>

#include "plugin/PluginTestSupport.h"

namespace {

using namespace kvtest;

// The status text is asked from the host, so the expected lines below follow its wording instead
// of repeating it.
std::string failureText() { return MStatus(MStatus::kFailure).errorString().asChar(); }

// Compares whole names, so a registered name that merely contains the wanted one does not count.
bool holds(const std::string& query, const std::string& name) {
    std::vector<std::string> names = mel(query).toStringArray();
    return std::find(names.begin(), names.end(), name) != names.end();
}
bool holdsCommand(const std::string& name) { return holds("pluginInfo -q -command kelvane", name); }
bool holdsNode(const std::string& name) { return holds("pluginInfo -q -dependNode kelvane", name); }

// Loading is left to the tests, because one of them has to set its fault before the plug-in loads.
class PruneRegistrationTest : public FreshHost {};

TEST_F(PruneRegistrationTest, OnlyThePruningCommandOfTheThreeIsRegistered) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    EXPECT_TRUE(holdsCommand("kvPruneDumbWeights"));
    // Clears what loading may have logged, so that the list compared below holds just the two
    // lookup errors.
    hostsim::output::clearLog();
    EXPECT_FALSE(hostsim::mel::runText("kvFindPointsToExclude a b 1").ok);
    EXPECT_FALSE(hostsim::mel::runText("kvPruneInsideOutsideWeights a").ok);
    EXPECT_EQ(errors(), (std::vector<std::string>{"Cannot find procedure \"kvFindPointsToExclude\".",
                                                  "Cannot find procedure \"kvPruneInsideOutsideWeights\"."}));
}

// Registered after the skin deformer, before the mirroring command.
TEST_F(PruneRegistrationTest, ARefusedRegistrationPrintsItsLineAndKeepsTheEarlierSteps) {
    hostsim::faults::set("registerCommand:kvPruneDumbWeights");
    // What the failed load had registered, which the host then took away with the plug-in.
    std::vector<std::string> registered;
    std::string out = stdoutOf([&] { EXPECT_FALSE(hostsim::plugins::load(kelvanePath(), &registered)); });
    EXPECT_EQ(out, "kvPruneDumbWeights registerCommand error: " + failureText() + "\n");
    auto had = [&](const char* name) {
        return std::find(registered.begin(), registered.end(), name) != registered.end();
    };
    EXPECT_TRUE(had("kvToggleBoxControlFix"));
    EXPECT_TRUE(had("kvSkinCluster"));
    EXPECT_FALSE(had("kvPruneDumbWeights"));
    EXPECT_FALSE(had("kvMirrorWeights"));
}

// Deregistered after the point blend, before the blend deformer and the skin deformer.
TEST_F(PruneRegistrationTest, ARefusedDeregistrationPrintsItsLineAndKeepsTheLaterSteps) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    // Set only after a successful load, so that the fault meets the unload alone. The fault key
    // says deregisterCommand while the printed line says unregisterCommand; the two texts are
    // matched separately.
    hostsim::faults::set("deregisterCommand:kvPruneDumbWeights");
    std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::unload("kelvane")); });
    EXPECT_EQ(out, "kvPruneDumbWeights unregisterCommand error: " + failureText() + "\n");
    // Unloading stops the same way: kvVersionInfo and kvPointBlend are already gone, while the
    // refused command and the two deformers due after it are still registered.
    EXPECT_FALSE(holdsCommand("kvVersionInfo"));
    EXPECT_FALSE(holdsNode("kvPointBlend"));
    EXPECT_TRUE(holdsCommand("kvPruneDumbWeights"));
    EXPECT_TRUE(holdsNode("kvRelativeBlend"));
    EXPECT_TRUE(holdsNode("kvSkinCluster"));
}

}  // namespace
