// Panels and cameras, the Move tool's mode and the progress window, through MEL and the driver.
#include <hostsim/Output.h>
#include <hostsim/Ui.h>

#include <stdexcept>

#include "host/script/ScriptHarness.h"

namespace {

using hostsim::output::Kind;
using scripttest::runShown;

// Gives the text of the newest logged error, or an empty string when none is logged. A message
// from an earlier step can therefore still come back if the latest call logged nothing, which is
// why a test that must tell the two apart clears the log first.
std::string lastError() {
    auto e = hostsim::output::texts(Kind::Error);
    return e.empty() ? "" : e.back();
}

// Gives each test three known panels, two model panels with a camera and an outliner without one,
// so that focus, type and camera queries have something to tell apart.
class Interface : public scripttest::ScriptTest {
protected:
    // The session is not made interactive here. The panels come straight from the driver, so they
    // can be queried although commands such as `modelPanel p2` and `setFocus` are still refused as
    // batch mode.
    void SetUp() override {
        ScriptTest::SetUp();
        hostsim::ui::addPanel("modelPanel4", "modelPanel", "persp");
        hostsim::ui::addPanel("modelPanel1", "modelPanel", "top");
        hostsim::ui::addPanel("outlinerPanel1", "outlinerPanel");
    }
};

TEST_F(Interface, PanelQueriesFollowTheFocus) {
    ASSERT_TRUE(hostsim::ui::setFocusedPanel("modelPanel4"));
    // The focused name is stored first and then passed to both other queries, so one line of
    // output shows that the three answers belong to the same panel.
    auto r = runShown(
        "string $p = `getPanel -withFocus`; print ($p + \" \" + `getPanel -typeOf $p` + \" \" +"
        " `modelPanel -q -camera $p` + \"\\n\");");
    EXPECT_EQ(r.output, "modelPanel4 modelPanel persp\n");
    // Only the focus moves here. The nested query, with the short flag -wf, must now give the type
    // of the newly focused panel.
    ASSERT_TRUE(hostsim::ui::setFocusedPanel("outlinerPanel1"));
    r = runShown("print `getPanel -typeOf (`getPanel -wf`)`;");
    EXPECT_EQ(r.output, "outlinerPanel");

    // The camera is changed once by MEL and once by the driver, and read back through MEL both
    // times, with the short and the long flag. Both ways in must act on the same stored camera.
    ASSERT_TRUE(runShown("modelPanel -e -camera side modelPanel1;").ok);
    EXPECT_EQ(runShown("modelPanel -q -cam modelPanel1;").value.toString(), "side");
    EXPECT_TRUE(hostsim::ui::setPanelCamera("modelPanel1", "front"));
    EXPECT_EQ(runShown("modelPanel -q -camera modelPanel1;").value.toString(), "front");
}

// One refused call: the MEL text to run and the exact error it must log as its last one.
struct Refused {
    const char* text;
    const char* error;
};
// Named by its text, so that the test's name does not depend on where the table lies.
void PrintTo(const Refused& r, std::ostream* os) { *os << r.text; }
class InterfaceRefusals : public Interface, public testing::WithParamInterface<Refused> {};

// Runs once for each row of the table below. A refusal has to fail the call, log its exact message
// and leave the interface as it was.
TEST_P(InterfaceRefusals, FailLoudly) {
    ASSERT_TRUE(hostsim::ui::setFocusedPanel("outlinerPanel1"));
    // Without this, lastError() could return a message logged before the call under test.
    hostsim::output::clearLog();
    auto r = runShown(GetParam().text);
    EXPECT_FALSE(r.ok) << r.output;
    EXPECT_EQ(lastError(), GetParam().error);
    // 2 is the mode the Move tool starts with, so the rows that try to set -1, x or 1 must not
    // have got through. The camera check on the next line does the same for the row that passes an
    // empty camera name.
    EXPECT_EQ(hostsim::ui::moveToolMode(), 2);
    EXPECT_EQ(runShown("modelPanel -q -camera modelPanel4;").value.toString(), "persp");
}

// Most rows break a rule of the command itself: an unknown name, a missing argument, a wrong panel
// type. The rows `modelPanel p2` and `setFocus modelPanel4` are well formed and fail only because
// the session is in batch mode. The row with mode x is refused while the flag's value is read, so
// its message names the flag and not the command.
INSTANTIATE_TEST_SUITE_P(
    Calls, InterfaceRefusals,
    testing::Values(
        Refused{"getPanel -typeOf nope;", "getPanel: no panel named 'nope'."},
        Refused{"getPanel;", "getPanel: give exactly one of -withFocus, -typeOf and -type."},
        Refused{"modelPanel -q -camera outlinerPanel1;",
                "modelPanel: 'outlinerPanel1' is not a model panel."},
        Refused{"modelPanel -q -camera nope;", "modelPanel: no panel named 'nope'."},
        Refused{"modelPanel -e -camera \"\" modelPanel4;", "modelPanel: the camera name is empty."},
        Refused{"modelPanel p2;", "modelPanel: the host runs without an interface (batch mode)."},
        Refused{"setFocus modelPanel4;", "setFocus: the host runs without an interface (batch mode)."},
        Refused{"manipMoveContext -q -mode Rotate;", "manipMoveContext: no tool context named 'Rotate'."},
        Refused{"manipMoveContext -e -mode -1 Move;", "manipMoveContext: invalid mode -1."},
        Refused{"manipMoveContext -e -mode x Move;",
                "Invalid argument for flag -mode: expected an int, got \"x\"."},
        Refused{"manipMoveContext -q Move;", "manipMoveContext: only -mode is supported."},
        Refused{"manipMoveContext -e -mode 1;", "manipMoveContext: name one tool context."},
        Refused{"manipMoveContext myMove;",
                "manipMoveContext: making tool contexts is not supported; use -query or -edit on "
                "Move."}));

// In an interactive session a missing focus is an error. In a batch session the same query
// succeeds with an empty string, as the batch test in PanelsTest.cpp shows.
TEST_F(Interface, WithoutFocusTheFocusQueryFailsInAnInteractiveSession) {
    hostsim::Session::setState(hostsim::HostState::Interactive);
    hostsim::ui::clearFocus();
    auto r = runShown("getPanel -withFocus;");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(lastError(), "getPanel: no panel has the focus.");
    ASSERT_TRUE(hostsim::ui::setFocusedPanel("modelPanel1"));
    // Removing the focused panel must also drop the focus, so that no query can name a panel that
    // is gone. Focusing the removed name again returns false and does not throw.
    EXPECT_TRUE(hostsim::ui::removePanel("modelPanel1"));
    EXPECT_EQ(hostsim::ui::focusedPanel(), "");
    EXPECT_FALSE(hostsim::ui::setFocusedPanel("modelPanel1"));
    // A failed query leaves the caller's value as it was.
    r = runShown("string $p = \"before\"; catch($p = `getPanel -withFocus`); print $p;");
    // Only the last six characters, the length of "before", are compared, so anything the caught
    // failure puts into the output ahead of them does not matter.
    EXPECT_EQ(r.output.substr(r.output.size() - 6), "before");
}

TEST_F(Interface, PanelNamesAreCheckedAndDeleteUiRemovesPanels) {
    // The four throws cover a name already taken, a name with a character that is not allowed, an
    // empty type, and a camera given to a panel that is not a model panel. Setting a camera on the
    // outliner later is reported by a false result instead.
    EXPECT_THROW(hostsim::ui::addPanel("modelPanel4", "modelPanel"), std::invalid_argument);
    EXPECT_THROW(hostsim::ui::addPanel("a;b", "modelPanel"), std::invalid_argument);
    EXPECT_THROW(hostsim::ui::addPanel("p", ""), std::invalid_argument);
    EXPECT_THROW(hostsim::ui::addPanel("p", "outlinerPanel", "persp"), std::invalid_argument);
    EXPECT_FALSE(hostsim::ui::setPanelCamera("outlinerPanel1", "persp"));
    // The panel is focused before it is deleted, so that the empty focus checked below can only
    // come from the deletion.
    ASSERT_TRUE(hostsim::ui::setFocusedPanel("modelPanel4"));
    ASSERT_TRUE(runShown("deleteUI modelPanel4;").ok);
    EXPECT_EQ(hostsim::ui::panels(), (std::vector<std::string>{"modelPanel1", "outlinerPanel1"}));
    EXPECT_EQ(hostsim::ui::focusedPanel(), "");
    // All names must exist, or nothing goes.
    EXPECT_FALSE(runShown("deleteUI modelPanel1 nope;").ok);
    // modelPanel1 exists and is named first, yet it stays: one unknown name stops the whole call
    // before anything is removed.
    EXPECT_EQ(hostsim::ui::panels().size(), 2u);
}

// The mode starts at 2, is set to 0 by MEL and seen by the driver, then set to 5 by the driver and
// seen by MEL, so both share one value.
TEST_F(Interface, TheMoveToolKeepsItsMode) {
    EXPECT_EQ(runShown("manipMoveContext -q -mode Move;").value.toInt(), 2);
    ASSERT_TRUE(runShown("manipMoveContext -e -mode 0 Move;").ok);
    EXPECT_EQ(hostsim::ui::moveToolMode(), 0);
    hostsim::ui::setMoveToolMode(5);
    auto r = runShown("int $m = `manipMoveContext -q -mode Move`; print $m;");
    EXPECT_EQ(r.output, "5");
}

TEST_F(Interface, TheProgressWindowKeepsWhatItWasTold) {
    auto r = runShown(
        "progressWindow -title \"Copying KLV weights...\" -progress 0 -minValue 0 -maxValue 100 "
        "-isInterruptable false;");
    ASSERT_TRUE(r.ok) << r.output;
    // The command's result tells whether the window was opened: 1 here, and 0 below when one is
    // already open.
    EXPECT_EQ(r.value.toInt(), 1);
    // Neither edit repeats the title or the range. Flags that are left out must keep their earlier
    // values, which the title check below relies on.
    ASSERT_TRUE(
        runShown("progressWindow -edit -progress 33; progressWindow -edit -progress 66 -status half;").ok);
    auto w = hostsim::ui::progressWindow();
    EXPECT_TRUE(w.open);
    EXPECT_EQ(w.title, "Copying KLV weights...");
    EXPECT_EQ(w.status, "half");
    EXPECT_EQ(w.progress, 66);
    EXPECT_FALSE(w.interruptable);
    // The list holds each progress value that was given, starting with the 0 from the opening
    // call, while `progress` holds just the latest.
    EXPECT_EQ(w.progressSet, (std::vector<int>{0, 33, 66}));
    EXPECT_EQ(runShown("progressWindow -q -progress;").value.toInt(), 66);
    EXPECT_EQ(runShown("progressWindow -q -title;").value.toString(), "Copying KLV weights...");

    // One window at a time: opening another answers 0 and changes nothing.
    EXPECT_EQ(runShown("progressWindow -title other;").value.toInt(), 0);
    EXPECT_EQ(hostsim::ui::progressWindow().title, "Copying KLV weights...");

    // Not interruptable: Escape does nothing.
    EXPECT_FALSE(hostsim::ui::cancelProgressWindow());
    EXPECT_EQ(runShown("progressWindow -q -isCancelled;").value.toInt(), 0);

    ASSERT_TRUE(runShown("progressWindow -endProgress;").ok);
    w = hostsim::ui::progressWindow();
    EXPECT_FALSE(w.open);
    // `opened` counts windows that really opened. The refused second call is not counted, and
    // closing does not lower the number.
    EXPECT_EQ(w.opened, 1);
    EXPECT_TRUE(runShown("progressWindow -endProgress;").ok);  // nothing open: nothing to do
}

TEST_F(Interface, AnInterruptableWindowReportsCancelUntilItCloses) {
    // The range is 10 to 20, so a progress of 50 is stored as 20. Without -isInterruptable the
    // window can be cancelled, as the next steps show.
    ASSERT_TRUE(runShown("progressWindow -min 10 -max 20 -progress 50;").ok);
    EXPECT_EQ(hostsim::ui::progressWindow().progress, 20);  // kept within its range
    EXPECT_TRUE(hostsim::ui::cancelProgressWindow());
    EXPECT_EQ(runShown("progressWindow -query -isCancelled;").value.toInt(), 1);
    // The first window is closed and a second opened in one script. The cancel belongs to the
    // window, so the new one must answer 0 below, while `opened` goes on to 2.
    ASSERT_TRUE(runShown("progressWindow -ep; progressWindow;").ok);
    EXPECT_EQ(runShown("progressWindow -q -ic;").value.toInt(), 0);
    EXPECT_EQ(hostsim::ui::progressWindow().opened, 2);
}

TEST_F(Interface, ProgressWindowMisuseFailsAndChangesNothing) {
    // With no window open, an edit and a query fail alike. Neither opens a window or answers a
    // default value.
    for (const char* text : {"progressWindow -edit -progress 3;", "progressWindow -q -progress;"}) {
        EXPECT_FALSE(runShown(text).ok) << text;
        EXPECT_EQ(lastError(), "progressWindow: no progress window is open.");
    }
    ASSERT_TRUE(runShown("progressWindow -progress 5;").ok);
    // The edit also carries a valid -progress 7. As the range is refused, that value must be
    // dropped too, so progress stays 5 and the list of given values stays {5}.
    EXPECT_FALSE(runShown("progressWindow -e -min 50 -max 10 -progress 7;").ok);
    EXPECT_EQ(lastError(), "progressWindow: -minValue 50 is above -maxValue 10.");
    EXPECT_FALSE(runShown("progressWindow -isCancelled;").ok);
    EXPECT_EQ(lastError(), "progressWindow: -isCancelled is a query flag; use -query.");
    auto w = hostsim::ui::progressWindow();
    EXPECT_EQ(w.progress, 5);
    EXPECT_EQ(w.progressSet, (std::vector<int>{5}));
}

// Each piece of state is first moved away from its starting value, so that the checks after the
// reset cannot pass by chance.
TEST_F(Interface, AResetClearsTheInterface) {
    ASSERT_TRUE(hostsim::ui::setFocusedPanel("modelPanel4"));
    hostsim::ui::setMoveToolMode(0);
    ASSERT_TRUE(runShown("progressWindow;").ok);
    hostsim::Session::reset();
    EXPECT_TRUE(hostsim::ui::panels().empty());
    EXPECT_EQ(hostsim::ui::focusedPanel(), "");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 2);
    EXPECT_FALSE(hostsim::ui::progressWindow().open);
    // The count of opened windows starts again as well, so one test's windows do not show up in
    // the next.
    EXPECT_EQ(hostsim::ui::progressWindow().opened, 0);
}

}  // namespace
