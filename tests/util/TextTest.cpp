// Text helpers of the plug-in's utilities, as one table.
#include <gtest/gtest.h>

#include <string>

#include "util/TextUtils.h"

namespace {

enum class Op { ShortName, Trim, EndsWith, MelString };

// The field other is read only for EndsWith; the other operations leave it empty.
struct TextCase {
    Op op;
    const char* text;
    const char* other;  // the suffix for EndsWith
    const char* expected;
};

// Brings the four helpers to one result type, so that a single table can hold them; the bool of
// endsWith becomes a word.
std::string run(const TextCase& c) {
    switch (c.op) {
        case Op::ShortName:
            return getShortName(c.text).asChar();
        case Op::Trim: {
            // trimWhitespace changes its argument in place, so it needs an MString of its own to
            // work on.
            MString s(c.text);
            trimWhitespace(s);
            return s.asChar();
        }
        case Op::EndsWith:
            return endsWith(c.text, c.other) ? "true" : "false";
        case Op::MelString:
            return melStringContent(c.text).asChar();
    }
    return "";
}

class Text : public testing::TestWithParam<TextCase> {};

TEST_P(Text, GivesItsResult) { EXPECT_EQ(run(GetParam()), GetParam().expected) << GetParam().text; }

// Short names start after the last | or :, and a separator at the end is dropped first, so "a|b:"
// gives "b". Trimming leaves a text of nothing but spaces as it is. MelString escapes backslashes,
// quotes, newlines and carriage returns, so that the text stays within one quoted MEL string.
const TextCase kText[] = {
    {Op::ShortName, "|head_grp|ns:L_lip_ctrl", "", "L_lip_ctrl"},
    {Op::ShortName, "a:b:c", "", "c"},
    {Op::ShortName, "grp|child", "", "child"},
    {Op::ShortName, "plain", "", "plain"},
    {Op::ShortName, "", "", ""},
    {Op::ShortName, "|||", "", ""},
    {Op::ShortName, "a|b:", "", "b"},
    {Op::Trim, " \tx y\r\n", "", "x y"},
    {Op::Trim, "   ", "", "   "},
    {Op::Trim, "", "", ""},
    {Op::Trim, "x", "", "x"},
    {Op::Trim, "\n\nx\t", "", "x"},
    {Op::Trim, "x\v", "", "x\v"},  // only space, tab, newline and carriage return are trimmed
    {Op::EndsWith, "L_eye_boxControls", "_boxControl", "false"},
    {Op::EndsWith, "L_eye_boxControls", "_boxControls", "true"},
    {Op::EndsWith, "abc", "", "true"},
    {Op::EndsWith, "ab", "abc", "false"},
    {Op::EndsWith, "ABC", "bc", "false"},
    {Op::EndsWith, "", "", "true"},
    {Op::MelString, "C:\\maker\\", "", "C:\\\\maker\\\\"},
    {Op::MelString, "a\"); quit -f; (\"", "", "a\\\"); quit -f; (\\\""},
    {Op::MelString, "two\nlines\r", "", "two\\nlines\\r"},
    {Op::MelString, "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Util, Text, testing::ValuesIn(kText));

}  // namespace
