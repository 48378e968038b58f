// MEL text to tree. Knows the language, not the commands: any name not a keyword is a procedure,
// function or command, resolved when the text runs.
#pragma once

#include <memory>
#include <string>

#include "script/Ast.h"

namespace hostsim::mel {

struct SyntaxError {
    int line = 0;
    std::string message;  // "Syntax error", or what is not supported
};

// The whole text, or nothing: returns null and fills `error` when any part of it does not parse.
std::shared_ptr<Program> parseProgram(std::string source, SyntaxError& error);

}  // namespace hostsim::mel
