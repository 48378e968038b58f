/*
 * Checks reading and writing of the process environment through MCommonSystemUtils, with
 * std::getenv as the independent witness of what was really written. The fixture resets the
 * session and then prepares one variable set to "before" and one unset, so a test knows which
 * state a later reset has to give back. Writes made through the API and through the putenv command
 * of MEL are both undone by that reset.
 */
#include <gtest/gtest.h>
#include <hostsim/Faults.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>
#include <maya/MCommonSystemUtils.h>

#include <cstdlib>
#include <string>

namespace {

class CommonSystemUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostsim::Session::reset();
        setenv("KV_TEST_VARIABLE", "before", 1);
        unsetenv("KV_TEST_UNSET");
    }
    void TearDown() override { hostsim::Session::reset(); }
};

TEST_F(CommonSystemUtilsTest, ReadsAndWritesTheProcessEnvironment) {
    MStatus st = MStatus::kFailure;
    EXPECT_EQ(std::string(MCommonSystemUtils::getEnv("KV_TEST_VARIABLE", &st).asChar()), "before");
    EXPECT_EQ(st, MStatus::kSuccess);
    // An unset variable reads as empty text with success, so the status does not tell unset from
    // empty.
    EXPECT_EQ(std::string(MCommonSystemUtils::getEnv("KV_TEST_UNSET", &st).asChar()), "");
    EXPECT_EQ(st, MStatus::kSuccess);

    EXPECT_EQ(MCommonSystemUtils::putEnv("KV_TEST_VARIABLE", "a;b;"), MStatus::kSuccess);
    EXPECT_EQ(std::string(std::getenv("KV_TEST_VARIABLE")), "a;b;");
    // A name must not be empty or hold '=', which separates name and value in the environment.
    EXPECT_EQ(MCommonSystemUtils::putEnv("", "x"), MStatus::kFailure);
    EXPECT_EQ(MCommonSystemUtils::putEnv("A=B", "x"), MStatus::kFailure);
}

TEST_F(CommonSystemUtilsTest, InjectedFaultsFailAndChangeNothing) {
    hostsim::faults::set("getEnv");
    MStatus st;
    EXPECT_EQ(std::string(MCommonSystemUtils::getEnv("KV_TEST_VARIABLE", &st).asChar()), "");
    EXPECT_EQ(st, MStatus::kFailure);
    hostsim::faults::set("putEnv");
    EXPECT_EQ(MCommonSystemUtils::putEnv("KV_TEST_VARIABLE", "after"), MStatus::kFailure);
    // std::getenv goes around the injected faults and shows that the refused write left the old
    // value.
    EXPECT_EQ(std::string(std::getenv("KV_TEST_VARIABLE")), "before");
}

TEST_F(CommonSystemUtilsTest, AResetGivesTheProcessEnvironmentBack) {
    MCommonSystemUtils::putEnv("KV_TEST_VARIABLE", "after");
    // With two writes in a row, the reset must give back "before", not the "after" that the second
    // write replaced.
    MCommonSystemUtils::putEnv("KV_TEST_VARIABLE", "later");
    MCommonSystemUtils::putEnv("KV_TEST_UNSET", "set");
    hostsim::Session::reset();
    EXPECT_EQ(std::string(std::getenv("KV_TEST_VARIABLE")), "before");
    // Null, not empty text: the variable is removed again.
    EXPECT_EQ(std::getenv("KV_TEST_UNSET"), nullptr);
}

TEST_F(CommonSystemUtilsTest, AResetAlsoUndoesWhatMelPutenvChanged) {
    ASSERT_TRUE(
        hostsim::script::runAsUser("putenv \"KV_TEST_VARIABLE\" \"mel\"; putenv \"KV_TEST_UNSET\" \"x\";"));
    EXPECT_EQ(std::string(MCommonSystemUtils::getEnv("KV_TEST_VARIABLE").asChar()), "mel");
    hostsim::Session::reset();
    EXPECT_EQ(std::string(std::getenv("KV_TEST_VARIABLE")), "before");
    EXPECT_EQ(std::getenv("KV_TEST_UNSET"), nullptr);
}

}  // namespace
