// Normalising one vertex around its held and edited influences, with the warnings a user sees.
#include <gtest/gtest.h>
#include <hostsim/Output.h>
#include <hostsim/Session.h>

#include <cmath>
#include <string>
#include <vector>

#include "skin/WeightNormalization.h"

namespace {

// One row before and after normalising. The vectors are indexed by influence, a hold of 1 marks a
// held weight, and edited lists the influences the user has just set.
struct Case {
    const char* label;
    std::vector<double> weights;
    std::vector<int> holds;
    std::vector<double> defaults;
    InfluenceSet edited;
    std::vector<double> expected;
    std::vector<std::string> warnings;  // by name: W1 .. W5
};

// The texts are repeated here in full, so a change of wording in the code has to be made here too.
// A name other than W1 to W4 falls through to the last text, which serves as W5.
std::string warningText(const std::string& name, int v) {
    std::string n = std::to_string(v);
    if (name == "W1")
        return "Couldn't normalize the weights for vertex " + n +
               " because the new total weight would have been greater than 1, and there are no unheld "
               "influences with weights to scale down.";
    if (name == "W2")
        return "Couldn't normalize the weights for vertex " + n +
               " because all other influences with a non-zero weight value are held, making it impossible to "
               "normalize.";
    if (name == "W3")
        return "All the unheld weights were just removed for vertex " + n +
               " - attempting to fill in with the original default weights so it stays normalized.";
    if (name == "W4")
        return "Vertex " + n +
               " has no weights on any influences after that last edit - the null influence has been "
               "assigned "
               "a value of 1.0.";
    return "Couldn't normalize the weights for vertex " + n +
           " either because there are no other weights, or all other influences with a non-zero weight value "
           "are held or being edited.";
}

// Held weights keep their value, edited ones keep theirs as far as there is room, and the free
// ones absorb the difference. When no free weight is left to scale, the defaults fill the gap, and
// failing those influence 0 takes it.
TEST(WeightNormalizationTest, NormalisesAroundHoldsAndEditsWithItsWarnings) {
    // In the first case the edit keeps 0.7 and leaves 0.3 for free weights totalling 0.8, so they
    // are scaled by 0.375: 0.5 becomes 0.1875 and 0.3 becomes 0.1125. In the refill case 0.6 is
    // missing and the two other defaults are equal, so each gets 0.3. In the last, the hold leaves
    // 0.9, split into 0.45 for each edit.
    const Case cases[] = {
        {"free weights scaled", {0.5, 0.7, 0.3}, {0, 0, 0}, {0, 0, 0}, {1}, {0.1875, 0.7, 0.1125}, {}},
        {"edit above 1", {0, 1.2, 0.3}, {0, 0, 0}, {0, 0, 0}, {1}, {0, 1, 0}, {"W1"}},
        {"held and edited above 1", {0.2, 0.5, 0.6}, {0, 0, 1}, {0, 0, 0}, {1}, {0, 0.4, 0.6}, {"W1"}},
        {"a weight that is not a number", {0, std::nan(""), 0}, {0, 0, 0}, {0, 0, 0}, {1}, {0, 1, 0}, {"W2"}},
        {"refilled from defaults", {0, 0.4, 0}, {0, 0, 0}, {0.5, 0.5, 0.5}, {1}, {0.3, 0.4, 0.3}, {"W3"}},
        {"null influence takes the rest",
         {0, 0.4, 0},
         {0, 0, 0},
         {0, 0, 0},
         {1},
         {0.6, 0.4, 0},
         {"W3", "W4"}},
        {"null influence edited", {0.4, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0}, {1, 0, 0}, {"W3", "W5"}},
        {"below 1, free weights raised", {0.1, 0.5, 0.1}, {0, 0, 0}, {0, 0, 0}, {1}, {0.25, 0.5, 0.25}, {}},
        {"held weight kept while scaling", {0.2, 0.5, 0.5}, {1, 0, 0}, {0, 0, 0}, {1}, {0.2, 0.5, 0.3}, {}},
        {"two edits share what holds leave",
         {0.1, 1.0, 1.0},
         {1, 0, 0},
         {0, 0, 0},
         {1, 2},
         {0.1, 0.45, 0.45},
         {"W1"}},
    };
    for (const Case& c : cases) {
        // The whole list of warnings is compared below, so those of the previous case must be
        // gone.
        hostsim::output::clearLog();
        MDoubleArray w;
        for (double x : c.weights) w.append(x);
        MIntArray holds;
        for (int h : c.holds) holds.append(h);
        // Defaults come through a callback asked by influence index; an index past the case's list
        // reads as 0.
        auto defaults = [&](unsigned i) { return i < c.defaults.size() ? c.defaults[i] : 0.0; };
        normalizeWeightRow(12, w, c.edited, holds, defaults);
        // Fatal on a mismatch, because the loop below indexes expected by the length of w.
        ASSERT_EQ(w.length(), c.expected.size()) << c.label;
        for (unsigned i = 0; i < w.length(); ++i)
            EXPECT_NEAR(w[i], c.expected[i], 1e-12) << c.label << " " << i;
        std::vector<std::string> expectedWarnings;
        for (const std::string& name : c.warnings) expectedWarnings.push_back(warningText(name, 12));
        EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Warning), expectedWarnings) << c.label;
    }
}

TEST(WeightNormalizationTest, ARowSummingToOneStaysBitForBit) {
    MDoubleArray w;
    w.append(0.1);
    w.append(0.2);
    // The sum is 4e-12 away from 1, which still counts as normalised. The comparison is exact,
    // since a rescale would move the weights by too little to notice but would change their bits.
    w.append(0.7 + 4e-12);
    MDoubleArray before = w;
    normalizeWeightRow(0, w, {1}, MIntArray(3, 0), nullptr);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(w[i], before[i]);
}

TEST(WeightNormalizationTest, AnEmptyEditSetLeavesTheFallbackRowUnchanged) {
    hostsim::output::clearLog();
    MDoubleArray w;
    w.append(0.0);
    w.append(0.9);
    w.append(0.8);
    // Every influence is held and the row sums to 1.7, so there is neither a free weight to scale
    // down nor an edited one to cut back. The row stays above 1 and only the warning tells of it.
    MIntArray holds(3, 1);
    normalizeWeightRow(3, w, {}, holds, nullptr);
    EXPECT_EQ(w[1], 0.9);
    EXPECT_EQ(w[2], 0.8);
    EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Warning),
              std::vector<std::string>{warningText("W1", 3)});
}

}  // namespace
