// Undo of the scene commands: each command makes one entry; undo gives back what the probe saw
// before it, redo what it saw after.
#include <gtest/gtest.h>
#include <hostsim/Output.h>
#include <hostsim/Session.h>

#include <string>
#include <vector>

#include "SceneTestNode.h"
#include "events/Undo.h"
#include "script/Engine.h"

namespace {

// One row: setup runs with undo off, command with undo on, and probe reports the state as strings.
// The probe must show a difference between before and after, or the row fails.
struct UndoCase {
    const char* setup;
    const char* command;
    const char* probe;  // body of a proc returning string[]: what the command changes
};

// Calls the global proc the test has defined, so that must exist first. The elements are joined
// with ';' into one string, which makes two states comparable with ==.
std::string runProbe() {
    hostsim::mel::RunResult r = hostsim::mel::runText("probe()");
    EXPECT_TRUE(r.ok);
    std::string out;
    for (const auto& s : r.value.toStringArray()) out += s + ";";
    return out;
}

// Resets on both sides, so neither the undo queue nor the probe proc of one row reaches the next.
class SceneUndo : public testing::TestWithParam<UndoCase> {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        scenetest::registerSceneTestNode();
    }
    void TearDown() override { hostsim::Session::reset(); }
};

// Takes the state before and after the command, then expects undo to return the first and redo the
// second. Both are compared as the probe's text, so a change the probe does not report goes
// unseen.
TEST_P(SceneUndo, OneEntryThatUndoesAndRedoes) {
    const UndoCase& c = GetParam();
    ASSERT_TRUE(hostsim::mel::runText(std::string("global proc string[] probe() {") + c.probe + "}").ok);
    ASSERT_TRUE(hostsim::mel::runText(c.setup).ok);
    std::string before = runProbe();
    // Counted after setup, so the check below measures the command alone.
    size_t entries = hostsim::events::undoLabels().size();
    hostsim::mel::RunOptions o;
    o.undo = true;
    ASSERT_TRUE(hostsim::mel::runText(c.command, o).ok) << c.command;
    // One entry however much the command touches: deleting a node with a child and connections
    // must still undo in a single step.
    EXPECT_EQ(hostsim::events::undoLabels().size(), entries + 1);
    std::string after = runProbe();
    // Without this a probe that sees nothing would let the undo and redo checks pass for no
    // reason.
    ASSERT_NE(after, before);
    ASSERT_TRUE(hostsim::events::undoLast());
    EXPECT_EQ(runProbe(), before);
    ASSERT_TRUE(hostsim::events::redoNext());
    EXPECT_EQ(runProbe(), after);
    // Covers setup, probes, command, undo and redo together: an error logged along the way fails
    // the row even if the states match.
    EXPECT_TRUE(hostsim::output::texts(hostsim::output::Kind::Error).empty());
}

// The delete row asks most: undo must bring back the child b with ty 4, its added attribute with
// w[7] at 0.5, and the connections a.tx to b.tz and c.tx to a.ty. Its probe asks objExists first
// because b is gone after the command. The parent rows read tx beside the path, so both have to
// return. In the row with "-l false a.tx 4", lock and value change together and must come back as
// one entry.
const UndoCase kUndoCases[] = {
    {"createNode transform -n a; setAttr a.tx 2;", "setAttr a.tx 5", "return {(\"\" + `getAttr a.tx`)};"},
    {"createNode transform -n a;", "setAttr a.t 1 2 3",
     "float $t[] = `getAttr a.t`; return {$t[0] + \" \" + $t[1] + \" \" + $t[2]};"},
    {"createNode sceneTestNode -n n;", "setAttr n.values[4] 3", "return {(\"\" + `getAttr n.values[4]`)};"},
    {"createNode sceneTestNode -n n;", "setAttr n.weightList[2].weights[5] 0.25",
     "return {(\"\" + `getAttr n.weightList[2].weights[5]`)};"},
    {"createNode sceneTestNode -n n;", "setAttr n.nb -type doubleArray 2 0.5 1.5",
     "return {(\"\" + size(`getAttr n.nb`))};"},
    {"createNode transform -n a;", "setAttr -l true a.tx", "return {(\"\" + `getAttr -l a.tx`)};"},
    {"createNode transform -n a; setAttr -l true a.tx;", "setAttr -l false a.tx 4",
     "return {(\"\" + `getAttr -l a.tx`), (\"\" + `getAttr a.tx`)};"},
    {"", "createNode transform -n b", "return `ls`;"},
    {"", "createNode mesh -n mShape", "return `ls -long`;"},
    {"createNode transform -n a; createNode transform -n b -p a; setAttr b.ty 4; createNode transform -n c;"
     "connectAttr a.tx b.tz; connectAttr c.tx a.ty; addAttr -ln w -at double -m b; setAttr b.w[7] 0.5;",
     "delete a",
     "string $r[] = `ls -long`; if (`objExists b`) { $r[size($r)] = `getAttr b.ty`; $r[size($r)] = `getAttr "
     "b.w[7]`;"
     "for ($x in `listConnections -p true -c true b`) $r[size($r)] = $x;"
     "for ($x in `listConnections -p true -c true a`) $r[size($r)] = $x; } return $r;"},
    {"createNode transform -n a; createNode transform -n b;", "connectAttr a.tx b.ty",
     "return `listConnections -p true b`;"},
    {"createNode transform -n a; createNode transform -n b; createNode transform -n c; connectAttr a.tx "
     "c.ty;",
     "connectAttr -f b.tx c.ty", "return `listConnections -p true c`;"},
    {"createNode transform -n a; createNode transform -n b; connectAttr a.tx b.ty;",
     "disconnectAttr a.tx b.ty", "return `listConnections -p true b`;"},
    {"createNode transform -n a; createNode transform -n b; select -r a;", "select -add b",
     "return `ls -sl`;"},
    {"createNode transform -n a; createNode transform -n b; select -r a b;", "select -cl",
     "return `ls -sl`;"},
    {"createNode transform -n a;", "rename a z", "return `ls`;"},
    {"createNode transform -n a; createNode transform -n b; setAttr a.tx 3; setAttr b.tx 1;", "parent a b",
     "string $r[] = `ls -long a`; $r[1] = `getAttr a.tx`; return $r;"},
    {"createNode transform -n a; createNode transform -n b -p a; setAttr a.tx 3;", "parent -w b",
     "string $r[] = `ls -long b`; $r[1] = `getAttr b.tx`; return $r;"},
    {"createNode sceneTestNode -n n; setAttr n.values[4] 3; setAttr n.values[6] 1;",
     "removeMultiInstance n.values[4]",
     "string $r[]; for ($i in `getAttr -multiIndices n.values`) $r[size($r)] = $i + \"=\" + `getAttr "
     "(\"n.values[\" + $i + \"]\")`; return $r;"},
    {"createNode transform -n a;", "addAttr -ln gain -at double -dv 2 a",
     "return {(\"\" + `objExists a.gain`)};"},
    {"createNode transform -n a;", "xform -t 1 2 3 -ro 0 90 0 a",
     "float $t[] = `xform -q -t a`; float $r[] = `xform -q -ro a`; return {$t[0] + \" \" + $t[2] + \" \" + "
     "$r[1]};"},
};

INSTANTIATE_TEST_SUITE_P(Scene, SceneUndo, testing::ValuesIn(kUndoCases));

// Undoing the creation of an element puts 0 back through the set path; the element stays.
TEST(SceneUndoRecording, UndoingACreatedElementSetsZero) {
    // These tests use no fixture, so they reset the session themselves at both ends.
    hostsim::Session::reset();
    scenetest::registerSceneTestNode();
    // Runs with undo off: held gets the 2 that the later undo must restore, and this set is made
    // before the count is read.
    ASSERT_TRUE(hostsim::mel::runText("createNode sceneTestNode -n n; setAttr n.held 2;").ok);
    hostsim::mel::RunOptions o;
    o.undo = true;
    ASSERT_TRUE(hostsim::mel::runText("setAttr n.values[4] 3", o).ok);
    ASSERT_TRUE(hostsim::events::undoLast());
    // Index 4 is still listed after the undo. The table row for the same command cannot show this,
    // as its probe reads only the value.
    EXPECT_EQ(hostsim::mel::runText("getAttr -multiIndices n.values").value.toIntArray(),
              std::vector<int>{4});
    EXPECT_EQ(hostsim::mel::runText("getAttr n.values[4]").value.toFloat(), 0.0);
    // An internal value goes back through the node's own set path.
    int sets = scenetest::SceneTestNode::internalSets;
    ASSERT_TRUE(hostsim::mel::runText("setAttr n.held 5", o).ok);
    ASSERT_TRUE(hostsim::events::undoLast());
    // One call for the setAttr to 5 and one for the undo back to 2. A lower count would mean the
    // undo wrote the value without telling the node.
    EXPECT_EQ(scenetest::SceneTestNode::internalSets, sets + 2);
    EXPECT_EQ(hostsim::mel::runText("getAttr n.held").value.toFloat(), 2.0);
    hostsim::Session::reset();
}

// runText without options records nothing, which is what lets setup texts and probes run without
// adding entries. Creation, a value and a selection are tried, each of which makes an entry when
// undo is on.
TEST(SceneUndoRecording, TextsRunWithUndoOffMakeNoEntries) {
    hostsim::Session::reset();
    ASSERT_TRUE(hostsim::mel::runText("createNode transform -n a; setAttr a.tx 1; select -cl;").ok);
    EXPECT_TRUE(hostsim::events::undoLabels().empty());
    hostsim::Session::reset();
}

}  // namespace
