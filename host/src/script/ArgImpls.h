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

// Typed reads of one argument value, shared by MArgList and MArgParser: false, with `out` untouched,
// when the value does not convert. Numbers and number texts read as doubles; numbers and the boolean
// words as bools; any scalar as text.
bool readBool(const Value& v, bool& out);
bool readDouble(const Value& v, double& out);
bool readText(const Value& v, MString& out);

// The result slot of the plug-in command now running (null outside one).
Value* currentCommandResult();

}  // namespace hostsim::mel
