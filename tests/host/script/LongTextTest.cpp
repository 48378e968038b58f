// Texts of generated size: long operator chains run, deep nesting is a clear error, and running out of
// memory stops the statement, never the host.
#include <pthread.h>

#include <functional>
#include <new>

#include "ScriptHarness.h"
#include "script/CommandTable.h"
#include "script/ScriptState.h"

namespace {

constexpr int kTerms = 100000;

std::string chain(const std::string& term, const std::string& op, int terms = kTerms) {
    std::string s;
    s.reserve(static_cast<size_t>(terms) * (term.size() + op.size()));
    for (int i = 0; i < terms; ++i) s += (i ? op : "") + term;
    return s;
}

std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int depth = kTerms) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// Runs `body` on a thread with a 2 MB stack: far too small for a walk that recurses once per term of a
// 10^5-term chain, whatever the build, and plenty for one that does not.
void onSmallStack(const std::function<void()>& body) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 2 << 20);
    pthread_t thread;
    auto run = [](void* f) -> void* {
        (*static_cast<const std::function<void()>*>(f))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

struct ChainCase {
    const char* op;
    const char* term;
    const char* value;  // of the whole chain
};

class LongChain : public scripttest::ScriptTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(LongChain, OfEveryBinaryOperatorRunsWithItsValue) {
    const ChainCase& c = GetParam();
    const std::string text = chain(c.term, c.op) + ";";
    scripttest::Ran r;
    onSmallStack([&] { r = scripttest::runShown(text); });
    ASSERT_TRUE(r.ok) << c.op << ": " << r.output.substr(0, 200);
    EXPECT_EQ(r.value.toString(), c.value) << c.op;
    EXPECT_EQ(r.output, "");
}

// Left-associative: 1 - 1 - 1 ... is 1 - 99999; 1 != 1 != 1 ... alternates 0, 1 and ends on 0.
INSTANTIATE_TEST_SUITE_P(Operators, LongChain,
                         testing::Values(ChainCase{"+", "1", "100000"}, ChainCase{"-", "1", "-99998"},
                                         ChainCase{"*", "1", "1"}, ChainCase{"/", "1", "1"},
                                         ChainCase{"%", "1", "0"}, ChainCase{"^", "<<1, 0, 0>>", "0 0 0"},
                                         ChainCase{"==", "1", "1"}, ChainCase{"!=", "1", "0"},
                                         ChainCase{"<", "1", "0"}, ChainCase{"<=", "1", "1"},
                                         ChainCase{">", "1", "0"}, ChainCase{">=", "1", "1"},
                                         ChainCase{"&&", "1", "1"}, ChainCase{"||", "0", "0"},
                                         ChainCase{"+", "0.5", "50000"}));

TEST_F(LongChain, InStatementsAndProceduresAndAfterASyntaxError) {
    auto r = scripttest::runShown("proc int f() { int $x = " + chain("1", " + ") +
                                  "; return $x; }\nprint (f() + \"\\n\");\nint $y = " + chain("2", "*", 20) +
                                  ";\nprint ($y + \"\\n\");");
    EXPECT_TRUE(r.ok) << r.output.substr(0, 200);
    EXPECT_EQ(r.output, "100000\n1048576\n");
    // A string chain appends in place: linear in the text's length, same value as pairwise.
    auto text = scripttest::runShown("size(" + chain("\"ab\"", " + ") + ");");
    EXPECT_EQ(text.value.toInt(), 2 * kTerms) << text.output.substr(0, 200);
    EXPECT_EQ(scripttest::runShown("1 + 2 + \"a\" + 1 + 2.5 + <<1, 2, 3>>;").value.toString(), "3a12.51 2 3");
    // A chain that does not parse is freed as it was built.
    auto bad = scripttest::runShown(chain("1", "+") + "+;");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.output, "// Error: line 1: Syntax error //\n");
    // Short-circuit still holds inside a long chain: the failing call is never reached.
    auto sc = scripttest::runShown(chain("0", " && ") + " && nosuchproc();");
    EXPECT_TRUE(sc.ok) << sc.output;
    EXPECT_EQ(sc.value.toInt(), 0);
}

class DeepNesting : public scripttest::ScriptTest, public testing::WithParamInterface<std::string> {};

TEST_P(DeepNesting, IsAnErrorNamingTheDepth) {
    auto r = scripttest::runShown("print \"ran\";\n" + GetParam());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output, "// Error: line 2: Syntax error: the text nests too deeply //\n");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DeepNesting,
    testing::Values(nested("(", "1", ")") + ";", nested("{", "", "}"),
                    "int $a[]; " + nested("$a[", "0", "]") + ";", "$x = " + nested("{", "1", "}") + ";",
                    nested("size(", "1", ")") + ";", "print (" + chain("- ", "") + "1);",
                    chain("1 ? 2", " : ") + " : 3;", "int $a; " + chain("$a", " = ") + " = 1;",
                    chain("if (1) print 1;", " else ") + ";", "$v = " + nested("<<", "1", ", 1, 1>>") + ";",
                    chain("!", "") + "1;", nested("while (0) ", ";", "")));

// Kept well inside the main thread's stack under the sanitizers too.
TEST_F(DeepNesting, JustUnderTheLimitRuns) {
    auto r = scripttest::runShown("print (" + nested("(", "1 + 1", ")", 90) + ");");
    EXPECT_TRUE(r.ok) << r.output;
    EXPECT_EQ(r.output, "2");
}

class OutOfMemory : public scripttest::ScriptTest {};

TEST_F(OutOfMemory, AStringDoubledInALoopStopsItsStatementAndKeepsTheLastWholeValue) {
    auto r = scripttest::runShown("global string $s = \"x\";\nwhile (1)\n  $s += $s;\nprint \"after\";");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output, "// Error: line 3: The string would be longer than 67108864 characters. //\n");
    auto chained = scripttest::runShown("global string $s; string $t = \"x\" + $s + \"y\";");
    EXPECT_EQ(chained.output, "// Error: line 1: The string would be longer than 67108864 characters. //\n");
    // The string built-ins that join or replace keep the same limit.
    for (const char* text : {"global string $s; stringArrayToString({$s, \"x\"}, \"\");",
                             "global string $s; substitute(\"x\", $s, \"yy\");"}) {
        auto joined = scripttest::runShown(text);
        EXPECT_EQ(joined.output,
                  "// Error: line 1: The string would be longer than 67108864 characters. //\n")
            << text;
    }
    auto next = scripttest::runShown("global string $s; print (size($s)); $s = \"\";");
    EXPECT_TRUE(next.ok);
    EXPECT_EQ(next.output, "67108864");
    auto caught = scripttest::runShown(
        "string $t = \"ab\"; int $failed = catchQuiet(eval(\"string $u = \\\"x\\\"; while (1) $u = $u + "
        "$u;\"));"
        " print ($failed + \" \" + $t);");
    EXPECT_TRUE(caught.ok);
    EXPECT_EQ(caught.output, "1 ab");
}

TEST_F(OutOfMemory, AnAllocationThatFailsInACommandIsAnErrorOfItsStatement) {
    hostsim::mel::registerBuiltin(hostsim::mel::functionDef("testRunOutOfMemory"),
                                  [](hostsim::mel::CommandCall&) { throw std::bad_alloc(); });
    auto r = scripttest::runShown("print \"a\";\ntestRunOutOfMemory();\nprint \"b\";");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output, "a// Error: line 2: testRunOutOfMemory: Out of memory. //\n");
    auto caught = scripttest::runShown("print (catch(testRunOutOfMemory()));");
    EXPECT_TRUE(caught.ok);
    EXPECT_EQ(caught.output, "// Error: line 1: testRunOutOfMemory: Out of memory. //\n1");
}

}  // namespace

namespace {

// Harnesses that run texts nobody wrote give each text a budget of loop rounds and calls.
TEST_F(OutOfMemory, AStepBudgetEndsEndlessLoopsAndCallTrees) {
    for (const char* text :
         {"while (1);", "for (;;) {}", "do {} while (1);", "for ($i in {1, 2, 3}) while (1);",
          "proc f() { f(); f(); } f();", "eval(\"while (1);\");"}) {
        hostsim::Session::reset();
        hostsim::mel::scriptState().stepBudget = 100;
        auto r = scripttest::runShown(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_NE(r.output.find("The text used up its step budget."), std::string::npos) << text;
    }
    // Errors that are caught still end: each call past the budget fails at once.
    hostsim::Session::reset();
    hostsim::mel::scriptState().stepBudget = 100;
    EXPECT_TRUE(scripttest::runShown("proc g() { catchQuiet(g()); catchQuiet(g()); } g();").ok);
    hostsim::Session::reset();
    EXPECT_EQ(hostsim::mel::scriptState().stepBudget, -1);
}

}  // namespace
