// Plug-in commands: one object per invocation, raw typed arguments, results, failures.
#include <hostsim/Faults.h>
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>
#include <maya/MPxCommand.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>
#include <maya/MVector.h>

#include "ScriptHarness.h"
#include "script/ArgImpls.h"
#include "script/PluginCommands.h"

namespace {

using scripttest::runShown;

// Exercises commands written against MPxCommand by registering small probes with the script engine
// and calling them from script text. A probe reports what reached it, either as its result, which
// the script prints, or through a static string, and the test compares that with the expected
// description. The fixture registers two probes before each test; a test that needs another kind
// of command registers it itself. Other tests leave the engine out and read MArgList, MArgParser
// and MSyntax directly.
int liveObjects = 0;
// Counts constructions and is not lowered by the destructor, unlike liveObjects. Together they
// separate two questions: whether each call got its own object, and whether those objects were
// destroyed afterwards.
int created = 0;

// Describes its arguments as its result: "s:-version i:-1 f:0.5 S[a,b] I[1,2] F[] V(1,2,3)".
class DescribeArgs : public MPxCommand {
public:
    DescribeArgs() { ++liveObjects, ++created; }
    ~DescribeArgs() override { --liveObjects; }
    MStatus doIt(const MArgList& args) override {
        MString out;
        for (unsigned i = 0; i < args.length(); ++i) {
            // The stored value's type is read from the implementation because the public getters
            // convert: asString on an integer succeeds, so they could not show which kind arrived.
            const auto& v = args.impl().items[i].value;
            using T = hostsim::mel::ValueType;
            if (i) out += " ";
            switch (v.type()) {
                case T::String:
                    out += "s:" + args.asString(i);
                    break;
                case T::Int:
                    out += MString("i:") + args.asInt(i);
                    break;
                case T::Float:
                    out += MString("f:") + args.asDouble(i);
                    break;
                case T::StringArray: {
                    // The array read takes its index by reference and can move it past what it
                    // consumed. Working on a copy leaves the loop's i on the current argument.
                    unsigned k = i;
                    MStringArray a;
                    args.get(k, a);
                    out += "S[";
                    for (unsigned j = 0; j < a.length(); ++j) out += (j ? "," : "") + a[j];
                    out += "]";
                    break;
                }
                case T::IntArray: {
                    unsigned k = i;
                    MIntArray a;
                    args.get(k, a);
                    out += "I[";
                    // The separator is wrapped in MString because a[j] is a number here: a bare
                    // literal plus an int would offset the pointer instead of appending digits.
                    // The string array case above needs no wrapper, as its element is already an
                    // MString.
                    for (unsigned j = 0; j < a.length(); ++j) out += MString(j ? "," : "") + a[j];
                    out += "]";
                    break;
                }
                case T::FloatArray: {
                    unsigned k = i;
                    MDoubleArray a = args.asDoubleArray(k);
                    out += "F[";
                    for (unsigned j = 0; j < a.length(); ++j) out += MString(j ? "," : "") + a[j];
                    out += "]";
                    break;
                }
                case T::Vector: {
                    auto x = v.toVector();
                    out += MString("V(") + x.x + "," + x.y + "," + x.z + ")";
                    break;
                }
                default:
                    // A kind without a case still leaves a mark, so the description cannot match
                    // by silently dropping an argument.
                    out += "?";
                    break;
            }
        }
        setResult(out);
        return MS::kSuccess;
    }
    // Hands out a new object that the caller has to destroy; the test that expects liveObjects to
    // be 0 after its calls relies on that.
    static void* creator() { return new DescribeArgs; }
};

// Result kinds by its first argument; fails with "fail".
class Results : public MPxCommand {
public:
    // The tests on the word are independent ifs, so an unknown word falls through to success with
    // no result set.
    MStatus doIt(const MArgList& args) override {
        MString what = args.asString(0);
        if (what == "fail") return MS::kFailure;
        if (what == "int") setResult(7);
        if (what == "bool") setResult(true);
        if (what == "double") setResult(0.25);
        if (what == "text") setResult("words");
        if (what == "strings") {
            // Repeated appending builds an array result: the script receives two strings and can
            // index them.
            appendToResult("a");
            appendToResult("b");
        }
        if (what == "ints") {
            MIntArray a;
            a.append(3);
            a.append(4);
            setResult(a);
        }
        // Sets an integer and then a text, to show that a later setResult replaces the earlier
        // result even when the type differs. The script sees only "last".
        if (what == "replace") {
            setResult(1);
            setResult("last");
        }
        return MS::kSuccess;
    }
    static void* creator() { return new Results; }
};

class PluginCommands : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // No syntax creator is given for either probe, so a word such as -version is not checked
        // as a flag and reaches doIt as an ordinary string argument.
        ASSERT_TRUE(hostsim::mel::registerPluginCommand("describeArgs", DescribeArgs::creator, nullptr,
                                                        "testPlugin"));
        ASSERT_TRUE(hostsim::mel::registerPluginCommand("results", Results::creator, nullptr, "testPlugin"));
    }
};

TEST_F(PluginCommands, EveryTokenIsOnePositionalArgumentOfItsKind) {
    // Reset here so that constructions from earlier tests do not count. liveObjects needs no
    // reset, because constructor and destructor balance it back to 0.
    created = 0;
    struct Case {
        const char* call;
        const char* described;
    } cases[] = {
        {"describeArgs -version -1 0.5 word \"quoted\"", "s:-version i:-1 f:0.5 s:word s:quoted"},
        {"describeArgs {\"a\", \"b\"} {1, 2} {0.5, 1} <<1, 2, 3>>", "S[a,b] I[1,2] F[0.5,1] V(1,2,3)"},
        {"describeArgs(\"face\", <<1, 0, 0>>, {-1.5, 0.5}, 2.0, {\"j1\"})",
         "s:face V(1,0,0) F[-1.5,0.5] f:2 S[j1]"},
        {"describeArgs $none", "S[]"},
        {"describeArgs $verts", "I[]"},
        {"describeArgs mesh.vtx[12] |a|b.matrix ns:o 1e-05", "s:mesh.vtx[12] s:|a|b.matrix s:ns:o f:1e-05"},
    };
    for (const auto& c : cases) {
        // Both arrays are declared up front for the rows that pass them: an empty array still
        // arrives as one argument and keeps its element type, S[] or I[]. The back quotes turn the
        // command's result into a value for print to display.
        auto r = runShown(std::string("string $none[]; int $verts[]; print `") + c.call + "`;");
        EXPECT_EQ(r.output, c.described) << c.call;
    }
    // Six rows make six calls, so the count would differ if an object were reused between calls or
    // an extra one were made.
    EXPECT_EQ(created, 6);
    EXPECT_EQ(liveObjects, 0);
}

// The word "on" reads as true, the integer 2 as 2.0 or "2", and the text "3.5" as a number.
// Reading "x" as a number fails through the status, and so does index 9, as the list holds four
// arguments.
TEST_F(PluginCommands, ArgListReadsConvertTheirKinds) {
    MArgList a;
    a.addArg(MString("on"));
    a.addArg(2);
    a.addArg(MString("3.5"));
    a.addArg(MString("x"));
    bool b = false;
    EXPECT_TRUE(a.get(0, b));
    EXPECT_TRUE(b);
    EXPECT_EQ(a.asDouble(1), 2.0);
    EXPECT_EQ(a.asString(1), MString("2"));
    EXPECT_EQ(a.asDouble(2), 3.5);
    MStatus st;
    a.asDouble(3, &st);
    EXPECT_FALSE(st);
    a.asInt(9, &st);
    EXPECT_FALSE(st);
}

TEST_F(PluginCommands, AVectorIsOneArgumentOrThreeNumbers) {
    MArgList a;
    // Pushed straight into the implementation list so that the vector occupies one item, in
    // contrast to the three separate numbers that follow it.
    a.impl().items.push_back({hostsim::mel::Value::ofVector({1, 2, 3}), false});
    a.addArg(4);
    a.addArg(5.5);
    a.addArg(MString("6"));
    a.addArg(MString("x"));
    unsigned i = 0;
    MStatus st;
    // The index shows how much each read consumed. The vector takes one item, moving i from 0 to
    // 1; the point takes 4, 5.5 and the text "6", moving it to 4. The last read meets "x", fails,
    // and must leave i at 4 so that a caller can try that argument as something else.
    MVector v = a.asVector(i, 3, &st);
    EXPECT_TRUE(st);
    EXPECT_EQ(i, 1u);
    EXPECT_EQ(v, MVector(1, 2, 3));
    MPoint p;
    EXPECT_TRUE(a.get(i, p));
    EXPECT_EQ(i, 4u);
    EXPECT_EQ(p, MPoint(4, 5.5, 6));
    EXPECT_FALSE(a.get(i, v));
    EXPECT_EQ(i, 4u);
}

TEST_F(PluginCommands, ResultsReachMelAndExecuteCommand) {
    auto r = runShown(
        "print (`results int` + 1); print (\" \" + `results double` + \" \" + `results text` + \" \" + "
        "`results bool`); string $s[] = `results strings`; print (\" \" + size($s) + $s[1]); "
        "int $i[] = `results ints`; print (\" \" + $i[1] + `results replace`);");
    // In order: 7 + 1, the double, the text, true shown as 1, the string array's size 2 followed
    // by its element "b", then the integer array's second element 4 directly followed by "last".
    EXPECT_EQ(r.output, "8 0.25 words 1 2b 4last");
}

TEST_F(PluginCommands, AFailedCommandStopsTheText) {
    // A failure status from doIt becomes a script error that names the command, the status and the
    // line of the call. The third line does not run, so no 2 is displayed.
    auto r = runShown("print 1;\nresults fail;\nprint 2;");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output, "1// Error: line 2: Command \"results\" failed: Failure //\n");
}

TEST_F(PluginCommands, RegistrationRefusesTakenNamesAndDeregistersOnlyItsOwn) {
    // A name is taken whether a plug-in command or a built-in such as print holds it. The owner
    // list below confirms that the refused attempt left both commands with "testPlugin".
    EXPECT_FALSE(
        hostsim::mel::registerPluginCommand("describeArgs", DescribeArgs::creator, nullptr, "other"));
    EXPECT_FALSE(hostsim::mel::registerPluginCommand("print", DescribeArgs::creator, nullptr, "other"));
    EXPECT_FALSE(hostsim::mel::deregisterPluginCommand("noSuchCommand"));
    EXPECT_EQ(hostsim::mel::commandsOwnedBy("testPlugin"),
              (std::vector<std::string>{"describeArgs", "results"}));
    EXPECT_TRUE(hostsim::mel::deregisterPluginCommand("describeArgs"));
    // Once deregistered, the name gives the same error as one that was never registered.
    auto r = runShown("describeArgs 1;");
    EXPECT_EQ(r.output, "// Error: line 1: Cannot find procedure \"describeArgs\". //\n");
}

// Running them is the interface layer's (tests/host/ui).
TEST_F(PluginCommands, AControlCommandIsACommandNameOfItsOwnKind) {
    ASSERT_TRUE(hostsim::mel::registerControlCommand("someControl", Results::creator, "testPlugin"));
    EXPECT_TRUE(hostsim::mel::isCommandName("someControl"));
    // Control commands and plug-in commands share one set of names, so the clash is refused even
    // for the same plug-in. Removal is kept apart: the plug-in function leaves the control command
    // alone, and only its own function takes it away.
    EXPECT_FALSE(hostsim::mel::registerPluginCommand("someControl", Results::creator, nullptr, "testPlugin"));
    EXPECT_FALSE(hostsim::mel::deregisterPluginCommand("someControl"));
    EXPECT_TRUE(hostsim::mel::deregisterControlCommand("someControl"));
    EXPECT_FALSE(hostsim::mel::isCommandName("someControl"));
}

// A command with a syntax: unknown flags are refused before doIt; values convert when read.
class WithSyntax : public MPxCommand {
public:
    // Static because the engine creates the object itself and the test has no pointer to it. Each
    // doIt that gets past parsing overwrites it.
    static MString seen;
    MStatus doIt(const MArgList& args) override {
        MStatus st;
        MArgDatabase db(syntax(), args, &st);
        if (!st) return st;
        seen = db.isQuery() ? "q" : "-";
        int p = -1;
        bool au = false;
        // "bad" covers two cases, a value that does not convert and a flag that was not given.
        // This flag is asked for by its short name with the dash, the next one by its long name
        // without it; both forms must find their flag.
        seen += MString(" p:") + (db.getFlagArgument("-p", 0, p) ? MString() + p : MString("bad"));
        seen += MString(" au:") +
                (db.getFlagArgument("autoUpdate", 0, au) ? MString(au ? "1" : "0") : MString("bad"));
        MStringArray objs;
        db.getObjects(objs);
        for (unsigned i = 0; i < objs.length(); ++i) seen += " " + objs[i];
        return MS::kSuccess;
    }
    static void* creator() { return new WithSyntax; }
    // Passed to registration as a function, which lets the engine check flags before doIt. Without
    // enableQuery, -q would not be among the accepted flags.
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-p", "-precision", MSyntax::kLong);
        s.addFlag("-au", "-autoUpdate", MSyntax::kBoolean);
        s.enableQuery();
        return s;
    }
};
MString WithSyntax::seen;

TEST_F(PluginCommands, ASyntaxIsCheckedBeforeDoItAndReadLater) {
    ASSERT_TRUE(
        hostsim::mel::registerPluginCommand("withSyntax", WithSyntax::creator, WithSyntax::newSyntax, "t"));
    EXPECT_EQ(runShown("withSyntax -p 2 -autoUpdate on sheet1;").output, "");
    EXPECT_EQ(WithSyntax::seen, MString("- p:2 au:1 sheet1"));
    // "two" is no integer and "maybe" no boolean, yet the command runs and displays no error. The
    // mismatch appears only when doIt reads the values, which then come back as bad.
    EXPECT_EQ(runShown("withSyntax -p two -au maybe sheet1;").output, "");
    EXPECT_EQ(WithSyntax::seen, MString("- p:bad au:bad sheet1"));
    // Under -q a flag takes no value, so sheet1 stays an object instead of being consumed by -au.
    // Neither flag then has a value to read, hence two times bad.
    EXPECT_EQ(runShown("withSyntax -q -au sheet1;").output, "");
    EXPECT_EQ(WithSyntax::seen, MString("q p:bad au:bad sheet1"));
    EXPECT_EQ(runShown("withSyntax -zz sheet1;").output, "// Error: line 1: Invalid flag: -zz //\n");
}

TEST_F(PluginCommands, ObjectsFromTheSelectionAreNotSilentlyEmpty) {
    MSyntax s;
    s.setObjectType(MSyntax::kStringObjects);
    s.useSelectionAsDefault(true);
    MArgList none, one;
    one.addArg(MString("obj"));
    MStringArray objs;
    // With no objects given, the syntax asks for the selection; the parser reports that as not
    // implemented, because success with an empty list would look like an empty selection. An
    // explicit object needs no such default and is read normally.
    EXPECT_EQ(MArgParser(s, none).getObjects(objs), MS::kNotImplemented);
    EXPECT_TRUE(MArgParser(s, one).getObjects(objs));
    ASSERT_EQ(objs.length(), 1u);
    EXPECT_EQ(objs[0], MString("obj"));
}

TEST_F(PluginCommands, AddFlagCanBeRefused) {
    // Makes adding the flag with this long name fail, so the refusal path can be tested. Other
    // flags are unaffected: -precision is still accepted, and reusing its short name -p is then
    // refused with a different status.
    hostsim::faults::set("addFlag:-changeValue");
    MSyntax s;
    EXPECT_EQ(s.addFlag("-cv", "-changeValue", MSyntax::kString), MS::kFailure);
    EXPECT_TRUE(s.addFlag("-p", "-precision", MSyntax::kLong));
    EXPECT_EQ(s.addFlag("-p", "-other"), MS::kInvalidParameter);
}

}  // namespace
