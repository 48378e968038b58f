// The host side of a table control: counts, cell selection through allowSelection, redraws that
// ask every text again.
#include <hostsim/Ui.h>

#include "TestTable.h"

namespace uitest {
namespace {

using hostsim::ui::selectCells;
using scripttest::runShown;

// Every test here starts from a 3 by 2 table named t, built by the script command rather than by
// hand, so the host knows it by name. The tests use the pointer without deleting it.
class Table : public UiTest {
protected:
    // The base SetUp has to come first: it registers testTable, and without that the creating
    // script fails and the pointer stays null.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(runShown("testTable t -rows 3 -columns 2;").ok);
        t = hostsim::ui::findTableControl("t");
        ASSERT_NE(t, nullptr);
    }
    MPxUITableControl* t = nullptr;
};

// Scans row by row within the current counts. The result is therefore in row order whatever order
// the cells were picked in, and a cell beyond a shrunken count cannot show up.
std::vector<std::pair<int, int>> selected(const MPxUITableControl& t) {
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < t.numberOfRows(); ++r)
        for (int c = 0; c < t.numberOfColumns(); ++c)
            if (t.isSelected(r, c)) out.emplace_back(r, c);
    return out;
}

TEST_F(Table, SelectingARectangleAsksAllowSelectionFirst) {
    EXPECT_TRUE(selectCells("t", 1, 0, 2, 1));
    EXPECT_EQ(counters().selectionAsked, (std::vector<std::string>{"1,0,2,1"}));
    EXPECT_EQ(selected(*t), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}));

    ASSERT_TRUE(runShown("testTable -e -refuseTop on t;").ok);
    // Top is 0 and refuseTop is on, so allowSelection records the rectangle and then answers
    // false.
    EXPECT_FALSE(selectCells("t", 0, 0, 0, 0));
    EXPECT_EQ(counters().selectionAsked.back(), "0,0,0,0");
    EXPECT_EQ(selected(*t).size(), 4u);  // a refused rectangle leaves the selection as it was

    EXPECT_TRUE(selectCells("t", 2, 1, 2, 1));        // replaces
    // The added cell is listed first below, because selected() orders by row and not by time of
    // selection.
    EXPECT_TRUE(selectCells("t", 1, 0, 1, 0, true));  // adds
    EXPECT_EQ(selected(*t), (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}}));
    EXPECT_TRUE(hostsim::ui::clearCellSelection("t"));
    EXPECT_TRUE(selected(*t).empty());
}

TEST_F(Table, RectanglesOutsideTheTableAreNotOffered) {
    // With 3 rows and 2 columns the last cell is 2,1. The cases put top below 0, bottom at 3,
    // right at 2, then top after bottom and left after right. The first entry spells out the tuple
    // type that the other braces convert to.
    for (auto [top, left, bottom, right] :
         {std::tuple{-1, 0, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 2}, {2, 0, 1, 0}, {0, 1, 0, 0}})
        EXPECT_FALSE(selectCells("t", top, left, bottom, right)) << top << left << bottom << right;
    // An empty record shows that the bounds were judged before allowSelection was reached.
    EXPECT_TRUE(counters().selectionAsked.empty());
    EXPECT_FALSE(selectCells("nope", 0, 0, 0, 0));
}

TEST_F(Table, CountsRefuseNegativesAndDropSelectedCellsOutside) {
    ASSERT_TRUE(selectCells("t", 0, 0, 2, 1));
    EXPECT_EQ(t->setNumberOfRows(-1), MStatus::kInvalidParameter);
    EXPECT_EQ(t->numberOfRows(), 3);
    EXPECT_TRUE(t->setNumberOfRows(2));
    EXPECT_TRUE(t->setNumberOfColumns(1));
    // Growing back is what proves the drop: selected() would skip row 2 anyway while the count was
    // 2. Only 0,0 and 1,0 of the six cells survive.
    EXPECT_TRUE(t->setNumberOfRows(3));
    EXPECT_EQ(selected(*t), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    MStatus st;
    // False alone could mean an unselected cell, so the status tells an invalid position apart.
    EXPECT_FALSE(t->isSelected(5, 0, &st));
    EXPECT_EQ(st, MStatus::kInvalidParameter);
}

TEST_F(Table, RedrawsAskEveryTextAgainAndRecordIt) {
    EXPECT_EQ(hostsim::ui::tableTexts("t").cellRedraws, 0);
    ASSERT_TRUE(runShown("testTable -e -redraw t;").ok);
    auto texts = hostsim::ui::tableTexts("t");
    EXPECT_EQ(texts.cells, (std::vector<std::vector<std::string>>{
                               {"t 0,0", "t 0,1"}, {"t 1,0", "t 1,1"}, {"t 2,0", "t 2,1"}}));
    EXPECT_EQ(texts.rowLabels, (std::vector<std::string>{"row 0", "row 1", "row 2"}));
    EXPECT_EQ(texts.columnLabels, (std::vector<std::string>{"col 0", "col 1"}));
    // Three rows of two columns give 6 calls. The two tableTexts reads so far added none, so they
    // return recorded texts.
    EXPECT_EQ(counters().getCellCalls, 6);

    // A changed text shows only once the control redraws.
    ASSERT_TRUE(runShown("testTable -e -text new -rows 1 t;").ok);
    EXPECT_EQ(hostsim::ui::tableTexts("t").cells[0][0], "t 0,0");
    ASSERT_TRUE(runShown("testTable -e -redraw t;").ok);
    texts = hostsim::ui::tableTexts("t");
    EXPECT_EQ(texts.cells, (std::vector<std::vector<std::string>>{{"new 0,0", "new 0,1"}}));
    // The table now has one row of two columns, so the second redraw adds 2 to the earlier 6. The
    // redraw counters below count passes instead of cells.
    EXPECT_EQ(counters().getCellCalls, 8);
    EXPECT_EQ(texts.cellRedraws, 2);
    EXPECT_EQ(texts.rowLabelRedraws, 2);
    EXPECT_EQ(texts.columnLabelRedraws, 2);

    // Naming one label type raises that counter alone, while the command's -redraw calls
    // redrawLabels without a type and raised both.
    EXPECT_TRUE(t->redrawLabels(MPxUITableControl::kColumnLabel));
    texts = hostsim::ui::tableTexts("t");
    EXPECT_EQ(texts.rowLabelRedraws, 2);
    EXPECT_EQ(texts.columnLabelRedraws, 3);
}

// The base asks getCell and getLabel through cellString and labelString, and gives no colour.
TEST_F(Table, TheBaseTextsComeFromGetCellAndGetLabel) {
    bool valid = false;
    EXPECT_EQ(t->cellString(1, 0, valid), "t 1,0");
    EXPECT_TRUE(valid);
    EXPECT_EQ(t->labelString(MPxUITableControl::kRowLabel, 2), "row 2");
    EXPECT_FALSE(t->allowEdit());
    // Starts as true so that false afterwards shows the call wrote it.
    bool validColor = true;
    t->getCellColor(0, 0, validColor);
    EXPECT_FALSE(validColor);
}

}  // namespace
}  // namespace uitest
