// The in-memory weight table: stored values, non-zero sets and the removal queue.
#include <gtest/gtest.h>

#include "skin/WeightTable.h"
#include "skin/WeightUndoStack.h"

namespace {

using Set = WeightTable::IndexSet;

// Rows grow to the highest vertex index plus one, so vertex 7 makes 8. Reading an element never
// written, or a row past the end such as 99, gives 0 and not an error.
TEST(WeightTableTest, AValueGrowsTheTableAndJoinsTheNonZeroSet) {
    WeightTable t;
    t.record(7, 3, 0.25, false);
    EXPECT_EQ(t.rowCount(), 8u);
    EXPECT_EQ(t.weight(7, 3), 0.25);
    EXPECT_EQ(t.weight(7, 2), 0.0);
    EXPECT_EQ(t.weight(99, 3), 0.0);
    EXPECT_EQ(t.nonZero(7), Set{3});
    EXPECT_FALSE(t.removalsPending());
}

TEST(WeightTableTest, ZeroQueuesTheElementAndNegativeOnlyLeavesTheSet) {
    WeightTable t;
    t.record(7, 3, 0.25, false);
    t.record(7, 3, 0.0, false);
    EXPECT_EQ(t.nonZero(7), Set{});
    EXPECT_TRUE(t.removalsPending());
    EXPECT_EQ(t.removals(7), Set{3});

    // A fresh table, so the removal queued above cannot hide one made by the negative value. The
    // negative weight is still stored; it just counts neither as non-zero nor as removed.
    WeightTable u;
    u.record(7, 3, 0.25, false);
    u.record(7, 3, -0.1, false);
    EXPECT_EQ(u.nonZero(7), Set{});
    EXPECT_EQ(u.weight(7, 3), -0.1);
    EXPECT_EQ(u.removals(7), Set{});
    EXPECT_FALSE(u.removalsPending());
}

// Zero and then 0.6 on one element must end with it live: left on the queue, it would be listed
// both as non-zero and for removal.
TEST(WeightTableTest, AValueAfterAZeroTakesTheElementOffTheRemovalQueue) {
    WeightTable t;
    t.record(2, 1, 0.0, false);
    t.record(2, 1, 0.6, false);
    EXPECT_EQ(t.removals(2), Set{});
    EXPECT_EQ(t.weight(2, 1), 0.6);
    EXPECT_EQ(t.nonZero(2), Set{1});
}

// The last argument marks the influence as null. A full 1.0 there clears the whole set, 2 and 4
// included, and does not add 0 itself; at 0.5 a null influence joins the set like any other.
TEST(WeightTableTest, OneOnANullInfluenceEmptiesTheSet) {
    WeightTable t;
    t.record(0, 2, 0.5, false);
    t.record(0, 4, 0.5, false);
    t.record(0, 0, 1.0, true);
    EXPECT_EQ(t.nonZero(0), Set{});
    t.record(0, 5, 1.0, false);
    EXPECT_EQ(t.nonZero(0), Set{5});
    t.record(1, 0, 0.5, true);
    EXPECT_EQ(t.nonZero(1), Set{0});
}

TEST(WeightTableTest, SetsHoldingOnlyAnInfluenceThatBecomesNullAreEmptied) {
    WeightTable t;
    t.record(0, 2, 1.0, false);
    t.record(1, 2, 0.5, false);
    t.record(1, 4, 0.5, false);
    // Row 0 holds just influence 2 and is emptied; row 1 also holds 4, so it keeps both.
    t.clearSetsHoldingOnly(2);
    EXPECT_EQ(t.nonZero(0), Set{});
    EXPECT_EQ(t.nonZero(1), (Set{2, 4}));
}

TEST(WeightTableTest, InfluenceIndicesBeyondFortyHaveTheirPlace) {
    WeightTable t;
    t.record(3, 39, 0.25, false);
    t.record(3, 40, 0.5, false);
    t.record(3, 1000, 0.25, false);
    EXPECT_EQ(t.weight(3, 39), 0.25);
    EXPECT_EQ(t.weight(3, 40), 0.5);
    EXPECT_EQ(t.weight(3, 1000), 0.25);
    EXPECT_EQ(t.nonZero(3), (Set{39, 40, 1000}));
}

TEST(WeightUndoStackTest, SnapshotsHoldTheNonZeroWeightsBelowTheCounts) {
    WeightTable t;
    t.record(0, 0, 0.5, false);
    t.record(0, 1, 0.5, false);
    t.record(2, 1, -0.25, false);
    t.record(3, 0, 1.0, false);
    // The counts are exclusive limits: 3 vertices and 1 influence cover vertices 0 to 2 and
    // influence 0. Anything outside reads as 0.
    WeightSnapshot s(t, 3, 1);
    EXPECT_EQ(s.entryCount(), 3u);
    EXPECT_EQ(s.value(0, 0), 0.5);
    EXPECT_EQ(s.value(0, 1), 0.0);  // beyond the influence count
    EXPECT_EQ(s.value(2, 1), 0.0);
    EXPECT_EQ(s.value(3, 0), 0.0);  // beyond the vertex count
    WeightSnapshot all(t, 4, 2);
    // A snapshot keeps negative weights, although the table leaves them out of its non-zero set.
    EXPECT_EQ(all.value(2, 1), -0.25);
    EXPECT_EQ(all.value(3, 0), 1.0);
}

TEST(WeightUndoStackTest, DroppingNeedsTwoSnapshotsAndGivesTheOneBeneath) {
    WeightTable t;
    t.record(0, 0, 0.25, false);
    WeightUndoStack stack;
    stack.push(WeightSnapshot(t, 1, 1));
    // The last snapshot is never dropped: with one left the call returns null and the stack keeps
    // it.
    EXPECT_EQ(stack.dropNewest(), nullptr);
    EXPECT_EQ(stack.size(), 1u);
    t.record(0, 0, 0.75, false);
    stack.push(WeightSnapshot(t, 1, 1));
    const WeightSnapshot* beneath = stack.dropNewest();
    ASSERT_NE(beneath, nullptr);
    // The table holds 0.75 by now, so 0.25 shows that a snapshot keeps its own values and does not
    // follow later edits.
    EXPECT_EQ(beneath->value(0, 0), 0.25);
    EXPECT_EQ(stack.size(), 1u);
}

}  // namespace
