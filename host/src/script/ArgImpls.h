// The implementation side of MArgList, MSyntax, MArgParser and MPxCommand.
#pragma once

#include <maya/MString.h>
#include <maya/MSyntax.h>

#include <string>
#include <vector>

#include "script/CommandTable.h"

namespace hostsim::mel {

struct ArgListImpl {
    // A flag word keeps flag = true and its text with the '-' ("-version").
    std::vector<CommandArg> items;
};

struct SyntaxFlag {
    std::string shortName, longName;  // with '-'
    std::vector<MSyntax::MArgType> args;
    bool multiUse = false;
    bool queryWithArgs = false;
};

struct SyntaxImpl {
    std::vector<SyntaxFlag> flags;
    std::vector<MSyntax::MArgType> commandArgs;
    MSyntax::MObjectFormat objectFormat = MSyntax::kNone;
    unsigned minObjects = 0, maxObjects = ~0u;
    bool selectionAsDefault = false;
    bool query = false, edit = false;

    const SyntaxFlag* find(std::string_view name) const;  // with or without '-'
};

struct ArgParserImpl {
    bool query = false, edit = false;
    std::vector<std::pair<std::string, std::vector<Value>>> flags;  // long name with '-', its values
    std::vector<Value> positional;
    MString error;
    SyntaxImpl syntaxCopy;
};

struct CommandObjectState {
    SyntaxImpl syntax;
    std::string text;
};

// The result slot of the plug-in command now running (null outside one).
Value* currentCommandResult();

}  // namespace hostsim::mel
