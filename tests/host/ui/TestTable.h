// A small table control and its control command, registered as a plug-in registers them.
//   testTable [NAME] [-rows N] [-columns N] [-text T] [-redraw] [-refuseTop] [-closeSelf]
//   testTable -e ...same flags... NAME
//   testTable -q -rows|-text NAME      (-columns is not answered: kUnknownParameter)
// Cells read "T r,c" and labels "row r" / "col c"; with -refuseTop, rectangles touching row 0
// cannot be selected. -closeSelf runs `deleteUI NAME` from inside the edit. -text is skipped at
// creation.
#pragma once

#include <maya/MPxControlCommand.h>
#include <maya/MPxUITableControl.h>

#include <string>
#include <vector>

#include "host/script/ScriptHarness.h"

namespace uitest {

struct Counters {
    int tablesAlive = 0;
    int tablesDestroyed = 0;
    int commandsAlive = 0;
    int getCellCalls = 0;
    std::vector<std::string> selectionAsked;  // "top,left,bottom,right"
    bool aliveAfterCloseSelf = false;
};
Counters& counters();

class TestTable : public MPxUITableControl {
public:
    explicit TestTable(MPxControlCommand& command);
    ~TestTable() override;
    bool getCell(int row, int column, MString& value) override;
    void getLabel(labelType type, int index, MString& value) override;
    bool allowSelection(int top, int left, int bottom, int right) override;

    std::string text = "t";
    bool refuseTop = false;
};

class TestTableCommand : public MPxControlCommand {
public:
    TestTableCommand();
    ~TestTableCommand() override;
    static void* creator();
    MPxControl* makeControl() override;
    MStatus doEditFlags() override;
    MStatus doQueryFlags() override;
    MStatus appendSyntax() override;
    bool skipFlagForCreate(const MString& longFlag) override;
};

// Registers testTable for the test and resets the counters.
class UiTest : public scripttest::ScriptTest {
protected:
    void SetUp() override;
};

}  // namespace uitest
