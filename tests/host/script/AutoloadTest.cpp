// Autoload as the host does it: the script path's folders are scanned once and again on `rehash`; a
// call of an unknown procedure NAME sources the first NAME.mel in path order.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ScriptHarness.h"

namespace {

// Checks which file serves a call of a procedure that is not yet defined. The tests write MEL
// files into folders under a temporary root, put the text from path() ahead of their script, and
// compare the display. That putenv has to run before the first unknown call, because the scan's
// result is kept until rehash.
class Autoload : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        char name[] = "/tmp/kv-autoload-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        root_ = name;
        for (const char* d : {"/a", "/b"}) ASSERT_EQ(::mkdir((root_ + d).c_str(), 0700), 0);
    }
    void TearDown() override {
        ScriptTest::TearDown();  // puts the script path back
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& rel, const std::string& text) { std::ofstream(root_ + rel) << text; }
    std::string path(const std::string& dirs) {
        std::string p;
        for (char d : dirs) p += (p.empty() ? "" : ";") + root_ + "/" + d;
        return "putenv \"MAYA_SCRIPT_PATH\" \"" + p + "\";\n";
    }
    std::string root_;
};

TEST_F(Autoload, AFileAddedToAScannedFolderServesCallsAfterRehash) {
    auto first = scripttest::runShown(path("a") + "kvLate;");
    EXPECT_EQ(first.output, "// Error: line 2: Cannot find procedure \"kvLate\". //\n");
    write("/a/kvLate.mel", "global proc kvLate() { print \"late\"; }");
    // The file exists by now, but the failed call above already scanned the folder while it was
    // empty.
    EXPECT_EQ(scripttest::runShown("kvLate;").output,
              "// Error: line 1: Cannot find procedure \"kvLate\". //\n");
    auto after = scripttest::runShown("rehash; kvLate;");
    EXPECT_TRUE(after.ok);
    EXPECT_EQ(after.output, "late");
}

TEST_F(Autoload, TheFirstFolderOfThePathWinsAndArgumentsPassAsToAnyProc) {
    write("/a/kvBoth.mel", "global proc kvBoth(int $a[], int $n) { $a[0] = $n; print \"a\"; }");
    write("/b/kvBoth.mel", "global proc kvBoth(int $a[], int $n) { print \"b\"; }");
    auto r = scripttest::runShown(path("ba") + "rehash; int $x[] = {1}; kvBoth($x, 5); print $x[0];");
    EXPECT_EQ(r.output, "b1");
    // The kvBoth sourced from b would otherwise still be defined, and the call would never look in
    // a.
    hostsim::Session::reset();
    auto a = scripttest::runShown(path("ab") + "int $x[] = {1}; kvBoth($x, 5); print $x[0];");
    EXPECT_EQ(a.output, "a5");
}

TEST_F(Autoload, AFileThatCallsItsOwnMissingNameStopsWithAnError) {
    // Defines no procedure, so sourcing it calls the still unknown kvLoop, which sources it again
    // until the depth limit.
    write("/a/kvLoop.mel", "kvLoop;");
    auto r = scripttest::runShown(path("a") + "kvLoop;\nprint \"not reached\";");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.output.find("// Error: line 1: Texts nest too deeply. //"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("not reached"), std::string::npos);
    EXPECT_TRUE(scripttest::runShown("print 1;").ok);
}

TEST_F(Autoload, TheWorkingFolderIsNotSearched) {
    write("/a/kvHere.mel", "global proc kvHere() { print \"here\"; }");
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir((root_ + "/a").c_str()), 0);
    auto r = scripttest::runShown(path("b") + "kvHere;");
    // Restored before the check, so that a mismatch cannot leave later tests in this folder.
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_EQ(r.output, "// Error: line 2: Cannot find procedure \"kvHere\". //\n");
}

}  // namespace
