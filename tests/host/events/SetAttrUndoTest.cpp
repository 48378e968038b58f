// The undo entries of setAttr: each undo puts the whole scene back as it was before the set, each redo
// as it was after, for every kind of value a setAttr sets, and also after the node was deleted and
// its deletion undone (its attributes are then new objects of the same names).
#include <hostsim/Undo.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <maya/MFnNumericAttribute.h>

#include "EventsTest.h"
#include "dg/NodeTypes.h"

namespace eventstest {
namespace {

// A node whose `point` is one leaf of three numbers, and `points` an array of such leaves.
class PointNode : public MPxNode {
public:
    static void* creator() { return new PointNode(); }
    static MStatus initialize() {
        MFnNumericAttribute n;
        MObject point = n.create("point", "pt", MFnNumericData::k3Double, 0.0);
        addAttribute(point);
        MObject points = n.create("points", "pts", MFnNumericData::k3Double, 0.0);
        n.setArray(true);
        addAttribute(points);
        return MS::kSuccess;
    }
};

void registerPointType() {
    if (hostsim::dg::isNodeTypeRegistered("undoPointNode")) return;
    hostsim::dg::NodeTypeDesc d;
    d.name = "undoPointNode";
    d.id = MTypeId(0x5100, 3);
    d.creator = PointNode::creator;
    d.initialize = PointNode::initialize;
    d.owner = "eventsTests";
    ASSERT_TRUE(hostsim::dg::registerNodeType(d));
}

const char* kScene = R"(
createNode transform -n ctrl;
addAttr -ln "weights" -at double -m ctrl;
addAttr -ln "offset" -dt matrix ctrl;
addAttr -ln "samples" -dt doubleArray ctrl;
addAttr -ln "label" -dt "string" ctrl;
addAttr -ln "dyn" -at double ctrl;
createNode skinCluster -n sc;
createNode undoPointNode -n pn;
)";

struct Case {
    const char* name;
    std::vector<std::string> sets;
    // Run before the sets: elements that the sets then change (undoing an element's creation leaves
    // the element, set to 0, so the scene would not read as before).
    const char* prep = "";
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::vector<Case> kCases = {
    {"numbers", {"setAttr ctrl.dyn 3", "setAttr ctrl.dyn 4", "setAttr ctrl.tx 2.5", "setAttr ctrl.v 0"}},
    {"leavesOfThree",
     {"setAttr pn.point 1 2 3", "setAttr pn.point 4 5 6", "setAttr pn.points[2] 7 8 9",
      "setAttr pn.points[0] -1 0 1"},
     "setAttr pn.points[0] 1 1 1; setAttr pn.points[2] 2 2 2;"},
    {"compounds",
     {"setAttr ctrl.translate 1 2 3", "setAttr ctrl.rotate 10 20 30", "setAttr ctrl.rotate 0 5 0"}},
    {"data",
     {"setAttr ctrl.offset -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 4 5 6 1",
      "setAttr ctrl.offset -type \"matrix\" 2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1",
      "setAttr ctrl.samples -type doubleArray 3 1 2 3", "setAttr ctrl.samples -type doubleArray 1 9",
      "setAttr ctrl.label -type \"string\" \"first\"", "setAttr ctrl.label -type \"string\" \"second\""}},
    {"elements",
     {"setAttr ctrl.weights[3] 0.25", "setAttr ctrl.weights[3] 0.5", "setAttr ctrl.weights[0] 1",
      "setAttr sc.weightList[2].weights[1] 0.5", "setAttr sc.weightList[2].weights[1] 0.75",
      "setAttr sc.weightList[0].weights[4] 0.125"},
     "setAttr ctrl.weights[0] 0.5; setAttr ctrl.weights[3] 0.5; setAttr sc.weightList[2].weights[1] 0.25;"
     "setAttr sc.weightList[0].weights[4] 1;"},
    {"locks",
     {"setAttr -l true ctrl.dyn 7", "setAttr -l false ctrl.dyn 8", "setAttr -l true ctrl.weights[3] 0.5",
      "setAttr -l true ctrl.tx", "setAttr -l false ctrl.tx"},
     "setAttr ctrl.weights[3] 0.25;"},
};

class SetAttrUndo : public EventsTest, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        registerPointType();
    }
    // The whole scene as its file holds it: every value, lock and element.
    std::string sceneText() {
        // One file per process: ctest runs the cases side by side.
        std::string path = testing::TempDir() + "set_attr_undo_" + std::to_string(getpid()) + ".ma";
        mel("file -rename \"" + path + "\"; file -save;");
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::remove(path.c_str());
        return text.str();
    }
    // Runs the sets one by one; the scene before the first and after each.
    std::vector<std::string> runSets(const std::vector<std::string>& sets) {
        std::vector<std::string> states{sceneText()};
        for (const auto& s : sets) {
            mel(s + ";");
            states.push_back(sceneText());
        }
        return states;
    }
    // Undoes the sets one by one, then redoes them, comparing the scene with `states` at each step.
    void undoAndRedo(const std::vector<std::string>& states) {
        size_t n = states.size() - 1;
        for (size_t i = n; i > 0; --i) {
            ASSERT_TRUE(hostsim::undo::undo());
            EXPECT_EQ(sceneText(), states[i - 1]) << "undo to " << i - 1;
        }
        for (size_t i = 1; i <= n; ++i) {
            ASSERT_TRUE(hostsim::undo::redo());
            EXPECT_EQ(sceneText(), states[i]) << "redo to " << i;
        }
    }
};

TEST_P(SetAttrUndo, EachUndoAndRedoPutsTheSceneBack) {
    mel(kScene);
    mel(GetParam().prep);
    std::vector<std::string> states = runSets(GetParam().sets);
    std::vector<std::string> entries = hostsim::undo::entries();
    ASSERT_GE(entries.size(), GetParam().sets.size());
    EXPECT_EQ(
        std::vector<std::string>(entries.end() - static_cast<long>(GetParam().sets.size()), entries.end()),
        GetParam().sets);
    undoAndRedo(states);
}

TEST_P(SetAttrUndo, TheEntriesHoldAcrossADeletionUndone) {
    mel(kScene);
    mel(GetParam().prep);
    std::vector<std::string> states = runSets(GetParam().sets);
    mel("delete ctrl sc pn;");
    ASSERT_TRUE(hostsim::undo::undo());
    EXPECT_EQ(sceneText(), states.back());
    undoAndRedo(states);
    // The deletion again, then its undo, then the sets once more from the start.
    ASSERT_TRUE(hostsim::undo::redo());
    EXPECT_EQ(hostsim::scene::findNode("ctrl").isNull(), true);
    ASSERT_TRUE(hostsim::undo::undo());
    for (size_t i = 1; i < states.size(); ++i) ASSERT_TRUE(hostsim::undo::undo());
    EXPECT_EQ(sceneText(), states.front());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SetAttrUndo, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// Undoing the set that made an element (and the compound element above it) sets it to 0 and keeps
// it; redo sets the value again. Also after the nodes were deleted and the deletion undone.
const char* kPoint4 = "float $v[] = `getAttr pn.points[4]`; ($v[0] + \" \" + $v[1] + \" \" + $v[2]);";

TEST_F(EventsTest, UndoingAnElementsCreationSetsItToZeroAndKeepsIt) {
    registerPointType();
    mel(kScene);
    mel("setAttr ctrl.weights[7] 0.25; setAttr sc.weightList[5].weights[2] 0.5; setAttr pn.points[4] 1 2 3;");
    for (bool deleted : {false, true}) {
        if (deleted) {
            mel("delete ctrl sc pn;");
            ASSERT_TRUE(hostsim::undo::undo());
        }
        ASSERT_TRUE(hostsim::undo::undo());
        ASSERT_TRUE(hostsim::undo::undo());
        ASSERT_TRUE(hostsim::undo::undo());
        EXPECT_EQ(melResult("getAttr -mi pn.points"), "4");
        EXPECT_EQ(melResult(kPoint4), "0 0 0");
        EXPECT_EQ(melResult("getAttr -mi ctrl.weights"), "7");
        EXPECT_EQ(melResult("getAttr ctrl.weights[7]"), "0");
        EXPECT_EQ(melResult("getAttr -mi sc.weightList"), "5");
        EXPECT_EQ(melResult("getAttr -mi sc.weightList[5].weights"), "2");
        EXPECT_EQ(melResult("getAttr sc.weightList[5].weights[2]"), "0");
        ASSERT_TRUE(hostsim::undo::redo());
        ASSERT_TRUE(hostsim::undo::redo());
        ASSERT_TRUE(hostsim::undo::redo());
        EXPECT_EQ(melResult(kPoint4), "1 2 3");
        EXPECT_EQ(melResult("getAttr ctrl.weights[7]"), "0.25");
        EXPECT_EQ(melResult("getAttr sc.weightList[5].weights[2]"), "0.5");
    }
}

// An entry whose node is gone (deleted outside the queue) restores nothing and fails nothing; a
// new node of that name then takes the values, as the entry finds its plug by name.
TEST_F(EventsTest, AnEntryOfADeletedNodeRestoresNothingUntilANodeHasItsName) {
    registerPointType();
    mel(kScene);
    mel("setAttr ctrl.tx 2; setAttr ctrl.dyn 5;");
    ASSERT_EQ(hostsim::scene::deleteNode(hostsim::scene::findNode("ctrl")), MS::kSuccess);
    EXPECT_TRUE(hostsim::undo::undo());
    EXPECT_TRUE(hostsim::undo::redo());
    EXPECT_TRUE(hostsim::output::texts(hostsim::output::Kind::Error).empty());
    hostsim::scene::createNode("transform", "ctrl");
    EXPECT_TRUE(hostsim::undo::undo());  // ctrl.dyn: the new node has none
    EXPECT_TRUE(hostsim::undo::undo());  // ctrl.tx back to 0
    EXPECT_EQ(melResult("getAttr ctrl.tx"), "0");
    EXPECT_TRUE(hostsim::undo::redo());
    EXPECT_EQ(melResult("getAttr ctrl.tx"), "2");
}

}  // namespace
}  // namespace eventstest
