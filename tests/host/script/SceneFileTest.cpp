// Scene files: a save and an open give back every saved value bit for bit; a malformed file names its
// line and leaves an empty scene; a save that cannot be written leaves the old file whole.
#include <gtest/gtest.h>
#include <hostsim/Faults.h>
#include <hostsim/Output.h>
#include <hostsim/Scene.h>
#include <hostsim/Session.h>
#include <maya/MPlug.h>

#include <dirent.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneTestNode.h"
#include "dg/Graph.h"
#include "dg/Scene.h"
#include "events/Undo.h"
#include "script/Engine.h"

namespace {

using hostsim::output::Kind;

// Each test gets a fresh session and its own temporary folder. path_ names a file in that folder
// which SetUp does not create, so an empty files() after a failed save proves that nothing was
// written.
class SceneFileTest : public testing::Test {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        scenetest::registerSceneTestNode();
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kv_scene_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/scene.ma";
    }
    void TearDown() override {
        // Clearing the faults here keeps one set by a test, such as saveScene, from reaching the
        // next test, even when an assertion ended the test early.
        hostsim::faults::clearAll();
        hostsim::Session::reset();
        // rmdir removes only an empty folder, so the files have to go first.
        for (const auto& f : files()) std::remove((dir_ + "/" + f).c_str());
        rmdir(dir_.c_str());
    }

    // The log is cleared before the run, so errors() afterwards holds what this text reported and
    // nothing older. Tests that call runText directly do not get that.
    static bool mel(const std::string& text) {
        hostsim::output::clearLog();
        return hostsim::mel::runText(text).ok;
    }
    static std::vector<std::string> errors() { return hostsim::output::texts(Kind::Error); }

    // Lists the folder without names that start with a dot, which drops the "." and ".." entries.
    // The order is the one readdir gives, so comparing several names would need a sort first. A
    // folder that cannot be opened gives an empty list.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') out.push_back(e->d_name);
            closedir(d);
        }
        return out;
    }
    // A file that cannot be opened reads as empty text, so a comparison with real contents also
    // covers a missing file.
    std::string read(const std::string& path) const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // test opens it.
    void write(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }

    std::string dir_, path_;
};

// A function that returns a value cannot use ASSERT, so a missing plug is recorded as a failure
// and the null plug still goes back to the caller.
MPlug plug(const std::string& name) {
    MPlug p = hostsim::scene::findPlug(name);
    EXPECT_FALSE(p.isNull()) << name;
    return p;
}

std::vector<double> numbers(const std::string& name) {
    std::vector<double> v;
    EXPECT_TRUE(hostsim::dg::getNumbers(plug(name), v)) << name;
    return v;
}

// The ASSERT returns from this helper only. The calling test goes on, marked as failed.
void setNumbers(const std::string& name, const std::vector<double>& v) {
    ASSERT_TRUE(hostsim::dg::setNumbers(plug(name), v)) << name;
}

// Compares bytes because == would take -0.0 for 0.0. The size check comes first so that memcmp
// stays inside both vectors.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Doubles whose short decimal text would not read back, and the edge values of the type.
const std::vector<double> kAwkward = {
    0.1 + 0.2, 1.0 / 3.0, -2.0 / 3.0,          5e-324,     -0.0,
    1e300,     M_PI,      123456789.123456789, 1e15 + 0.5, 2.2250738585072014e-308};

// The values are read from the live scene before the save and compared after a new scene and an
// open, so the test needs no expected literals for most of them.
TEST_F(SceneFileTest, SaveAndOpenGiveBackEveryValueBitForBit) {
    // Two nodes named leaf under different parents force the file to tell them apart by path. The
    // label holds quotes, a newline, a backslash and semicolons: written without escapes, it would
    // end its statement early and leave "delete -all" as a command.
    ASSERT_TRUE(
        mel("createNode transform -n \"grp\"; createNode transform -n \"leaf\" -p grp;"
            "createNode transform -n \"grp2\"; createNode transform -n \"leaf\" -p grp2;"
            "createNode mesh -n \"leafShape\" -p grp|leaf;"
            "createNode sceneTestNode -n \"n\";"
            "addAttr -ln \"gain\" -at double -dv 0.5 -min 0 -max 2 -k true grp;"
            "addAttr -ln \"mode\" -at enum -en \"off:on:auto=5\" grp;"
            "addAttr -ln \"flags\" -dt doubleArray grp;"
            "addAttr -ln \"note\" -dt string grp;"
            "setAttr n.label -type \"string\" \"say \\\"hi\\\"\\nback\\\\slash; delete -all;\";"
            "setAttr grp.mode 5; setAttr -l true grp2.tx;"
            "setAttr n.unsaved 4; setAttr n.scratch 2; setAttr n.held 0.7;"
            "connectAttr n.values[9] grp2|leaf.ty;"));
    // Leaves gaps in the arrays on purpose. For i = 0, 1, 2 and 9 the values index is 0, 5, 11 and
    // 18, so 9 stays free for the connected element and 10 is never made.
    for (size_t i = 0; i < kAwkward.size(); ++i) {
        setNumbers("n.values[" + std::to_string(i == 0 ? 0 : i == 1 ? 5 : 9 + i) + "]", {kAwkward[i]});
        // The nested array takes the same numbers in reverse: i = 0 puts the last one in
        // weightList[1].weights[0], and i = 9 puts 0.1 + 0.2 in weightList[19].weights[63].
        setNumbers("n.weightList[" + std::to_string(2 * i + 1) + "].weights[" + std::to_string(7 * i) + "]",
                   {kAwkward[kAwkward.size() - 1 - i]});
    }
    // This element drives grp2|leaf.ty, so 1/7 is also what that plug must give after the open,
    // this time through the restored connection.
    setNumbers("n.values[9]", {1.0 / 7.0});
    std::vector<double> m(16);
    // The ten numbers repeat over the sixteen elements and are scaled by position, so a swapped
    // element would show. The largest is 1e300 * 16, which is still finite.
    for (size_t i = 0; i < 16; ++i) m[i] = kAwkward[i % kAwkward.size()] * static_cast<double>(i + 1);
    setNumbers("n.offsetMatrix", m);
    setNumbers("grp|leaf.rotate", {1.0, -0.3, 4.0});  // radians with no short degree form
    setNumbers("grp.gain", {1.0 / 3.0});
    // The first 4 is the count of the array and the four values follow it.
    ASSERT_TRUE(mel("setAttr n.numbers -type doubleArray 4 0.1 -0.0 1e-300 3;"));

    // A sample from each kind of storage: first, middle and last array elements, a matrix, a
    // compound, dynamic attributes, the internal value and a connected plug.
    std::vector<std::string> saved = {"n.values[0]",
                                      "n.values[5]",
                                      "n.values[9]",
                                      "n.values[18]",
                                      "n.offsetMatrix",
                                      "grp|leaf.rotate",
                                      "grp.gain",
                                      "grp.mode",
                                      "n.held",
                                      "grp2|leaf.ty",
                                      "n.weightList[19].weights[63]",
                                      "n.weightList[1].weights[0]"};
    std::vector<std::vector<double>> before;
    for (const auto& s : saved) before.push_back(numbers(s));
    std::string label;
    hostsim::dg::getString(plug("n.label"), label);

    // The text after << is evaluated only when the assertion fails, so front() is not called on an
    // empty error list after a good run.
    ASSERT_TRUE(mel("file -rename \"" + path_ + "\"; file -save;")) << errors().front();
    // The stray node is made after the new scene, so its absence later shows that the open
    // replaces the scene and does not merge into it.
    ASSERT_TRUE(mel("file -new -f; createNode transform -n \"stray\";"));
    // Setting n.held above already went through the counter, so the count is taken just before the
    // open to measure the open alone.
    int setsBefore = scenetest::SceneTestNode::internalSets;
    ASSERT_TRUE(mel("file -f -open \"" + path_ + "\";")) << errors().front();

    EXPECT_TRUE(hostsim::scene::findNode("stray").isNull());
    for (size_t i = 0; i < saved.size(); ++i) EXPECT_TRUE(sameBits(numbers(saved[i]), before[i])) << saved[i];
    std::string labelAfter;
    hostsim::dg::getString(plug("n.label"), labelAfter);
    EXPECT_EQ(labelAfter, label);
    // The internal value went through the node's own set path.
    EXPECT_EQ(scenetest::SceneTestNode::internalSets, setsBefore + 1);

    hostsim::mel::RunResult indices = hostsim::mel::runText("getAttr -multiIndices n.values");
    // Index 10 is missing and the gaps between 0, 5 and 9 are still there: the open must not fill
    // a sparse array.
    EXPECT_EQ(indices.value.toIntArray(), (std::vector<int>{0, 5, 9, 11, 12, 13, 14, 15, 16, 17, 18}));
    hostsim::mel::RunResult weightLists = hostsim::mel::runText("getAttr -multiIndices n.weightList");
    EXPECT_EQ(weightLists.value.toIntArray().size(), kAwkward.size());
    hostsim::mel::RunResult array = hostsim::mel::runText("getAttr n.numbers");
    ASSERT_EQ(array.value.toFloatArray().size(), 4u);
    // -0.0 compares equal to 0.0, so the sign has to be checked by itself.
    EXPECT_TRUE(std::signbit(array.value.toFloatArray()[1]));
    EXPECT_EQ(array.value.toFloatArray()[2], 1e-300);

    // Not saved: the value the node refuses and the value that is not storable.
    EXPECT_EQ(numbers("n.unsaved"), std::vector<double>{0.0});
    // The setup gave n.unsaved 4 and n.scratch 2, so a 0 in both means that neither value reached
    // the file.
    EXPECT_EQ(numbers("n.scratch"), std::vector<double>{0.0});
    // Only the lock was set on this plug and no value, so the lock has to be saved without one.
    EXPECT_TRUE(plug("grp2.tx").isLocked());
    EXPECT_FALSE(hostsim::dg::sourceOf(plug("grp2|leaf.ty")).isNull());
    EXPECT_EQ(hostsim::mel::runText("listRelatives -fullPath -shapes grp|leaf").value.toStringArray(),
              std::vector<std::string>{"|grp|leaf|leafShape"});
    EXPECT_EQ(hostsim::mel::runText("file -q -sn").value.toString(), path_);
    // The dynamic attributes came back with their settings.
    MPlug gainPlug = plug("grp.gain");
    // The last path entry is the attribute itself. Its default must still be 0.5 although the plug
    // holds 1/3: the two are saved separately.
    const hostsim::dg::PlugImpl* gain = hostsim::dg::plugOf(gainPlug);
    EXPECT_EQ(gain->path.back().attr->defaults, std::vector<double>{0.5});
    EXPECT_TRUE(gain->path.back().attr->keyable);
    EXPECT_EQ(gain->path.back().attr->maximum, std::vector<double>{2.0});
}

TEST_F(SceneFileTest, ANewOrOpenedSceneEmptiesTheUndoQueue) {
    hostsim::mel::RunOptions undo;
    // Undo is switched on for this run so that the queue has entries. Without the check below, an
    // empty queue after the new scene would prove nothing.
    undo.undo = true;
    ASSERT_TRUE(
        hostsim::mel::runText(
            "createNode transform -n a; setAttr a.tx 1; file -rename \"" + path_ + "\"; file -save;", undo)
            .ok);
    ASSERT_FALSE(hostsim::events::undoLabels().empty());
    ASSERT_TRUE(hostsim::mel::runText("file -new; createNode transform -n a; setAttr a.tx 7;").ok);
    EXPECT_TRUE(hostsim::events::undoLabels().empty());
    // Fills the queue again, so that the open has something to empty as well.
    ASSERT_TRUE(hostsim::mel::runText("setAttr a.tx 2", undo).ok);
    ASSERT_TRUE(hostsim::mel::runText("file -open \"" + path_ + "\"").ok);
    EXPECT_TRUE(hostsim::events::undoLabels().empty());
    EXPECT_FALSE(hostsim::events::undoLast());
}

TEST_F(SceneFileTest, TheSavedTextIsTheSceneCommandsAndNothingElse) {
    ASSERT_TRUE(
        mel("createNode transform -n \"a\"; setAttr a.tx 0.5; createNode transform -n \"b\";"
            "connectAttr a.tx b.tx; file -rename \"" +
            path_ + "\"; file -save;"));
    // Fixes the order of the file: nodes first, then values, then connections, so each name exists
    // before a line uses it. b.tx gets no setAttr line because its value comes from the
    // connection, and the default cameras are not written.
    EXPECT_EQ(read(path_),
              "// scene file: createNode, addAttr, setAttr and connectAttr lines\n"
              "createNode transform -n \"a\" -ss;\n"
              "createNode transform -n \"b\" -ss;\n"
              "setAttr \"|a.translate.translateX\" 0.5;\n"
              "connectAttr \"|a.translate.translateX\" \"|b.translate.translateX\";\n");
}

struct Malformed {
    const char* body;  // after a first line that makes node "x"
    int line;
    const char* message;
};

// SceneFileTest is already a testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class MalformedSceneFile : public SceneFileTest, public testing::WithParamInterface<Malformed> {};

TEST_P(MalformedSceneFile, NamesItsLineAndLeavesANewScene) {
    // The good first line makes a node before the error is met, so there is a half-built scene to
    // throw away.
    write(path_, std::string("createNode transform -n \"x\" -ss;\n") + GetParam().body);
    // The node and the scene name are set beforehand so that the checks below can tell a new scene
    // from one left as it was.
    ASSERT_TRUE(mel("createNode transform -n \"keep\"; file -rename \"old.ma\";"));
    EXPECT_FALSE(mel("file -open \"" + path_ + "\";"));
    EXPECT_EQ(errors(),
              std::vector<std::string>{"file: '" + path_ + "' line " + std::to_string(GetParam().line) +
                                       ": " + GetParam().message});
    EXPECT_EQ(hostsim::mel::runText("ls").value.toStringArray(),
              (std::vector<std::string>{"time1", "persp", "perspShape", "top", "topShape", "front",
                                        "frontShape", "side", "sideShape"}));
    EXPECT_EQ(hostsim::mel::runText("file -q -sn").value.toString(), "");
}

const Malformed kMalformed[] = {
    {"setAttr \"x.nope\" 1;\n", 2, "setAttr: No object matches name: x.nope"},
    {"\n// a comment\nsetAttr \"x.tx\" abc;\n", 4,
     "setAttr: wrong value type for 'x.tx': expected a number, got \"abc\"."},
    {"print \"hello\";\n", 2, "'print' is not a scene command."},
    {"setAttr \"x.tx\" 1\n", 2, "the statement does not end with ';'."},
    {"setAttr \"x.tx 1;\n", 2, "a text is not closed."},
    {"setAttr \"x.tx\" 1; delete x;\n", 2, "text after the end of the statement."},
    {"createNode nothing -n \"y\";\n", 2, "createNode: Unknown object type: nothing"},
    {"connectAttr \"x.tx\" \"x.tx\";\n", 2, "connectAttr: Cannot connect 'x.translateX' to itself."},
};

INSTANTIATE_TEST_SUITE_P(Scene, MalformedSceneFile, testing::ValuesIn(kMalformed));

TEST_F(SceneFileTest, ASaveThatFailsLeavesTheOldFileWhole) {
    // Stands in for an earlier save, so the test can see whether the failing one touches it.
    write(path_, "old contents\n");
    ASSERT_TRUE(mel("createNode transform -n \"a\"; file -rename \"" + path_ + "\";"));
    // Set after the rename, so it is in place for the save alone. TearDown clears it.
    hostsim::faults::set("saveScene");
    EXPECT_FALSE(mel("file -save;"));
    EXPECT_EQ(errors(), std::vector<std::string>{"file: cannot write '" + path_ + "': the write failed."});
    EXPECT_EQ(read(path_), "old contents\n");
    EXPECT_EQ(files(), std::vector<std::string>{"scene.ma"});  // no partial file left behind
}

TEST_F(SceneFileTest, ASaveIntoAMissingFolderFailsAndWritesNothing) {
    std::string missing = dir_ + "/nowhere/scene.ma";
    // The rename succeeds although the folder does not exist; the error comes only with the save.
    ASSERT_TRUE(mel("createNode transform -n \"a\"; file -rename \"" + missing + "\";"));
    EXPECT_FALSE(mel("file -save;"));
    EXPECT_EQ(errors(),
              std::vector<std::string>{"file: cannot write '" + missing + "': No such file or directory."});
    EXPECT_TRUE(files().empty());
    // The failed save must not cost the user the scene in memory.
    EXPECT_FALSE(hostsim::scene::findNode("a").isNull());
}

TEST_F(SceneFileTest, DataTheFormCannotHoldFailsTheSaveNamingIt) {
    ASSERT_TRUE(mel("createNode sceneTestNode -n \"n\"; file -rename \"" + path_ + "\";"));
    // A NaN is refused by the save and not by the set, so the error has to name the plug that
    // holds it. The folder stays empty, with no partly written file.
    setNumbers("n.values[2]", {std::nan("")});
    EXPECT_FALSE(mel("file -save;"));
    EXPECT_EQ(errors(), std::vector<std::string>{"file: cannot save the value nan of 'n.values[2]'."});
    EXPECT_TRUE(files().empty());
}

}  // namespace
