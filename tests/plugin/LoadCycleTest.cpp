// The plug-in through a whole load cycle in one host: a refused unload while its nodes are in the
// scene, a take-over refused while a node of the holder's type exists, and a load folder whose name
// holds characters that MEL texts must escape.
#include <hostsim/Plugins.h>
#include <hostsim/Scene.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PluginTestSupport.h"
#include "script/PluginCommands.h"

namespace {

using namespace kvtest;
namespace fs = std::filesystem;

class LoadCycle : public FreshHost {};

TEST_F(LoadCycle, AnUnloadIsRefusedWhileANodeOfItsTypesExistsAndAcceptedOnceItIsDeleted) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    mel("createNode kvPointBlend -n blend");
    hostsim::output::clearLog();
    std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::unload("kelvane")); });
    // Refused before the plug-in was asked: no deregistration ran, so no step printed its line.
    EXPECT_EQ(out, "");
    EXPECT_EQ(errors(), std::vector<std::string>{"Plug-in 'kelvane' is in use: the scene holds nodes of its "
                                                 "types (blend is a kvPointBlend). Delete them or unload "
                                                 "with -force."});
    EXPECT_TRUE(hostsim::mel::isCommandName("kvVersionInfo"));
    EXPECT_EQ(mel("pluginInfo -q -dependNode kelvane").toStringArray().size(), 6u);

    mel("delete blend");
    out = stdoutOf([] { EXPECT_TRUE(hostsim::plugins::unload("kelvane")); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(hostsim::plugins::loaded().empty());
    EXPECT_FALSE(hostsim::mel::isCommandName("kvVersionInfo"));
    // and it loads again into the same host
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    mel("createNode kvPointBlend -n again");
}

TEST_F(LoadCycle, AForcedUnloadDeletesItsNodesChildrenWithTheirParents) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    mel("createNode transform -n keep; createNode kvTransform -n outer; createNode kvTransform -n inner -p "
        "outer;"
        "createNode transform -n plain -p inner; createNode kvPointBlend -n blend;");
    EXPECT_EQ(mel("unloadPlugin -force kelvane").toStringArray(), std::vector<std::string>{"kelvane"});
    EXPECT_TRUE(mel("ls outer inner plain blend").toStringArray().empty());
    EXPECT_EQ(mel("ls keep").toStringArray(), std::vector<std::string>{"keep"});
    EXPECT_TRUE(hostsim::plugins::loaded().empty());
}

TEST_F(LoadCycle, ATakeOverIsRefusedWhileANodeOfTheHoldersTypeExists) {
    setenv("FOREIGN_NODES", "kvSkinCluster:0x111B45", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixturePath("foreign")));
    mel("createNode kvSkinCluster -n held");
    hostsim::output::clearLog();
    std::vector<std::string> removed;
    std::string out = stdoutOf([&] { EXPECT_FALSE(hostsim::plugins::load(kelvanePath(), &removed)); });
    EXPECT_EQ(out, "kvSkinCluster registerNode error: " +
                       std::string(MStatus(MStatus::kFailure).errorString().asChar()) + "\n");
    ASSERT_GE(errors().size(), 1u);
    EXPECT_EQ(
        errors().front(),
        "Cannot reregister node 'kvSkinCluster' because kvSkinCluster nodes already exist in the current "
        "scene.");
    // The steps before it were registered, then taken away with the failed plug-in; the holder keeps
    // its type and its node.
    EXPECT_EQ(removed.size(), 7u);
    EXPECT_EQ(hostsim::plugins::loaded(), std::vector<std::string>{"foreign"});
    EXPECT_EQ(mel("pluginInfo -q -dependNode foreign").toStringArray(),
              std::vector<std::string>{"kvSkinCluster"});
    EXPECT_EQ(mel("ls -type kvSkinCluster").toStringArray(), std::vector<std::string>{"held"});

    // Without the node the take-over goes through, in the same host.
    mel("delete held");
    out = stdoutOf([] { EXPECT_TRUE(hostsim::plugins::load(kelvanePath())); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(mel("pluginInfo -q -dependNode foreign").toStringArray().empty());
    EXPECT_EQ(mel("pluginInfo -q -dependNode kelvane").toStringArray().size(), 6u);
}

// A load folder named with a double quote and a backslash: the plug-in loads, the folders go on the
// script path as they are, and the startup scripts are found and run.
TEST_F(LoadCycle, AFolderWhoseNameNeedsEscapingLoadsExtendsThePathAndRunsItsStartupScripts) {
    char pattern[] = "/tmp/kv-load-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const fs::path folder = root / "odd \"quoted\" \\ folder";
    fs::create_directories(folder / "morvane" / "startup");
    fs::copy_file(kelvanePath(), folder / "kelvane.so");
    std::ofstream(folder / "morvane" / "startup" / "hello.mel") << "print \"startup ran\\n\";\n";
    setenv("MAYA_SCRIPT_PATH", "/old", 1);
    hostsim::Session::setState(hostsim::HostState::Interactive);

    EXPECT_TRUE(hostsim::plugins::load((folder / "kelvane.so").string()));
    EXPECT_TRUE(warnings().empty()) << (warnings().empty() ? "" : warnings().front());
    EXPECT_EQ(std::string(std::getenv("MAYA_SCRIPT_PATH")),
              folder.string() + "/morvane;" + folder.string() + "/kelvane/scripts;/old");
    EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Print),
              std::vector<std::string>{"startup ran\n"});
    EXPECT_EQ(mel("pluginInfo -q -path kelvane").toString(), (folder / "kelvane.so").string());

    hostsim::Session::reset();
    fs::remove_all(root);
}

}  // namespace
