// Start-up at load: the script path, the rescan and the startup folder, from a load folder of its own.
// A test is no plug-in: it takes the function set without the library exports.
#define MNoVersionString
#define MNoPluginEntry
#include <maya/MFnPlugin.h>
#include <maya/MStatus.h>
#include <maya/MStringArray.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PluginTestSupport.h"
#include "plugin/StartupScripts.h"

namespace {

using namespace kvtest;
namespace fs = std::filesystem;

// The tests compare these texts whole with the warnings shown, so a change to a message of the
// plug-in, even by one character, has to be made here too.
const std::string kDirectoryWarning =
    "Couldn't find the directory 'morvane/startup' in the Maya global plug-in directory";
const std::string kDirectoryAdvice =
    "The Kelvane did not properly start up.  Please ensure The Kelvane is installed in the Maya plug-ins "
    "directory, and reinstall The Kelvane if this problem persists.";
const std::string kSourceWarning = "Couldn't source The Kelvane startup scripts";
// Not the same text as kDirectoryAdvice: the last clause differs, so the two constants can't be
// merged.
const std::string kSourceAdvice =
    "The Kelvane did not properly start up.  Please ensure The Kelvane is installed in the Maya plug-ins "
    "directory, and reinstall the The Kelvane is this problem persists.";
// Starts with a space because it is joined straight onto the variable's name in the getEnv and
// putEnv rows of the failure table.
const std::string kEnvironmentAdvice =
    " and was therefore unable to startup.  Your MAYA_SCRIPT_PATH environment variable might contain a "
    "corrupted or invalid value.  Check your Maya.env file (or other files in your environment that might "
    "affect the MAYA_SCRIPT_PATH variable) to make sure nothing fishy is going on there.";

// Taken from MStatus rather than written out, so the expected warnings follow whatever text the
// host gives for kFailure.
std::string failureText() { return MStatus(MStatus::kFailure).errorString().asChar(); }

// getenv gives a null pointer for an unset variable, from which no std::string may be built;
// "<unset>" takes its place and shows up plainly in a failed comparison.
std::string scriptPath() {
    const char* v = std::getenv("MAYA_SCRIPT_PATH");
    return v ? v : "<unset>";
}

// A load folder of its own: the plug-in linked in, and startup scripts that say they ran.
class StartupScriptsTest : public FreshHost {
protected:
    void SetUp() override {
        FreshHost::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kv-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // The load folder is the one that holds the link, not the one the library really lies in:
        // the expected script paths are built from folder_.
        fs::create_symlink(kelvanePath(), folder_ / "kelvane.so");
        // Two old entries, so that a test sees both that new folders go in front and that the old
        // value is kept whole.
        setenv("MAYA_SCRIPT_PATH", "/old/one;/old/two", 1);
    }
    void TearDown() override {
        FreshHost::TearDown();
        // remove_all deletes the link itself and does not follow it, so the built library stays.
        fs::remove_all(folder_);
    }

    // create_directories accepts folders that exist already, so a test may add several scripts. A
    // test that adds none has no startup folder at all, which is a different case from an empty
    // one.
    void startupScript(const std::string& name, const std::string& text) {
        fs::create_directories(folder_ / "morvane" / "startup");
        std::ofstream(folder_ / "morvane" / "startup" / name) << text;
    }
    // For "a.mel" the file reads print "ran a.mel\n"; with the backslash kept for MEL to
    // interpret, so printed() holds a real line end.
    void sayingScript(const std::string& name) { startupScript(name, "print \"ran " + name + "\\n\";\n"); }
    std::string plugin() const { return (folder_ / "kelvane.so").string(); }
    std::string load() const { return folder_.string(); }
    std::vector<std::string> printed() const { return hostsim::output::texts(hostsim::output::Kind::Print); }

    fs::path folder_;
};

TEST_F(StartupScriptsTest, ABatchHostDoesNothing) {
    // With a script in place, an empty printed() shows that it was not run, rather than that there
    // was nothing to run.
    sayingScript("a.mel");
    hostsim::Session::setState(hostsim::HostState::Batch);
    ASSERT_TRUE(hostsim::plugins::load(plugin()));
    EXPECT_EQ(scriptPath(), "/old/one;/old/two");
    EXPECT_TRUE(printed().empty());
    EXPECT_TRUE(warnings().empty());
}

TEST_F(StartupScriptsTest, AnInteractiveHostExtendsThePathAndSourcesTheStartupFolder) {
    // Written as b, a and expected as a, b: the scripts run in name order, not in order of
    // creation. The name with a leading dot is skipped.
    sayingScript("b.mel");
    sayingScript("a.mel");
    sayingScript(".hidden.mel");
    hostsim::Session::setState(hostsim::HostState::Interactive);
    ASSERT_TRUE(hostsim::plugins::load(plugin()));
    EXPECT_EQ(scriptPath(), load() + "/morvane;" + load() + "/kelvane/scripts;/old/one;/old/two");
    EXPECT_EQ(printed(), (std::vector<std::string>{"ran a.mel\n", "ran b.mel\n"}));
    EXPECT_TRUE(warnings().empty());
}

TEST_F(StartupScriptsTest, AnEmptyPathKeepsItsTrailingSeparatorAndASecondLoadPrefixesAgain) {
    // The folder exists but holds just a hidden file. That counts as nothing to do, not as a
    // failure, so neither output nor warnings are expected.
    sayingScript(".only-hidden.mel");
    setenv("MAYA_SCRIPT_PATH", "", 1);
    hostsim::Session::setState(hostsim::HostState::Interactive);
    ASSERT_TRUE(hostsim::plugins::load(plugin()));
    const std::string once = load() + "/morvane;" + load() + "/kelvane/scripts;";
    EXPECT_EQ(scriptPath(), once);
    ASSERT_TRUE(hostsim::plugins::unload("kelvane"));
    ASSERT_TRUE(hostsim::plugins::load(plugin()));
    // Unloading leaves the variable as it is, and the second load puts its two folders in front of
    // the first load's, so the same prefix stands there twice.
    EXPECT_EQ(scriptPath(), once + once);
    EXPECT_TRUE(printed().empty());
    EXPECT_TRUE(warnings().empty());
}

TEST_F(StartupScriptsTest, ThePathOfADevelopersTreeIsWrittenBackUnchanged) {
    sayingScript("a.mel");
    // The first entry is the plug-in's own morvane folder, the second a scripts folder elsewhere.
    // Neither load() + "/morvane" nor load() + "/kelvane/scripts" is added to this list.
    const std::string developers =
        load() + "/morvane;/home/me/Software_Development/Kelvane/mel/kelvane/scripts";
    setenv("MAYA_SCRIPT_PATH", developers.c_str(), 1);
    hostsim::Session::setState(hostsim::HostState::Interactive);
    ASSERT_TRUE(hostsim::plugins::load(plugin()));
    EXPECT_EQ(scriptPath(), developers);
    // Leaving the path alone does not skip the startup folder.
    EXPECT_EQ(printed(), std::vector<std::string>{"ran a.mel\n"});
}

TEST_F(StartupScriptsTest, EachFailureShowsItsTwoWarningsAndTheLoadSucceeds) {
    struct Case {
        const char* what;
        const char* fault;  // injected, or ""
        bool folder;        // the startup folder exists
        std::vector<std::string> warnings;
        // False for getEnv and putEnv, which fail before the variable is changed. The other two
        // rows fail later, when the path is already extended, and it is not put back.
        bool pathExtended;
        std::vector<std::string> printed;
    };
    // In the getEnv and putEnv rows the scripts are there but print nothing: a failure with the
    // path ends the start-up before any sourcing.
    const Case cases[] = {
        {"getEnv",
         "getEnv",
         true,
         {"The Kelvane error: getEnv failed.  The error message it returned was: '" + failureText() + "'",
          "The Kelvane could not get the value of the Maya environment variable MAYA_SCRIPT_PATH" +
              kEnvironmentAdvice},
         false,
         {}},
        {"putEnv",
         "putEnv",
         true,
         {"The Kelvane error: putEnv failed.  The error message it returned was: '" + failureText() + "'",
          "The Kelvane could not set the value of the Maya environment variable MAYA_SCRIPT_PATH" +
              kEnvironmentAdvice},
         false,
         {}},
        {"missing folder", "", false, {kDirectoryWarning, kDirectoryAdvice}, true, {}},
        {"failing script", "", true, {kSourceWarning, kSourceAdvice}, true, {"ran a.mel\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so host, scripts and variable are set back by hand here; the
        // link made in SetUp is kept. On the first row there is no morvane folder yet, which
        // remove_all accepts.
        hostsim::Session::reset();
        fs::remove_all(folder_ / "morvane");
        setenv("MAYA_SCRIPT_PATH", "/old/one", 1);
        if (c.folder) {
            sayingScript("a.mel");
            // The error stands between two good scripts: "ran a.mel" without "ran c.mel" shows
            // that the first failure ends the sourcing.
            if (std::string(c.what) == "failing script") startupScript("b.mel", "error \"b fails\";\n");
            sayingScript("c.mel");
        }
        hostsim::Session::setState(hostsim::HostState::Interactive);
        if (*c.fault) hostsim::faults::set(c.fault);
        EXPECT_TRUE(hostsim::plugins::load(plugin()));
        EXPECT_EQ(warnings(), c.warnings);
        EXPECT_EQ(scriptPath(),
                  c.pathExtended ? load() + "/morvane;" + load() + "/kelvane/scripts;/old/one" : "/old/one");
        EXPECT_EQ(printed(), c.printed);
    }
}

TEST_F(StartupScriptsTest, LaterFoldersOfTheListStandBeforeEarlierOnes) {
    // Any loaded plug-in gives the load folder; this one is the test fixture's.
    ASSERT_TRUE(hostsim::plugins::load(fixturePath("foreign")));
    MObject object = MFnPlugin::findPlugin("foreign");
    MFnPlugin plugin(object);
    const std::string where = plugin.loadPath().asChar();
    hostsim::Session::setState(hostsim::HostState::Interactive);
    MStringArray folders;
    // The names begin with a slash because they are joined directly to the load folder. Putting
    // them in front one by one turns /a, /b into /b, /a, and /morvane goes in last and so stands
    // first.
    folders.append("/a");
    folders.append("/b");
    EXPECT_EQ(runStartupScripts(plugin, "The Kelvane", folders),
              MStatus::kFailure);  // no startup folder there
    // The path is extended although the call failed, since the startup folder is looked for
    // afterwards.
    EXPECT_EQ(scriptPath(), where + "/morvane;" + where + "/b;" + where + "/a;/old/one;/old/two");
}

}  // namespace
