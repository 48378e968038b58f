// Interpreter state that outlives one text: global variables and global procedures.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "script/Ast.h"
#include "script/Engine.h"

namespace hostsim::mel {

struct GlobalProc {
    std::shared_ptr<const Program> unit;  // keeps the defining text alive
    const ProcInfo* info = nullptr;
};

struct ScriptState {
    std::unordered_map<std::string, Value> globals;  // element references stay valid as it grows
    std::unordered_map<std::string, GlobalProc> globalProcs;
    int quiet = 0;                // inside catchQuiet: error lines are not displayed
    int runDepth = 0;             // nested texts
    int callDepth = 0;            // procedure calls of all running texts
    Origin origin = Origin::Api;  // of the text now running
    // Loop rounds and procedure calls left before a text stops with an error; negative: no limit.
    // Set by harnesses that run texts nobody wrote (a fuzzer), where `while (1);` must end.
    long long stepBudget = -1;
};

ScriptState& scriptState();

}  // namespace hostsim::mel
