// Selection exclusion as a user meets it: picks through model panels with their cameras, the Move tool
// while box controls are selected, face-map picks and highlights, scene messages, and the unload.
// Picks are texts run as the user runs them (each with its history echo); what the tests look at is
// read through the API, so that reading sends no command message of its own.
#include <hostsim/Events.h>
#include <hostsim/Faults.h>
#include <hostsim/Idle.h>
#include <hostsim/Output.h>
#include <hostsim/Plugins.h>
#include <hostsim/Scene.h>
#include <hostsim/Script.h>
#include <hostsim/Ui.h>
#include <maya/MCommandMessage.h>
#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <string>
#include <vector>

#include "../plugin/PluginTestSupport.h"
#include "events/Messages.h"

namespace {

using namespace kvtest;
using Names = std::vector<std::string>;

bool user(const std::string& text) { return hostsim::script::runAsUser(text); }

// Keeps the order of the active list, so comparing the result with a Names value checks the order
// of the items as well as their presence.
Names selection() {
    MSelectionList list;
    MGlobal::getActiveSelectionList(list);
    MStringArray strings;
    list.getSelectionStrings(strings);
    Names out;
    for (unsigned i = 0; i < strings.length(); ++i) out.push_back(strings[i].asChar());
    return out;
}

// Sets the selection as the API does, without a command.
void setSelection(const Names& names) {
    MSelectionList list;
    // The status of add is not looked at: a name that matches nothing is left out without a
    // message.
    for (const std::string& n : names) list.add(n.c_str());
    MGlobal::setActiveSelectionList(list);
}

// Callers name the transform; the path is extended to its first shape because MFnMesh works on the
// mesh.
std::string currentColorSet(const char* object) {
    MSelectionList list;
    list.add(object);
    MDagPath path;
    list.getDagPath(0, path);
    path.extendToShapeDirectlyBelow(0);
    return MFnMesh(path).currentColorSetName().asChar();
}

size_t callbacks(const char* kind) { return hostsim::events::callbackCount(kind); }

// Procedures the exclusion code calls by name. Here each one just prints, so the print log shows
// that it ran, in which order and with which argument.
const char* const companionProcedures =
    "global proc mrvUI_sceneOpen() { print \"mrvUI_sceneOpen\\n\"; }"
    "global proc mrvUI_recreateMorvanePanel() { print \"mrvUI_recreateMorvanePanel\\n\"; }"
    "global proc kv_toggleControlsVisibilityFaceMap(string $s) { print (\"toggle \" + $s + \"\\n\"); }";

// An interactive session with two model panels, one looking through persp and one through side, and
// an outliner.
class SelectionExclusion : public FreshHost {
protected:
    void SetUp() override {
        FreshHost::SetUp();
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
        hostsim::Session::setState(hostsim::HostState::Interactive);
        mel(companionProcedures);
        hostsim::ui::addPanel("perspPanel", "modelPanel", "persp");
        hostsim::ui::addPanel("sidePanel", "modelPanel", "side");
        hostsim::ui::addPanel("outlinerPanel1", "outlinerPanel");
        ASSERT_TRUE(hostsim::ui::setFocusedPanel("sidePanel"));
    }
    // Transforms made before exclusion is on, so that their creation selects nothing it sees.
    static void transforms(const Names& names) {
        for (const std::string& n : names) mel("createNode transform -n " + n);
        mel("select -cl");
    }
    static void clearLog() { hostsim::output::clearLog(); }
};

// ---- The commands.

struct WrongCount {
    const char* text;
    const char* error;
};
// The table brackets the accepted counts: kvAddSelectionExclusion takes three arguments, so two
// and four are refused; the edit and toggle commands take two, and the clear command takes none.
const WrongCount wrongCounts[] = {
    {"kvAddSelectionExclusion {\"a\"} {\"persp\"}",
     "Error: wrong number of arguments for kvAddSelectionExclusion"},
    {"kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\" 1",
     "Error: wrong number of arguments for kvAddSelectionExclusion"},
    {"kvEditSelectionExclusionObjects {\"a\"}",
     "Error: wrong number of arguments for kvEditSelectionExclusionObjects"},
    {"kvToggleSelectionExclusion \"x\"", "Error: wrong number of arguments for kvToggleSelectionExclusion"},
    {"kvClearSelectionExclusion 1", "Error: wrong number of arguments for kvClearSelectionExclusion"},
};

TEST_F(SelectionExclusion, AWrongArgumentCountNamesTheCommandAndChangesNothing) {
    transforms({"a", "b"});
    for (const WrongCount& c : wrongCounts) {
        clearLog();
        EXPECT_TRUE(user(c.text)) << c.text;  // success: a calling script goes on
        EXPECT_EQ(errors(), Names{c.error}) << c.text;
        // A refused add must stop before it installs anything, so both counts stay at zero.
        EXPECT_EQ(callbacks("SelectionChanged"), 0u) << c.text;
        EXPECT_EQ(callbacks("sceneMessage"), 0u) << c.text;
    }
    // With a set in place, the refused commands leave it as it was.
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    for (const WrongCount& c : wrongCounts) user(c.text);
    // Had a refused command cleared the set or switched it off, a would stay selected here.
    user("select -r a b");
    EXPECT_EQ(selection(), Names{"b"});
    EXPECT_EQ(callbacks("SelectionChanged"), 1u);
    // One callback for each of the four message codes that EachSceneMessageClearsExclusionOnIdle
    // fires.
    EXPECT_EQ(callbacks("sceneMessage"), 4u);
}

TEST_F(SelectionExclusion, RepeatedAddsInstallTheCallbacksOnceAndClearRemovesThem) {
    transforms({"a"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    // Another id and another camera list still share the callbacks already installed; sets add no
    // callbacks of their own.
    user("kvAddSelectionExclusion {\"b\"} {\"side\"} \"y\"");
    EXPECT_EQ(callbacks("SelectionChanged"), 1u);
    EXPECT_EQ(callbacks("sceneMessage"), 4u);
    EXPECT_EQ(callbacks("command"), 0u);  // armed by the first handled selection change
    user("select -r a");
    EXPECT_EQ(callbacks("command"), 1u);

    user("kvClearSelectionExclusion");
    EXPECT_EQ(callbacks("SelectionChanged"), 0u);
    EXPECT_EQ(callbacks("command"), 0u);
    EXPECT_EQ(callbacks("sceneMessage"), 0u);
    // The same pick that was filtered before the clear now stays, which shows that the sets no
    // longer act.
    user("select -r a");
    EXPECT_EQ(selection(), Names{"a"});

    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    EXPECT_EQ(callbacks("SelectionChanged"), 1u);
    EXPECT_EQ(callbacks("sceneMessage"), 4u);
    user("select -r a");
    // Exclusion works again after a clear. The excluded object was the whole pick, so nothing is
    // left.
    EXPECT_EQ(selection(), Names{});
}

TEST_F(SelectionExclusion, SetsWithOneIdAreToggledAndEditedTogether) {
    transforms({"a", "b", "c"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    user("kvAddSelectionExclusion {\"b\"} {\"persp\"} \"x\"");
    user("select -r a b c");
    // Both sets carry the id "x" and both act: the first takes out a, the second b.
    EXPECT_EQ(selection(), Names{"c"});

    user("kvToggleSelectionExclusion \"x\" off");
    user("select -r a b c");
    EXPECT_EQ(selection(), (Names{"a", "b", "c"}));
    user("kvToggleSelectionExclusion \"x\" on");

    // The new list replaces the objects of both sets instead of adding to them: afterwards c is
    // taken out, while a and b can be selected again.
    user("kvEditSelectionExclusionObjects {\"c\"} \"x\"");
    user("select -r a b c");
    EXPECT_EQ(selection(), (Names{"a", "b"}));
    EXPECT_EQ(warnings(), Names{});
}

TEST_F(SelectionExclusion, AnIdThatNoSetHasWarnsAndChangesNothing) {
    transforms({"a", "b"});
    clearLog();
    user("kvEditSelectionExclusionObjects {\"a\"} \"x\"");
    user("kvToggleSelectionExclusion \"x\" off");
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    // Ids are compared with their case, so "X" does not reach the set named "x".
    user("kvEditSelectionExclusionObjects {\"b\"} \"X\"");
    user("kvToggleSelectionExclusion \"y\" off");
    // Four warnings: two from the calls made before any set exists, two from the calls whose id
    // differs from "x".
    EXPECT_EQ(warnings(), Names(4, "No selection exclusion set matched the given id."));
    user("select -r a b");
    EXPECT_EQ(selection(), Names{"b"});
}

// ---- The camera test.

struct CameraCase {
    const char* focus;    // "" for no focused panel
    const char* cameras;  // of the set excluding a
    bool applied;
};
// Camera names have to match exactly: "Side" and "side " do not count as side, so those sets still
// apply. An empty camera list exempts no camera. Without a focused model panel nothing is
// filtered.
const CameraCase cameraCases[] = {
    {"sidePanel", "{\"persp\"}", true},
    {"sidePanel", "{\"persp\", \"side\"}", false},
    {"sidePanel", "{\"Side\"}", true},
    {"sidePanel", "{\"side \"}", true},
    {"sidePanel", "{}", true},
    {"perspPanel", "{\"persp\"}", false},
    {"outlinerPanel1", "{\"persp\"}", false},
    {"", "{\"persp\"}", false},
};

class CameraTest : public SelectionExclusion, public testing::WithParamInterface<CameraCase> {};

TEST_P(CameraTest, ASetIsAppliedOnlyInAModelPanelWhoseCameraItDoesNotList) {
    const CameraCase& c = GetParam();
    transforms({"a", "b"});
    if (*c.focus)
        hostsim::ui::setFocusedPanel(c.focus);
    else
        hostsim::ui::clearFocus();
    // The focus is set before this call and stays the same through the pick, so the case does not
    // depend on which of the two moments decides the camera.
    user(std::string("kvAddSelectionExclusion {\"a\"} ") + c.cameras + " \"x\"");
    user("select -r a b");
    EXPECT_EQ(selection(), c.applied ? Names{"b"} : (Names{"a", "b"}));
    // The command callbacks are armed again in every case.
    EXPECT_EQ(callbacks("command"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraTest, testing::ValuesIn(cameraCases));

TEST_F(SelectionExclusion, ObjectsThatMatchNothingAreSkipped) {
    transforms({"a", "b"});
    // The unmatched name comes first, so a handler that gave up on it would never reach a, and a
    // would stay selected.
    user("kvAddSelectionExclusion {\"nothing\", \"a\"} {\"persp\"} \"x\"");
    user("select -r a b");
    EXPECT_EQ(selection(), Names{"b"});
    EXPECT_EQ(errors(), Names{});
}

// ---- The Move tool.

TEST_F(SelectionExclusion, OnlyBoxControlsSelectedPutTheMoveToolInMode0) {
    // The first three names end the way box controls do; "ball" does not, and "box" lacks the
    // underscore of "_box".
    transforms({"arm_boxControl", "leg_boxControls", "hand_box", "ball", "box"});
    user("kvAddSelectionExclusion {} {\"persp\"} \"x\"");
    user("select -r arm_boxControl leg_boxControls hand_box");
    // This pick saves the mode in use, 2, before it sets 0. The 2 comes back further down.
    EXPECT_EQ(hostsim::ui::moveToolMode(), 0);
    // A second box-only selection while a mode is saved runs nothing.
    hostsim::ui::setMoveToolMode(5);
    // With 2 already saved, neither of these box-only selections sets mode 0 again or saves the 5
    // over it.
    user("select -r arm_boxControl");
    user("select -cl");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 5);
    // Anything else selected puts the saved mode back, once.
    user("select -r hand_box ball");
    // One ordinary object among the box controls is enough to end the box-only state. The mode put
    // back is the saved 2, not the 5 set in between.
    EXPECT_EQ(hostsim::ui::moveToolMode(), 2);
    hostsim::ui::setMoveToolMode(1);
    // The saved mode was used up by the restore, so a further ordinary pick leaves the 1 alone.
    user("select -r ball");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 1);
    // A name shorter than a suffix does not end with it.
    user("select -r box");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 1);
    // An empty selection counts as box controls only.
    user("select -cl");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 0);
}

TEST_F(SelectionExclusion, ClearPutsBackTheSavedMoveModeOnce) {
    transforms({"arm_boxControl"});
    user("kvAddSelectionExclusion {} {\"persp\"} \"x\"");
    // A mode other than 2 makes a wrong restore visible: if clear put back a default value, the 3
    // would be lost.
    hostsim::ui::setMoveToolMode(3);
    user("kvClearSelectionExclusion");  // nothing saved: the mode stays
    EXPECT_EQ(hostsim::ui::moveToolMode(), 3);

    hostsim::ui::setMoveToolMode(2);
    user("kvAddSelectionExclusion {} {\"persp\"} \"x\"");
    // The set excludes nothing, yet the Move tool still follows the selection. This pick saves 2
    // and sets 0, which gives the next clear something to restore.
    user("select -r arm_boxControl");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 0);
    user("kvClearSelectionExclusion");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 2);
    hostsim::ui::setMoveToolMode(4);
    user("kvClearSelectionExclusion");  // forgotten
    EXPECT_EQ(hostsim::ui::moveToolMode(), 4);
}

// A batch host has no interface: no panel is asked about, so no set applies and nothing is shown.
TEST_F(SelectionExclusion, InABatchHostNoPanelIsAskedAboutAndNoSetApplies) {
    transforms({"a", "b", "arm_boxControl"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    hostsim::Session::setState(hostsim::HostState::Batch);
    clearLog();
    user("select -r a b");
    EXPECT_EQ(selection(), (Names{"a", "b"}));
    user("select -r arm_boxControl");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 0);  // the Move tool still follows the box controls
    EXPECT_EQ(errors(), Names{});
}

// The host refuses texts nested too deeply: a selection made that deep finds every text of the
// exclusion refused, the Move tool's query first.
TEST_F(SelectionExclusion, AMoveModeThatCannotBeReadIsLeftAsItIsAndNothingIsPutBackLater) {
    transforms({"arm_boxControl", "ball"});
    mel("global proc nestedSelect(int $levels, string $object) {"
        "  if ($levels > 1) eval(\"nestedSelect \" + ($levels - 1) + \" \" + $object);"
        "  else select -r $object; }");
    user("kvAddSelectionExclusion {} {\"persp\"} \"x\"");
    // In batch no panel is asked about, so the query is the one text the change runs.
    hostsim::Session::setState(hostsim::HostState::Batch);
    hostsim::ui::setMoveToolMode(3);
    clearLog();
    ASSERT_TRUE(hostsim::script::runAsApi("nestedSelect 64 arm_boxControl"));
    ASSERT_EQ(selection(), Names{"arm_boxControl"});
    EXPECT_EQ(errors(), Names{"Texts nest too deeply."});
    EXPECT_EQ(hostsim::ui::moveToolMode(), 3);
    // Nothing was saved: neither another selection nor the clear puts a mode back.
    hostsim::ui::setMoveToolMode(4);
    user("select -r ball");
    user("kvClearSelectionExclusion");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 4);
    // Read at the next box-only selection, the mode is saved and put back as usual.
    user("kvAddSelectionExclusion {} {\"persp\"} \"x\"");
    user("select -r arm_boxControl");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 0);
    user("select -r ball");
    EXPECT_EQ(hostsim::ui::moveToolMode(), 4);
}

// ---- Selection commands and toggles.

struct CommandText {
    const char* text;
    bool selection;
};
// The text is matched by its beginning and with its case: "selectX" and "selectKey -clear" count
// although they are other words, "Select -r" does not, and "select" alone is too short.
const CommandText commandTexts[] = {
    {"select", false},          {"selectX", true},    {"select -r b", true},
    {"selectKey -clear", true}, {"Select -r", false}, {"ls -sl", false},
};

class CommandTextTest : public SelectionExclusion, public testing::WithParamInterface<CommandText> {};

// A selection command starts from the selection as the user made it: the excluded object is back until
// the command's own selection change.
TEST_P(CommandTextTest, OnlyTextsLongerThanSelectStartFromTheUnfilteredSelection) {
    transforms({"a", "b"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    user("select -r a b");
    ASSERT_EQ(selection(), Names{"b"});
    // Just the message is sent and no command runs, so a change in the selection can come from
    // nothing but the callback.
    hostsim::events::sendCommandMessage(GetParam().text);
    EXPECT_EQ(selection(), GetParam().selection ? (Names{"a", "b"}) : Names{"b"});
    // The change it made was passed over: the next one is handled again.
    hostsim::events::fireEvent("SelectionChanged");
    // For the texts that count, a had been put back, and this event takes it out again. If the
    // pass-over were still pending, a would stay.
    EXPECT_EQ(selection(), Names{"b"});
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandTextTest, testing::ValuesIn(commandTexts));

struct OutputText {
    const char* text;
    MCommandMessage::MessageType type;
    bool corrected;
};
// A text counts when "select", one character of any kind and "-tgl" are followed by something
// more. "select -tgl;" has 12 characters and counts; "select -tgl" has 11 and does not. A second
// space moves "-tgl" one place on, so that text fails. The message must also be of the history
// type.
const OutputText outputTexts[] = {
    {"select -tgl a", MCommandMessage::kHistory, true},   {"select_-tgl a", MCommandMessage::kHistory, true},
    {"select -tgl;", MCommandMessage::kHistory, true},    {"select -tgl", MCommandMessage::kHistory, false},
    {"select -tgl a", MCommandMessage::kInfo, false},     {"select -tgx a", MCommandMessage::kHistory, false},
    {"select  -tgl a", MCommandMessage::kHistory, false},
};

class OutputTextTest : public SelectionExclusion, public testing::WithParamInterface<OutputText> {};

// Toggling the excluded object off again: with what exclusion took out, the toggled selection has the
// items and count of the one before the command, which is put back in its own order.
TEST_P(OutputTextTest, OnlyAToggleEchoedAsHistoryIsCorrected) {
    transforms({"a", "b"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    user("select -r a b");
    ASSERT_EQ(selection(), Names{"b"});
    // Run without its echo, the toggle stays uncorrected, and the message sent below can then vary
    // in text and type. The command starts from a and b and switches a off, which leaves b.
    ASSERT_TRUE(hostsim::script::runAsApi("select -tgl a"));  // no history echo
    ASSERT_EQ(selection(), Names{"b"});
    // If the correction runs, it puts back a and b, the selection the toggle started from. If not,
    // b stays alone.
    hostsim::events::sendOutputMessage(GetParam().text, GetParam().type);
    EXPECT_EQ(selection(), GetParam().corrected ? (Names{"a", "b"}) : Names{"b"});
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputTextTest, testing::ValuesIn(outputTexts));

TEST_F(SelectionExclusion, AToggleKeepsWhatExclusionTookOutAfterTheCommandBegan) {
    transforms({"a", "b", "c"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    user("select -r a b");
    ASSERT_EQ(selection(), Names{"b"});
    // The toggle starts from the unfiltered a and b and adds c. Its echo then brings a back after
    // the filter has taken it out, so the result holds an excluded object.
    user("select -tgl c");
    EXPECT_EQ(selection(), (Names{"a", "b", "c"}));
    // The next selection is filtered again.
    user("select -add b");
    // The command starts from a, b and c, and adding b changes nothing in that list; the filter
    // then removes a, since this is no toggle.
    EXPECT_EQ(selection(), (Names{"b", "c"}));
}

TEST_F(SelectionExclusion, DeletedObjectsAreNotPutBackIntoTheSelection) {
    transforms({"a", "b", "c"});
    // No object is named x, so this set filters nothing. It is there to install the callbacks that
    // keep the selection between commands.
    user("kvAddSelectionExclusion {\"x\"} {\"persp\"} \"x\"");
    user("select -r a b");
    // Gone without a command: the next selection command still starts from the kept selection.
    ASSERT_TRUE(hostsim::scene::deleteNode(hostsim::scene::findNode("a")));
    user("select -add c");
    EXPECT_EQ(selection(), (Names{"b", "c"}));
    MSelectionList active;
    MGlobal::getActiveSelectionList(active);
    // The count is checked beside the names because an entry for the deleted node might take a
    // place in the list without giving a string.
    EXPECT_EQ(active.length(), 2u);
}

// ---- Face maps.

class FaceMaps : public SelectionExclusion {
protected:
    // A face-map mesh with both colour sets, showing "normalColorSet".
    static void faceMapMesh(const std::string& name) {
        mel("polyCube -n " + name);
        mel("polyColorSet -create -colorSet normalColorSet " + name);
        mel("polyColorSet -create -colorSet selectedColorSet " + name);
        // Chosen last, so that the mesh starts from a known colour set whichever one the two
        // create calls left current.
        mel("polyColorSet -currentColorSet -colorSet normalColorSet " + name);
    }
    // Makes the KV_data node whose reposition attribute the exclusion code reads. Call it before
    // start(), which clears the selection that createNode leaves behind.
    static void repositionMode(int value) {
        mel("createNode transform -n KV_data");
        mel("addAttr -ln reposition -at long KV_data");
        mel("setAttr KV_data.reposition " + std::to_string(value));
    }
    // Turns on the face-map handling. The set names no objects, so whatever changes in a selection
    // comes from the face maps and not from exclusion. The selection is cleared first so that the
    // callbacks do not meet leftovers of the set-up.
    static void start() {
        mel("select -cl");
        user("kvAddSelectionExclusion {} {\"persp\"} \"x\"");
    }
};

TEST_F(FaceMaps, APickOfAFaceMapSelectsItsControl) {
    transforms({"lip", "lip_reposition", "lip_faceMap", "ball"});
    start();
    user("select -r lip_faceMap ball");
    // The face map is taken out and its control, the name without "_faceMap", goes to the end of
    // the list: picking lip_faceMap and ball gives ball, then lip. Outside reposition mode
    // lip_reposition is not used.
    EXPECT_EQ(selection(), (Names{"ball", "lip"}));
    // Its control missing: the face map still leaves the selection.
    transforms({"jaw_faceMap"});
    user("select -r jaw_faceMap");
    EXPECT_EQ(selection(), Names{});
}

TEST_F(FaceMaps, InRepositionModeThePickSelectsTheRepositionControl) {
    transforms({"lip", "lip_reposition", "lip_faceMap"});
    repositionMode(1);
    start();
    user("select -r lip_faceMap");
    EXPECT_EQ(selection(), Names{"lip_reposition"});
    // Reposition mode is on for the value 1 alone; 2 counts as off, and the pick goes to lip
    // again.
    mel("setAttr KV_data.reposition 2");
    user("select -r lip_faceMap");
    EXPECT_EQ(selection(), Names{"lip"});
}

TEST_F(FaceMaps, AToggledPickOfAFaceMapTogglesItsControl) {
    transforms({"lip", "lip_faceMap", "ball"});
    start();
    user("select -r lip ball");
    // The toggle is carried over to the control: lip is already selected, so picking its face map
    // takes it out instead of leaving it in.
    user("select -tgl lip_faceMap");
    EXPECT_EQ(selection(), Names{"ball"});
}

TEST_F(FaceMaps, AFaceMapTogglePickCallsTheCompanionOnIdleWithItsShortName) {
    transforms({"head", "neck"});
    // Two nodes with one name under different parents can be told apart by path alone, so the pick
    // carries both a path and a namespace. The procedure must get neither.
    mel("createNode transform -n rig:brow_faceMapToggle -p head");
    mel("createNode transform -n rig:brow_faceMapToggle -p neck");
    start();
    clearLog();
    user("select -r head|rig:brow_faceMapToggle head");
    EXPECT_EQ(selection(), Names{"head"});
    // The procedure has not run yet: the call waits in the idle queue until the flush below.
    EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Print), Names{});
    hostsim::idle::flush();
    EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Print), Names{"toggle brow_faceMapToggle\n"});
}

struct Highlight {
    const char* control;
    int reposition;       // -1: no KV_data
    const char* faceMap;  // "" when nothing is highlighted
};
// With reposition mode off, or without KV_data, controls ending in "_FC" or "_directFC" show their
// face map. With the value 1 the "_reposition" controls do so instead: lip_FC_reposition loses its
// ending and gives lip_FC_faceMap. Case matters, so lip_fc shows nothing.
const Highlight highlights[] = {
    {"lip_FC", -1, "lip_FC_faceMap"},
    {"lip_FC", 0, "lip_FC_faceMap"},
    {"lip_FC", 1, ""},
    {"lip_FC_reposition", 1, "lip_FC_faceMap"},
    {"lip_FC_reposition", 0, ""},
    {"jaw_directFC", 0, "jaw_directFC_faceMap"},
    {"jaw_directFC", 1, ""},
    {"lip_fc", 0, ""},
};

class HighlightTest : public FaceMaps, public testing::WithParamInterface<Highlight> {};

TEST_P(HighlightTest, ASelectedControlShowsItsFaceMapUntilTheNextChange) {
    const Highlight& h = GetParam();
    faceMapMesh("lip_FC_faceMap");
    faceMapMesh("jaw_directFC_faceMap");
    transforms({"lip_FC", "lip_FC_reposition", "jaw_directFC", "lip_fc", "ball"});
    // A case with -1 makes no KV_data node at all, which has to act like the value 0.
    if (h.reposition >= 0) repositionMode(h.reposition);
    start();
    user(std::string("select -r ") + h.control);
    // Both meshes are checked in each case, so a highlight on the wrong one fails the test as
    // well.
    for (const char* mesh : {"lip_FC_faceMap", "jaw_directFC_faceMap"}) {
        EXPECT_EQ(currentColorSet(mesh),
                  std::string(mesh) == h.faceMap ? "selectedColorSet" : "normalColorSet")
            << mesh;
    }
    // ball has no face map, so this change has nothing to highlight and just has to undo the
    // earlier highlight.
    user("select -r ball");
    EXPECT_EQ(currentColorSet("lip_FC_faceMap"), "normalColorSet");
    EXPECT_EQ(currentColorSet("jaw_directFC_faceMap"), "normalColorSet");
}

INSTANTIATE_TEST_SUITE_P(Cases, HighlightTest, testing::ValuesIn(highlights));

// A command that gives no output leaves the output callback armed; the next command shows the face
// maps of the selection then.
TEST_F(FaceMaps, WithoutOutputTheNextCommandHighlights) {
    faceMapMesh("lip_FC_faceMap");
    transforms({"lip_FC"});
    start();
    ASSERT_TRUE(hostsim::script::runAsApi("select -r lip_FC"));
    // The highlight waits for the command's output, and this run gave none, so the mesh still
    // shows its normal colours.
    EXPECT_EQ(currentColorSet("lip_FC_faceMap"), "normalColorSet");
    // This text is not a selection command, yet its message is enough to bring out the waiting
    // highlight.
    hostsim::events::sendCommandMessage("currentTime 1");
    EXPECT_EQ(currentColorSet("lip_FC_faceMap"), "selectedColorSet");
}

// ---- Scene messages.

TEST_F(SelectionExclusion, EachSceneMessageClearsExclusionOnIdle) {
    transforms({"a", "b"});
    for (int code : {23, 17, 37, 15}) {
        // The flush at the end of each round clears the sets and the callbacks, so every code
        // needs a new set.
        user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
        clearLog();
        hostsim::events::fireSceneMessage(code);
        EXPECT_EQ(hostsim::idle::queued(), 1u) << code;
        EXPECT_EQ(callbacks("sceneMessage"), 4u) << code;  // until the idle text runs
        hostsim::idle::flush();
        // Both procedures run from the one queued text, in this order.
        EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Print),
                  (Names{"mrvUI_sceneOpen\n", "mrvUI_recreateMorvanePanel\n"}))
            << code;
        EXPECT_EQ(callbacks("sceneMessage"), 0u) << code;
        EXPECT_EQ(callbacks("SelectionChanged"), 0u) << code;
        user("select -r a b");
        EXPECT_EQ(selection(), (Names{"a", "b"})) << code;
    }
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    // Each of these codes is one below a code that is watched. None may queue anything, although
    // the callbacks are installed.
    for (int code : {16, 22, 36, 14}) hostsim::events::fireSceneMessage(code);
    EXPECT_EQ(hostsim::idle::queued(), 0u);
}

TEST_F(SelectionExclusion, ANewSceneClearsExclusion) {
    transforms({"a", "arm_boxControl"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    // Puts the Move tool in mode 0 with 2 saved, so that the test can see whether the clear after
    // a new scene gives the mode back.
    user("select -r arm_boxControl");
    ASSERT_EQ(hostsim::ui::moveToolMode(), 0);
    // The command alone is not enough: the clear is queued by the scene message, so the checks
    // come after the flush.
    user("file -new");
    hostsim::idle::flush();
    EXPECT_EQ(hostsim::ui::moveToolMode(), 2);
    EXPECT_EQ(callbacks(""), 0u);
}

// ---- Refusals by the host.

TEST_F(SelectionExclusion, RefusedCallbacksAreShownWithTheStatusText) {
    transforms({"a"});
    // One selection callback and one of the four scene callbacks are refused. The rest must still
    // be installed, which leaves three scene callbacks.
    hostsim::faults::set("addCallback:SelectionChanged");
    hostsim::faults::set("addCallback:sceneMessage:37");
    clearLog();
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    EXPECT_EQ(errors(),
              (Names{"The Kelvane selection-exclusion callback was not propperly created.  Error string = "
                     "'Failure'",
                     "The Kelvane selection-exclusion scene callback was not propperly created.  Error "
                     "string = 'Failure'"}));
    EXPECT_EQ(callbacks("sceneMessage"), 3u);
    hostsim::faults::clearAll();

    // The earlier add left its callbacks partly installed. Clearing first makes the next add
    // install a full set.
    user("kvClearSelectionExclusion");
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    hostsim::faults::set("addCallback:command");
    hostsim::faults::set("addCallback:commandOutput");
    clearLog();
    // The errors come from this pick and not from the add, because the command callbacks are armed
    // by the first handled selection change. The one for output is tried first.
    user("select -r a");
    EXPECT_EQ(errors(), (Names{"The Kelvane selection-exclusion output command callback was not propperly "
                               "created.  Error string = 'Failure'",
                               "The Kelvane selection-exclusion command callback was not propperly created.  "
                               "Error string = 'Failure'"}));
}

TEST_F(SelectionExclusion, ARefusedRemovalIsShownAndTheNextChangeIsStillHandled) {
    transforms({"a", "b"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    user("select -r a b");
    hostsim::faults::set("setActiveSelectionList");
    clearLog();
    // The excluded object is gone by now, yet the handler sets the active list on this change as
    // well, and so meets the refusal.
    hostsim::events::fireEvent("SelectionChanged");
    EXPECT_EQ(errors(), Names{"Couldn't remove excluded objects from the active selection.  Error string = "
                              "'Failure'"});
    // The selection command's own start is refused too; its change is not passed over then.
    hostsim::events::sendCommandMessage("select -r a b");
    hostsim::faults::clear("setActiveSelectionList");
    ASSERT_TRUE(hostsim::script::runAsApi("select -r a b"));
    // a was taken out, so the change was handled. If the refused start had still left a pass-over
    // behind, both objects would be selected.
    EXPECT_EQ(selection(), Names{"b"});
}

TEST_F(SelectionExclusion, ARefusedToggleCorrectionIsShown) {
    transforms({"a", "b"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    user("select -r a b");
    // Leaves a toggle that still waits for its echo. The echo is sent by hand below, once setting
    // the selection is refused.
    ASSERT_TRUE(hostsim::script::runAsApi("select -tgl a"));
    hostsim::faults::set("setActiveSelectionList");
    clearLog();
    hostsim::events::sendOutputMessage("select -tgl a", MCommandMessage::kHistory);
    EXPECT_EQ(errors(), Names{"Couldn't remove excluded objects from the active selection.  Error string = "
                              "'Failure'"});
    hostsim::faults::clear("setActiveSelectionList");
    // Nothing is left to pass over: the next change is handled.
    setSelection({"a", "b"});
    // The set still filters after the failed correction, and a change made through the API is
    // handled like one made by a command.
    EXPECT_EQ(selection(), Names{"b"});
}

// ---- Unload.

TEST_F(SelectionExclusion, UnloadRemovesEveryCallbackAndPutsTheMoveModeBack) {
    transforms({"a", "arm_boxControl"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    ASSERT_TRUE(hostsim::script::runAsApi("select -r arm_boxControl"));  // both command callbacks armed
    ASSERT_EQ(callbacks("commandOutput"), 1u);
    ASSERT_EQ(hostsim::ui::moveToolMode(), 0);
    ASSERT_TRUE(hostsim::plugins::unload("kelvane"));
    EXPECT_EQ(callbacks(""), 0u);
    EXPECT_EQ(hostsim::ui::moveToolMode(), 2);
    // Nothing calls into the closed library.
    EXPECT_TRUE(user("select -r a"));
    // Code 17 is one of the watched messages. With its callback gone, it queues no idle text.
    hostsim::events::fireSceneMessage(17);
    EXPECT_EQ(hostsim::idle::queued(), 0u);
    // Loaded again, it starts with no sets.
    ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
    // The id "x" was in use before the unload, so the warning shows that sets do not outlive the
    // library.
    user("kvToggleSelectionExclusion \"x\" on");
    EXPECT_EQ(warnings().back(), "No selection exclusion set matched the given id.");
}

TEST_F(SelectionExclusion, AFailedUnloadKeepsExclusionWorking) {
    transforms({"a", "b"});
    user("kvAddSelectionExclusion {\"a\"} {\"persp\"} \"x\"");
    // Refusing this one step makes the whole unload fail, and the plug-in stays loaded.
    hostsim::faults::set("deregisterCommand:kvToggleSelectionExclusion");
    std::string out = stdoutOf([] { EXPECT_FALSE(hostsim::plugins::unload("kelvane")); });
    hostsim::faults::clearAll();
    EXPECT_EQ(out, "kvToggleSelectionExclusion unregisterCommand error: Failure\n");
    // The set made before the attempt still filters, so the failed unload must have left both the
    // sets and their callbacks in place.
    user("select -r a b");
    EXPECT_EQ(selection(), Names{"b"});
}

}  // namespace
