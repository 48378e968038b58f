/*
 * Provides a scriptable table whose texts and selection answers can be predicted from its row,
 * column and flags, and records what the host asks of it. The command object creates the table in
 * makeControl, and its edit and query methods then parse flags and act on that same table through
 * control(). All objects report to the one record behind counters(), which tests read directly.
 * UiTest::SetUp clears that record and registers the command, so it must run before a script uses
 * testTable.
 */
#include "TestTable.h"

#include <maya/MArgParser.h>
#include <maya/MGlobal.h>
#include <maya/MSyntax.h>

#include "script/PluginCommands.h"
#include "ui/ControlImpls.h"

namespace uitest {

// One object is shared by the whole process. SetUp assigns a new value to it instead of replacing
// it, so references to it stay valid.
Counters& counters() {
    static Counters c;
    return c;
}

TestTable::TestTable(MPxControlCommand& command) : MPxUITableControl(command) { ++counters().tablesAlive; }
// The two counters together let a test tell a table that was destroyed from one that was not
// created.
TestTable::~TestTable() {
    --counters().tablesAlive;
    ++counters().tablesDestroyed;
}

bool TestTable::getCell(int row, int column, MString& value) {
    ++counters().getCellCalls;
    // With text "new", row 0 and column 1 this gives "new 0,1". The text is read at each call, so
    // a change shows at the next redraw.
    value = MString(text.c_str()) + " " + row + "," + column;
    return true;
}

void TestTable::getLabel(labelType type, int index, MString& value) {
    value = MString(type == kRowLabel ? "row " : "col ") + index;
}

bool TestTable::allowSelection(int top, int left, int bottom, int right) {
    // Recorded before the decision, so refused rectangles appear in the list too.
    counters().selectionAsked.push_back(std::to_string(top) + "," + std::to_string(left) + "," +
                                        std::to_string(bottom) + "," + std::to_string(right));
    // Looking at top is enough, since it is the smallest row of an ordered rectangle: 0,0,2,1 is
    // refused and 1,0,2,1 is allowed.
    return !(refuseTop && top == 0);
}

TestTableCommand::TestTableCommand() { ++counters().commandsAlive; }
TestTableCommand::~TestTableCommand() { --counters().commandsAlive; }
void* TestTableCommand::creator() { return new TestTableCommand; }
MPxControl* TestTableCommand::makeControl() { return new TestTable(*this); }

MStatus TestTableCommand::appendSyntax() {
    MSyntax& s = syntax();
    s.enableEdit();
    s.enableQuery();
    // Stops at the first flag the syntax rejects. The methods below look flags up by these short
    // names.
    for (auto [shortName, longName, type] : {std::tuple{"-r", "-rows", MSyntax::kLong},
                                             {"-c", "-columns", MSyntax::kLong},
                                             {"-tx", "-text", MSyntax::kString},
                                             {"-rd", "-redraw", MSyntax::kNoArg},
                                             {"-rt", "-refuseTop", MSyntax::kBoolean},
                                             {"-cs", "-closeSelf", MSyntax::kNoArg}})
        if (!s.addFlag(shortName, longName, type)) return MS::kFailure;
    return MS::kSuccess;
}

bool TestTableCommand::skipFlagForCreate(const MString& longFlag) { return longFlag == "-text"; }

// Flags are applied in a fixed order, whatever their order in the script: counts and text come
// before the redraw, so one edit can change a text and show it. A parse error ends the edit but
// keeps what earlier flags changed.
MStatus TestTableCommand::doEditFlags() {
    MArgParser& p = parser();
    // The cast is unchecked and relies on makeControl creating nothing but TestTable.
    auto* table = static_cast<TestTable*>(control());
    auto parseError = [] {
        MGlobal::displayError("Error while parsing arguments\n");
        return MStatus(MS::kUnknownParameter);
    };
    int n = 0;
    if (p.isFlagSet("-r")) {
        if (!p.getFlagArgument("-r", 0, n)) return parseError();
        table->setNumberOfRows(n);
    }
    if (p.isFlagSet("-c")) {
        if (!p.getFlagArgument("-c", 0, n)) return parseError();
        table->setNumberOfColumns(n);
    }
    if (p.isFlagSet("-tx")) {
        MString t;
        if (!p.getFlagArgument("-tx", 0, t)) return parseError();
        table->text = t.asChar();
    }
    if (p.isFlagSet("-rt") && !p.getFlagArgument("-rt", 0, table->refuseTop)) return parseError();
    if (p.isFlagSet("-rd")) {
        table->redrawCells();
        table->redrawLabels();
    }
    // Kept last because deleteUI may destroy the table while this edit is still running. After
    // that call only the counters are read, not the table pointer.
    if (p.isFlagSet("-cs")) {
        MGlobal::executeCommand(MString("deleteUI ") + table->controlState().name.c_str());
        counters().aliveAfterCloseSelf = counters().tablesAlive > 0;
    }
    return MS::kSuccess;
}

// Answers one flag per query; -rows wins if -text is given as well.
MStatus TestTableCommand::doQueryFlags() {
    MArgParser& p = parser();
    auto* table = static_cast<TestTable*>(control());
    if (p.isFlagSet("-r")) {
        setResult(table->numberOfRows());
        return MS::kSuccess;
    }
    if (p.isFlagSet("-tx")) {
        setResult(MString(table->text.c_str()));
        return MS::kSuccess;
    }
    return MS::kUnknownParameter;
}

void UiTest::SetUp() {
    scripttest::ScriptTest::SetUp();
    // Cleared after the base set-up, so that nothing happening there counts towards the test.
    counters() = Counters();
    ASSERT_TRUE(hostsim::mel::registerControlCommand("testTable", &TestTableCommand::creator, "uiTests"));
}

}  // namespace uitest
