// Loading the built plug-in into a fresh host, for the plug-in's own tests.
#pragma once

#include <gtest/gtest.h>
#include <hostsim/Faults.h>
#include <hostsim/Plugins.h>
#include <hostsim/Session.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "script/Engine.h"
#include "support/HostLog.h"

namespace kvtest {

inline std::string kelvanePath() { return std::string(KV_BUILD_DIR) + "/plug-ins/kelvane.so"; }
inline std::string fixturePath(const std::string& name) {
    return std::string(KV_BUILD_DIR) + "/plug-ins-test/" + name + ".so";
}

// A failed script marks the test as failed but still returns its value, so the caller runs on.
// Scripts that are expected to fail go through runText directly.
inline hostsim::mel::Value mel(const std::string& text) {
    hostsim::mel::RunResult r = hostsim::mel::runText(text);
    EXPECT_TRUE(r.ok) << text;
    return r.value;
}

// Cleans on both sides of a test, so neither an earlier test nor this one can pass on loaded
// plug-ins.
class FreshHost : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }

private:
    static void clean() {
        hostsim::Session::reset();
        // Environment variables belong to the process and survive a host reset, so they are
        // removed separately.
        unsetenv("FOREIGN_COMMANDS");
        unsetenv("FOREIGN_NODES");
    }
};

}  // namespace kvtest
