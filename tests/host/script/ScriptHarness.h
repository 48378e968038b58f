// Runs MEL texts in a fresh host and gives back what they displayed, as the runner shows it.
#pragma once

#include <gtest/gtest.h>
#include <hostsim/Output.h>
#include <hostsim/Session.h>

#include <cstdio>
#include <string>

#include "script/Engine.h"

namespace scripttest {

struct Ran {
    bool ok;
    hostsim::mel::Value value;
    std::string output;
};

inline Ran runShown(const std::string& text, hostsim::mel::Origin origin = hostsim::mel::Origin::User) {
    hostsim::output::setEcho(true);
    testing::internal::CaptureStdout();
    hostsim::mel::RunOptions o;
    o.origin = origin;
    hostsim::mel::RunResult r = hostsim::mel::runText(text, o);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    hostsim::output::setEcho(false);
    return {r.ok, r.value, out};
}

class ScriptTest : public testing::Test {
protected:
    void SetUp() override { hostsim::Session::reset(); }
    void TearDown() override { hostsim::Session::reset(); }
};

}  // namespace scripttest
