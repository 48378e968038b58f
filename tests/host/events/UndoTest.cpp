// The undo queue: entries, undo and redo through the set path, chunks, the queue's state.
#include <hostsim/Undo.h>
#include <maya/MEventMessage.h>
#include <maya/MPxCommand.h>

#include "EventsTest.h"
#include "script/PluginCommands.h"

namespace eventstest {
namespace {

using Arrivals = std::vector<ProbeNode::Arrival>;

// Creating the node leaves one entry in the undo queue, which tests that count entries or undo
// more than once must allow for. The node pointer is good only while "p" exists, so undoing past a
// test's own edits would leave it dangling.
class Undo : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        mel("createNode probeNode -n p;");
        node = probe("p");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it again.
        ASSERT_NE(node, nullptr);
        // Drops anything the node received while it was created, so index 0 is the first value a
        // test sets itself.
        node->arrivals.clear();
    }
    std::string get(const std::string& attr) { return melResult("getAttr p." + attr); }
    ProbeNode* node = nullptr;
};

// The plug is compared by the name under which the node receives it, which is the short one: "hd"
// for held and "ws[3]" for weights[3].
void expectArrival(const ProbeNode::Arrival& a, const std::string& plug, double value, bool undoing,
                   bool redoing) {
    EXPECT_EQ(a.plug, plug);
    EXPECT_EQ(a.value, value) << plug;
    EXPECT_EQ(a.undoing, undoing) << plug;
    EXPECT_EQ(a.redoing, redoing) << plug;
}

// Undo and redo send the value through the node again instead of restoring it behind its back. The
// sets give 2 and 5, the undo sends 2 with the undoing flag, and the redo sends 5 with the redoing
// flag. Both flags are down again afterwards.
TEST_F(Undo, AnInternalValueComesBackThroughTheNodeWhileTheHostIsUndoing) {
    mel("setAttr p.held 2;");
    mel("setAttr p.held 5;");
    mel("undo;");
    EXPECT_EQ(get("held"), "2");
    mel("redo;");
    EXPECT_EQ(get("held"), "5");
    ASSERT_EQ(node->arrivals.size(), 4u);
    expectArrival(node->arrivals[0], "hd", 2, false, false);
    expectArrival(node->arrivals[1], "hd", 5, false, false);
    expectArrival(node->arrivals[2], "hd", 2, true, false);
    expectArrival(node->arrivals[3], "hd", 5, false, true);
    EXPECT_FALSE(MGlobal::isUndoing());
    EXPECT_FALSE(MGlobal::isRedoing());
}

// Element 3 had no earlier value, so the undo sends 0 to the node as its second arrival, after the
// 0.25.
TEST_F(Undo, UndoingTheCreationOfAnArrayElementSetsItBackToZero) {
    mel("setAttr p.weights[3] 0.25;");
    mel("undo;");
    ASSERT_EQ(node->arrivals.size(), 2u);
    expectArrival(node->arrivals[1], "ws[3]", 0, true, false);
    EXPECT_EQ(get("weights[3]"), "0");
}

void onUndoEvent(void*) {
    seen().push_back(std::string("Undo event, undoing ") + (MGlobal::isUndoing() ? "1" : "0"));
}
void onRedoEvent(void*) {
    seen().push_back(std::string("Redo event, redoing ") + (MGlobal::isRedoing() ? "1" : "0"));
}

TEST_F(Undo, TheEventsFollowTheRestoreAndNothingToUndoSendsNone) {
    seen().clear();
    // Switching the queue off empties it. Otherwise the second undo below would take back the
    // node's creation and send another event in place of the warning.
    hostsim::undo::setEnabled(false);  // forget the node's creation
    hostsim::undo::setEnabled(true);
    MEventMessage::addEventCallback("Undo", &onUndoEvent);
    MEventMessage::addEventCallback("Redo", &onRedoEvent);
    mel("setAttr p.plain 1;");
    mel("undo; undo;");
    mel("redo; redo;");
    // The flags already read 0 inside the callbacks, so the events come after the restore has
    // finished. Of each pair of calls the first sends an event and the second finds nothing left,
    // giving a warning and no event.
    EXPECT_EQ(seen(), (std::vector<std::string>{"Undo event, undoing 0", "Redo event, redoing 0"}));
    EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Warning),
              (std::vector<std::string>{"There are no more commands to undo.",
                                        "There are no more commands to redo."}));
}

TEST_F(Undo, EachSetAttrIsOneEntryUnlessInsideAChunk) {
    mel("setAttr p.plain 1; setAttr p.plain 2; setAttr p.plain 3;");
    EXPECT_EQ(hostsim::undo::entries().size(), 4u);  // createNode and three setAttr
    mel("undo;");
    EXPECT_EQ(get("plain"), "2");
    // The two sets share one entry, so a single undo takes plain from 7 back to 2 and held from 8
    // back to 0, and a single redo brings both back.
    mel("undoInfo -openChunk; setAttr p.plain 7; setAttr p.held 8; undoInfo -closeChunk;");
    // The new entry drops what could have been redone.
    EXPECT_TRUE(hostsim::undo::redoEntries().empty());
    mel("undo;");
    EXPECT_EQ(get("plain"), "2");
    EXPECT_EQ(get("held"), "0");
    mel("redo;");
    EXPECT_EQ(get("plain"), "7");
    EXPECT_EQ(get("held"), "8");
    // No chunk is open at this point, so closing one is an error.
    EXPECT_FALSE(hostsim::script::runAsUser("undoInfo -closeChunk;"));
}

// The last argument of runAsApi decides whether the text makes an entry. The values 4 and 6 are
// written without one, then 9 is written with one; its undo returns to 6, the value just before
// that set, not to the last value known to the queue.
TEST_F(Undo, TextsWithUndoOffAndPlugWritesMakeNoEntries) {
    size_t before = hostsim::undo::entries().size();
    ASSERT_TRUE(hostsim::script::runAsApi("setAttr p.plain 4;", false, false));
    ASSERT_EQ(plug("p.plain").setValue(6.0), MS::kSuccess);
    EXPECT_EQ(hostsim::undo::entries().size(), before);
    ASSERT_TRUE(hostsim::script::runAsApi("setAttr p.plain 9;", false, true));
    EXPECT_EQ(hostsim::undo::entries().size(), before + 1);
    mel("undo;");
    EXPECT_EQ(get("plain"), "6");
}

TEST_F(Undo, TurningTheQueueOffEmptiesItAndStopsEntries) {
    mel("setAttr p.plain 1;");
    EXPECT_EQ(melResult("undoInfo -q -state"), "1");
    mel("undoInfo -state off;");
    EXPECT_EQ(melResult("undoInfo -q -state"), "0");
    EXPECT_TRUE(hostsim::undo::entries().empty());
    mel("setAttr p.plain 2;");
    EXPECT_TRUE(hostsim::undo::entries().empty());
    // Turning the queue back on does not bring old entries back. The undo reverses the 3 and lands
    // on 2, which was set while the queue was off.
    mel("undoInfo -state on; setAttr p.plain 3; undo;");
    EXPECT_EQ(get("plain"), "2");
}

// A command that runs its text with undo on, as a table control sets cells.
class UndoableText : public MPxCommand {
public:
    static void* creator() { return new UndoableText(); }
    // The last argument turns undo on for each text. Only the second status is returned, so a
    // failure of the first would show up just through the value the test reads.
    MStatus doIt(const MArgList&) override {
        MGlobal::executeCommand("setAttr p.plain 11", true, true);
        return MGlobal::executeCommand("setAttr p.plain 12", true, true);
    }
};

TEST_F(Undo, ExecuteCommandWithUndoOnAddsEntriesEvenInsideACommand) {
    // The name may already be registered, for instance when the test is repeated in one process,
    // so registration is skipped if the command is known.
    if (!hostsim::mel::isCommandName("undoableText")) {
        ASSERT_TRUE(hostsim::mel::registerPluginCommand("undoableText", UndoableText::creator, nullptr,
                                                        "eventsTests"));
    }
    size_t before = hostsim::undo::entries().size();
    mel("undoableText;");
    // The plug-in command itself makes no entry; each of its texts makes one.
    EXPECT_EQ(hostsim::undo::entries().size(), before + 2);
    // Each undo reverses one text: 12 goes back to 11, then 11 to the initial 0.
    mel("undo;");
    EXPECT_EQ(get("plain"), "11");
    mel("undo;");
    EXPECT_EQ(get("plain"), "0");
}

}  // namespace
}  // namespace eventstest
