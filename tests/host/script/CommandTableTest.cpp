// Flag parsing by a built-in's declared flags, through a test-only command that describes its call.
#include "ScriptHarness.h"
#include "script/CommandTable.h"

namespace {

using hostsim::mel::ArgKind;
using hostsim::mel::CommandCall;
using hostsim::mel::CommandDef;
using hostsim::mel::registerBuiltin;
using hostsim::mel::Value;
using scripttest::runShown;

// "q e | flag=args;... | positional,..." with each value's type: s"x", i3, f0.5.
std::string describe(const CommandCall& c) {
    // The letter shows the type left after parsing, so an argument converted to an int (i7) can be
    // told from the text it was given as (s7). Types without a case get "?", which makes an
    // unexpected array stand out in the comparison.
    auto one = [](const Value& v) {
        switch (v.type()) {
            case hostsim::mel::ValueType::Int:
                return "i" + v.toString();
            case hostsim::mel::ValueType::Float:
                return "f" + v.toString();
            case hostsim::mel::ValueType::String:
                return "s" + v.toString();
            default:
                return std::string("?") + v.toString();
        }
    };
    std::string out = std::string(c.query ? "q" : "-") + (c.edit ? "e" : "-") + " |";
    // Entries keep the order in which the call holds them, and a repeated flag has one entry per
    // use. A flag without arguments still shows its name and "=", as in "flatten=,".
    for (const auto& f : c.flags) {
        out += " " + f.first + "=";
        for (const auto& v : f.second) out += one(v) + ",";
    }
    out += " |";
    for (const auto& v : c.args) out += " " + one(v);
    return out;
}

// Initialising this constant registers the command during static initialisation, before the tests
// run.
const bool registered = [] {
    CommandDef d;
    d.name = "probeFlags";
    d.queryable = true;
    d.editable = true;
    // After the argument kinds come two switches. The first lets a flag be repeated, so -pr may
    // appear twice while a second -enable is an error. The second lets a flag keep its argument in
    // query mode: -q -name x gives name=sx, but -q -mode Move leaves Move as a positional
    // argument.
    d.flags = {
        {"type", "typ", {ArgKind::String}},
        {"mode", "m", {ArgKind::Int}},
        {"weight", "w", {ArgKind::Float}},
        {"flatten", "fl", {}},
        {"enable", "en", {ArgKind::Bool}},
        {"pair", "pr", {ArgKind::Int, ArgKind::String}, true},
        {"name", "n", {ArgKind::String}, false, true},
    };
    registerBuiltin(d, [](CommandCall& c) { c.result = Value::ofString(describe(c)); });
    return true;
}();

struct FlagCase {
    const char* text;
    const char* result;  // or the error line
};

class Flags : public scripttest::ScriptTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(Flags, AreSortedByTheDeclaredFlags) {
    // The backquotes hand the description to print, while a parse failure shows the error line
    // instead, so one expected string covers both outcomes.
    auto r = runShown(std::string("print `") + GetParam().text + "`;");
    EXPECT_EQ(r.output, GetParam().result) << GetParam().text;
}

// A dash before a digit is a number, so -1 becomes i-1 and not a flag. In "-mode -fl" the next
// flag is not taken as the missing argument. With function-call syntax the unknown "-other" stays
// a positional string, whereas the bare word -xyz is an error.
INSTANTIATE_TEST_SUITE_P(
    CommandTable, Flags,
    testing::Values(
        FlagCase{"probeFlags -type \"mesh\" -fl a.vtx[12] -1 2.5",
                 "-- | type=smesh, flatten= | sa.vtx[12] i-1 f2.5"},
        FlagCase{"probeFlags -typ mesh -m 3 -w 1 |a|b.matrix ns:o",
                 "-- | type=smesh, mode=i3, weight=f1, | s|a|b.matrix sns:o"},
        FlagCase{"probeFlags -en on -enable false -enable 1",
                 "// Error: line 1: Flag -enable may be given only once. //\n"},
        FlagCase{"probeFlags -en yes", "-- | enable=i1, |"},
        FlagCase{"probeFlags -pr 1 a -pr 2 b", "-- | pair=i1,sa, pair=i2,sb, |"},
        FlagCase{"probeFlags -q -mode Move", "q- | mode= | sMove"},
        FlagCase{"probeFlags -query -name x obj", "q- | name=sx, | sobj"},
        FlagCase{"probeFlags -e -mode 0 Move", "-e | mode=i0, | sMove"},
        FlagCase{"probeFlags -edit -m \"7\"", "-e | mode=i7, |"},
        FlagCase{"probeFlags -q -e",
                 "// Error: line 1: The -query and -edit flags cannot be used together. //\n"},
        FlagCase{"probeFlags -xyz 1", "// Error: line 1: Invalid flag: -xyz //\n"},
        FlagCase{"probeFlags -mode abc",
                 "// Error: line 1: Invalid argument for flag -mode: expected an int, got \"abc\". //\n"},
        FlagCase{"probeFlags -weight x",
                 "// Error: line 1: Invalid argument for flag -weight: expected a float, got \"x\". //\n"},
        FlagCase{"probeFlags -en maybe",
                 "// Error: line 1: Invalid argument for flag -en: expected a boolean, got \"maybe\". //\n"},
        FlagCase{"probeFlags -mode", "// Error: line 1: Flag -mode needs 1 argument. //\n"},
        FlagCase{"probeFlags -mode -fl", "// Error: line 1: Flag -mode needs 1 argument. //\n"},
        FlagCase{"probeFlags(\"-type\", \"mesh\", \"-other\")", "-- | type=smesh, | s-other"}));

TEST_F(Flags, AStringArrayExpandsIntoOneArgumentPerElement) {
    // $s gives two arguments and $s[1] repeats the second, so three positional strings arrive.
    auto r = runShown("string $s[] = {\"a.vtx[1]\", \"b.f[2]\"}; print `probeFlags -fl $s $s[1]`;");
    EXPECT_EQ(r.output, "-- | flatten= | sa.vtx[1] sb.f[2] sb.f[2]");
}

TEST_F(Flags, AHandlerFailureIsTheErrorLineOfItsStatement) {
    CommandDef fails;
    fails.name = "probeFails";
    registerBuiltin(fails, [](CommandCall&) { throw hostsim::mel::MelError("No object matches name: x"); });
    auto r = runShown("print 1;\nprobeFails x;\nprint 2;");
    EXPECT_FALSE(r.ok);
    // The first print has already run and keeps its output, the third statement is not reached,
    // and the line number is that of the failing statement.
    EXPECT_EQ(r.output, "1// Error: line 2: No object matches name: x //\n");
}

}  // namespace
