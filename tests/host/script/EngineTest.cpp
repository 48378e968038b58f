// Running texts: results through MGlobal::executeCommand, the owner query of the plug-in shell,
// command messages, history, undo recording, idle texts and sourcing.
#include <hostsim/Idle.h>
#include <hostsim/Script.h>
#include <maya/MArgList.h>
#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStringArray.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "ScriptHarness.h"
#include "events/Undo.h"
#include "script/CommandTable.h"
#include "script/EngineHooks.h"
#include "script/PluginCommands.h"

namespace {

using hostsim::mel::ArgKind;
using hostsim::mel::CommandCall;
using hostsim::mel::CommandDef;
using hostsim::mel::Origin;
using hostsim::mel::Value;
using scripttest::runShown;

// Replaces a built-in for one test and puts the previous one back.
class BuiltinOverride {
public:
    // name_ is copied from def before def is moved into the registration. The old entry is also
    // saved as a copy, taken before the new one replaces it, so that the destructor can register
    // it again.
    BuiltinOverride(CommandDef def, hostsim::mel::CommandHandler handler) : name_(def.name) {
        if (const auto* b = hostsim::mel::findBuiltin(name_)) saved_ = *b;
        hostsim::mel::registerBuiltin(std::move(def), std::move(handler));
    }
    ~BuiltinOverride() {
        if (saved_) hostsim::mel::registerBuiltin(saved_->def, saved_->handler);
    }

private:
    std::string name_;
    std::optional<hostsim::mel::BuiltinEntry> saved_;
};

class Engine : public scripttest::ScriptTest {};

TEST_F(Engine, ExecuteCommandConvertsTheLastStatementsValue) {
    MString s;
    // The last statement may lack its semicolon and still gives the value. Adding 1 to a string
    // joins the two as text, giving "x1".
    EXPECT_TRUE(MGlobal::executeCommand("string $a = \"x\"; $a + 1", s));
    EXPECT_EQ(s, MString("x1"));
    int i = 0;
    EXPECT_TRUE(MGlobal::executeCommand("size({\"a\", \"b\", \"c\"})", i));
    EXPECT_EQ(i, 3);
    // The value is converted to the type of the caller's variable: the string "12" becomes the int
    // 12, and further down the single string "one" becomes an array of one element.
    EXPECT_TRUE(MGlobal::executeCommand("\"12\";", i));
    EXPECT_EQ(i, 12);
    double d = 0;
    EXPECT_TRUE(MGlobal::executeCommand("0.5 + 1", d));
    EXPECT_EQ(d, 1.5);
    MStringArray sa;
    EXPECT_TRUE(MGlobal::executeCommand("string $x[] = {\"p\", \"q\"}; $x;", sa));
    ASSERT_EQ(sa.length(), 2u);
    EXPECT_EQ(sa[1], MString("q"));
    EXPECT_TRUE(MGlobal::executeCommand("\"one\"", sa));
    ASSERT_EQ(sa.length(), 1u);
    EXPECT_EQ(sa[0], MString("one"));
    MIntArray ia;
    EXPECT_TRUE(MGlobal::executeCommand("int $v[] = {4, 5}; $v", ia));
    ASSERT_EQ(ia.length(), 2u);
    EXPECT_EQ(ia[1], 5);
    MDoubleArray da;
    EXPECT_TRUE(MGlobal::executeCommand("float $v[] = {0.25, 2}; $v", da));
    ASSERT_EQ(da.length(), 2u);
    EXPECT_EQ(da[0], 0.25);
}

TEST_F(Engine, AFailedTextLeavesTheCallersVariableUnchanged) {
    MString s("start");
    int i = -1;
    double d = 9.5;
    MStringArray sa;
    sa.append("kept");
    MIntArray ia(2, 7);
    MDoubleArray da(1, 3.0);
    // The text sets $x to 5 before it fails and would end with $x as its value, so a partial
    // result would be seen in the caller's variable. The last call uses a syntax error instead,
    // where nothing runs at all.
    const char* failing = "int $x = 5; noSuchCommand $x; $x";
    EXPECT_EQ(MGlobal::executeCommand(failing, s), MS::kFailure);
    EXPECT_EQ(MGlobal::executeCommand(failing, i), MS::kFailure);
    EXPECT_EQ(MGlobal::executeCommand(failing, d), MS::kFailure);
    EXPECT_EQ(MGlobal::executeCommand(failing, sa), MS::kFailure);
    EXPECT_EQ(MGlobal::executeCommand(failing, ia), MS::kFailure);
    EXPECT_EQ(MGlobal::executeCommand("size(", da), MS::kFailure);
    EXPECT_EQ(s, MString("start"));
    EXPECT_EQ(i, -1);
    EXPECT_EQ(d, 9.5);
    ASSERT_EQ(sa.length(), 1u);
    EXPECT_EQ(sa[0], MString("kept"));
    EXPECT_EQ(ia.length(), 2u);
    EXPECT_EQ(da[0], 3.0);
    // Six failing calls, one logged error each.
    EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Error).size(), 6u);
}

TEST_F(Engine, EachTextHasItsOwnTopLevelScopeButGlobalsPersist) {
    EXPECT_TRUE(MGlobal::executeCommand("string $stuff[] = {\"a\"}; global int $g = 4;"));
    int n = -1;
    // $stuff was a string array in the text before. Declaring it as an int works because that
    // variable ended with its text.
    EXPECT_TRUE(MGlobal::executeCommand("int $stuff = 2; $stuff", n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(MGlobal::executeCommand("global int $g; $g", n));
    EXPECT_EQ(n, 4);
    // The global still exists, but a text has to declare it before using it. Without the
    // declaration the name is unknown.
    EXPECT_EQ(MGlobal::executeCommand("$g", n), MS::kFailure);
}

TEST_F(Engine, GlobalProcsPersistAndLocalProcsStayWithTheirText) {
    // gp calls a procedure that is local to the same text and defined after it. The call must
    // still find lp when gp is run from a later text, although that text cannot call lp itself.
    EXPECT_TRUE(MGlobal::executeCommand(
        "global proc string gp() { return lp(); } proc string lp() { return \"L\"; }"));
    MString s;
    EXPECT_TRUE(MGlobal::executeCommand("gp()", s));
    EXPECT_EQ(s, MString("L"));
    EXPECT_EQ(MGlobal::executeCommand("lp()", s), MS::kFailure);
    // A new local procedure may take the name again, and the text that defines it gets its own
    // version.
    EXPECT_TRUE(MGlobal::executeCommand("proc string lp() { return \"again\"; } lp()", s));
    EXPECT_EQ(s, MString("again"));
}

// The owner query the plug-in shell sends for each command it registers, against a stand-in
// pluginInfo holding three plug-ins in load order.
std::string ownerQuery(const std::string& name) {
    // The procedure is not global, so each query text brings its own copy. The name is put between
    // the quotes as it is, so it must not contain a quote or a backslash.
    return "proc string findPluginForCommand(string $target) {\n"
           "string $result = \"\";\n"
           "string $plugins[] = `pluginInfo -q -listPlugins`;\n"
           "for($plugin in $plugins) {\n"
           "    string $commands[] = `pluginInfo -q -command $plugin`;\n"
           "    if (stringArrayContains($target, $commands)) {\n"
           "        $result = $plugin;\n"
           "        break;\n"
           "    }\n"
           "}\n"
           "return $result;\n"
           "}\n"
           "findPluginForCommand(\"" +
           name + "\");";
}

TEST_F(Engine, OwnerQueryFindsTheFirstLoadedOwner) {
    std::map<std::string, std::vector<std::string>> commands = {
        {"alpha", {"a1"}}, {"beta", {"kvCopyWeights", "b1"}}, {"gamma", {"kvCopyWeights"}}};
    int queries = 0;
    CommandDef def;
    def.name = "pluginInfo";
    def.queryable = true;
    def.flags = {{"listPlugins", "lp", {}}, {"command", "c", {ArgKind::String}}};
    // The handler counts its calls and refuses anything but a query, so an unexpected use makes
    // the text fail.
    BuiltinOverride info(def, [&](CommandCall& c) {
        ++queries;
        if (!c.query) throw hostsim::mel::MelError("pluginInfo: only queries here");
        if (c.has("listPlugins")) c.result = Value::ofStringArray({"alpha", "beta", "gamma"});
        // In query mode -command takes no argument, so the plug-in name arrives as the first
        // positional argument. The flag's declared string would be read outside queries.
        if (c.has("command")) c.result = Value::ofStringArray(commands.at(c.args.at(0).toString()));
    });
    MString owner;
    // beta and gamma both list this command. The loop breaks at beta, so gamma is not asked for
    // its commands.
    EXPECT_TRUE(MGlobal::executeCommand(ownerQuery("kvCopyWeights").c_str(), owner));
    EXPECT_EQ(owner, MString("beta"));
    EXPECT_EQ(queries, 3);  // the list, alpha, beta: the loop stops at the first owner
    // Defined anew on every call.
    EXPECT_TRUE(MGlobal::executeCommand(ownerQuery("a1").c_str(), owner));
    EXPECT_EQ(owner, MString("alpha"));
    owner = "unchanged";
    EXPECT_TRUE(MGlobal::executeCommand(ownerQuery("kvNothing").c_str(), owner));
    // Finding no owner is a success with an empty string, which replaces the caller's old value.
    EXPECT_EQ(owner, MString(""));
    EXPECT_TRUE(hostsim::output::log().empty());
}

// A command that runs MEL while its doIt runs.
class RunsMel : public MPxCommand {
public:
    // Passes the inner text's status on, so a failure inside makes the outer command fail too. The
    // inner result becomes the command's own, which lets a test see what the nested run returned.
    MStatus doIt(const MArgList& args) override {
        MString r;
        MStatus st = MGlobal::executeCommand(args.asString(0), r);
        setResult(r);
        return st;
    }
    static void* creator() { return new RunsMel; }
};

class Echo : public MPxCommand {
public:
    // Returns its first argument as the result and prints nothing, so a test's output stays free
    // of it.
    MStatus doIt(const MArgList& args) override {
        setResult(args.length() ? args.asString(0) : MString("none"));
        return MS::kSuccess;
    }
    static void* creator() { return new Echo; }
};

struct Message {
    std::string text;
    Origin origin;
    bool inProcedure;
    // Compares the three fields, which EXPECT_EQ needs to compare vectors of messages.
    bool operator==(const Message& o) const {
        return text == o.text && origin == o.origin && inProcedure == o.inProcedure;
    }
};

class Hooks : public Engine {
protected:
    // The hooks store messages and history in this fixture through its pointer. TearDown has to
    // clear them before the fixture is destroyed, or a later text would write to a dead object.
    void SetUp() override {
        Engine::SetUp();
        hostsim::mel::setCommandMessageHook([this](const std::string& t, Origin o, bool p) {
            messages.push_back({t, o, p});
        });
        hostsim::mel::setHistoryHook([this](const std::string& t) { history.push_back(t); });
        ASSERT_TRUE(hostsim::mel::registerPluginCommand("runsMel", RunsMel::creator, nullptr, "t"));
        ASSERT_TRUE(hostsim::mel::registerPluginCommand("echo", Echo::creator, nullptr, "t"));
    }
    void TearDown() override {
        hostsim::mel::setCommandMessageHook(nullptr);
        hostsim::mel::setHistoryHook(nullptr);
        Engine::TearDown();
    }
    std::vector<Message> messages;
    std::vector<std::string> history;
};

TEST_F(Hooks, ACommandMessageGoesBeforeEachCommandButNotFunctionsOrProcedures) {
    // Of the calls here, the three echo commands send messages. A backquoted command counts like a
    // plain one, and echo b is marked as inside a procedure because p runs it. print, size and the
    // call of p itself send none.
    auto r = runShown("print \"x\"; echo a;\nproc p() { echo b; } p(); string $s = `echo c` + size({1});");
    EXPECT_EQ(r.output, "x");
    EXPECT_EQ(messages, (std::vector<Message>{{"echo a", Origin::User, false},
                                              {"echo b", Origin::User, true},
                                              {"echo c", Origin::User, false}}));
}

TEST_F(Hooks, TextsRunByACommandsDoItSendNoMessagesButNestedRunsWork) {
    MString r;
    EXPECT_TRUE(MGlobal::executeCommand("runsMel \"echo inner\"", r));
    // The nested text did run, as its result shows, yet the one message is that of the outer
    // command.
    EXPECT_EQ(r, MString("inner"));
    EXPECT_EQ(messages, (std::vector<Message>{{"runsMel \"echo inner\"", Origin::Api, false}}));
    messages.clear();
    // The same text outside any command sends its message.
    EXPECT_TRUE(MGlobal::executeCommand("echo outer", r));
    EXPECT_EQ(messages, (std::vector<Message>{{"echo outer", Origin::Api, false}}));
}

TEST_F(Hooks, HistoryFollowsTextsRunWithDisplayOn) {
    // Neither the outer text nor the one run inside runsMel has display on, so history stays
    // empty.
    MGlobal::executeCommand("runsMel \"echo 1\"", false);
    EXPECT_TRUE(history.empty());
    hostsim::mel::RunOptions shown;
    shown.display = true;
    // The whole text is kept as one history entry even though its second statement fails.
    hostsim::mel::runText("echo 1; noSuch;", shown);
    MGlobal::executeCommand("echo 2", true);
    EXPECT_EQ(history, (std::vector<std::string>{"echo 1; noSuch;", "echo 2"}));
}

TEST_F(Hooks, UndoRecordingFollowsEachTextsUndoFlag) {
    std::vector<bool> seen;
    CommandDef def;
    def.name = "probeUndo";
    BuiltinOverride probe(def, [&](CommandCall&) { seen.push_back(hostsim::events::undoRecording()); });
    hostsim::mel::RunOptions withUndo;
    withUndo.undo = true;
    hostsim::mel::runText("probeUndo; runsMel \"probeUndo\"; probeUndo;", withUndo);
    MGlobal::executeCommand("probeUndo", false, true);
    // The probe runs four times. The first is true, and the one nested in runsMel is false because
    // that text is run without the undo flag. The third is true again, so the nested run must
    // restore the outer setting. The fourth comes from executeCommand with undo on.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, true}));
    EXPECT_FALSE(hostsim::events::undoRecording());
}

TEST_F(Engine, IdleTextsRunInOrderOneMomentAtATime) {
    // executeLater does not exist yet when this is queued. It is defined before the pump, and the
    // name is looked up when the text runs.
    MGlobal::executeCommandOnIdle("print \"a\"; executeLater();");
    MGlobal::executeCommandOnIdle("print \"b\"");
    EXPECT_TRUE(MGlobal::executeCommand("global proc executeLater() { print \"[later]\"; }"));
    // An idle text's error is displayed and the moment goes on.
    MGlobal::executeCommandOnIdle("python_absent_call;");
    // Echo sends the shown output to stdout, where the capture can collect prints and errors in
    // the order they occur.
    hostsim::output::setEcho(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(hostsim::idle::queued(), 3u);
    hostsim::idle::pump();
    EXPECT_EQ(hostsim::idle::queued(), 0u);
    // flush returns the number of moments it ran, which is 0 because the pump emptied the queue.
    EXPECT_EQ(hostsim::idle::flush(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    hostsim::output::setEcho(false);
    EXPECT_EQ(out, "a[later]b// Error: line 1: Cannot find procedure \"python_absent_call\". //\n");
}

// A text queued while a moment runs waits for the next one, so each moment runs "again" once.
TEST_F(Engine, FlushIsBoundedWhenTextsKeepQueueingThemselves) {
    // Each run adds 1 to a global counter and queues the same text again through the requeue
    // command, so the queue would not empty by itself.
    EXPECT_TRUE(MGlobal::executeCommand("global proc again() { global int $n; $n++; eval(\"requeue\"); }"));
    CommandDef def;
    def.name = "requeue";
    BuiltinOverride requeue(def, [](CommandCall&) { MGlobal::executeCommandOnIdle("again"); });
    MGlobal::executeCommandOnIdle("again");
    // The limit of 5 stops the flush although one more text is waiting. The counter then reads 5,
    // one for each moment.
    EXPECT_EQ(hostsim::idle::flush(5), 5);
    int n = 0;
    EXPECT_TRUE(MGlobal::executeCommand("global int $n; $n", n));
    EXPECT_EQ(n, 5);
}

class Files : public Engine {
protected:
    void SetUp() override {
        Engine::SetUp();
        // The process id keeps test processes that run side by side out of each other's folders.
        dir = testing::TempDir() + "mel_files_" + std::to_string(::getpid());
        // Leftovers of an earlier run are removed first. The first search folder has an empty
        // startup folder, so a lookup has to go on to the second one.
        std::system(
            ("rm -rf '" + dir + "' && mkdir -p '" + dir + "/first/startup' '" + dir + "/second/startup/sub'")
                .c_str());
        write(dir + "/second/startup/b.mel", "global proc fromB() { print \"B\"; }\nprint \"sourcedB\";");
        write(dir + "/second/startup/a.mel", "print \"sourcedA\";");
        write(dir + "/second/startup/.hidden", "");
        write(dir + "/second/startup/bad.mel", "print \"x\";\nprint (;");
        // The value is copied because the setenv below may invalidate the pointer. hadPath tells
        // an unset variable from an empty one, so TearDown can restore either state.
        const char* old = std::getenv("MAYA_SCRIPT_PATH");
        oldPath = old ? old : "";
        hadPath = old != nullptr;
        ::setenv("MAYA_SCRIPT_PATH", (dir + "/first;" + dir + "/second").c_str(), 1);
    }
    void TearDown() override {
        if (hadPath)
            ::setenv("MAYA_SCRIPT_PATH", oldPath.c_str(), 1);
        else
            ::unsetenv("MAYA_SCRIPT_PATH");
        std::system(("rm -rf '" + dir + "'").c_str());
        Engine::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a test reads it.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    std::string dir, oldPath;
    bool hadPath = false;
};

TEST_F(Files, SourceFileSearchesTheScriptPathAndKeepsGlobalProcs) {
    hostsim::output::setEcho(true);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(MGlobal::sourceFile("startup/b.mel"));
    // The procedure came from the sourced file and is called from a separate text, which works
    // because it is global.
    EXPECT_TRUE(MGlobal::executeCommand("fromB"));
    EXPECT_EQ(MGlobal::sourceFile("startup/bad.mel"), MS::kFailure);
    EXPECT_EQ(MGlobal::sourceFile("startup/none.mel"), MS::kFailure);
    EXPECT_TRUE(MGlobal::executeCommand("source \"startup/a.mel\";"));
    std::string out = testing::internal::GetCapturedStdout();
    hostsim::output::setEcho(false);
    // Sourcing b.mel shows "sourcedB" and the call adds "B". No "x" comes from bad.mel, since its
    // syntax error stops the file before its first line runs. The missing file's error names the
    // path as it was given.
    EXPECT_EQ(out,
              "sourcedBB// Error: line 2: Syntax error //\n"
              "// Error: line 1: Cannot find file \"startup/none.mel\" for source statement. //\nsourcedA");
}

TEST_F(Files, GetFileListGivesSortedFileNamesAndFailsForAMissingFolder) {
    MStringArray names;
    EXPECT_TRUE(
        MGlobal::executeCommand(("getFileList -folder \"" + dir + "/second/startup/\";").c_str(), names));
    std::vector<std::string> got;
    for (const auto& n : names) got.push_back(n.asChar());
    // The folder sub is left out, and the hidden file is listed with the others.
    EXPECT_EQ(got, (std::vector<std::string>{".hidden", "a.mel", "b.mel", "bad.mel"}));
    EXPECT_EQ(MGlobal::executeCommand(("getFileList -folder \"" + dir + "/nowhere/\";").c_str(), names),
              MS::kFailure);
    // The failed call leaves the four names of the earlier one in place.
    EXPECT_EQ(names.length(), 4u);
    // The pattern drops .hidden and leaves a.mel, b.mel and bad.mel. The folder is given without
    // its closing slash here, and both forms work.
    EXPECT_EQ(
        runShown("print (size(`getFileList -folder \"" + dir + "/second/startup\" -filespec \"*.mel\"`));")
            .output,
        "3");
}

}  // namespace

namespace {

TEST(DriverApi, RunsAsUserOrApi) {
    // There is no fixture here, so the test resets the session itself, before and after.
    hostsim::Session::reset();
    EXPECT_TRUE(hostsim::script::runAsUser("string $s = \"a\" + 1; $s"));
    EXPECT_EQ(hostsim::script::lastResult(), "a1");
    EXPECT_FALSE(hostsim::script::runAsApi("nothingHere;"));
    // A failed text leaves an empty result, not the "a1" of the text before it.
    EXPECT_EQ(hostsim::script::lastResult(), "");
    EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Error),
              (std::vector<std::string>{"Cannot find procedure \"nothingHere\"."}));
    hostsim::Session::reset();
}

}  // namespace
