// Texts that are not MEL, or that push the engine's limits: a clear error, nothing run, no crash.
#include "ScriptHarness.h"

namespace {

// The TEST_F case below has no parameter, so it must not call GetParam().
class BadInput : public scripttest::ScriptTest, public testing::WithParamInterface<std::string> {};

TEST_P(BadInput, IsASyntaxErrorThatRunsNothing) {
    // The valid print comes first on purpose: if statements ran while the text was still being
    // parsed, "ran" would appear before the error.
    auto r = scripttest::runShown("print \"ran\";\n" + GetParam());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output.find("ran"), std::string::npos) << GetParam();
    // rfind with position 0 matches only at the start, so the error must be the first thing shown.
    EXPECT_EQ(r.output.rfind("// Error: line ", 0), 0u) << r.output;
}

// The 300 nested parentheses and braces are balanced, so their error has to come from a nesting
// limit and not from a missing bracket.
INSTANTIATE_TEST_SUITE_P(Texts, BadInput,
                         testing::Values("/* unterminated", "print \"open", "$", "$a[", "$a[1", "<<1, 2",
                                         "<<1, 2, 3", "{1, 2", "ls `ls", "ls `", "`", "if (1", "if (1) {",
                                         "for ($x in) ;", "for (;;", "proc p(", "proc",
                                         "proc p() { proc q() {} }", "global", "global string", "string",
                                         "string $a =", "int $a[3", "1 +", "(1", ")", "}", "else print 1;",
                                         "$a = = 1;", "1 = 2;", "size(1,", "print (1 ? 2);", "$a.w", "#",
                                         "print 1 2 \"", "matrix $m;", "switch (1) { print 1; }",
                                         "do print 1; while",
                                         std::string(300, '(') + "1" + std::string(300, ')'),
                                         std::string(300, '{') + std::string(300, '}'),
                                         "print (" + std::string(300, '-') + "1);"));

TEST_F(BadInput, RunawayNestingOfTextsAndCallsStopsWithAnError) {
    // Each call evaluates a text that calls r again, so texts and procedures nest in turn.
    auto r = scripttest::runShown("global proc r() { eval(\"r()\"); } r();");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.output.find("nest too deeply"), std::string::npos) << r.output;
    // Deep expressions in every one of the deepest calls still end in the error, not the stack's end.
    const std::string deep = std::string(90, '(') + "r($i + 1)" + std::string(90, ')');
    // Ninety parentheses still parse, but they multiply the stack each call uses before the call
    // limit is reached.
    auto calls = scripttest::runShown("proc int r(int $i) { return " + deep + "; } r(0);");
    EXPECT_EQ(calls.output, "// Error: line 1: Procedures nest too deeply at r. //\n");
    // The index fits a 32-bit int, so the refusal concerns the array's size and not number
    // overflow.
    auto big = scripttest::runShown("int $a[]; $a[2000000000] = 1;");
    EXPECT_EQ(big.output, "// Error: line 1: Array index too large: 2000000000. //\n");
}

}  // namespace
