// The language: each case is a text and exactly what it displays.
#include "ScriptHarness.h"

namespace {

using scripttest::runShown;

// Runs a table of short MEL texts and compares the complete display and the success flag of each
// with fixed values. A row of kCases becomes a test of its own: the instantiation at the end hands
// the rows to the Language fixture, whose single body runs the row's text through runShown. A new
// language rule is therefore covered by adding a row, with no new code.
struct Case {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, or the test framework rejects it.
    const char* name;
    // Escaped twice: \\n in the C++ literal reaches the script as the escape \n inside a MEL
    // string, while a plain \n is a real line break and moves the line number that errors report.
    const char* text;
    const char* output;
    // Rows leave this out when the text runs to its end. It is about the text as a whole, not
    // about whether an error was shown: CatchReturnsOneAndShowsTheLine displays an error line and
    // still succeeds, because the error was caught.
    bool ok = true;
};

// Joins the shared script fixture with the parameter interface, so that each row gets its own
// fixture object and its own set-up and tear-down.
class Language : public scripttest::ScriptTest, public testing::WithParamInterface<Case> {};

TEST_P(Language, DisplaysExactly) {
    const Case& c = GetParam();
    auto r = runShown(c.text);
    // An exact comparison, so a stray space, a missing line break or a number printed as 1.0 where
    // 1 is expected fails the row. The text is shown on failure because the row's name alone does
    // not tell what ran.
    EXPECT_EQ(r.output, c.output) << c.text;
    // Checked apart from the display, since a text could show the right error line and still be
    // reported as successful.
    EXPECT_EQ(r.ok, c.ok) << c.text;
}

// Some results need tracing. In ElementIncrementReadsItsIndexOnce, $a[$i++]++ evaluates $i++ once,
// so $i ends at 1, the array has one element and that element is 1. In
// ArrayGrowsOnAssignmentPastTheEnd, setting $a[3] makes the size 4, the gap reads 0, and reading
// $a[9] also gives 0, hence "4 070". UndeclaredVariableImplicitlyDeclared prints 3 because the
// first assignment makes $n an int and 3.5 is cut to fit. SyntaxErrorRunsNothing shows no "ab"
// because the whole text is parsed before any statement runs. Adjacent literals join, so a lost
// comma merges two fields.
const Case kCases[] = {
    {"PrintScalars", "print 1; print \" \"; print 2.5; print \" \"; print (1.0); print \"\\n\";",
     "1 2.5 1\n"},
    {"PrintArrayOnePerLine", "string $a[] = {\"x\", \"y\"}; print $a; float $f[] = {0.1, 2}; print $f;",
     "x\ny\n0.1\n2\n"},
    {"IntegerAndFloatArithmetic",
     "print (7 / 2); print \" \"; print (7.0 / 2); print \" \"; print (7 % 3);"
     "print \" \"; print (-2 * 3 + 1);",
     "3 3.5 1 -5"},
    {"StringConcatenationWithNumbers", "string $s = \"v\" + 12 + \":\" + 0.25; print $s;", "v12:0.25"},
    {"StringToNumber",
     "int $i = \"12abc\"; float $f = \"-1.5e1x\"; int $z = \"abc\"; print ($i + \" \" + $f + \" \" + $z);",
     "12 -15 0"},
    {"FloatToIntTruncates", "int $i = 2.9; int $j = -2.9; print ($i + \" \" + $j);", "2 -2"},
    {"ArrayGrowsOnAssignmentPastTheEnd",
     "int $a[]; $a[3] = 7; print (size($a)); print \" \"; print $a[0]; print $a[3]; print $a[9];", "4 070"},
    {"ElementIncrementReadsItsIndexOnce",
     "int $a[]; int $i = 0; $a[$i++]++; print ($i + \" \" + size($a) + \" \" + $a[0]);", "1 1 1"},
    {"ElementIncrementPastTheLimit", "int $a[]; $a[2000000000]++;",
     "// Error: line 1: Array index too large: 2000000000. //\n", false},
    {"ElementAppendIdiom",
     "string $calls[]; $calls[size($calls)] = \"a\"; $calls[size($calls)] = \"b\"; print $calls;", "a\nb\n"},
    {"ForInWithBreak",
     "string $l[] = {\"a\", \"b\", \"c\"}; for($x in $l) { if ($x == \"b\") break; print $x; }", "a"},
    {"ForInContinue", "for ($x in {1, 2, 3}) { if ($x == 2) continue; print $x; }", "13"},
    {"CStyleForAndWhile",
     "int $i; for ($i = 0; $i < 3; $i++) print $i; while ($i > 0) { $i -= 1; print $i; }", "012210"},
    {"DoWhileRunsOnce", "int $n = 5; do { print $n; $n++; } while ($n < 3);", "5"},
    {"IfElseChain",
     "int $v = 2; if ($v == 1) print \"one\"; else if ($v == 2) print \"two\"; else print \"many\";", "two"},
    {"LogicAndTernary", "print ((1 && 0) || !0); print (3 > 2 ? \"y\" : \"n\"); print (\"a\" < \"b\");",
     "1y1"},
    {"IncrementForms", "int $i = 1; print ($i++); print ($i); print (++$i); print ($i--); print $i;",
     "12332"},
    {"CompoundAssignment", "float $f = 1; $f += 0.5; $f *= 2; $f -= 1; $f /= 4; print $f;", "0.5"},
    {"Vectors",
     "vector $v = <<1, 2, 3>>; vector $w = $v * 2; print $w; print \" \"; print ($v * $v); "
     "print \" \"; print ($v.y);",
     "2 4 6 14 2"},
    {"BackQuotesAndSize", "string $s[] = `tokenize_helper_absent`;",
     "// Error: line 1: Cannot find procedure \"tokenize_helper_absent\". //\n", false},
    {"Tokenize",
     "string $p[]; int $n = tokenize(\"a b  c\", $p); print ($n + \":\" + $p[2]); "
     "$n = `tokenize \"x|y\" \"|\" $p`; print (\" \" + $n + $p[1]);",
     "3:c 2y"},
    {"StringHelpers",
     "print (substring(\"abcdef\", 2, 4) + toupper(\"x\") + tolower(\"Y\") + strip(\"  s \") + "
     "startsWith(\"abc\", \"ab\") + endsWith(\"abc\", \"bc\") + gmatch(\"kv_a1\", \"kv_*\") + "
     "match(\"[0-9]+\", \"ab12c\") + substitute(\"b+\", \"abbbc\", \"-\") + strcmp(\"a\", \"b\"));",
     "bcdXys11112a-c-1"},
    {"RegularExpressionsOnLongTexts",
     "string $s = \"ab\"; int $i; for ($i = 0; $i < 17; $i++) $s += $s; "
     "print (size(match(\"(a|b)*\", $s)) + \" \" + size(substitute(\"(a|b)*\", $s + \"c\", \"-\")));",
     "262144 2"},
    {"GlobPatternsWithManyStars",
     "string $s = \"a\"; int $i; for ($i = 0; $i < 12; $i++) $s += $s; string $p = \"\"; "
     "for ($i = 0; $i < 1200; $i++) $p += \"*\"; "
     "print (\"\" + gmatch($s, \"*a*a*a*a*a*a*a*a*a*a*b\") + gmatch($s + \"b\", \"*a*a*a*a*a*a*a*a*a*a*b\") "
     "+ "
     "gmatch(\"a\", $p + \"a\") + gmatch(\"ab\", \"a[bc]\") + gmatch(\"a\", \"[a\") + gmatch(\"x\", "
     "\"[!a-c]\"));",
     "011101"},
    {"MathHelpers",
     "print (abs(-3) + \" \" + floor(2.5) + \" \" + ceil(2.1) + \" \" + sqrt(16) + \" \" + pow(2, 10) + "
     "\" \" + min(3, 2) + \" \" + max(1.5, 2));",
     "3 2 3 4 1024 2 2"},
    {"ArrayHelpers",
     "string $a[] = {\"b\", \"a\", \"b\"}; print (stringArrayToString(sort($a), \",\") + \" \" + "
     "stringArrayToString(stringArrayRemoveDuplicates($a), \",\") + \" \" + "
     "stringArrayContains(\"a\", $a) + stringArrayContains(\"z\", $a)); clear($a); print (size($a));",
     "a,b,b b,a 100"},
    {"Comments", "// a comment\nprint 1; /* block\n comment */ print 2; // trailing", "12"},
    {"StringEscapes", "print \"q\\\"b\\\\n\\tt\\n\";", "q\"b\\n\tt\n"},
    {"SwitchFallsThroughToBreak",
     "int $v = 2; switch ($v) { case 1: print \"one\"; break; case 2: print \"two\"; case 3: print "
     "\"three\"; break; "
     "default: print \"other\"; }",
     "twothree"},
    {"LocalProcWithReturnType", "proc string twice(string $s) { return $s + $s; } print (twice(\"ab\"));",
     "abab"},
    {"ProcInCommandSyntax", "proc hello(string $who) { print (\"hi \" + $who); } hello world;", "hi world"},
    {"ProcDefinedLaterInTheText", "callMe(); proc callMe() { print \"called\"; }", "called"},
    {"RecursionWithArrays",
     "proc int sum(int $a[], int $i) { if ($i >= size($a)) return 0; return $a[$i] + sum($a, $i + 1); } "
     "print (sum({1, 2, 3, 4}, 0));",
     "10"},
    {"ProcArraysAreReferences",
     "proc change(int $a[]) { $a[0] = 9; } int $x[] = {1}; change($x); print $x[0];", "9"},
    {"ProcScalarsAreCopies", "proc change(int $a) { $a = 9; } int $x = 1; change($x); print $x;", "1"},
    {"BlockScope", "int $a = 1; { int $a = 2; print $a; } print $a;", "21"},
    {"ProcSeesNoCallerLocals", "proc peek() { print $outer; } string $outer = \"x\"; peek();",
     "// Error: line 1: \"$outer\" is an undeclared variable. //\n", false},
    {"GlobalVariablesInProcs",
     "global int $gCount; proc bump() { global int $gCount; $gCount++; } bump(); bump(); print $gCount;",
     "2"},
    {"ErrorLineNumbers", "print \"a\";\nprint \"b\";\nnoSuchThing 1 2;\nprint \"c\";",
     "ab// Error: line 3: Cannot find procedure \"noSuchThing\". //\n", false},
    {"SyntaxErrorRunsNothing", "print \"a\";\nprint \"b\";\nprint (1 + );",
     "// Error: line 3: Syntax error //\n", false},
    {"UnterminatedStringIsASyntaxError", "print \"a\";\nprint \"b;", "// Error: line 2: Syntax error //\n",
     false},
    {"CatchReturnsOneAndShowsTheLine",
     "int $r = catch(error(\"boom\")); print (\"r=\" + $r + \"\\n\"); print (catch(print(\"\")));",
     "// Error: line 1: boom //\nr=1\n0"},
    {"CatchQuietShowsNothing", "print (catchQuiet(`noSuch`));", "1"},
    {"ErrorStopsTheText", "print \"a\"; error \"stop here\"; print \"b\";",
     "a// Error: line 1: stop here //\n", false},
    {"CatchQuietAlsoSilencesRunawayTexts", "global proc r() { eval(\"r()\"); } print (catchQuiet(r()));",
     "1"},
    {"AMissingSourcedFileIsAnErrorOfItsStatement", "print \"a\";\nsource \"no/such.mel\";",
     "a// Error: line 2: Cannot find file \"no/such.mel\" for source statement. //\n", false},
    {"CatchQuietSilencesAMissingSourcedFile", "print (catchQuiet(source(\"no/such.mel\")));", "1"},
    {"EvalRunsAText", "eval \"print 5\"; print (eval(\"size({1,2})\"));", "52"},
    {"WarningIsDisplayed", "warning \"careful\";", "// Warning: careful //\n"},
    {"ExistsAndWhatIs",
     "global proc gp() {} print (exists(\"gp\") + exists(\"print\") + exists(\"nope\")); "
     "print (\" \" + whatIs(\"print\") + \"/\" + whatIs(\"nope\"));",
     "2 Command/Unknown"},
    {"DivisionByZero", "int $z = 0; print (1 / $z);", "// Error: line 1: Division by zero. //\n", false},
    {"ArrayToScalarIsAnError", "string $s = {\"a\"};",
     "// Error: line 1: Cannot convert data of type string[] to type string for $s. //\n", false},
    {"ResultOfLastStatementCanBeNoSemicolon", "print (1 + 1)", "2"},
    {"UndeclaredVariableImplicitlyDeclared", "$n = 3; $n = $n + 0.5; print $n;", "3"},
    {"WrongArgumentCount", "proc one(int $a) {} one(1, 2);",
     "// Error: line 1: Wrong number of arguments on call to one. //\n", false},
    {"DeepRecursionFailsCleanly", "proc r(int $i) { r($i + 1); } r(0);",
     "// Error: line 1: Procedures nest too deeply at r. //\n", false},
    {"NegativeNumbersInCommandArguments",
     "proc show(float $a, string $b) { print ($a + \"|\" + $b); } show -0.5 -flag;", "-0.5|-flag"},
};

// Names each test after its row instead of its index, giving for example
// Scripts/Language.DisplaysExactly/PrintScalars. A single row can then be picked with a filter,
// and inserting a row does not rename the ones after it.
INSTANTIATE_TEST_SUITE_P(Scripts, Language, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
