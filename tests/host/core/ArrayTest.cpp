/*
 * Checks the host's array classes through one shared set of operations: building from a count or a
 * C array, copying, editing in place and growing. A second test fixes the error rules: indexing
 * out of range throws, while the editing methods return a status and leave the array as it was.
 */
#include <gtest/gtest.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

#include <stdexcept>

namespace {

TEST(Arrays, ConstructAndEdit) {
    MIntArray zeros(3, 0);
    EXPECT_EQ(zeros.length(), 3u);
    EXPECT_EQ(zeros[2], 0);
    const double values[] = {1.5, 2.5, 3.5};
    MDoubleArray d(values, 3);
    MDoubleArray copy(d);
    copy[0] = 9;
    EXPECT_EQ(d[0], 1.5);
    // From {1.5, 2.5, 3.5} the insertion gives {0.5, 1.5, 2.5, 3.5}, and removing index 2 leaves
    // {0.5, 1.5, 3.5}.
    EXPECT_TRUE(d.insert(0.5, 0));
    EXPECT_TRUE(d.remove(2));
    EXPECT_EQ(d.length(), 3u);
    EXPECT_EQ(d[0], 0.5);
    EXPECT_EQ(d[2], 3.5);
    d.setLength(5);
    EXPECT_EQ(d[4], 0.0);
    double out[5];
    EXPECT_TRUE(d.get(out));
    EXPECT_EQ(out[1], 1.5);
    EXPECT_TRUE(copy.copy(d));
    EXPECT_EQ(copy.length(), 5u);
    const char* texts[] = {"a", "b"};
    MStringArray s(texts, 2);
    EXPECT_EQ(s.indexOf("b"), 1);
    s.clear();
    EXPECT_EQ(s.length(), 0u);
}

TEST(Arrays, BadIndexChangesNothing) {
    MIntArray a(2, 7);
    EXPECT_THROW(a[2], std::out_of_range);
    const MIntArray& c = a;
    EXPECT_THROW(c[100], std::out_of_range);
    // Converted to an unsigned index, -1 becomes a huge number, so the upper bound check catches
    // it.
    int negative = -1;
    EXPECT_THROW(a[negative], std::out_of_range);
    EXPECT_EQ(a.set(1, 2), MS::kInvalidParameter);
    EXPECT_EQ(a.remove(2), MS::kInvalidParameter);
    // Index 3 is past the end, but inserting at 2, the length itself, appends.
    EXPECT_EQ(a.insert(1, 3), MS::kInvalidParameter);
    EXPECT_TRUE(a.insert(1, 2));
    EXPECT_EQ(a.length(), 3u);
    try {
        a[5];
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "MIntArray index 5 out of range (length 3)");
    }
}

}  // namespace
