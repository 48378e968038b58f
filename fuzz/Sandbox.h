// What every fuzz target runs in: texts nobody wrote must not reach past the process. Only this
// harness changes the host this way; the host itself keeps every command.
#pragma once

#include <hostsim/Session.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "script/CommandTable.h"
#include "script/ScriptState.h"

namespace fuzz {

// Loop rounds and calls one input may use: `while (1);` ends with a MEL error.
constexpr long long kStepBudget = 1000;

// The scratch folder every target works in (the working folder, the only script path entry):
// $KV_FUZZ_SCRATCH when set (run.sh makes one per target and removes it), else a new temp folder.
inline const std::string& scratch() {
    static const std::string dir = [] {
        if (const char* given = std::getenv("KV_FUZZ_SCRATCH")) return std::string(given);
        char name[] = "/tmp/kv-fuzz-XXXXXX";
        if (!::mkdtemp(name)) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::string(name);
    }();
    return dir;
}

// Once per process: a scratch working folder and script path, and the commands that write files,
// load libraries or change the environment replaced by ones that refuse. `keepFile` leaves `file`
// alone for the scene target, whose texts cannot name a file to write.
inline void enterSandbox(bool keepFile = false) {
    static const bool done = [keepFile] {
        if (::chdir(scratch().c_str()) != 0) std::abort();
        ::setenv("MAYA_SCRIPT_PATH", scratch().c_str(), 1);
        for (const char* name : {"file", "loadPlugin", "unloadPlugin", "putenv"}) {
            if (keepFile && std::string(name) == "file") continue;
            hostsim::mel::CommandDef def;
            def.name = name;
            hostsim::mel::registerBuiltin(def, [](hostsim::mel::CommandCall& c) {
                throw hostsim::mel::MelError(c.name + " is not available in the fuzz session.");
            });
        }
        return true;
    }();
    (void)done;
}

// A fresh host for one input, with the step budget set.
inline void freshSession() {
    hostsim::Session::reset();
    hostsim::mel::scriptState().stepBudget = kStepBudget;
}

}  // namespace fuzz
