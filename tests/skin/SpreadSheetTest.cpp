// The kvSpreadsheet weight table through the loaded plug-in, driven as a user does: vertices selected
// in the scene, cells selected in the table, the control command's flags, idle moments and undo.
#include <gtest/gtest.h>
#include <hostsim/Events.h>
#include <hostsim/Faults.h>
#include <hostsim/Idle.h>
#include <hostsim/Output.h>
#include <hostsim/Plugins.h>
#include <hostsim/Session.h>
#include <hostsim/Ui.h>
#include <hostsim/Undo.h>
#include <maya/MPxUITableControl.h>
#include <maya/MStatus.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/Engine.h"

namespace {

using Texts = std::vector<std::string>;
using hostsim::ui::tableTexts;

// Exercises the kvSpreadsheet table from script commands, simulated cell selections and idle
// flushes, and reads back its labels, cell texts, undo entries and errors. The fixture loads the
// built plug-in and a rigged grid, then makes a table named "sheet" from the current selection.
// Row 0 holds the influence switches, then comes a header row per object followed by its vertices,
// and the last column is usually the Total. A weight change refreshes the table at the next idle
// moment, so tests flush before reading new cells.
std::vector<std::string> errors() { return hostsim::output::texts(hostsim::output::Kind::Error); }

// Reports success alone; a test that needs the value a command returns calls runText itself.
bool run(const std::string& text) {
    hostsim::mel::RunResult r = hostsim::mel::runText(text);
    return r.ok;
}

// The rig of the skin script tests: grid vertices 0 to 5 weigh 0.5, 0.3, 0.2 on the null influence and
// the curves upper and lower; 6 to 8 follow upper alone. Each influence transform has a hold switch.
// The undo entries after the first `count`.
std::vector<std::string> entriesSince(std::size_t count) {
    // The start is clamped to the list's size, so a list that became shorter gives an empty result
    // instead of an iterator past its end.
    std::vector<std::string> all = hostsim::undo::entries();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(count, all.size())), all.end());
}

class SpreadSheetTest : public ::testing::Test {
protected:
    // Needs the built plug-in and the fixture scripts, since the node type and the table command
    // both come from loading kelvane.so. The host is reset first, so nothing from an earlier test
    // remains.
    void SetUp() override {
        hostsim::Session::reset();
        ASSERT_TRUE(hostsim::plugins::load(std::string(KV_BUILD_DIR) + "/plug-ins/kelvane.so"));
        std::string fixtures = std::string(KV_SOURCE_DIR) + "/tests/fixtures/skinrig/";
        ASSERT_TRUE(run("source \"" + fixtures + "skinNode.mel\"; source \"" + fixtures + "skinRig.mel\";"));
        for (const char* node : {"kv_null_influence", "upper", "lower"})
            ASSERT_TRUE(run(std::string("addAttr -ln lockInfluenceWeights -at bool ") + node));
        // Holds upper from the start, which gives the Hold row one cell that reads "on" among two
        // that read "off".
        ASSERT_TRUE(run("setAttr upper.lockInfluenceWeights 1"));
        // Lets idle work left by building the rig finish before the log is cleared, so that its
        // redraws and messages don't count against a test.
        hostsim::idle::flush();
        hostsim::output::clearLog();
    }
    void TearDown() override { hostsim::Session::reset(); }

    // A table made with this selection.
    std::string makeTable(const std::string& selection) {
        // The command reads the scene selection when it creates the table, so the selection must
        // be in place first.
        if (selection.empty()) {
            EXPECT_TRUE(run("select -clear"));
        } else {
            EXPECT_TRUE(run("select -r " + selection));
        }
        EXPECT_TRUE(run("kvSpreadsheet sheet"));
        return "sheet";
    }
    // Row numbers count the Hold and header rows, so with a single object the first vertex is row
    // 2. The at() calls throw on a row that is missing.
    static std::vector<std::string> row(int r) { return tableTexts("sheet").cells.at(r); }
};

TEST_F(SpreadSheetTest, NothingSelectedGivesTheHoldRowAlone) {
    makeTable("");
    MPxUITableControl* table = hostsim::ui::findTableControl("sheet");
    ASSERT_NE(table, nullptr);
    // Even without objects the Hold row is there, but there is no deformer to supply columns, not
    // even a Total.
    EXPECT_EQ(table->numberOfRows(), 1);
    EXPECT_EQ(table->numberOfColumns(), 0);
}

TEST_F(SpreadSheetTest, OneGroupPerObjectWithItsVerticesInSelectionOrder) {
    // Two items of the same mesh are one group; faces, a whole object and a mesh without the deformer
    // give none.
    makeTable("grid.vtx[0:2] grid.f[0] gridOrig.vtx[0] grid grid.e[1] grid.vtx[7]");
    hostsim::ui::TableTexts t = tableTexts("sheet");
    EXPECT_EQ(t.rowLabels, (Texts{"Hold", "grid", "   vtx[0]", "   vtx[1]", "   vtx[2]", "   vtx[7]"}));
    EXPECT_EQ(t.columnLabels, (Texts{"kv_null_influence", "upper", "lower", "Total"}));
    // The Hold row has no total, so its last cell is blank; the header row below is blank
    // throughout.
    EXPECT_EQ(t.cells.at(0), (Texts{"off", "on", "off", ""}));
    EXPECT_EQ(t.cells.at(1), (Texts{"", "", "", ""}));
    EXPECT_EQ(t.cells.at(2), (Texts{"0.500", "0.300", "0.200", "1.000"}));
    EXPECT_EQ(t.cells.at(5), (Texts{"0.000", "1.000", "0.000", "1.000"}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(SpreadSheetTest, ShowingAVertexWithoutWeightsMakesNoWeightElement) {
    // Takes away the whole weight element of vertex 8, so the table has to show zeros for
    // something that doesn't exist.
    ASSERT_TRUE(run("removeMultiInstance skin1.userWeightList[8]"));
    int before = hostsim::mel::runText("getAttr -size skin1.userWeightList").value.toInt();
    makeTable("grid.vtx[8]");
    EXPECT_EQ(row(2), (Texts{"0.000", "0.000", "0.000", "0.000"}));
    // Asking a multi attribute for an absent index can create the element, so the size is compared
    // before and after the table is drawn.
    EXPECT_EQ(hostsim::mel::runText("getAttr -size skin1.userWeightList").value.toInt(), before);
}

TEST_F(SpreadSheetTest, AMeshWithoutHistoryHasNoGroup) {
    // Its empty history must not read as every kvSkinCluster of the scene, whose weights a value would
    // then overwrite.
    ASSERT_TRUE(
        run("string $b[] = `polyPlane -w 1 -h 1 -sx 1 -sy 1 -n bare`; "
            "disconnectAttr ($b[1] + \".output\") bareShape.inMesh; delete $b[1];"));
    makeTable("bare.vtx[0:1] grid.vtx[3]");
    EXPECT_EQ(tableTexts("sheet").rowLabels, (Texts{"Hold", "grid", "   vtx[3]"}));
    // With the bare mesh alone the table falls back to the Hold row without columns, the same as
    // with nothing selected.
    ASSERT_TRUE(run("select -r bare.vtx[0]; kvSpreadsheet -e -lc sheet"));
    EXPECT_EQ(hostsim::ui::findTableControl("sheet")->numberOfRows(), 1);
    EXPECT_EQ(hostsim::ui::findTableControl("sheet")->numberOfColumns(), 0);
}

TEST_F(SpreadSheetTest, HeaderRowsAndTheHoldTotalCannotBeSelected) {
    makeTable("grid.vtx[0:1]");
    // Rows 2 and 3 are vertices 0 and 1, and column 3 is the Total. A rectangle is accepted or
    // refused as a whole, so 0 to 2 fails because it crosses header row 1.
    struct Case {
        int top, left, bottom, right;
        bool allowed;
    } cases[] = {
        {0, 0, 0, 2, true},   // Hold cells of influences
        {0, 3, 0, 3, false},  // the Hold row's Total
        {1, 0, 1, 0, false},  // the header row
        {0, 0, 2, 0, false},  // a rectangle over the header row
        {2, 0, 3, 3, true},   // weights and totals
    };
    for (const Case& c : cases)
        EXPECT_EQ(hostsim::ui::selectCells("sheet", c.top, c.left, c.bottom, c.right), c.allowed)
            << c.top << "," << c.left << " " << c.bottom << "," << c.right;
}

TEST_F(SpreadSheetTest, ChangeValueSetsEachSelectedCellWithOneUndoEntry) {
    makeTable("grid.vtx[0:1]");
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 0, 3, 0));
    // The last argument adds to the selection. Together the two calls pick column 0 of both
    // vertices, plus lower and Total of vertex 0.
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 2, 2, 3, true));
    std::size_t entries = hostsim::undo::entries().size();
    ASSERT_TRUE(run("kvSpreadsheet -e -cv \"0.25\" sheet"));
    // Row order, then column order; the Total cell sets nothing.
    std::vector<std::string> added = entriesSince(entries);
    EXPECT_EQ(added, (Texts{"setAttr skin1.userWeightList[0].userWeights[0] 0.25",
                            "setAttr skin1.userWeightList[0].userWeights[2] 0.25",
                            "setAttr skin1.userWeightList[1].userWeights[0] 0.25"}));
    EXPECT_TRUE(errors().empty());
    // The cells follow the weights at idle, so the new texts can't be read before this.
    hostsim::idle::flush();
    EXPECT_EQ(row(2).at(0), "0.250");
    EXPECT_EQ(row(3).at(0), "0.250");
    // Each set is undone on its own.
    ASSERT_TRUE(hostsim::undo::undo());
    hostsim::idle::flush();
    EXPECT_EQ(row(3).at(0), "0.500");
    EXPECT_EQ(row(2).at(0), "0.250");
}

TEST_F(SpreadSheetTest, ChangeValueTextsForHoldAndWeightCells) {
    // Hold cells accept a boolean and weight cells a number. "0" and "1" read as both and so reach
    // both cells, "0.5" reaches the weight alone, and "false" the switch alone. "  ON " shows that
    // spaces and case don't matter.
    struct Case {
        const char* text;
        Texts commands;
    } cases[] = {
        {"  ON ", {"setAttr kv_null_influence.lockInfluenceWeights 1"}},
        {"false", {"setAttr kv_null_influence.lockInfluenceWeights 0"}},
        {"0",
         {"setAttr kv_null_influence.lockInfluenceWeights 0",
          "setAttr skin1.userWeightList[0].userWeights[0] 0"}},
        {"1",
         {"setAttr kv_null_influence.lockInfluenceWeights 1",
          "setAttr skin1.userWeightList[0].userWeights[0] 1"}},
        {"0.5", {"setAttr skin1.userWeightList[0].userWeights[0] 0.5"}},
    };
    makeTable("grid.vtx[0]");
    // The Hold cell and the weight cell are picked separately because one rectangle over both
    // would cross the header row.
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 0, 0, 0, 0));
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 0, 2, 0, true));
    // The cell selection survives the command, so the same two cells serve all five texts.
    for (const Case& c : cases) {
        std::size_t entries = hostsim::undo::entries().size();
        ASSERT_TRUE(run(std::string("kvSpreadsheet -e -cv \"") + c.text + "\" sheet"));
        std::vector<std::string> added = entriesSince(entries);
        EXPECT_EQ(added, c.commands) << c.text;
    }
}

TEST_F(SpreadSheetTest, ChangeValueRefusesAnUnreadableTextAndReportsNoSelection) {
    makeTable("grid.vtx[0]");
    int redraws = tableTexts("sheet").cellRedraws;
    std::size_t entries = hostsim::undo::entries().size();
    // The text is checked before the selection: no cell is selected here either, but the complaint
    // is about the value.
    ASSERT_TRUE(run("kvSpreadsheet -e -cv \"half\" sheet"));
    hostsim::idle::flush();
    EXPECT_EQ(errors(), Texts{"Value entered must be either a numerical value, or a boolean value."});
    EXPECT_EQ(tableTexts("sheet").cellRedraws, redraws);  // no refresh was armed

    hostsim::output::clearLog();
    ASSERT_TRUE(run("kvSpreadsheet -e -cv \"0.5\" sheet"));
    EXPECT_EQ(errors(), Texts{"No cells were selected."});
    hostsim::idle::flush();
    // Unlike the unreadable text, a readable one arms the refresh even when there is no cell to
    // set.
    EXPECT_EQ(tableTexts("sheet").cellRedraws, redraws + 1);  // refreshed all the same
    EXPECT_EQ(hostsim::undo::entries().size(), entries);

    // Only a Total cell: a cell was selected, nothing is set, nothing is said.
    hostsim::output::clearLog();
    // A Total is computed, so it can be selected but has no attribute behind it to set.
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 3, 2, 3));
    ASSERT_TRUE(run("kvSpreadsheet -e -cv \"0.5\" sheet"));
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(hostsim::undo::entries().size(), entries);
}

TEST_F(SpreadSheetTest, SeveralWeightSetsBeforeOneIdleGiveOneRebuild) {
    // The deformer's own normalisation at the idle moment sets weights too: the count of redraws of one
    // set is the measure.
    makeTable("grid.vtx[0]");
    // Returns how many redraws one idle moment causes after the given commands, and fails if a
    // redraw happens while they run.
    auto redrawsAfter = [](const std::string& text) {
        int before = tableTexts("sheet").cellRedraws;
        EXPECT_TRUE(run(text));
        EXPECT_EQ(tableTexts("sheet").cellRedraws, before);  // nothing before the idle moment
        hostsim::idle::flush();
        return tableTexts("sheet").cellRedraws - before;
    };
    // Another attribute of the deformer asks for nothing.
    EXPECT_EQ(redrawsAfter("setAttr skin1.evaluate 0"), 0);
    // The exact count depends on the deformer's own weight sets at idle, so it is measured here
    // and required to be at least 1, not fixed in advance.
    int one = redrawsAfter("setAttr skin1.userWeightList[0].userWeights[1] 0.1");
    EXPECT_GE(one, 1);
    // Three sets must cost the same as one, which holds if the first arms the refresh and the
    // others find it armed.
    EXPECT_EQ(redrawsAfter("setAttr skin1.userWeightList[0].userWeights[1] 0.2; "
                           "setAttr skin1.userWeightList[0].userWeights[2] 0.4; "
                           "setAttr skin1.userWeightList[0].userWeights[0] 0.3;"),
              one);
    EXPECT_EQ(row(2).at(0), "0.300");
}

TEST_F(SpreadSheetTest, HideZeroAndShowSelectedChooseTheColumns) {
    makeTable("grid.vtx[6:7]");
    // Vertices 6 and 7 have weight on upper alone, so the two columns that are zero for both
    // disappear.
    ASSERT_TRUE(run("kvSpreadsheet -e -hz true sheet"));
    EXPECT_EQ(tableTexts("sheet").columnLabels, (Texts{"upper", "Total"}));
    // Vertex 0 has weight on all three influences. One loaded vertex with weight is enough to
    // bring a column back, even though vertex 6 is zero there.
    ASSERT_TRUE(run("select -r grid.vtx[6] grid.vtx[0]; kvSpreadsheet -e -lc sheet"));
    EXPECT_EQ(tableTexts("sheet").columnLabels, (Texts{"kv_null_influence", "upper", "lower", "Total"}));
    ASSERT_TRUE(run("kvSpreadsheet -e -hz false sheet"));

    // Cells of influences 0 and 2 selected: those columns alone, no Total.
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 0, 2, 0));
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 3, 2, 3, 2, true));
    ASSERT_TRUE(run("kvSpreadsheet -e -ss true sheet"));
    EXPECT_EQ(tableTexts("sheet").columnLabels, (Texts{"kv_null_influence", "lower"}));
    // With the Total selected it stays.
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 1, 2, 1));
    // Brings the full set of columns back, so that 2 and 3 below mean lower and Total again and
    // not positions in the narrowed table.
    ASSERT_TRUE(run("kvSpreadsheet -e -ss false sheet"));
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 2, 2, 3));
    ASSERT_TRUE(run("kvSpreadsheet -e -ss true sheet"));
    EXPECT_EQ(tableTexts("sheet").columnLabels, (Texts{"lower", "Total"}));
    // Nothing selected shows every influence and the Total again.
    ASSERT_TRUE(hostsim::ui::clearCellSelection("sheet"));
    ASSERT_TRUE(run("kvSpreadsheet -e -ss true sheet"));
    EXPECT_EQ(tableTexts("sheet").columnLabels, (Texts{"kv_null_influence", "upper", "lower", "Total"}));
}

TEST_F(SpreadSheetTest, PrecisionRedrawsTheCells) {
    ASSERT_TRUE(run("setAttr skin1.userWeightList[0].userWeights[0] 0.1234567"));
    makeTable("grid.vtx[0]");
    // Three digits is the precision a new table starts with.
    EXPECT_EQ(row(2).at(0), "0.123");
    // Five digits round 0.1234567 up to 0.12346, and a negative count acts like 0.
    struct Case {
        int digits;
        const char* text;
    } cases[] = {{0, "0"}, {5, "0.12346"}, {-2, "0"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(run("kvSpreadsheet -e -p " + std::to_string(c.digits) + " sheet"));
        EXPECT_EQ(row(2).at(0), c.text) << c.digits;
    }
    ASSERT_TRUE(run("kvSpreadsheet -e -p 1000 sheet"));
    // The leading "0." and 100 digits make 102 characters; the cap keeps a large argument from
    // producing endless text.
    EXPECT_EQ(row(2).at(0).size(), 102u);  // at most 100 digits
}

TEST_F(SpreadSheetTest, AutoUpdateFollowsTheSelection) {
    makeTable("grid.vtx[0]");
    // Changes the selection while auto update is off, so the table still has the Hold row, the
    // header and vtx[0].
    ASSERT_TRUE(run("select -r grid.vtx[1:2]"));
    EXPECT_EQ(tableTexts("sheet").rowLabels.size(), 3u);  // off: the table stays
    EXPECT_EQ(hostsim::mel::runText("kvSpreadsheet -q -au sheet").value.toInt(), 0);

    // -autoUpdate comes before -precision whatever their order.
    ASSERT_TRUE(run("kvSpreadsheet -e -p 1 -au true sheet"));
    EXPECT_EQ(tableTexts("sheet").rowLabels, (Texts{"Hold", "grid", "   vtx[1]", "   vtx[2]"}));
    // The new precision has to apply to the rows just loaded: vertex 1's 0.5 appears with one
    // digit.
    EXPECT_EQ(row(2).at(0), "0.5");
    EXPECT_EQ(hostsim::mel::runText("kvSpreadsheet -q -au sheet").value.toInt(), 1);
    // This time no table command is run; the selection change alone replaces the rows.
    ASSERT_TRUE(run("select -r grid.vtx[8]"));
    EXPECT_EQ(tableTexts("sheet").rowLabels, (Texts{"Hold", "grid", "   vtx[8]"}));
}

TEST_F(SpreadSheetTest, ReloadsKeepOneWeightCallbackPerDeformer) {
    std::size_t before = hostsim::events::callbackCount("attributeChanged");
    makeTable("grid.vtx[0]");
    // One deformer is shown, so one callback is added. Counts are relative because the host may
    // have others.
    EXPECT_EQ(hostsim::events::callbackCount("attributeChanged"), before + 1);
    ASSERT_TRUE(run("kvSpreadsheet -e -au true sheet"));
    // Five reloads of the same deformer: a reload that added a callback without removing the old
    // one would show up in the count below.
    for (int k = 0; k < 5; ++k) ASSERT_TRUE(run("select -r grid.vtx[" + std::to_string(k) + "]"));
    EXPECT_EQ(hostsim::events::callbackCount("attributeChanged"), before + 1);
    // The one left still refreshes the table.
    int redraws = tableTexts("sheet").cellRedraws;
    // An unchanged count could also mean that a dead callback was kept, so a weight is changed to
    // see that the table still reacts.
    ASSERT_TRUE(run("setAttr skin1.userWeightList[4].userWeights[1] 0.3"));
    hostsim::idle::flush();
    EXPECT_GT(tableTexts("sheet").cellRedraws, redraws);
    ASSERT_TRUE(hostsim::ui::destroyControlWindow("sheet"));
    // Closing the window has to give the callback back, leaving the count as it was before the
    // table existed.
    EXPECT_EQ(hostsim::events::callbackCount("attributeChanged"), before);
}

TEST_F(SpreadSheetTest, AnUnreadableFlagArgumentKeepsWhatEarlierFlagsDid) {
    makeTable("grid.vtx[0]");
    ASSERT_TRUE(run("select -r grid.vtx[1:2]"));
    // Flags take effect one after another: auto update is done before the precision fails to
    // parse, and the command stops there without undoing it.
    EXPECT_FALSE(run("kvSpreadsheet -e -au true -p \"many\" -hz true sheet"));
    EXPECT_EQ(errors(), (Texts{"Error while parsing arguments\n",
                               "Command \"kvSpreadsheet\" failed: " +
                                   std::string(MStatus(MStatus::kUnknownParameter).errorString().asChar())}));
    // Hold, grid and the two newly selected vertices, where the old table had three rows.
    EXPECT_EQ(tableTexts("sheet").rowLabels.size(), 4u);     // -autoUpdate loaded the selection
    EXPECT_EQ(tableTexts("sheet").columnLabels.size(), 4u);  // -hideZero was not handled

    hostsim::output::clearLog();
    // Hide zero can be set but not queried, so the query fails without a parsing message of its
    // own.
    EXPECT_FALSE(run("kvSpreadsheet -q -hz sheet"));
    EXPECT_EQ(errors().size(), 1u);  // the host's failure line alone
}

TEST_F(SpreadSheetTest, ClosingTheWindowRemovesTheTablesCallbacks) {
    makeTable("grid.vtx[0]");
    // Arms a refresh and leaves it pending, so the window is destroyed while the table still has
    // idle work waiting.
    ASSERT_TRUE(run("setAttr skin1.userWeightList[0].userWeights[1] 0.1"));
    ASSERT_TRUE(hostsim::ui::destroyControlWindow("sheet"));
    // A pending refresh that outlived the window would run here on a table that no longer exists.
    hostsim::idle::flush();
    // Triggers both of the table's other sources of work, the scene selection and a weight change,
    // after it is gone.
    ASSERT_TRUE(run("select -r grid.vtx[1]; setAttr skin1.userWeightList[0].userWeights[1] 0.2"));
    hostsim::idle::flush();
    EXPECT_TRUE(hostsim::ui::controls().empty());
}

TEST_F(SpreadSheetTest, TwoMeshesWithTheirOwnDeformersShareTheFirstOnesColumns) {
    // A second mesh deformed by skin2, whose influence 0 weighs 0.75 on vertex 1.
    ASSERT_TRUE(
        run("polyPlane -w 1 -h 1 -sx 1 -sy 1 -n plateOrig; polyPlane -w 1 -h 1 -sx 1 -sy 1 -n plate; "
            "createNode kvSkinCluster -n skin2; "
            "setAttr skin2.influences[0].influenceType 3; "
            "connectAttr kv_null_influence.message skin2.influences[0].otherData; "
            "connectAttr -f plateOrigShape.outMesh skin2.input[0].inputGeometry; "
            "connectAttr -f skin2.outputGeometry[0] plateShape.inMesh; "
            "setAttr skin2.userWeightList[1].userWeights[0] 0.75;"));
    // plate comes first in the selection, so skin2 decides the columns, and it has a single
    // influence.
    makeTable("plate.vtx[1] grid.vtx[6]");
    hostsim::ui::TableTexts t = tableTexts("sheet");
    EXPECT_EQ(t.rowLabels, (Texts{"Hold", "plate", "   vtx[1]", "grid", "   vtx[6]"}));
    EXPECT_EQ(t.columnLabels, (Texts{"kv_null_influence", "Total"}));
    EXPECT_EQ(t.cells.at(2), (Texts{"0.750", "0.750"}));
    // The Total adds up the vertex's weights in its own deformer. Vertex 6 shows 0.000 in the one
    // visible column, yet totals 1.000 because its weight is on upper, which has no column here.
    EXPECT_EQ(t.cells.at(4), (Texts{"0.000", "1.000"}));

    // Each group's cells go to its own deformer.
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 0, 2, 0));
    // Row 3 is the header of grid, so vertex 6 is row 4 and has to be added as a separate
    // selection.
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 4, 0, 4, 0, true));
    std::size_t entries = hostsim::undo::entries().size();
    ASSERT_TRUE(run("kvSpreadsheet -e -cv 0.5 sheet"));
    // The shared column stands for influence index 0, which is applied to the deformer that owns
    // the row.
    EXPECT_EQ(entriesSince(entries), (Texts{"setAttr skin2.userWeightList[1].userWeights[0] 0.5",
                                            "setAttr skin1.userWeightList[6].userWeights[0] 0.5"}));
}

TEST_F(SpreadSheetTest, AfterAnInfluenceIsRemovedTheOthersKeepTheirColumns) {
    // Leaves influences 0 and 2, so column positions and influence indices no longer agree.
    ASSERT_TRUE(run("removeMultiInstance -b true skin1.influences[1]"));
    makeTable("grid.vtx[0]");
    EXPECT_EQ(tableTexts("sheet").columnLabels, (Texts{"kv_null_influence", "lower", "Total"}));
    // Column 1 must read influence 2, which weighs 0.200; using the position as the index would
    // look for the removed influence 1.
    EXPECT_EQ(row(2).at(1), "0.200");
    EXPECT_TRUE(errors().empty());
}

TEST_F(SpreadSheetTest, AnInfluenceWithoutANodeHasAnEmptyColumn) {
    // Setting the type creates element 3 without connecting any node to it, so there is no name
    // and no hold switch to show.
    ASSERT_TRUE(run("setAttr skin1.influences[3].influenceType 1"));
    makeTable("grid.vtx[0]");
    hostsim::ui::TableTexts t = tableTexts("sheet");
    EXPECT_EQ(t.columnLabels, (Texts{"kv_null_influence", "upper", "lower", "", "Total"}));
    EXPECT_EQ(t.cells.at(0).at(3), "");
    EXPECT_EQ(t.cells.at(2).at(3), "");
    // Its lookup failure is reported by every label and cell of the column that asks for it.
    // Its label, its Hold cell and its weight cell each asked.
    const std::string lookup =
        "getObjectForUserInfluenceIndex: Unexpected number of source connections to geometry data for "
        "influence.  "
        "It shouldn't be possible to see this error message, by the way.";
    EXPECT_EQ(errors(), (Texts{lookup, lookup, lookup}));
    // The rectangle crosses header row 1, so it is refused, while the weight cell alone can be
    // selected.
    EXPECT_FALSE(hostsim::ui::selectCells("sheet", 0, 3, 2, 3));
    ASSERT_TRUE(hostsim::ui::selectCells("sheet", 2, 3, 2, 3));
    std::size_t entries = hostsim::undo::entries().size();
    ASSERT_TRUE(run("kvSpreadsheet -e -cv 0.5 sheet"));
    // The weight is addressed by influence index and needs no node, so the set works although the
    // cell reads blank.
    EXPECT_EQ(entriesSince(entries), (Texts{"setAttr skin1.userWeightList[0].userWeights[3] 0.5"}));
}

TEST_F(SpreadSheetTest, ADeformerThatNoLongerAnswersToItsNameGivesNoColumns) {
    makeTable("grid.vtx[0]");
    // The name now belongs to a node of another type: it is not read as the deformer.
    ASSERT_TRUE(run("rename skin1 skinA; createNode transform -n skin1"));
    // Changing hide zero makes the table work out its columns again, which is when the name is
    // looked up.
    ASSERT_TRUE(run("kvSpreadsheet -e -hz true sheet"));
    EXPECT_EQ(hostsim::ui::findTableControl("sheet")->numberOfColumns(), 0);
    ASSERT_TRUE(run("delete skinA; kvSpreadsheet -e -hz false sheet"));
    hostsim::idle::flush();
    // The rows stay as they were loaded; it is the columns that depend on finding the deformer.
    EXPECT_EQ(hostsim::ui::findTableControl("sheet")->numberOfRows(), 3);
    EXPECT_EQ(hostsim::ui::findTableControl("sheet")->numberOfColumns(), 0);
}

TEST_F(SpreadSheetTest, WithoutTheSelectionCallbackTheTableStillWorks) {
    // The fault must be set before the table is made, as that is when it asks for the selection
    // callback, and it is cleared right after so that later calls work normally.
    hostsim::faults::set("addCallback:SelectionChanged");
    makeTable("grid.vtx[0]");
    hostsim::faults::clearAll();
    std::string failure = MStatus(MStatus::kFailure).errorString().asChar();
    EXPECT_EQ(errors(), Texts{"Couldn't create selectionCallback for kvSpreadSheet for some reason.  "
                              "Error string = '" +
                              failure + "'"});
    EXPECT_EQ(tableTexts("sheet").rowLabels.size(), 3u);
    ASSERT_TRUE(run("kvSpreadsheet -e -au true sheet; select -r grid.vtx[1:2]"));
    // Without the callback the new selection goes unnoticed, even with auto update on.
    EXPECT_EQ(tableTexts("sheet").rowLabels.size(), 3u);
    // Loading on request reads the selection directly and doesn't need the callback.
    ASSERT_TRUE(run("kvSpreadsheet -e -lc sheet"));
    EXPECT_EQ(tableTexts("sheet").rowLabels.size(), 4u);
}

TEST_F(SpreadSheetTest, ARefusedControlCommandFailsTheLoadWithItsLine) {
    // SetUp has already loaded the plug-in, so the host is reset to make the load below a first
    // one that registers the command again.
    hostsim::Session::reset();
    hostsim::faults::set("registerControlCommand:kvSpreadsheet");
    std::string path = std::string(KV_BUILD_DIR) + "/plug-ins/kelvane.so";
    // Flushes text already buffered, so that the capture starts empty; the flush after the load
    // pushes the plug-in's line into the capture before it is read.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(hostsim::plugins::load(path));
    std::fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    // Cleared before the comparison, so the fault is gone whether or not the text matches.
    hostsim::faults::clearAll();
    EXPECT_EQ(out, "kvSpreadsheet registerControlCommand error: " +
                       std::string(MStatus(MStatus::kFailure).errorString().asChar()) + "\n");
}

TEST_F(SpreadSheetTest, ARefusedDeregistrationFailsTheUnloadWithItsLine) {
    makeTable("grid.vtx[0]");
    // The deformer's node type goes first, and only with no node of it left.
    ASSERT_TRUE(run("file -new -f"));
    hostsim::faults::set("deregisterControlCommand:kvSpreadsheet");
    // Flushed before and after for the same reason as in the load test: the captured text must be
    // this one line.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(hostsim::plugins::unload("kelvane"));
    std::fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    hostsim::faults::clearAll();
    EXPECT_EQ(out, "kvSpreadsheet deregisterControlCommand error: " +
                       std::string(MStatus(MStatus::kFailure).errorString().asChar()) + "\n");
    // The command stayed registered, so a table made by it must still be there after the failed
    // unload.
    EXPECT_NE(hostsim::ui::findTableControl("sheet"), nullptr);
}

}  // namespace
