// The panels of an interactive session and of a batch one: the host's default model panels, panels
// made and focused from MEL, and what the queries answer without an interface.
#include <hostsim/Output.h>
#include <hostsim/Ui.h>

#include "host/script/ScriptHarness.h"

namespace {

using scripttest::runShown;
using Names = std::vector<std::string>;

// Gives the newest error in the log, or an empty string when there is none. The tests here call it
// right after a failed command, so the last entry is that command's.
std::string lastError() {
    auto e = hostsim::output::texts(hostsim::output::Kind::Error);
    return e.empty() ? "" : e.back();
}

// Asks through MEL and not the driver, so it also exercises the query. The name goes into the
// script unquoted, so it must be a plain word.
std::string cameraOf(const std::string& panel) {
    return runShown("modelPanel -q -camera " + panel + ";").value.toString();
}

// Adds no panels of its own: what a test finds comes from the session's state or from its own
// script.
class Panels : public scripttest::ScriptTest {};

TEST_F(Panels, AnInteractiveSessionHasTheFourViewsWithThePerspectiveOneFocused) {
    // The change of state alone creates the four views; nothing is added by hand.
    hostsim::Session::setState(hostsim::HostState::Interactive);
    EXPECT_EQ(hostsim::ui::panels(), (Names{"modelPanel1", "modelPanel2", "modelPanel3", "modelPanel4"}));
    const std::pair<const char*, const char*> cameras[] = {
        {"modelPanel1", "top"}, {"modelPanel2", "side"}, {"modelPanel3", "front"}, {"modelPanel4", "persp"}};
    for (const auto& [panel, camera] : cameras) EXPECT_EQ(cameraOf(panel), camera) << panel;
    EXPECT_EQ(runShown("getPanel -withFocus;").value.toString(), "modelPanel4");
    EXPECT_EQ(runShown("getPanel -type modelPanel;").value.toStringArray(),
              (Names{"modelPanel1", "modelPanel2", "modelPanel3", "modelPanel4"}));
    // A type that no panel has gives an empty list.
    EXPECT_TRUE(runShown("getPanel -type outlinerPanel;").value.toStringArray().empty());
    // Becoming interactive again adds nothing twice.
    hostsim::Session::setState(hostsim::HostState::Interactive);
    EXPECT_EQ(hostsim::ui::panels().size(), 4u);
}

TEST_F(Panels, MelMakesAModelPanelSetsItsCameraAndGivesItTheFocus) {
    hostsim::Session::setState(hostsim::HostState::Interactive);
    // The name returned by `modelPanel` goes through setFocus and comes back from getPanel, so the
    // printed line proves that all of them mean the same panel. The camera is then edited and read
    // again through that name.
    auto r = runShown(
        "string $p = `modelPanel -camera side rigView`;\n"
        "setFocus $p;\n"
        "string $f = `getPanel -withFocus`;\n"
        "print ($f + \" \" + `getPanel -typeOf $f` + \" \" + `modelPanel -q -camera $f` + \"\\n\");\n"
        "modelPanel -e -camera front $f;\n"
        "print (`modelPanel -q -cam rigView` + \"\\n\");\n"
        "print (`modelPanel` + \"\\n\");\n");
    ASSERT_TRUE(r.ok) << r.output;
    // A panel made without a name takes the first free number; without -camera it looks through persp.
    EXPECT_EQ(r.output, "rigView modelPanel side\nfront\nmodelPanel5\n");
    EXPECT_EQ(cameraOf("modelPanel5"), "persp");
    // Making modelPanel5 after setFocus must not move the focus: a new panel gets it only when
    // asked.
    EXPECT_EQ(hostsim::ui::focusedPanel(), "rigView");

    struct Case {
        const char* text;
        const char* error;
    };
    // The camera is checked both when a panel is made and when one is edited. The rows for p9 use
    // a free, valid name, so the camera is the only reason to refuse them.
    const Case refusals[] = {
        {"modelPanel rigView;", "modelPanel: object's name 'rigView' is not unique."},
        {"modelPanel \"a b\";", "modelPanel: 'a b' is not a valid panel name."},
        {"modelPanel -camera \"\" p9;", "modelPanel: the camera name is empty."},
        {"modelPanel -camera nope p9;", "modelPanel: 'nope' is not a camera."},
        {"modelPanel -e -camera time1 rigView;", "modelPanel: 'time1' is not a camera."},
        {"setFocus nope;", "setFocus: no panel named 'nope'."},
        {"setFocus;", "setFocus: name one panel."},
    };
    for (const Case& c : refusals) {
        EXPECT_FALSE(runShown(c.text).ok) << c.text;
        EXPECT_EQ(lastError(), c.error) << c.text;
    }
    // Four default views, rigView and modelPanel5 make six. A seventh would mean that a refused
    // call had still left a p9 behind.
    EXPECT_EQ(hostsim::ui::panels().size(), 6u);
    EXPECT_EQ(hostsim::ui::focusedPanel(), "rigView");
}

// No state is set at first, so this also shows that a session starts in batch mode.
TEST_F(Panels, ABatchSessionHasNoPanelsAndItsQueriesAnswerNothing) {
    EXPECT_TRUE(hostsim::ui::panels().empty());
    // The brackets make an empty answer visible in the output: "[]" means that the query succeeded
    // and returned nothing.
    auto r = runShown("string $p = `getPanel -withFocus`; print (\"[\" + $p + \"]\");");
    ASSERT_TRUE(r.ok) << r.output;
    EXPECT_EQ(r.output, "[]");
    EXPECT_TRUE(runShown("getPanel -type modelPanel;").value.toStringArray().empty());
    // Asking which panels there are may answer nothing, but asking about one named panel is an
    // error when it does not exist.
    EXPECT_FALSE(runShown("getPanel -typeOf modelPanel4;").ok);
    EXPECT_EQ(lastError(), "getPanel: no panel named 'modelPanel4'.");
    EXPECT_FALSE(runShown("modelPanel -q -camera modelPanel4;").ok);
    EXPECT_FALSE(runShown("modelPanel;").ok);
    EXPECT_EQ(lastError(), "modelPanel: the host runs without an interface (batch mode).");

    // Leaving the interactive state takes the interface away.
    hostsim::Session::setState(hostsim::HostState::Interactive);
    // Asserted so that the empty list after the switch to batch shows a removal and not panels
    // that were never made.
    ASSERT_EQ(hostsim::ui::panels().size(), 4u);
    hostsim::Session::setState(hostsim::HostState::Batch);
    EXPECT_TRUE(hostsim::ui::panels().empty());
    EXPECT_EQ(hostsim::ui::focusedPanel(), "");
}

}  // namespace
