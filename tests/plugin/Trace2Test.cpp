// trace2 is built but not registered: called directly, it writes its first argument to standard error.
#include <gtest/gtest.h>
#include <maya/MArgList.h>
#include <maya/MString.h>

#include <cstdio>
#include <memory>

#include "plugin/trace2.h"

namespace {

// The first flush keeps text buffered earlier out of the capture, the second brings the command's
// own text into it.
std::string stderrOf(trace2& command, const MArgList& args, MStatus& status) {
    std::fflush(stderr);
    ::testing::internal::CaptureStderr();
    status = command.doIt(args);
    std::fflush(stderr);
    return ::testing::internal::GetCapturedStderr();
}

TEST(Trace2Test, WritesItsFirstArgumentWithNoLineEnd) {
    // No host takes over the object here, so the test has to delete it.
    std::unique_ptr<trace2> command(static_cast<trace2*>(trace2::creator()));
    MArgList args;
    args.addArg(MString("first text"));
    args.addArg(MString("second"));
    // Starts as a failure, so that kSuccess can only come from doIt.
    MStatus status = MStatus::kFailure;
    EXPECT_EQ(stderrOf(*command, args, status), "first text");
    EXPECT_EQ(status, MStatus::kSuccess);

    // With no argument there is nothing to write, and that is still a success.
    MArgList none;
    EXPECT_EQ(stderrOf(*command, none, status), "");
    EXPECT_EQ(status, MStatus::kSuccess);
}

}  // namespace
