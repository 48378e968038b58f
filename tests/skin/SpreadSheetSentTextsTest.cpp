// What the spreadsheet's control command sends to the host for a value change, read from the host's
// journal: one setAttr per selected cell, with display and undo on, in row and then column order.
#include <gtest/gtest.h>
#include <hostsim/Idle.h>
#include <hostsim/Journal.h>
#include <hostsim/Output.h>
#include <hostsim/Plugins.h>
#include <hostsim/Session.h>
#include <hostsim/Ui.h>

#include <string>
#include <vector>

#include "script/Engine.h"

namespace {

using hostsim::journal::Call;
using hostsim::journal::Entry;

bool run(const std::string& text) { return hostsim::mel::runText(text).ok; }

Entry shown(const std::string& text) { return Entry{Call::ExecuteCommand, text, true, true}; }

// The skin rig of the script tests, with a hold switch on each influence.
class SpreadSheetSentTexts : public ::testing::Test {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        ASSERT_TRUE(hostsim::plugins::load(std::string(KV_BUILD_DIR) + "/plug-ins/kelvane.so"));
        const std::string fixtures = std::string(KV_SOURCE_DIR) + "/tests/fixtures/skinrig/";
        ASSERT_TRUE(run("source \"" + fixtures + "skinNode.mel\"; source \"" + fixtures + "skinRig.mel\";"));
        for (const char* node : {"kv_null_influence", "upper", "lower"})
            ASSERT_TRUE(run(std::string("addAttr -ln lockInfluenceWeights -at bool ") + node));
        hostsim::idle::flush();
        ASSERT_TRUE(run("select -r grid.vtx[0:1]; kvSpreadsheet sheet;"));
        hostsim::idle::flush();
    }
    void TearDown() override { hostsim::Session::reset(); }

    // The texts of the -changeValue call alone, as it runs.
    std::vector<Entry> sentBy(const std::string& value) {
        hostsim::journal::clear();
        EXPECT_TRUE(run("kvSpreadsheet -e -cv \"" + value + "\" sheet"));
        return hostsim::journal::entries();
    }
};

TEST_F(SpreadSheetSentTexts, AValueSetsEachSelectedWeightCellWithDisplayAndUndoOn) {
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 0, 3, 0));
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 2, 2, 3, true));  // the Total column sets nothing
    EXPECT_EQ(sentBy("0.25"),
              (std::vector<Entry>{shown("setAttr skin1.userWeightList[0].userWeights[0] 0.25"),
                                  shown("setAttr skin1.userWeightList[0].userWeights[2] 0.25"),
                                  shown("setAttr skin1.userWeightList[1].userWeights[0] 0.25")}));
}

TEST_F(SpreadSheetSentTexts, HoldCellsTakeSwitchesAndExactZeroOrOne) {
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 0, 0, 0, 1));
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 3, 1, 3, 1, true));
    EXPECT_EQ(sentBy("on"), (std::vector<Entry>{shown("setAttr kv_null_influence.lockInfluenceWeights 1"),
                                                shown("setAttr upper.lockInfluenceWeights 1")}));
    EXPECT_EQ(sentBy("0"), (std::vector<Entry>{shown("setAttr kv_null_influence.lockInfluenceWeights 0"),
                                               shown("setAttr upper.lockInfluenceWeights 0"),
                                               shown("setAttr skin1.userWeightList[1].userWeights[1] 0")}));
    EXPECT_EQ(sentBy("0.5"),
              (std::vector<Entry>{shown("setAttr skin1.userWeightList[1].userWeights[1] 0.5")}));
}

}  // namespace
