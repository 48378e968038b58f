// Control commands from MEL: creation, edits and queries of a control known by name, flag parsing,
// failures, and the control's life until its window is destroyed.
#include <hostsim/Faults.h>
#include <hostsim/Output.h>
#include <hostsim/Ui.h>
#include <maya/MCommandMessage.h>
#include <maya/MMessage.h>

#include "TestTable.h"
#include "script/PluginCommands.h"

namespace uitest {
namespace {

using hostsim::output::Kind;
using scripttest::runShown;

// Gives the newest error in the log, or empty text if there is none. Older errors stay hidden, so
// tests that care about them compare the whole list.
std::string lastError() {
    auto e = hostsim::output::texts(Kind::Error);
    return e.empty() ? "" : e.back();
}

// Null both when no control has this name and when the control is not a TestTable.
TestTable* table(const std::string& name) {
    return dynamic_cast<TestTable*>(hostsim::ui::findTableControl(name));
}

TEST_F(UiTest, CreationNamesTheControlAndPassesItsFlagsThroughDoEditFlags) {
    // The name may stand before the flags; the edit tests put it last.
    auto r = runShown("testTable sheet -rows 3 -c 2 -text made;");
    ASSERT_TRUE(r.ok) << r.output;
    EXPECT_EQ(r.value.toString(), "sheet");
    ASSERT_NE(table("sheet"), nullptr);
    EXPECT_EQ(table("sheet")->numberOfRows(), 3);
    EXPECT_EQ(table("sheet")->numberOfColumns(), 2);
    EXPECT_EQ(table("sheet")->text, "t");  // -text is skipped at creation
    EXPECT_EQ(hostsim::ui::controlCommandOf("sheet"), "testTable");
    // The command object that made the control lives with it; the others end with their call.
    EXPECT_EQ(counters().commandsAlive, 1);

    // Without a name, the control gets the command's name with a number added, and the call
    // returns it.
    r = runShown("testTable;");
    EXPECT_EQ(r.value.toString(), "testTable1");
    // Only skipped flags: no doEditFlags call, and a control all the same.
    r = runShown("testTable only -text x;");
    EXPECT_EQ(r.value.toString(), "only");
    EXPECT_EQ(table("only")->text, "t");
    // The controls are listed in the order they were made, not by name.
    EXPECT_EQ(hostsim::ui::controls(), (std::vector<std::string>{"sheet", "testTable1", "only"}));
}

TEST_F(UiTest, EditAndQueryReachTheNamedControl) {
    ASSERT_TRUE(runShown("testTable a; testTable b;").ok);
    auto r = runShown("testTable -e -rows 5 -tx edited b;");
    ASSERT_TRUE(r.ok) << r.output;
    EXPECT_EQ(table("b")->numberOfRows(), 5);
    EXPECT_EQ(table("b")->text, "edited");
    // The other control of the same command must stay as it was.
    EXPECT_EQ(table("a")->numberOfRows(), 0);
    r = runShown("testTable -q -rows b;");
    ASSERT_TRUE(r.ok) << r.output;
    // The query keeps the type of its result: an int arrives as an int, not as text that could be
    // read as one.
    EXPECT_EQ(r.value.type(), hostsim::mel::ValueType::Int);
    EXPECT_EQ(r.value.toInt(), 5);
    r = runShown("string $t = `testTable -query -text b`; print $t;");
    EXPECT_EQ(r.output, "edited");
    // Two controls, two command objects: the edit and the queries left none behind.
    EXPECT_EQ(counters().commandsAlive, 2);
}

// A MEL text that has to fail, and the exact last error it must leave.
struct Refused {
    const char* text;
    const char* error;
};
// Named by its text, so that the test's name does not depend on where the table lies.
void PrintTo(const Refused& r, std::ostream* os) { *os << r.text; }

class UiRefusals : public UiTest, public testing::WithParamInterface<Refused> {};

// Each case starts with a single control t of two rows. Several texts ask for 4 rows or for a
// second control, so the unchanged row count, control list and object counts show that the refusal
// came before any effect.
TEST_P(UiRefusals, FailTheCallAndChangeNothing) {
    ASSERT_TRUE(runShown("testTable t -rows 2;").ok);
    // Cleared so that the error compared below can only come from the refused call.
    hostsim::output::clearLog();
    auto r = runShown(GetParam().text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(lastError(), GetParam().error);
    EXPECT_EQ(table("t")->numberOfRows(), 2);
    EXPECT_EQ(hostsim::ui::controls(), (std::vector<std::string>{"t"}));
    EXPECT_EQ(counters().commandsAlive, 1);
    EXPECT_EQ(counters().tablesAlive, 1);
}

// Some refusals come from the host, which checks flags, names and targets, and others from the
// command itself, which are shown as a failure with its status text.
INSTANTIATE_TEST_SUITE_P(
    Calls, UiRefusals,
    testing::Values(Refused{"testTable -e -rows abc t;", "Command \"testTable\" failed: Unknown parameter"},
                    Refused{"testTable -q -columns t;", "Command \"testTable\" failed: Unknown parameter"},
                    Refused{"testTable -e -bogus t;", "Invalid flag: -bogus"},
                    Refused{"testTable -e -rows;", "Flag -rows needs 1 argument."},
                    Refused{"testTable -e -rows 4;", "testTable: name the control to edit."},
                    Refused{"testTable -q -rows;", "testTable: name the control to query."},
                    Refused{"testTable -e -rows 4 nope;", "testTable: object 'nope' not found."},
                    Refused{"testTable -e -rows 4 t u;", "testTable: name one control (got \"u\" too)."},
                    Refused{"testTable -e -q -rows t;",
                            "The -query and -edit flags cannot be used together."},
                    Refused{"testTable t;", "testTable: object's name 't' is not unique."},
                    Refused{"testTable \"a b\";", "testTable: 'a b' is not a valid control name."},
                    Refused{"testTable t2 -rows 1.5;", "Command \"testTable\" failed: Unknown parameter"}));

TEST_F(UiTest, ABadFlagArgumentShowsTheCommandsOwnErrorAndKeepsWhatEarlierFlagsDid) {
    ASSERT_TRUE(runShown("testTable t;").ok);
    hostsim::output::clearLog();
    // -rows is handled before -columns.
    EXPECT_FALSE(runShown("testTable -e -c x -r 4 t;").ok);
    // The command's own message comes first, with its line break kept, and the host's report of
    // the failed call follows.
    EXPECT_EQ(hostsim::output::texts(Kind::Error),
              (std::vector<std::string>{"Error while parsing arguments\n",
                                        "Command \"testTable\" failed: Unknown parameter"}));
    // A failed edit is not rolled back: the 4 rows stay although the column argument was bad. The
    // order of handling is the command's, since -c stands first in the text.
    EXPECT_EQ(table("t")->numberOfRows(), 4);
}

TEST_F(UiTest, AFailedCreationLeavesNoControlBehind) {
    EXPECT_FALSE(runShown("testTable t -rows x;").ok);
    EXPECT_EQ(hostsim::ui::findControl("t"), nullptr);
    // The table had been built before its flags were handled, so the failure has to destroy it,
    // and its command object as well.
    EXPECT_EQ(counters().tablesDestroyed, 1);
    EXPECT_EQ(counters().commandsAlive, 0);
    EXPECT_TRUE(runShown("testTable t;").ok);  // the name is free again
}

TEST_F(UiTest, ACommandWhoseFlagsCannotBeDeclaredFails) {
    // The key names a single flag; one flag that cannot be declared is enough to fail the call
    // before a control exists.
    hostsim::faults::set("addFlag:-text");
    EXPECT_FALSE(runShown("testTable t;").ok);
    EXPECT_EQ(lastError(), "testTable: its flags could not be declared: Failure");
    EXPECT_EQ(hostsim::ui::findControl("t"), nullptr);
}

TEST_F(UiTest, ControlsOfOneCommandAreNotReachedThroughAnother) {
    // Both commands use the same creator, so what separates their controls is the command name and
    // not the class.
    ASSERT_TRUE(hostsim::mel::registerControlCommand("otherTable", &TestTableCommand::creator, "uiTests"));
    ASSERT_TRUE(runShown("testTable t;").ok);
    EXPECT_FALSE(runShown("otherTable -e -rows 3 t;").ok);
    EXPECT_EQ(lastError(), "otherTable: 't' is a testTable control.");
}

TEST_F(UiTest, DestroyingTheWindowDeletesTheControl) {
    ASSERT_TRUE(runShown("testTable t; testTable u;").ok);
    EXPECT_TRUE(hostsim::ui::destroyControlWindow("t"));
    EXPECT_EQ(counters().tablesDestroyed, 1);
    // The command object of t went with its control; the one left belongs to u.
    EXPECT_EQ(counters().commandsAlive, 1);
    EXPECT_FALSE(hostsim::ui::destroyControlWindow("t"));
    EXPECT_FALSE(runShown("testTable -e -rows 1 t;").ok);
    EXPECT_EQ(lastError(), "testTable: object 't' not found.");

    // deleteUI ends a control in the same way as closing its window, including its command object.
    ASSERT_TRUE(runShown("deleteUI u;").ok);
    EXPECT_EQ(counters().tablesDestroyed, 2);
    EXPECT_EQ(counters().commandsAlive, 0);
    EXPECT_FALSE(runShown("deleteUI u;").ok);
    EXPECT_EQ(lastError(), "deleteUI: object 'u' not found.");
}

TEST_F(UiTest, AControlClosedDuringItsOwnEditIsDeletedWhenTheEditEnds) {
    ASSERT_TRUE(runShown("testTable t;").ok);
    ASSERT_TRUE(runShown("testTable -e -closeSelf t;").ok);
    // The table was still alive after it closed itself, because its own code was still running.
    // Deleting it at once would have left that code on a destroyed object.
    EXPECT_TRUE(counters().aliveAfterCloseSelf);
    EXPECT_EQ(counters().tablesDestroyed, 1);
    EXPECT_EQ(hostsim::ui::findControl("t"), nullptr);
}

TEST_F(UiTest, DeregisteringTheCommandAndResettingTheSessionDeleteItsControls) {
    ASSERT_TRUE(runShown("testTable t; testTable u;").ok);
    // Deregistering must not leave controls whose command is gone, so both are deleted with it.
    ASSERT_TRUE(hostsim::mel::deregisterControlCommand("testTable"));
    EXPECT_EQ(counters().tablesDestroyed, 2);
    EXPECT_TRUE(hostsim::ui::controls().empty());

    ASSERT_TRUE(hostsim::mel::registerControlCommand("testTable", &TestTableCommand::creator, "uiTests"));
    ASSERT_TRUE(runShown("testTable v;").ok);
    hostsim::Session::reset();
    // The counters run on through the test: t and u from before, and now v.
    EXPECT_EQ(counters().tablesDestroyed, 3);
    EXPECT_EQ(counters().commandsAlive, 0);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The data pointer is the vector given to addCommandCallback, so that vector must outlive the
// registration.
void record(const MString& text, void* data) {
    static_cast<std::vector<std::string>*>(data)->push_back(text.asChar());
}

// The control's code is plug-in code: the texts it runs are part of its command.
TEST_F(UiTest, AControlCommandSendsOneCommandMessageForItsWholeCall) {
    std::vector<std::string> seen;
    MCallbackId id = MCommandMessage::addCommandCallback(&record, &seen);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(runShown("testTable t; testTable -e -closeSelf t;").ok);
    // One entry for each control command, without its semicolon. What -closeSelf runs inside the
    // edit adds no entry of its own.
    EXPECT_EQ(seen, (std::vector<std::string>{"testTable t", "testTable -e -closeSelf t"}));
    // Removed before the vector it writes to goes out of scope.
    MMessage::removeCallback(id);
}

}  // namespace
}  // namespace uitest
