// The rig steps of the load and unload: each refused step prints its own line and ends there.
#include <hostsim/Faults.h>
#include <hostsim/Plugins.h>
#include <maya/MStatus.h>

#include <string>

#include "../plugin/PluginTestSupport.h"

namespace {

using namespace kvtest;

class RigRegistration : public FreshHost {};

// The expected text is asked from MStatus itself, so the tests follow the wording the library
// gives to kFailure.
std::string failureText() { return MStatus(MStatus::kFailure).errorString().asChar(); }

// One expected registration. The flag picks both the fault key and the wording of the expected
// line, so a wrong flag would arm a fault that belongs to no step.
struct Step {
    const char* name;
    bool command;
};
// Each name goes into a fault key and into the start of the printed line, so it has to match the
// registered name letter for letter.
const Step rigSteps[] = {
    {"kvSpaceSwitcher", false},
    {"kvSpaceSwitcherArray", false},
    {"kvToggleBoxControlFix", true},
    {"kvPointBlend", false},
    {"kvRelativeBlend", false},
    {"kvAddSelectionExclusion", true},
    {"kvEditSelectionExclusionObjects", true},
    {"kvClearSelectionExclusion", true},
    {"kvToggleSelectionExclusion", true},
};

TEST_F(RigRegistration, ARefusedRegistrationNamesItsStep) {
    for (const Step& step : rigSteps) {
        hostsim::Session::reset();
        // For kvPointBlend the key is "registerNode:kvPointBlend", and the line expected below is
        // "kvPointBlend registerNode error: " followed by the failure text.
        const std::string key = std::string(step.command ? "registerCommand:" : "registerNode:") + step.name;
        hostsim::faults::set(key);
        std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::load(kelvanePath())); });
        hostsim::faults::clear(key);
        // The whole output is compared, so a line from any further step would fail the test too.
        EXPECT_EQ(out, std::string(step.name) +
                           (step.command ? " registerCommand error: " : " registerNode error: ") +
                           failureText() + "\n");
    }
}

TEST_F(RigRegistration, ARefusedDeregistrationNamesItsStep) {
    for (const Step& step : rigSteps) {
        hostsim::Session::reset();
        // The load has to succeed before the fault is set, since this test is about the unload
        // alone.
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
        // The fault key says "deregister" while the printed line says "unregister"; the two
        // spellings have to be kept apart.
        const std::string key =
            std::string(step.command ? "deregisterCommand:" : "deregisterNode:") + step.name;
        hostsim::faults::set(key);
        std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::unload("kelvane")); });
        hostsim::faults::clear(key);
        EXPECT_EQ(out, std::string(step.name) +
                           (step.command ? " unregisterCommand error: " : " unregisterNode error: ") +
                           failureText() + "\n");
    }
}

TEST_F(RigRegistration, TheRigTypesAreRegisteredAsTheirKinds) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    EXPECT_TRUE(mel("objExists `createNode kvSpaceSwitcher`").toInt());
    EXPECT_EQ(mel("nodeType `createNode kvSpaceSwitcherArray`").toString(), "kvSpaceSwitcherArray");
    EXPECT_EQ(mel("nodeType `createNode kvPointBlend`").toString(), "kvPointBlend");
    mel("polyCube -n body");
    // A deformer needs geometry to act on, hence the cube. The command gives back the names of the
    // nodes it made, here the type name with a 1 added.
    EXPECT_EQ(mel("deformer -type kvRelativeBlend body").toStringArray(),
              std::vector<std::string>{"kvRelativeBlend1"});
}

}  // namespace
