// Registration through the real loader: take-over of names held by another plug-in, refusals, and the
// failure lines on standard output.
#include <maya/MStatus.h>
#include <maya/MString.h>

#include "PluginTestSupport.h"

namespace {

using namespace kvtest;

// Asks MStatus itself for the failure wording, so the expected lines below hold whatever text the
// library gives kFailure.
std::string failureText() { return MStatus(MStatus::kFailure).errorString().asChar(); }

// The plug-in's commands in registration order.
const std::vector<std::string> kCommands = {"kvVersionInfo",
                                            "kvToggleBoxControlFix",
                                            "kvWeightLid",
                                            "kvPruneDumbWeights",
                                            "kvMirrorWeights",
                                            "kvCopyWeights",
                                            "kvAddSelectionExclusion",
                                            "kvEditSelectionExclusionObjects",
                                            "kvClearSelectionExclusion",
                                            "kvToggleSelectionExclusion"};

class RegistrationTest : public FreshHost {};

TEST_F(RegistrationTest, LoadsAndRegistersItsNamesWithItsVendorAndVersion) {
    std::string out = stdoutOf([] { EXPECT_TRUE(hostsim::plugins::load(kelvanePath())); });
    // A successful load must stay silent: the tests below show step lines on standard output when
    // a step is refused, so any text here means that a step reported trouble.
    EXPECT_EQ(out, "");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(mel("pluginInfo -q -listPlugins").toStringArray(), std::vector<std::string>{"kelvane"});
    // The comparison covers order as well as content, so a command that is added, dropped or moved
    // in the plug-in needs the same change in kCommands.
    EXPECT_EQ(mel("pluginInfo -q -command kelvane").toStringArray(), kCommands);
    EXPECT_EQ(mel("pluginInfo -q -vendor kelvane").toString(), "Morvane Studio");
    // The version registered with the host and the text that kvVersionInfo returns are separate
    // values, 1.0 here and 1.09 below, so a change to one does not show in the other.
    EXPECT_EQ(mel("pluginInfo -q -version kelvane").toString(), "1.0");
    EXPECT_EQ(mel("kvVersionInfo -version").toString(), "version 1.09 (built 8.27.2013)");
}

TEST_F(RegistrationTest, TakesACommandOverFromThePluginThatHoldsIt) {
    // The foreign plug-in takes its command names from this variable when it loads, so it has to
    // be set before the load.
    setenv("FOREIGN_COMMANDS", "fcBefore,kvVersionInfo", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixturePath("foreign")));
    // Precondition: the name must really answer from the other plug-in first, or the checks below
    // would pass without any take-over having happened.
    ASSERT_EQ(mel("kvVersionInfo").toString(), "foreign");

    std::string out = stdoutOf([] { EXPECT_TRUE(hostsim::plugins::load(kelvanePath())); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(errors().empty());
    // fcBefore stays behind, which shows that the take-over removes the contested name and not
    // everything else its holder registered.
    EXPECT_EQ(mel("pluginInfo -q -command foreign").toStringArray(), std::vector<std::string>{"fcBefore"});
    EXPECT_EQ(mel("pluginInfo -q -command kelvane").toStringArray(), kCommands);
    // Before the load the same command answered "foreign"; the integer 1 shows that calls now
    // reach the new implementation, not merely that the name changed lists.
    EXPECT_EQ(mel("kvVersionInfo -implementation").toInt(), 1);
}

TEST_F(RegistrationTest, ARefusedTakeOverShowsItsErrorPrintsTheStepLineAndFailsTheLoad) {
    setenv("FOREIGN_COMMANDS", "kvVersionInfo", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixturePath("foreign")));
    // Makes the host refuse to release this one name. The foreign plug-in is loaded by then, so
    // the refusal meets the take-over.
    hostsim::faults::set("deregisterCommand:kvVersionInfo");
    // Empties the log so that errors() below holds just what the failing load writes.
    hostsim::output::clearLog();

    std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::load(kelvanePath())); });
    EXPECT_EQ(out, "kvVersionInfo registerCommand error: " + failureText() + "\n");
    // Order matters: the take-over explains which name and holder stopped it, then the loader
    // reports that the whole plug-in failed. Standard output carries the step line separately and
    // is checked above.
    EXPECT_EQ(errors(),
              (std::vector<std::string>{
                  "Cannot reregister command 'kvVersionInfo' because unregistering it from the plugin "
                  "'foreign' failed.",
                  "Plug-in '" + kelvanePath() + "' failed to initialize: " + failureText() + "."}));
    // The name stays with its holder; the host unloads the failed plug-in.
    EXPECT_EQ(mel("kvVersionInfo").toString(), "foreign");
    EXPECT_EQ(mel("pluginInfo -q -listPlugins").toStringArray(), std::vector<std::string>{"foreign"});
}

// Nobody holds the name here, so no take-over is tried: the step line is the same as for a refused
// take-over, but the error log has the loader's message alone, without a "Cannot reregister" line.
TEST_F(RegistrationTest, ARegistrationTheHostRefusesPrintsTheStepLine) {
    hostsim::faults::set("registerCommand:kvVersionInfo");
    std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::load(kelvanePath())); });
    EXPECT_EQ(out, "kvVersionInfo registerCommand error: " + failureText() + "\n");
    EXPECT_EQ(errors(), std::vector<std::string>{"Plug-in '" + kelvanePath() +
                                                 "' failed to initialize: " + failureText() + "."});
}

TEST_F(RegistrationTest, UnloadStopsAtTheFirstRefusedStepWithItsLine) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    // kvVersionInfo is the first name in kCommands. Refusing its removal shows that the unload
    // gives up at that point instead of carrying on with the rest.
    hostsim::faults::set("deregisterCommand:kvVersionInfo");
    std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::unload("kelvane")); });
    EXPECT_EQ(out, "kvVersionInfo unregisterCommand error: " + failureText() + "\n");
    // The full list is still there, so no other command was removed after the refusal and the
    // plug-in is left with its commands intact.
    EXPECT_EQ(mel("pluginInfo -q -command kelvane").toStringArray(), kCommands);

    // With the fault lifted the same unload is tried again and must go through, so a refused
    // unload has to leave the plug-in in a state that can still be unloaded.
    hostsim::faults::clear("deregisterCommand:kvVersionInfo");
    out = stdoutOf([] { EXPECT_TRUE(hostsim::plugins::unload("kelvane")); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(mel("pluginInfo -q -listPlugins").toStringArray().empty());
    // The command must be gone from the engine too, not just the plug-in from the list; runText
    // reports the failed call through ok.
    EXPECT_FALSE(hostsim::mel::runText("kvVersionInfo -version").ok);
}

TEST_F(RegistrationTest, LoadsAgainAfterAnUnload) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    ASSERT_TRUE(hostsim::plugins::unload("kelvane"));
    // Succeeds if the unload gave back what the first load took; the command is then called to
    // show that it works after the second registration.
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    EXPECT_EQ(mel("kvVersionInfo -version").toString(), "version 1.09 (built 8.27.2013)");
}

}  // namespace

namespace {

using namespace kvtest;

class VersionInfoTest : public FreshHost {};

// The command result as the engine hands it on: none after "Bad arguments", else the last flag's.
TEST_F(VersionInfoTest, ResultIsEmptyWithoutAFlagWordAndTheLastFlagWordsOtherwise) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    struct Case {
        const char* text;
        hostsim::mel::ValueType type;
        const char* value;
    };
    // The second row shows that flag words must match exactly: "-Version" and "-impl" count for
    // nothing and the result is empty. In the last row "-version" follows "-implementation" and
    // wins, and the stray "x" after it changes nothing.
    const Case cases[] = {
        {"kvVersionInfo", hostsim::mel::ValueType::None, ""},
        {"kvVersionInfo -Version -impl", hostsim::mel::ValueType::None, ""},
        {"kvVersionInfo -version", hostsim::mel::ValueType::String, "version 1.09 (built 8.27.2013)"},
        {"kvVersionInfo -version -implementation", hostsim::mel::ValueType::Int, "1"},
        {"kvVersionInfo -implementation -version x", hostsim::mel::ValueType::String,
         "version 1.09 (built 8.27.2013)"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, because the error count below is meant for this row's command
        // alone.
        hostsim::output::clearLog();
        hostsim::mel::RunResult r = hostsim::mel::runText(c.text);
        // Holds for the rows without a valid flag as well: they log an error but the command
        // itself does not fail, so a calling script goes on.
        EXPECT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.value.type(), c.type) << c.text;
        EXPECT_EQ(r.value.toString(), c.value) << c.text;
        // A row without a result must log exactly one error and a row with a result none, so the
        // value type also decides the expected count.
        EXPECT_EQ(errors().size(), c.type == hostsim::mel::ValueType::None ? 1u : 0u) << c.text;
    }
}

}  // namespace
