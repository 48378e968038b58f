// The plug-in manager through the real load path: dlopen, the entry points, the registry, and the
// plug-in commands of MEL.
#include <gtest/gtest.h>
#include <hostsim/Events.h>
#include <hostsim/Faults.h>
#include <hostsim/Output.h>
#include <hostsim/Plugins.h>
#include <hostsim/Session.h>
// A test is no plug-in: it takes the function set without the library exports.
#define MNoVersionString
#define MNoPluginEntry
#include <maya/MFnDependencyNode.h>
#include <maya/MFnPlugin.h>

#include <cstdlib>
#include <string>

#include "script/Engine.h"
#include "script/EngineHooks.h"
#include "script/PluginCommands.h"

namespace {

using hostsim::output::Kind;

// Gives the path of a test plug-in in the build folder. KV_BUILD_DIR has to be defined by the
// build as a string literal.
std::string fixture(const std::string& name) {
    return std::string(KV_BUILD_DIR) + "/plug-ins-test/" + name + ".so";
}

// Runs a text that must succeed and gives back its value. It does not clear the log, so a test
// that compares the whole log clears it first. Texts that are meant to fail go straight to
// runText, as a failure here fails the test.
hostsim::mel::Value mel(const std::string& text) {
    hostsim::mel::RunResult r = hostsim::mel::runText(text);
    EXPECT_TRUE(r.ok) << text;
    return r.value;
}

// The environment belongs to the whole process and outlives a session reset, so both variables are
// removed before and after each test. A test that needs one sets it before it loads the plug-in.
class PluginLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        unsetenv("FOREIGN_COMMANDS");
        unsetenv("FOREIGN_NODES");
    }
    void TearDown() override {
        hostsim::Session::reset();
        unsetenv("FOREIGN_COMMANDS");
        unsetenv("FOREIGN_NODES");
    }
};

// Each case must leave exactly one error and no loaded plug-in. A good load afterwards shows that
// the failures did no lasting harm.
TEST_F(PluginLoaderTest, LoadFailuresNameTheFileAndLeaveTheHostUsable) {
    struct Case {
        std::string path;
        std::string error;
    };
    // Kept in a variable because the same path is both the input and part of the expected message.
    const std::string noEntry = fixture("noentry");
    const Case cases[] = {
        {"/no/such/folder/missing.so", "Cannot load plug-in '/no/such/folder/missing.so': no such file."},
        {"missingByName", "Cannot load plug-in 'missingByName': not found on MAYA_PLUG_IN_PATH."},
        {noEntry, "Cannot load plug-in '" + noEntry + "': it does not export initializePlugin."},
    };
    for (const Case& c : cases) {
        // Without this the errors of earlier cases would still be in the list and the comparison
        // with a single text would fail.
        hostsim::output::clearLog();
        EXPECT_FALSE(hostsim::plugins::load(c.path)) << c.path;
        EXPECT_EQ(hostsim::output::texts(Kind::Error), std::vector<std::string>{c.error});
        EXPECT_TRUE(hostsim::plugins::loaded().empty());
    }
    EXPECT_TRUE(hostsim::plugins::load(fixture("foreign")));
    EXPECT_EQ(mel("foreignCommand").toString(), "foreign");
}

TEST_F(PluginLoaderTest, AFailedInitializeUnloadsThePluginAndWhatItRegistered) {
    const std::string path = fixture("failinit");
    // The reason is taken from MStatus itself, so the test follows the library's wording and does
    // not repeat it.
    const std::string error = "Plug-in '" + path + "' failed to initialize: " +
                              MStatus(MStatus::kInvalidParameter).errorString().asChar() + ".";
    std::vector<std::string> removed;
    // The second argument receives the names of what was taken back, here the one command
    // registered before initialize failed.
    EXPECT_FALSE(hostsim::plugins::load(path, &removed));
    EXPECT_EQ(hostsim::output::texts(Kind::Error), std::vector<std::string>{error});
    EXPECT_EQ(removed, std::vector<std::string>{"failInitProbe"});
    EXPECT_TRUE(hostsim::plugins::loaded().empty());
    EXPECT_FALSE(hostsim::mel::isCommandName("failInitProbe"));
    // Asking whether it is loaded is no error for a plug-in that is not: the answer is 0.
    EXPECT_EQ(mel("pluginInfo -q -loaded failinit").toInt(), 0);
    // Its callback went with the library: a selection change calls nothing of it.
    EXPECT_EQ(hostsim::events::callbackCount("SelectionChanged"), 0u);
    // The count alone would not show a stale pointer still being called, so a real selection
    // change is made as well.
    mel("select -cl");
    // Not "already loaded": the load runs initializePlugin again, which fails again.
    hostsim::output::clearLog();
    // The same failure through MEL, which has to give the same single error as the direct call.
    EXPECT_FALSE(hostsim::mel::runText("loadPlugin \"" + path + "\"").ok);
    EXPECT_EQ(hostsim::output::texts(Kind::Error), std::vector<std::string>{error});
    EXPECT_TRUE(hostsim::plugins::loaded().empty());
    hostsim::output::clearLog();
    // The failed plug-in has left no entry behind, so unloading it is refused like any unknown
    // name.
    EXPECT_FALSE(hostsim::plugins::unload("failinit"));
    EXPECT_EQ(hostsim::output::texts(Kind::Error),
              std::vector<std::string>{"Plug-in 'failinit' is not loaded."});
}

TEST_F(PluginLoaderTest, NodesOfItsTypesRefuseTheUnloadBeforeUninitializeRuns) {
    // The variable is a comma-separated list of name:number pairs, one for each node type the
    // plug-in registers. The last argument of setenv replaces a value that is already there.
    setenv("FOREIGN_NODES", "fnFirst:0x7000,fnSecond:0x7001", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    mel("createNode fnFirst -n one; createNode fnSecond -n two");
    // The message names one node as an example although two are in the way.
    const std::string refusal =
        "Plug-in 'foreign' is in use: the scene holds nodes of its types (one is a fnFirst). Delete them "
        "or unload with -force.";
    hostsim::output::clearLog();
    EXPECT_FALSE(hostsim::mel::runText("unloadPlugin foreign").ok);
    EXPECT_EQ(hostsim::output::texts(Kind::Error), std::vector<std::string>{refusal});
    // uninitializePlugin did not run: every name is still the plug-in's.
    EXPECT_TRUE(hostsim::mel::isCommandName("foreignCommand"));
    EXPECT_EQ(mel("pluginInfo -q -dependNode foreign").toStringArray(),
              (std::vector<std::string>{"fnFirst", "fnSecond"}));
    // With the first node gone the refusal must name the second: the example comes from the scene
    // as it is now. This time the unload goes through the C++ call, so both routes are covered.
    mel("delete one");
    hostsim::output::clearLog();
    EXPECT_FALSE(hostsim::plugins::unload("foreign"));
    EXPECT_EQ(hostsim::output::texts(Kind::Error),
              std::vector<std::string>{"Plug-in 'foreign' is in use: the scene holds nodes of its types (two "
                                       "is a fnSecond). Delete them or unload with -force."});
    mel("delete two");
    // With no node of its types left, the plain unload works and returns the name of the plug-in.
    EXPECT_EQ(mel("unloadPlugin foreign").toStringArray(), std::vector<std::string>{"foreign"});
    EXPECT_FALSE(MFnPlugin::isNodeRegistered("fnFirst"));
    EXPECT_TRUE(hostsim::plugins::loaded().empty());
}

// Force removes the nodes before the types. In the other order the scene would hold nodes whose
// code is gone.
TEST_F(PluginLoaderTest, AForcedUnloadDeletesTheNodesOfItsTypesFirst) {
    setenv("FOREIGN_NODES", "fnFirst:0x7000", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    // The transform sits between the two plug-in nodes and has to survive, so force may delete by
    // type only.
    mel("createNode fnFirst -n one; createNode transform -n keep; createNode fnFirst -n other");
    EXPECT_EQ(mel("unloadPlugin -f foreign").toStringArray(), std::vector<std::string>{"foreign"});
    EXPECT_EQ(mel("ls -type transform keep").toStringArray(), std::vector<std::string>{"keep"});
    // ls gives an empty list for names that do not exist and does not fail, so the mel helper can
    // be used here.
    EXPECT_TRUE(mel("ls one other").toStringArray().empty());
    EXPECT_FALSE(MFnPlugin::isNodeRegistered("fnFirst"));
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    EXPECT_TRUE(hostsim::plugins::unload("foreign", true));  // nothing in use: force changes nothing
}

// Two plug-ins are loaded so that each list can be checked for holding its own names and none of
// the other's.
TEST_F(PluginLoaderTest, PluginInfoAnswersFromTheRegistryInLoadOrder) {
    setenv("FOREIGN_COMMANDS", "fcOne,fcTwo", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    ASSERT_TRUE(hostsim::plugins::load(fixture("lender")));
    const std::string folder = std::string(KV_BUILD_DIR) + "/plug-ins-test";

    EXPECT_EQ(mel("pluginInfo -q -listPlugins").toStringArray(),
              (std::vector<std::string>{"foreign", "lender"}));
    // The list is exactly these two names, so setting the variable replaces foreignCommand, which
    // other tests call with the variable unset.
    EXPECT_EQ(mel("pluginInfo -q -command foreign").toStringArray(),
              (std::vector<std::string>{"fcOne", "fcTwo"}));
    EXPECT_EQ(mel("pluginInfo -q -command lender").toStringArray(), std::vector<std::string>{"lenderProbe"});
    // FOREIGN_NODES is not set in this test, so an empty list is the right answer and no error.
    EXPECT_TRUE(mel("pluginInfo -q -dependNode foreign").toStringArray().empty());
    EXPECT_EQ(mel("pluginInfo -q -loaded foreign").toInt(), 1);
    EXPECT_EQ(mel("pluginInfo -q -loaded nothingLikeThis").toInt(), 0);
    // The full file path with its extension. loadPath of the function set, in the next test, gives
    // the folder alone.
    EXPECT_EQ(mel("pluginInfo -q -path foreign").toString(), folder + "/foreign.so");
    EXPECT_EQ(mel("pluginInfo -q -vendor foreign").toString(), "Foreign Tests");
    EXPECT_EQ(mel("pluginInfo -q -version foreign").toString(), "2.0");
    EXPECT_EQ(mel("pluginInfo -q -apiVersion foreign").toString(), "201507");

    hostsim::output::clearLog();
    // Unlike -loaded, the other queries need a loaded plug-in and fail with an error for an
    // unknown name.
    EXPECT_FALSE(hostsim::mel::runText("pluginInfo -q -command nothingLikeThis").ok);
    EXPECT_EQ(hostsim::output::texts(Kind::Error),
              std::vector<std::string>{"pluginInfo: plug-in 'nothingLikeThis' is not loaded."});
}

TEST_F(PluginLoaderTest, TheFunctionSetKnowsItsPlugin) {
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    // Finds the plug-in by its short name, without folder or extension. An unknown name gives a
    // null object, as checked below.
    MObject obj = MFnPlugin::findPlugin("foreign");
    ASSERT_FALSE(obj.isNull());
    EXPECT_EQ(obj.apiType(), MFn::kPlugin);
    EXPECT_TRUE(MFnPlugin::findPlugin("nothingLikeThis").isNull());

    // A set built with the defaults after the load keeps what the plug-in declared.
    MFnPlugin plugin(obj);
    EXPECT_EQ(std::string(plugin.name().asChar()), "foreign");
    EXPECT_EQ(std::string(plugin.loadPath().asChar()), std::string(KV_BUILD_DIR) + "/plug-ins-test");
    EXPECT_EQ(std::string(plugin.vendor().asChar()), "Foreign Tests");
    EXPECT_EQ(std::string(plugin.version().asChar()), "2.0");
}

// Each fault is set, tried and cleared before the same call is made again. The second call
// succeeds, so the failure came from the fault and left nothing half registered.
TEST_F(PluginLoaderTest, RegistrationRefusesTakenNamesOtherPluginsNamesAndInjectedFaults) {
    setenv("FOREIGN_COMMANDS", "fcOne", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    ASSERT_TRUE(hostsim::plugins::load(fixture("lender")));
    // A function set acts for the plug-in it is built on, so this test registers in lender's name
    // without running lender's own code.
    MObject lenderObject = MFnPlugin::findPlugin("lender");
    MFnPlugin lender(lenderObject);
    // A lambda without captures converts to the plain function pointer the call wants. No step
    // here runs the commands, so it may return null.
    auto creator = []() -> void* { return nullptr; };

    EXPECT_EQ(lender.registerCommand("fcOne", creator), MStatus::kFailure);       // held by foreign
    EXPECT_EQ(lender.registerCommand("pluginInfo", creator), MStatus::kFailure);  // a built-in
    EXPECT_EQ(lender.deregisterCommand("fcOne"), MStatus::kFailure);              // not its own
    EXPECT_EQ(lender.deregisterCommand("neverRegistered"), MStatus::kFailure);
    // The refused attempts to take and to remove the name must leave it with foreign.
    EXPECT_TRUE(hostsim::mel::isCommandName("fcOne"));

    // The key is the operation and the name, so the fault hits this one command and no other
    // registration.
    hostsim::faults::set("registerCommand:fcNew");
    EXPECT_EQ(lender.registerCommand("fcNew", creator), MStatus::kFailure);
    hostsim::faults::clear("registerCommand:fcNew");
    EXPECT_EQ(lender.registerCommand("fcNew", creator), MStatus::kSuccess);

    hostsim::faults::set("deregisterCommand:fcNew");
    EXPECT_EQ(lender.deregisterCommand("fcNew"), MStatus::kFailure);
    // A deregistration that fails must keep the name in place; a half-removed command would break
    // the second try below.
    EXPECT_TRUE(hostsim::mel::isCommandName("fcNew"));
    hostsim::faults::clear("deregisterCommand:fcNew");
    EXPECT_EQ(lender.deregisterCommand("fcNew"), MStatus::kSuccess);
    EXPECT_FALSE(hostsim::mel::isCommandName("fcNew"));

    // Control commands have fault keys of their own, and pluginInfo lists them under a flag of
    // their own.
    hostsim::faults::set("registerControlCommand:fcControl");
    EXPECT_EQ(lender.registerControlCommand("fcControl", creator), MStatus::kFailure);
    hostsim::faults::clear("registerControlCommand:fcControl");
    EXPECT_EQ(lender.registerControlCommand("fcControl", creator), MStatus::kSuccess);
    EXPECT_EQ(mel("pluginInfo -q -controlCommand lender").toStringArray(),
              std::vector<std::string>{"fcControl"});
    hostsim::faults::set("deregisterControlCommand:fcControl");
    EXPECT_EQ(lender.deregisterControlCommand("fcControl"), MStatus::kFailure);
    hostsim::faults::clear("deregisterControlCommand:fcControl");
    EXPECT_EQ(lender.deregisterControlCommand("fcControl"), MStatus::kSuccess);
}

// A node type is held by both its name and its id, so the test tries each clash alone before it
// moves a type from one plug-in to the other.
TEST_F(PluginLoaderTest, NodeTypesAreListedAndGuardedLikeCommands) {
    setenv("FOREIGN_NODES", "fnFirst:0x7000,fnSecond:0x7001", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    ASSERT_TRUE(hostsim::plugins::load(fixture("lender")));
    EXPECT_EQ(mel("pluginInfo -q -dependNode foreign").toStringArray(),
              (std::vector<std::string>{"fnFirst", "fnSecond"}));
    EXPECT_TRUE(MFnPlugin::isNodeRegistered("fnFirst"));
    EXPECT_FALSE(MFnPlugin::isNodeRegistered("fnThird"));

    MObject foreignObject = MFnPlugin::findPlugin("foreign");
    // Two function sets are needed because only the plug-in that registered a type may remove it.
    MFnPlugin foreign(foreignObject);
    MObject lenderObject = MFnPlugin::findPlugin("lender");
    MFnPlugin lender(lenderObject);
    // Neither function matters here beyond its type: no node of these types is created in this
    // test.
    auto creator = []() -> void* { return nullptr; };
    auto initialize = []() -> MStatus { return MStatus::kSuccess; };
    // A taken name with a free id is refused, and so is a free name with a taken id on the next
    // line.
    EXPECT_EQ(lender.registerNode("fnFirst", MTypeId(0x7100, 1), creator, initialize), MStatus::kFailure);
    EXPECT_EQ(lender.registerNode("fnOther", MTypeId(0x7000, 1), creator, initialize), MStatus::kFailure);
    EXPECT_EQ(lender.deregisterNode(MTypeId(0x7000, 1)), MStatus::kFailure);  // not its own

    // The removal goes by id, yet the fault key carries the type's name.
    hostsim::faults::set("deregisterNode:fnFirst");
    EXPECT_EQ(foreign.deregisterNode(MTypeId(0x7000, 1)), MStatus::kFailure);
    EXPECT_TRUE(MFnPlugin::isNodeRegistered("fnFirst"));
    hostsim::faults::clear("deregisterNode:fnFirst");
    // Removing one type leaves the plug-in loaded with its other type, as the list below shows.
    EXPECT_EQ(foreign.deregisterNode(MTypeId(0x7000, 1)), MStatus::kSuccess);
    EXPECT_FALSE(MFnPlugin::isNodeRegistered("fnFirst"));
    EXPECT_EQ(mel("pluginInfo -q -dependNode foreign").toStringArray(), std::vector<std::string>{"fnSecond"});

    hostsim::faults::set("registerNode:fnFirst");
    EXPECT_EQ(lender.registerNode("fnFirst", MTypeId(0x7000, 1), creator, initialize), MStatus::kFailure);
    hostsim::faults::clear("registerNode:fnFirst");
    // Once foreign has given up the type, both its name and its id are free for another plug-in.
    EXPECT_EQ(lender.registerNode("fnFirst", MTypeId(0x7000, 1), creator, initialize), MStatus::kSuccess);
    EXPECT_EQ(mel("pluginInfo -q -dependNode lender").toStringArray(), std::vector<std::string>{"fnFirst"});
}

TEST_F(PluginLoaderTest, LoadPluginAndUnloadPluginFromMel) {
    const std::string path = fixture("foreign");
    EXPECT_EQ(mel("loadPlugin \"" + path + "\"").toStringArray(), std::vector<std::string>{"foreign"});
    hostsim::output::clearLog();
    // A second load is not a failure: the text still succeeds, but it returns an empty list and
    // leaves a warning.
    EXPECT_TRUE(mel("loadPlugin \"" + path + "\"").toStringArray().empty());
    EXPECT_EQ(hostsim::output::texts(Kind::Warning),
              std::vector<std::string>{"Plug-in 'foreign' is already loaded."});
    hostsim::output::clearLog();
    mel("loadPlugin -quiet \"" + path + "\"");
    // The whole log is checked and not just the warnings, so -quiet may not move the text to
    // another kind.
    EXPECT_TRUE(hostsim::output::log().empty());

    EXPECT_EQ(mel("unloadPlugin foreign").toStringArray(), std::vector<std::string>{"foreign"});
    EXPECT_FALSE(hostsim::mel::isCommandName("foreignCommand"));
    hostsim::output::clearLog();
    // Unlike a second load, a second unload is an error and fails the text.
    EXPECT_FALSE(hostsim::mel::runText("unloadPlugin foreign").ok);
    EXPECT_EQ(hostsim::output::texts(Kind::Error),
              std::vector<std::string>{"Plug-in 'foreign' is not loaded."});
    hostsim::output::clearLog();
    EXPECT_FALSE(hostsim::mel::runText("loadPlugin \"/no/such.so\"").ok);
    EXPECT_EQ(hostsim::output::texts(Kind::Error),
              std::vector<std::string>{"Cannot load plug-in '/no/such.so': no such file."});

    // By name, through MAYA_PLUG_IN_PATH.
    setenv("MAYA_PLUG_IN_PATH", (std::string("/nowhere:") + KV_BUILD_DIR + "/plug-ins-test").c_str(), 1);
    EXPECT_EQ(mel("loadPlugin foreign").toStringArray(), std::vector<std::string>{"foreign"});
    // SetUp and TearDown do not touch this variable, so the test removes it itself. The mel helper
    // only records a failure, so this line is reached even if the load goes wrong.
    unsetenv("MAYA_PLUG_IN_PATH");
}

// An unload called by the plug-in itself would remove the library whose code is still running and
// to which the call has to return.
TEST_F(PluginLoaderTest, NoUnloadFromPluginCode) {
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    {
        // Until the closing brace the host counts as running plug-in code. The same unload works
        // once the scope has ended, so the refusal depends on the scope alone.
        hostsim::mel::PluginCodeScope scope;
        EXPECT_FALSE(hostsim::plugins::unload("foreign"));
    }
    EXPECT_EQ(hostsim::output::texts(Kind::Error),
              std::vector<std::string>{"Plug-in 'foreign' cannot be unloaded from plug-in code."});
    EXPECT_TRUE(hostsim::plugins::unload("foreign"));
}

// The load at the end shows that the reset left no name behind for the plug-in to collide with.
TEST_F(PluginLoaderTest, AResetUnloadsEveryPlugin) {
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    ASSERT_TRUE(hostsim::mel::isCommandName("foreignCommand"));
    hostsim::Session::reset();
    EXPECT_TRUE(hostsim::plugins::loaded().empty());
    EXPECT_FALSE(hostsim::mel::isCommandName("foreignCommand"));
    // and it loads again afresh
    EXPECT_TRUE(hostsim::plugins::load(fixture("foreign")));
    EXPECT_EQ(mel("foreignCommand").toString(), "foreign");
}

TEST_F(PluginLoaderTest, AResetAlsoRemovesNodeTypesWhoseNodesExisted) {
    setenv("FOREIGN_NODES", "fnFirst:0x7000", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    MFnDependencyNode fn;
    MStatus st;
    // Makes a live node through the API, so the reset meets a type that is in use. A plain unload
    // would be refused in that state.
    fn.create("fnFirst", "first", &st);
    ASSERT_EQ(st, MStatus::kSuccess);
    // A reset takes the nodes with the scene first, so the type goes with the plug-in.
    hostsim::Session::reset();
    EXPECT_FALSE(MFnPlugin::isNodeRegistered("fnFirst"));
    // FOREIGN_NODES is still set, so this load registers the same name and id again. It would be
    // refused if the reset had left the type behind.
    ASSERT_TRUE(hostsim::plugins::load(fixture("foreign")));
    EXPECT_EQ(mel("pluginInfo -q -dependNode foreign").toStringArray(), std::vector<std::string>{"fnFirst"});
}

}  // namespace
