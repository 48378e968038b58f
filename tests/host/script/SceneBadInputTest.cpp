// Bad input through the scene commands: each is an error naming what is wrong, and the scene (nodes,
// values, connections, selection) stays as it was.
#include <gtest/gtest.h>
#include <hostsim/Output.h>
#include <hostsim/Session.h>
#include <maya/MStringArray.h>

#include <string>
#include <vector>

#include "SceneTestNode.h"
#include "dg/Scene.h"
#include "dg/Selection.h"
#include "script/Engine.h"
#include "script/builtins/scene/SceneFile.h"

namespace {

// Sends faulty scene commands to the engine and checks that each one fails with one exact message
// and leaves the scene untouched. The fixture builds the same small scene for each row; the test
// writes it out as text, runs the faulty command and writes it out again, so a change in nodes,
// values, connections or selection shows up as a text difference. A separate test at the end
// covers an edit that is valid for one node and refused for the next.
struct BadInput {
    const char* text;
    // The bare message as logged, without the "// Error: line" frame. Usually the command's name
    // leads it, but faults in the flags themselves, such as a missing flag argument, come without
    // that prefix.
    const char* error;
};

// Everything the scene holds, as its scene file would write it, and the selection.
std::string sceneState() {
    std::vector<hostsim::dg::NodeImpl*> top;
    // Nodes with a parent are left out of this list: b sits under a, so its state counts only as
    // part of a's text. The pointers are borrowed; the scene keeps ownership.
    for (const auto& n : hostsim::dg::scene().nodes)
        if (!n->parent) top.push_back(n.get());
    std::string text = hostsim::mel::scene::sceneText(top, true);
    MStringArray selected;
    hostsim::dg::activeSelection().getSelectionStrings(selected);
    // Adds one line for each selected item, in order. Without these lines a command that changed
    // only the selection, such as a half-done "select -add a nope", could pass unnoticed.
    for (unsigned i = 0; i < selected.length(); ++i)
        text += std::string("selected ") + selected[i].asChar() + "\n";
    return text;
}

class SceneBadInput : public testing::TestWithParam<BadInput> {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        // Has to come before the text below, which creates a node of this type.
        scenetest::registerSceneTestNode();
        hostsim::mel::RunOptions o;
        // Each part gives some row its fault: b under a for the parenting cycle, n.values[3] as
        // the existing element beside the absent n.values[7], the connection into n.held for the
        // refused setAttr, and the lock on b.ry. Selecting b gives the state a selection that can
        // be disturbed.
        ASSERT_TRUE(
            hostsim::mel::runText("createNode transform -n \"a\"; createNode transform -n \"b\" -p a;"
                                  "createNode sceneTestNode -n \"n\"; setAttr a.tx 2; setAttr n.values[3] 1;"
                                  "connectAttr a.ty n.held; setAttr -l true b.ry; select -r b;",
                                  o)
                .ok);
        // The tests compare the whole list of logged errors, so anything logged while building the
        // scene must go first.
        hostsim::output::clearLog();
    }
    void TearDown() override { hostsim::Session::reset(); }
};

TEST_P(SceneBadInput, FailsNamingTheFaultAndChangesNothing) {
    // Taken after the fixture has built the scene, so the comparison covers only what the faulty
    // command did.
    std::string before = sceneState();
    hostsim::mel::RunOptions o;
    o.undo = true;
    EXPECT_FALSE(hostsim::mel::runText(GetParam().text, o).ok);
    // Comparing with a one-element list also rejects a second error, such as a follow-up message
    // caused by the first.
    EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Error),
              std::vector<std::string>{GetParam().error});
    EXPECT_EQ(sceneState(), before);
}

// Several rows mix valid and faulty parts to catch half-done work. In "delete a nope" the node a
// exists but must survive. In "setAttr b.r 1 2 3" only the Y child is locked, so the message names
// b.rotateY and X and Z must keep their values too. "-type doubleArray 3 1 2" announces three
// numbers and supplies two. Messages differ in how they name an attribute: some repeat the
// spelling typed, a.tx, others give the long name, a.translateX. The name containing "; delete
// -all;" must be refused as one whole name and not run as commands.
const BadInput kBadInput[] = {
    // Missing nodes and attributes.
    {"setAttr nope.tx 1", "setAttr: No object matches name: nope.tx"},
    {"setAttr a.nope 1", "setAttr: No object matches name: a.nope"},
    {"setAttr -l true nope.tx", "setAttr: No object matches name: nope.tx"},
    {"getAttr nope.tx", "getAttr: No object matches name: nope.tx"},
    {"getAttr a.nope", "getAttr: No object matches name: a.nope"},
    {"createNode transform -p nope", "createNode: No object matches name: nope"},
    {"createNode noSuchType", "createNode: Unknown object type: noSuchType"},
    {"rename nope c", "rename: No object matches name: nope"},
    {"connectAttr a.tx nope.ty", "connectAttr: No object matches name: nope.ty"},
    {"connectAttr a.nope n.held", "connectAttr: No object matches name: a.nope"},
    {"disconnectAttr a.tx n.held", "disconnectAttr: There is no connection from 'a.translateX' to 'n.held'."},
    {"delete a nope", "delete: No object matches name: nope"},
    {"delete a n.values[3]", "delete: deleting parts of a node ('n.values[3]') is not supported."},
    {"select -add a nope", "select: No object matches name: nope"},
    {"parent b nope", "parent: No object matches name: nope"},
    {"listRelatives nope", "listRelatives: No object matches name: nope"},
    {"listConnections nope", "listConnections: No object matches name: nope"},
    {"listHistory nope", "listHistory: No object matches name: nope"},
    {"nodeType nope", "nodeType: No object matches name: nope"},
    {"xform -t 1 2 3 nope", "xform: No object matches name: nope"},
    {"dgdirty nope.x", "dgdirty: No object matches name: nope.x"},
    // Wrong values and value types.
    {"setAttr a.tx abc", "setAttr: wrong value type for 'a.tx': expected a number, got \"abc\"."},
    {"setAttr a.t 1 2", "setAttr: The attribute 'a.translate' takes 3 values."},
    {"setAttr a.tx", "setAttr: No value given for 'a.tx'."},
    {"setAttr b.ry 5", "setAttr: The attribute 'b.ry' is locked."},
    {"setAttr b.r 1 2 3", "setAttr: The attribute 'b.rotateY' is locked."},
    {"xform -ro 0 45 0 b", "xform: The attribute 'b.rotateY' is locked."},
    {"setAttr a.t[0] 1", "setAttr: The attribute 't' of node 'a' is not an array."},
    {"setAttr n.values 1", "setAttr: 'n.values' is an array: give an element index, as in n.values[0]."},
    {"setAttr -type matrix a.tx 1", "setAttr: the attribute 'a.tx' is of type doubleLinear, not matrix."},
    {"setAttr n.label 5", "setAttr: the attribute 'n.label' takes -type \"string\" and a text."},
    {"setAttr n.om -type matrix 1 2 3",
     "setAttr: The attribute 'n.offsetMatrix' takes a matrix of 16 values."},
    {"setAttr n.nb -type doubleArray 3 1 2",
     "setAttr: -type doubleArray needs a count and that many numbers: the count is 3 and 2 numbers follow."},
    {"setAttr n.held 1", "setAttr: The attribute 'n.held' has an incoming connection."},
    {"setAttr n.wl[0] 1",
     "setAttr: 'n.wl[0]' is a compound of values that are not numbers: set its children."},
    {"getAttr -multiIndices a.tx", "getAttr: 'a.tx' is not an array."},
    {"removeMultiInstance n.values", "removeMultiInstance: 'n.values' is not an array element."},
    {"removeMultiInstance a.tx", "removeMultiInstance: 'a.tx' is not an array element."},
    {"removeMultiInstance n.values[7]", "removeMultiInstance: The element 'n.values[7]' does not exist."},
    {"removeMultiInstance nope.values[3]", "removeMultiInstance: No object matches name: nope.values[3]"},
    {"removeMultiInstance n.values[3] n.values[4]", "removeMultiInstance: give one array element."},
    {"removeMultiInstance -b maybe n.values[3]",
     "Invalid argument for flag -b: expected a boolean, got \"maybe\"."},
    {"getAttr n.wl",
     "getAttr: 'n.wl' is an array of values that are not single numbers: give an element index."},
    {"addAttr -ln w -at quux a", "addAttr: unknown attribute type 'quux'."},
    {"addAttr -ln tx -at double a", "addAttr: the node 'a' already has an attribute named 'tx'."},
    {"addAttr -ln w a", "addAttr: give one of -attributeType and -dataType."},
    {"xform -t 1 2 3 n", "xform: 'n' is not a transform."},
    {"connectAttr a.tx a.tx", "connectAttr: Cannot connect 'a.translateX' to itself."},
    {"parent a b", "parent: Cannot parent 'a' under itself or its descendant."},
    {"ls -type", "Flag -type needs 1 argument."},
    // Names breaking the name rules.
    {"createNode transform -n \"bad name\"", "createNode: Invalid name 'bad name'."},
    {"createNode transform -n \"x; delete -all; //\"", "createNode: Invalid name 'x; delete -all; //'."},
    {"createNode transform -n \"1abc\"", "createNode: Invalid name '1abc'."},
    {"rename a \"1abc\"", "rename: Invalid name '1abc'."},
    {"rename a \"a|b\"", "rename: Invalid name 'a|b'."},
    {"addAttr -ln \"1x\" -at double a", "addAttr: Invalid attribute name '1x'."},
    {"addAttr -ln \"w\" -sn \"w w\" -at double a", "addAttr: Invalid attribute name 'w w'."},
    // Files.
    {"file -open \"/nonexistent/x.ma\"", "file: cannot read '/nonexistent/x.ma': No such file or directory."},
    {"file -save", "file: the scene has no name; give it one with -rename."},
    {"file -type mayaBinary -save", "file: the file type 'mayaBinary' is not supported (only mayaAscii)."},
};

// Has no name generator, so GoogleTest numbers the cases. The row texts could not serve as names,
// since they contain spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Scene, SceneBadInput, testing::ValuesIn(kBadInput));

}  // namespace

namespace {

// Stands outside the fixture because it needs another scene, so it resets the session at both ends
// itself.
TEST(SceneBadInputOrder, AnEditRefusedOnALaterNodeLeavesTheEarlierOnes) {
    hostsim::Session::reset();
    ASSERT_TRUE(
        hostsim::mel::runText("createNode transform -n a; createNode transform -n b; setAttr -l true b.t;")
            .ok);
    hostsim::output::clearLog();
    // a could take the translation, but b is locked and comes second. The whole command has to
    // fail without leaving a moved; writing node by node until the first refusal would leave a at
    // 1 2 3.
    EXPECT_FALSE(hostsim::mel::runText("xform -t 1 2 3 a b").ok);
    EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Error),
              std::vector<std::string>{"xform: The attribute 'b.translate' is locked."});
    // Reads the values back through the script. Three zeros are the translation a new transform
    // starts with, so they show that a was not moved.
    EXPECT_EQ(hostsim::mel::runText("getAttr a.t").value.toFloatArray(), (std::vector<double>{0, 0, 0}));
    hostsim::Session::reset();
}

}  // namespace
