// What the plug-in sends to the host while it loads, read from the host's journal: one owner query per
// registration step, the take-over's node count, and the start-up's rescan, folder listing and
// sourcing, with a load folder whose name MEL texts must escape.
#include <hostsim/Journal.h>
#include <hostsim/Plugins.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PluginTestSupport.h"

namespace {

using namespace kvtest;
using hostsim::journal::Call;
using hostsim::journal::Entry;
using Entries = std::vector<Entry>;
namespace fs = std::filesystem;

// The journal entry expected for a MEL text run through ExecuteCommand, with both trailing flags
// false as in all entries these tests expect.
Entry quiet(const std::string& text) { return Entry{Call::ExecuteCommand, text, false, false}; }

// The owner query for a command or a node type, written out piece by piece.
std::string ownerQuery(bool node, const std::string& name) {
    // The text is compared character for character, so spaces and line breaks count. It defines a
    // procedure and calls it at once: for ("kvVersionInfo", false) it ends with
    // findPluginForCommand("kvVersionInfo");, and for a node type the procedure name, the
    // pluginInfo flag and the array name all change together.
    const std::string proc = node ? "findPluginForNode" : "findPluginForCommand";
    return "proc string " + proc +
           "(string $target) {\n"
           "string $result = \"\";\n"
           "string $plugins[] = `pluginInfo -q -listPlugins`;\n"
           "for($plugin in $plugins) {\n" +
           (node ? "    string $nodes[] = `pluginInfo -q -dependNode $plugin`;\n"
                 : "    string $commands[] = `pluginInfo -q -command $plugin`;\n") +
           (node ? "    if (stringArrayContains($target, $nodes)) {\n"
                 : "    if (stringArrayContains($target, $commands)) {\n") +
           "        $result = $plugin;\n"
           "        break;\n"
           "    }\n"
           "}\n"
           "return $result;\n"
           "}\n" +
           proc + "(\"" + name + "\");";
}

// One registration step that asks for an owner; node selects the node form of the query instead of
// the command form.
struct Step {
    const char* name;
    bool node;
};
// Registration order; the control command is registered without an owner query.
const Step kQueried[] = {
    {"kvVersionInfo", false},
    {"kvTransform", true},
    {"kvSpaceSwitcher", true},
    {"kvSpaceSwitcherArray", true},
    {"kvToggleBoxControlFix", false},
    {"kvPointBlend", true},
    {"kvRelativeBlend", true},
    {"kvSkinCluster", true},
    {"kvWeightLid", false},
    {"kvPruneDumbWeights", false},
    {"kvMirrorWeights", false},
    {"kvCopyWeights", false},
    {"kvAddSelectionExclusion", false},
    {"kvEditSelectionExclusionObjects", false},
    {"kvClearSelectionExclusion", false},
    {"kvToggleSelectionExclusion", false},
};

Entries registrationTexts() {
    Entries out;
    // Row order becomes the expected journal order, so kQueried must follow the order in which the
    // plug-in registers.
    for (const Step& s : kQueried) out.push_back(quiet(ownerQuery(s.node, s.name)));
    return out;
}

class SentTexts : public FreshHost {};

TEST_F(SentTexts, ABatchLoadSendsOneOwnerQueryPerStepAndNothingElse) {
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    // Whole-list equality also rules out extra entries: a batch load must not send the rescan,
    // listing or sourcing that the interactive test expects.
    EXPECT_EQ(hostsim::journal::entries(), registrationTexts());
}

TEST_F(SentTexts, ATakeOverOfANodeTypeCountsItsNodesBeforeDeregisteringIt) {
    setenv("FOREIGN_NODES", "kvPointBlend:0x111B43", 1);
    ASSERT_TRUE(hostsim::plugins::load(fixturePath("foreign")));
    // Drops what loading the foreign plug-in may have sent, so that the comparison covers this
    // plug-in's load alone.
    hostsim::journal::clear();
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    Entries expected = registrationTexts();
    // kvPointBlend is the sixth row of kQueried, so its owner query has index 5 and the count goes
    // in at 6, directly after it and before the query for kvRelativeBlend. A row added above it
    // shifts this number.
    expected.insert(expected.begin() + 6, quiet("size(`ls -type \"kvPointBlend\"`)"));
    EXPECT_EQ(hostsim::journal::entries(), expected);
}

TEST_F(SentTexts, AnInteractiveLoadRescansListsAndSourcesWithTheFolderEscaped) {
    // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
    char pattern[] = "/tmp/kv-sent-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    // The real folder name is a "b" \c: it holds spaces, quotes and a backslash, the last two of
    // which would end or alter a MEL string if passed on unescaped.
    const fs::path folder = root / "a \"b\" \\c";
    fs::create_directories(folder / "morvane" / "startup");
    // The library is copied because the start-up folder is looked for beside the file that was
    // loaded; loading the original would not involve the awkward name.
    fs::copy_file(kelvanePath(), folder / "kelvane.so");
    // Written out of alphabetical order and with one dot file. The expected entries source one.mel
    // before two.mel and never .skipped.mel.
    for (const char* name : {"two.mel", "one.mel", ".skipped.mel"})
        std::ofstream(folder / "morvane" / "startup" / name) << "print \"ran\\n\";\n";
    // Must come before the load, since the start-up steps run during it and the batch test shows
    // that they are left out otherwise.
    hostsim::Session::setState(hostsim::HostState::Interactive);

    ASSERT_TRUE(hostsim::plugins::load((folder / "kelvane.so").string()));
    Entries expected = registrationTexts();
    // Each quote and each backslash gains a backslash in front, so the folder's last part appears
    // in the text as a \"b\" \\c.
    const std::string escaped = root.string() + "/a \\\"b\\\" \\\\c";
    expected.push_back(quiet("rehash;"));
    expected.push_back(quiet("getFileList -folder \"" + escaped + "/morvane/startup/\";"));
    // The scripts are sourced by a path relative to the folder above "startup", so no escaped
    // folder name appears in these entries.
    expected.push_back(Entry{Call::SourceFile, "startup/one.mel", false, false});
    expected.push_back(Entry{Call::SourceFile, "startup/two.mel", false, false});
    EXPECT_EQ(hostsim::journal::entries(), expected);
    EXPECT_TRUE(warnings().empty());

    hostsim::Session::reset();
    fs::remove_all(root);
}

}  // namespace
