// Built-in MEL commands: each is one table entry with its flags declared once, so that `-q`/`-e`,
// long and short flag names, argument counts and argument types are handled by the engine, not by
// each command. Plug-in commands are registered elsewhere (they get raw positional arguments).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/Value.h"

namespace hostsim::mel {

// A command failure: the engine reports it as "// Error: line N: MESSAGE //" and stops the text
// (unless inside `catch`). The message names the node, attribute or flag at fault.
struct MelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A failure that was already reported (a nested text's own error line): stops the text without
// another line.
struct MelAbort : MelError {
    MelAbort() : MelError("") {}
};

enum class ArgKind { String, Int, Float, Bool, Any };

struct FlagDef {
    std::string longName;         // "flatten"
    std::string shortName;        // "fl"
    std::vector<ArgKind> args;    // arguments the flag takes in create and edit mode
    bool multiUse = false;        // may be given several times (each use keeps its own arguments)
    bool queryTakesArgs = false;  // in query mode it still takes its arguments
};

struct CommandDef {
    std::string name;
    std::vector<FlagDef> flags;  // -query/-q and -edit/-e are implied when queryable/editable
    bool queryable = false;
    bool editable = false;
    // A pure language helper (size, print, tokenize, ...): sends no command message, and a string
    // array passed to it in command syntax stays one argument.
    bool function = false;
    // The positional argument that names a variable the command writes back (tokenize's output
    // array): the handler leaves the new value in args[outArg]. -1 when none, kLastArgument for the
    // last one.
    int outArg = -1;
    static constexpr int kLastArgument = -2;
};

class CommandCall {
public:
    std::string name;         // the command's name as called
    std::string text;         // the statement's source text
    std::vector<Value> args;  // positional arguments; a string array passed in command syntax
                              // arrives expanded into one String per element
    bool query = false;
    bool edit = false;
    // Flags as given, in order, by long name, each with its own arguments.
    std::vector<std::pair<std::string, std::vector<Value>>> flags;

    bool has(std::string_view longName) const;
    size_t uses(std::string_view longName) const;
    // Arguments of the n-th use of a flag; throws MelError when the flag was not given.
    const std::vector<Value>& flag(std::string_view longName, size_t use = 0) const;

    Value result;  // the command's result (None when it returns nothing)
};

using CommandHandler = std::function<void(CommandCall&)>;

// Registers a built-in; usually from a static registrar in the command's own source file:
//   static const bool reg = (registerBuiltin({...}, &handler), true);
void registerBuiltin(CommandDef def, CommandHandler handler);
// The definition of a language helper (`function` set) with no flags.
CommandDef functionDef(const char* name, int outArg = -1);
bool isBuiltin(std::string_view name);

// The engine's side of the table.
struct CommandArg {
    Value value;
    bool flag = false;  // a flag as written in command syntax: value holds its name without '-'
};
struct BuiltinEntry {
    CommandDef def;
    CommandHandler handler;
};
const BuiltinEntry* findBuiltin(std::string_view name);
// Sorts raw arguments into query/edit, flags and positional arguments by the command's declared
// flags; throws MelError naming the flag at fault. In function syntax a string argument that names
// a declared flag ("-type") is that flag.
void bindArguments(const CommandDef& def, std::vector<CommandArg>& raw, bool commandSyntax,
                   CommandCall& call);

}  // namespace hostsim::mel
