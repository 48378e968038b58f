/*
 * Fixes how MString turns numbers into text and back, and how it splits, slices, searches, changes
 * case and compares. The number and split tests run over tables whose rows sit on the edges of the
 * rules. Byte-based and character-based calls are checked on the same non-ASCII text, where their
 * answers differ.
 */
#include <gtest/gtest.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <cstdlib>
#include <vector>

namespace {

struct FormatCase {
    double value;
    const char* text;
};

TEST(MStringNumbers, DoublesAreWrittenShortAndReadBack) {
    // Both sides of the switch to exponent form are here: 123456789012345 stays plain while 1e15
    // becomes 1e+15. One third needs all sixteen digits to read back as the same double.
    const FormatCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {12.0, "12"},
        {-3.0, "-3"},
        {1000000.0, "1000000"},
        {0.1, "0.1"},
        {0.5, "0.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-20, "1e-20"},
        {2.5e10, "25000000000"},
        {-2.75, "-2.75"},
        {1e20, "1e+20"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1e+15"},
        {0.00001, "1e-05"},
        {123456.789, "123456.789"},
    };
    for (const auto& c : cases) {
        // The leading "v" makes this an append to existing text; asChar() + 1 below skips it
        // again.
        MString s = MString("v") + c.value;
        EXPECT_STREQ(s.asChar() + 1, c.text) << c.value;
        // Negative zero is written as "0" and still passes, because 0.0 and -0.0 compare equal.
        EXPECT_EQ(std::strtod(s.asChar() + 1, nullptr), c.value) << c.text;
    }
}

TEST(MStringNumbers, NonFiniteValues) {
    // NaN is unequal to itself, so these values can only be checked as text, not by reading them
    // back.
    EXPECT_EQ(MString() + std::strtod("nan", nullptr), "nan");
    EXPECT_EQ(MString() + -std::strtod("inf", nullptr), "-inf");
}

TEST(MStringNumbers, IntegersAndAppending) {
    MString s("a");
    s += 7;
    s += 3u;
    s += -2.5;
    s += "|";
    EXPECT_EQ(s, "a73-2.5|");
    // Addition groups from the left, so "x" + MString is already an MString when 1 is added, and
    // the 1 is appended as a digit.
    EXPECT_EQ("x" + MString("y") + 1, MString("xy1"));
    EXPECT_EQ(MString(".vtx[") + 12.0 + "]", ".vtx[12]");
}

TEST(MStringNumbers, Parsing) {
    struct Case {
        const char* text;
        bool isDouble;
        double value;
        bool isInt;
    };
    // The whole text must be a number: "2 " and "1e" read as 0, not as the value of their leading
    // digits. "5." is a double but not an int, "1e400" overflows a double, and "99999999999" is a
    // valid double too large for a 32-bit int.
    const Case cases[] = {
        {"0", true, 0, true},      {"0.5", true, 0.5, false},  {"-1e-3", true, -1e-3, false},
        {"12", true, 12, true},    {"+4", true, 4, true},      {".5", true, 0.5, false},
        {"5.", true, 5, false},    {" 2", false, 0, false},    {"2 ", false, 0, false},
        {"on", false, 0, false},   {"", false, 0, false},      {"-", false, 0, false},
        {"1e", false, 0, false},   {"inf", false, 0, false},   {"nan", false, 0, false},
        {"0x10", false, 0, false}, {"1e400", false, 0, false}, {"99999999999", true, 99999999999.0, false},
    };
    for (const auto& c : cases) {
        MString s(c.text);
        EXPECT_EQ(s.isDouble(), c.isDouble) << c.text;
        EXPECT_EQ(s.asDouble(), c.value) << c.text;
        EXPECT_EQ(s.isInt(), c.isInt) << c.text;
    }
    EXPECT_EQ(MString("-42").asInt(), -42);
    EXPECT_FALSE(MString("-1").isUnsigned());
    // Each range is tested just by its own type: 4000000000 exceeds a signed 32-bit int but fits
    // unsigned, 40000 is above the short limit of 32767, and 1e39 is above the float limit of
    // about 3.4e38.
    EXPECT_EQ(MString("4000000000").asUnsigned(), 4000000000u);
    EXPECT_FALSE(MString("40000").isShort());
    EXPECT_EQ(MString("-300").asShort(), -300);
    EXPECT_FALSE(MString("1e39").isFloat());
}

TEST(MStringText, SplitDropsEmptyPieces) {
    struct Case {
        const char* text;
        char sep;
        std::vector<const char*> pieces;
    };
    const Case cases[] = {
        {"|head_grp|ns:L_lip_ctrl", '|', {"head_grp", "ns:L_lip_ctrl"}},
        {"a:b:c", ':', {"a", "b", "c"}},
        {"node.attr", '.', {"node", "attr"}},
        {"a||b|", '|', {"a", "b"}},
        {"", '|', {}},
        {"|||", '|', {}},
        {"plain", '|', {"plain"}},
    };
    for (const auto& c : cases) {
        MStringArray out;
        // An old element shows that split replaces the contents of the array; without that, the
        // rows that expect no pieces would find one.
        out.append("stale");
        EXPECT_TRUE(MString(c.text).split(c.sep, out));
        // Must be fatal, as the loop below indexes c.pieces by the length of out.
        ASSERT_EQ(out.length(), c.pieces.size()) << c.text;
        for (unsigned i = 0; i < out.length(); ++i) EXPECT_EQ(out[i], c.pieces[i]) << c.text;
    }
}

TEST(MStringText, SubstringIsInclusiveAndClamped) {
    // Twelve bytes long, so the last valid index is 11. Both ends are inclusive: (0, 1) gives two
    // characters. A start of -5 is raised to 0 and an end of 100 lowered to 11, while a reversed
    // range or a start past the end gives an empty string.
    MString s("kvTransform1");
    EXPECT_EQ(s.substring(0, 1), "kv");
    EXPECT_EQ(s.substring(2, s.length() - 1), "Transform1");
    EXPECT_EQ(s.substring(-5, 1), "kv");
    EXPECT_EQ(s.substring(10, 100), "m1");
    EXPECT_EQ(s.substring(3, 2), "");
    EXPECT_EQ(s.substring(20, 30), "");
    EXPECT_EQ(MString("").substring(0, 0), "");
}

TEST(MStringText, CharactersAndSearch) {
    // The literal is cut into pieces because a hex escape swallows all hex digits that follow, and
    // b and c are hex digits.
    MString s(
        "a\xC3\xA9"
        "b\xC3\xA9"
        "c");  // aébéc
    // Each é takes two bytes in UTF-8, so five characters make seven bytes. For the same reason b
    // is at character 2 but at byte 3 in the searches below.
    EXPECT_EQ(s.length(), 7u);
    EXPECT_EQ(s.numChars(), 5u);
    EXPECT_EQ(s.substringW(1, 2),
              "\xC3\xA9"
              "b");
    EXPECT_EQ(s.indexW("b"), 2);
    EXPECT_EQ(s.rindexW("\xC3\xA9"), 3);
    EXPECT_EQ(s.indexW('z'), -1);
    EXPECT_EQ(s.index('b'), 3);
    EXPECT_EQ(MString("a.b.c").rindex('.'), 3);
    EXPECT_EQ(MString("a.b.c").rindexW('.'), 3);
}

TEST(MStringText, CaseChangesInPlace) {
    MString s("-ChangeValue");
    MString& r = s.toLowerCase();
    // The call returns the string itself, not a changed copy, so s has changed too.
    EXPECT_EQ(&r, &s);
    EXPECT_EQ(s, "-changevalue");
    EXPECT_EQ(s.toUpperCase(), "-CHANGEVALUE");
}

TEST(MStringText, ComparisonIsExact) {
    EXPECT_TRUE(MString("mesh") == "mesh");
    EXPECT_TRUE(MString("Mesh") != "mesh");
    EXPECT_TRUE("mesh" == MString("mesh"));
    EXPECT_TRUE(MString("a") < MString("b"));
    EXPECT_EQ(MString(nullptr), "");
    EXPECT_EQ(MString("abcdef", 3), "abc");
}

}  // namespace
