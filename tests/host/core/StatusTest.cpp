/*
 * Pins the numeric codes, texts and stderr output of MStatus, and the early return of the
 * status-checking macro. Codes are compared as raw integers because renumbering them would
 * otherwise go unnoticed. The helper passOn wraps the macro, so the last test can tell from a flag
 * whether control got past it.
 */
#include <gtest/gtest.h>
#include <maya/MStatus.h>

#include <set>
#include <string>

namespace {

TEST(MStatusTest, CodesAndTests) {
    EXPECT_EQ(static_cast<int>(MS::kSuccess), 0);
    EXPECT_EQ(static_cast<int>(MStatus::kFailure), 1);
    EXPECT_EQ(static_cast<int>(MS::kUnknownParameter), 5);
    EXPECT_EQ(static_cast<int>(MS::kEndOfFile), 8);
    MStatus ok;
    EXPECT_TRUE(ok);
    EXPECT_FALSE(ok.error());
    MStatus bad(MS::kUnknownParameter);
    EXPECT_FALSE(bad);
    EXPECT_TRUE(bad == MStatus::kUnknownParameter);
    EXPECT_TRUE(MS::kUnknownParameter == bad);
    EXPECT_TRUE(bad != MS::kSuccess);
    EXPECT_TRUE(bad != ok);
    EXPECT_EQ(bad.statusCode(), MS::kUnknownParameter);
}

TEST(MStatusTest, TextsAreDistinct) {
    std::set<std::string> texts;
    // Codes 0 to 8 are consecutive and the set drops duplicates, so a size of 9 proves that no two
    // codes share a text.
    for (int c = 0; c <= 8; ++c) {
        std::string t = MStatus(static_cast<MStatus::MStatusCode>(c)).errorString().asChar();
        EXPECT_FALSE(t.empty());
        texts.insert(t);
    }
    EXPECT_EQ(texts.size(), 9u);
    EXPECT_EQ(MStatus(MS::kFailure).errorString(), "Failure");
}

TEST(MStatusTest, PerrorWritesTextAndStatus) {
    testing::internal::CaptureStderr();
    MStatus(MS::kInvalidParameter).perror("ERROR creating thing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR creating thing: Invalid parameter\n");
}

MStatus passOn(MStatus in, int& reached) {
    CHECK_MSTATUS_AND_RETURN_IT(in);
    // Stays unwritten when the macro returns early, which is how the caller sees that a failure
    // stopped the function.
    reached = 1;
    return MS::kSuccess;
}

TEST(MStatusTest, CheckMacrosReturnTheFailure) {
    int reached = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(passOn(MS::kNotFound, reached), MS::kNotFound);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reached, 0);
    // Only parts of the message are searched for, since the path that __FILE__ puts before the
    // file name depends on the build.
    EXPECT_NE(err.find("StatusTest.cpp:"), std::string::npos);
    EXPECT_NE(err.find(": Not found\n"), std::string::npos);
    EXPECT_TRUE(passOn(MS::kSuccess, reached));
    EXPECT_EQ(reached, 1);
}

}  // namespace
