// The weight table's MEL texts and its reading of selection strings.
#include <gtest/gtest.h>
#include <maya/MString.h>

#include <cstdint>
#include <string>
#include <vector>

#include "skin/SpreadSheetTexts.h"

namespace {

// Two functions read each text: one splits off the object name and tells whether the components
// are vertices, the other lists the indices in the brackets. The second ignores the component
// kind, so "pCube1.f[0]" still gives 0 and a caller must look at vertices first. Ranges include
// both ends, a reversed one gives nothing, and 4294967296, one past the largest 32-bit value, is
// dropped rather than wrapped to 0.
TEST(SpreadSheetTextsTest, SelectionStringsGiveTheirObjectAndVertices) {
    struct Case {
        const char* text;
        const char* object;
        bool vertices;
        std::vector<std::uint32_t> ids;
    } cases[] = {
        {"pCube1.vtx[0:2]", "pCube1", true, {0, 1, 2}},
        {"pCube1.vtx[4]", "pCube1", true, {4}},
        {"pCube1.vtx[5:3]", "pCube1", true, {}},
        {"ns:pCube1.vtx[3:5]", "ns:pCube1", true, {3, 4, 5}},
        {"|grp|pCube1.vtx[7]", "|grp|pCube1", true, {7}},
        {"pCube1.vtx[x:3]", "pCube1", true, {}},
        {"pCube1.vtx[3:x]", "pCube1", true, {3}},
        {"pCube1.vtx[-2]", "pCube1", true, {}},
        {"pCube1.vtx[4294967296]", "pCube1", true, {}},
        {"pCube1.vtx[]", "pCube1", true, {}},
        {"pCube1.vtx[2", "pCube1", true, {2}},
        {"pCube1.f[0]", "pCube1", false, {0}},
        {"pCube1.e[1]", "pCube1", false, {1}},
        {"pCube1", "pCube1", false, {}},
    };
    for (const Case& c : cases) {
        SelectionStringParts parts = splitSelectionString(c.text);
        EXPECT_STREQ(parts.object.asChar(), c.object) << c.text;
        EXPECT_EQ(parts.vertices, c.vertices) << c.text;
        // The 99 plays an id gathered earlier, because the function must append: "pCube1.vtx[4]"
        // makes {99, 4}, and taking off the front leaves {4}. If the vector were overwritten, the
        // 4 itself would be taken off.
        std::vector<std::uint32_t> ids{99};
        appendSelectionStringVertices(c.text, ids);
        ids.erase(ids.begin());
        EXPECT_EQ(ids, c.ids) << c.text;
    }
}

TEST(SpreadSheetTextsTest, TheHistoryQueryTakesOnlyAWellFormedObjectName) {
    MString text;
    ASSERT_TRUE(spreadSheetHistoryQuery("ns:pCube1", text));
    EXPECT_STREQ(text.asChar(),
                 "ls -type \"kvSkinCluster\" `listHistory -ag true -il 2 -pdo true ns:pCube1`;");
    ASSERT_TRUE(spreadSheetHistoryListQuery("|grp|pCube1", text));
    EXPECT_STREQ(text.asChar(), "listHistory -ag true -il 2 -pdo true |grp|pCube1;");
    // Each name is empty or holds a character that would end or split the MEL command it is pasted
    // into. On the first pass text still holds the last good query, so the empty string shows that
    // a refusal clears it.
    for (const char* name : {"a`; file -f -new; `", "pCube1; delete", "a b", ""}) {
        EXPECT_FALSE(spreadSheetHistoryQuery(name, text)) << name;
        EXPECT_STREQ(text.asChar(), "") << name;
        EXPECT_FALSE(spreadSheetHistoryListQuery(name, text)) << name;
        EXPECT_STREQ(text.asChar(), "") << name;
    }
}

TEST(SpreadSheetTextsTest, SetCommandsTakeOnlyWellFormedNames) {
    MString text;
    ASSERT_TRUE(spreadSheetWeightCommand("skin1", 12, 3, 0.25, text));
    EXPECT_STREQ(text.asChar(), "setAttr skin1.userWeightList[12].userWeights[3] 0.25");
    ASSERT_TRUE(spreadSheetHoldCommand("|rig|upper", 1, text));
    EXPECT_STREQ(text.asChar(), "setAttr |rig|upper.lockInfluenceWeights 1");
    // text holds the hold command from above at this point, so a refusal has to wipe it and not
    // just return false.
    EXPECT_FALSE(spreadSheetWeightCommand("skin1;delete all", 0, 0, 1, text));
    EXPECT_STREQ(text.asChar(), "");
    EXPECT_FALSE(spreadSheetHoldCommand("upper;quit", 0, text));
    EXPECT_FALSE(spreadSheetHoldCommand("", 0, text));
    EXPECT_STREQ(text.asChar(), "");
}

TEST(SpreadSheetTextsTest, ValuesHaveTheirDigitsAfterThePoint) {
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {0.25, 3, "0.250"}, {0.1234567, 3, "0.123"}, {0.1234567, 0, "0"}, {0.5, -4, "0"}, {1e300, 0, nullptr},
    };
    for (const Case& c : cases) {
        MString text = formatSpreadSheetValue(c.value, c.digits);
        if (c.text != nullptr) {
            EXPECT_STREQ(text.asChar(), c.text) << c.value << " " << c.digits;
        } else {
            // 1e300 has 301 digits before the point and none after it.
            EXPECT_EQ(text.length(), 301u);  // formed in full
        }
    }
    // The digit count is capped at 100: one digit, the point and 100 decimals make 102 characters.
    // At the other end a negative count works as 0, as the -4 case shows.
    EXPECT_EQ(formatSpreadSheetValue(1.0, 1 << 30).length(), 102u);
}

}  // namespace
