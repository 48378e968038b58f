// What selection exclusion sends to the host, read from the host's journal, in an interactive session
// whose perspective panel (modelPanel4) has the focus: the panel and camera queries of each handled
// selection change, the Move tool's texts, the companion call of a face-map toggle and the idle text
// of a scene message.
#include <hostsim/Events.h>
#include <hostsim/Idle.h>
#include <hostsim/Journal.h>
#include <hostsim/Plugins.h>
#include <hostsim/Script.h>
#include <hostsim/Ui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../plugin/PluginTestSupport.h"

namespace {

using namespace kvtest;
using hostsim::journal::Call;
using hostsim::journal::Entry;
using Entries = std::vector<Entry>;

bool user(const std::string& text) { return hostsim::script::runAsUser(text); }
Entry quiet(const std::string& text) { return Entry{Call::ExecuteCommand, text, false, false}; }

const Entries kPanelQueries = {quiet("getPanel -withFocus;"), quiet("getPanel -typeOf modelPanel4;"),
                               quiet("modelPanel -q -camera modelPanel4;")};

Entries concat(Entries a, const Entries& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SelectionExclusionSentTexts : public FreshHost {
protected:
    void SetUp() override {
        FreshHost::SetUp();
        hostsim::Session::setState(hostsim::HostState::Interactive);
        ASSERT_TRUE(hostsim::plugins::load(kelvanePath()));
        mel("global proc mrvUI_sceneOpen() {} global proc mrvUI_recreateMorvanePanel() {}"
            "global proc kv_toggleControlsVisibilityFaceMap(string $s) {}");
        for (const char* n : {"a", "b", "arm_boxControl", "head"})
            mel(std::string("createNode transform -n ") + n);
        mel("createNode transform -n rig:brow_faceMapToggle -p head");
        mel("select -cl");
        hostsim::idle::flush();
        ASSERT_EQ(hostsim::ui::focusedPanel(), "modelPanel4");
    }
    // The texts sent while the user runs `text` and the host goes idle after it.
    static Entries sentBy(const std::string& text) {
        hostsim::journal::clear();
        user(text);
        hostsim::idle::flush();
        return hostsim::journal::entries();
    }
};

TEST_F(SelectionExclusionSentTexts, EachHandledSelectionChangeAsksTheFocusedPanelAndItsCamera) {
    user("kvAddSelectionExclusion {\"a\"} {\"side\"} \"x\"");
    EXPECT_EQ(sentBy("select -r a b"), kPanelQueries);
    // The focus moved to a panel made from MEL: the queries name it.
    mel("modelPanel -camera side rigView; setFocus rigView;");
    EXPECT_EQ(sentBy("select -r a"),
              (Entries{quiet("getPanel -withFocus;"), quiet("getPanel -typeOf rigView;"),
                       quiet("modelPanel -q -camera rigView;")}));
}

TEST_F(SelectionExclusionSentTexts, BoxControlsSaveAndRestoreTheMoveToolsModeThroughItsTexts) {
    user("kvAddSelectionExclusion {\"a\"} {\"side\"} \"x\"");
    EXPECT_EQ(sentBy("select -r arm_boxControl"),
              concat({quiet("manipMoveContext -q -mode Move;"), quiet("manipMoveContext -e -mode 0 Move;")},
                     kPanelQueries));
    EXPECT_EQ(sentBy("select -r b"), concat({quiet("manipMoveContext -e -mode 2 Move;")}, kPanelQueries));
    user("select -r arm_boxControl");
    EXPECT_EQ(sentBy("kvClearSelectionExclusion"), (Entries{quiet("manipMoveContext -e -mode 2 Move;")}));
}

TEST_F(SelectionExclusionSentTexts, AFaceMapTogglePickQueuesTheCompanionCallWithItsShortName) {
    user("kvAddSelectionExclusion {} {\"persp\"} \"x\"");
    const Entries sent = sentBy("select -r head|rig:brow_faceMapToggle head");
    const Entry call{Call::ExecuteCommandOnIdle,
                     "kv_toggleControlsVisibilityFaceMap(\"brow_faceMapToggle\");", false, false};
    EXPECT_EQ(std::count(sent.begin(), sent.end(), call), 1) << testing::PrintToString(sent);
}

TEST_F(SelectionExclusionSentTexts, ASceneMessageQueuesTheClearingTextOnce) {
    user("kvAddSelectionExclusion {\"a\"} {\"side\"} \"x\"");
    hostsim::journal::clear();
    hostsim::events::fireSceneMessage(17);
    EXPECT_EQ(hostsim::journal::entries(),
              (Entries{Entry{Call::ExecuteCommandOnIdle,
                             "kvClearSelectionExclusion; mrvUI_sceneOpen; mrvUI_recreateMorvanePanel;", false,
                             false}}));
}

}  // namespace
