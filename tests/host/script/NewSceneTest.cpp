// A new scene's default nodes (time1 and the startup cameras) after a reset, `file -new` and
// `file -open`; scene files that hold them once changed, so that a saved scene opens to the same state
// without a second copy; and the commands that leave them as they are.
#include <gtest/gtest.h>
#include <hostsim/Output.h>
#include <hostsim/Session.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/Engine.h"

namespace {

using Names = std::vector<std::string>;

// Checks that the default nodes come back in every fresh scene, refuse changes of name and place,
// and pass through a save and an open without being doubled. Tests drive the engine through run()
// and names() and read failures with lastError(). This list is also the expected order of ls, so
// comparisons with it fail on a reordering as well as on an extra node.
const Names kNewScene = {"time1", "persp",      "perspShape", "top",      "topShape",
                         "front", "frontShape", "side",       "sideShape"};

// Empties the log first, so that lastError() afterwards can report just what this text caused. A
// message must be read before the next run() or names() call, which clears it.
hostsim::mel::RunResult run(const std::string& text) {
    hostsim::output::clearLog();
    return hostsim::mel::runText(text);
}
Names names(const std::string& text) { return run(text).value.toStringArray(); }
// The latest error when the text logged several, or an empty string when it logged none.
std::string lastError() {
    auto e = hostsim::output::texts(hostsim::output::Kind::Error);
    return e.empty() ? "" : e.back();
}
// Returns the whole file as one string, line breaks included, so that two saves can be compared
// exactly. A file that cannot be opened reads as empty text.
std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class NewScene : public testing::Test {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        // The process id keeps test processes running at the same time from writing to the same
        // scene file.
        path_ = "/tmp/kv_new_scene_" + std::to_string(::getpid()) + ".ma";
    }
    void TearDown() override {
        hostsim::Session::reset();
        std::remove(path_.c_str());
    }
    std::string path_;
};

TEST_F(NewScene, EveryNewSceneHasTimeAndTheFourStartupCameras) {
    EXPECT_EQ(names("ls"), kNewScene);
    EXPECT_EQ(names("ls -type camera"), (Names{"perspShape", "topShape", "frontShape", "sideShape"}));
    EXPECT_EQ(names("ls -type time"), Names{"time1"});
    EXPECT_EQ(names("listRelatives -shapes side"), Names{"sideShape"});
    EXPECT_TRUE(names("ls -sl").empty());
    EXPECT_EQ(run("getAttr top.ty").value.toFloat(), 1000.1);
    EXPECT_EQ(run("getAttr top.rx").value.toFloat(), -90);
    EXPECT_EQ(run("getAttr side.ry").value.toFloat(), 90);
    EXPECT_EQ(run("getAttr frontShape.orthographic").value.toInt(), 1);
    EXPECT_EQ(run("getAttr perspShape.orthographic").value.toInt(), 0);

    // Leaves an extra node and a changed value behind, so the checks below show that file -new
    // drops the one and puts top.tx back from 5 to 0.
    ASSERT_TRUE(run("createNode transform -n persp; setAttr top.tx 5; file -new;").ok);
    EXPECT_EQ(names("ls"), kNewScene);
    EXPECT_EQ(run("getAttr top.tx").value.toFloat(), 0);
}

TEST_F(NewScene, DefaultNodesKeepTheirNamesAndPlaces) {
    ASSERT_TRUE(run("createNode transform -n grp;").ok);
    // Pairs of a text and its full error. The second names grp ahead of the default node, to show
    // that a refused delete removes nothing, not even the nodes listed before the one it stops at.
    const char* refused[][2] = {
        {"delete persp;", "delete: Cannot delete the default node 'persp'."},
        {"delete grp topShape;", "delete: Cannot delete the default node 'topShape'."},
        {"rename time1 clock;", "rename: Cannot rename the default node 'time1'."},
        {"parent side grp;", "parent: Cannot reparent the default node 'side'."},
        {"group front;", "group: Cannot group the default node 'front'."},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(run(r[0]).ok) << r[0];
        EXPECT_EQ(lastError(), r[1]) << r[0];
    }
    // grp is still present and directly under its own name, so neither the mixed delete nor the
    // parent and group attempts had a partial effect.
    EXPECT_EQ(names("ls"), (Names{"time1", "persp", "perspShape", "top", "topShape", "front", "frontShape",
                                  "side", "sideShape", "grp"}));
    // Their names are taken like any other.
    EXPECT_EQ(run("createNode transform -n top;").value.toString(), "top1");
}

TEST_F(NewScene, AnUnchangedNewSceneSavesNoDefaultNode) {
    ASSERT_TRUE(run("createNode transform -n a; file -rename \"" + path_ + "\"; file -save;").ok);
    EXPECT_EQ(read(path_),
              "// scene file: createNode, addAttr, setAttr and connectAttr lines\n"
              "createNode transform -n \"a\" -ss;\n");
}

TEST_F(NewScene, AChangedDefaultNodeIsSavedAsSharedAndOpensOnceWithItsValues) {
    // Changes two default nodes in different ways: persp by a value, time1 merely by being the
    // source of a connection. Both must then appear in the file.
    ASSERT_TRUE(run("createNode transform -n a; setAttr persp.tx 3; connectAttr time1.outTime a.tx;"
                    "file -rename \"" +
                    path_ + "\"; file -save;")
                    .ok);
    const std::string saved = read(path_);
    EXPECT_NE(saved.find("createNode transform -s -n \"persp\" -ss;\n"), std::string::npos) << saved;
    // time1 has no changed value of its own, but the connection to a.tx needs it there by name.
    EXPECT_NE(saved.find("createNode time -s -n \"time1\" -ss;\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("setAttr \"|persp.translate.translateX\" 3;\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("topShape"), std::string::npos) << saved;  // unchanged: left out

    ASSERT_TRUE(run("file -new; file -open \"" + path_ + "\";").ok) << lastError();
    // The opened file's -s lines must settle on the nodes that file -new made. Second copies would
    // show up here as additional names.
    Names expected = kNewScene;
    expected.push_back("a");
    EXPECT_EQ(names("ls"), expected);
    EXPECT_EQ(run("getAttr persp.tx").value.toFloat(), 3);
    // The test never set this one, so it keeps its startup value beside the 3 that was loaded.
    EXPECT_EQ(run("getAttr persp.ty").value.toFloat(), 21);
    EXPECT_EQ(names("listConnections -s 1 -d 0 a.tx"), Names{"time1"});
    // Saved again, the file is the same.
    ASSERT_TRUE(run("file -save;").ok);
    // Opening must not itself count as a change to further default nodes, or this second save
    // would hold more lines than the first.
    EXPECT_EQ(read(path_), saved);
}

TEST_F(NewScene, ASharedCreateTakesTheNodeOfThatNameAndType) {
    EXPECT_EQ(run("createNode transform -s -n persp;").value.toString(), "persp");
    EXPECT_EQ(run("createNode camera -s -n perspShape -p persp;").value.toString(), "perspShape");
    // Both calls above returned existing nodes, so the list has not grown.
    EXPECT_EQ(names("ls"), kNewScene);
    // Not there yet: made as usual.
    EXPECT_EQ(run("createNode transform -s -n cam2;").value.toString(), "cam2");
    // The name is taken by a node of another type. This fails instead of falling back to a
    // numbered name, as a createNode without -s does with top1 above.
    EXPECT_FALSE(run("createNode camera -s -n persp;").ok);
    EXPECT_EQ(lastError(), "createNode: 'persp' exists as a transform, not a camera.");
}

}  // namespace
