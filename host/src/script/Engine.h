// Running MEL text: one text handed to the command engine, as a user runs a block in a script editor
// or as MGlobal::executeCommand runs it.
#pragma once

#include <string>

#include "script/Value.h"

namespace hostsim::mel {

enum class Origin { User, Api, Idle, Source };

struct RunOptions {
    bool display = false;  // echo as history (kHistory output message) after it runs
    bool undo = false;     // undoable commands make undo entries
    Origin origin = Origin::Api;
    std::string fileName;  // for sourced files: named in error lines
};

struct RunResult {
    bool ok = false;
    Value value;  // the value of the last top-level statement
};

// Syntax errors are found before anything runs and name their line; a runtime error stops the text
// (outside `catch`) and is printed as "// Error: line N: MESSAGE //".
RunResult runText(const std::string& text, const RunOptions& options = {});

}  // namespace hostsim::mel
