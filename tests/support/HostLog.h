// What a test reads back from the host: the texts it displayed, and what was printed on standard output.
#pragma once

#include <gtest/gtest.h>
#include <hostsim/Output.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kvtest {

inline std::vector<std::string> errors() { return hostsim::output::texts(hostsim::output::Kind::Error); }
inline std::vector<std::string> warnings() { return hostsim::output::texts(hostsim::output::Kind::Warning); }

// What is printed on standard output while `run` runs.
template <typename F>
std::string stdoutOf(F run) {
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    run();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace kvtest
