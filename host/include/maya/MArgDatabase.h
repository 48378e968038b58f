#pragma once

#include <maya/MArgParser.h>

// The host's argument database: a parser built from a command's syntax and arguments.
class MArgDatabase : public MArgParser {
public:
    MArgDatabase() = default;
    MArgDatabase(const MSyntax& syntax, const MArgList& args, MStatus* returnStatus = nullptr)
        : MArgParser(syntax, args, returnStatus) {}
};
