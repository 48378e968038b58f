// Running and reporting: eval, source, error, warning, exists, whatIs.
#include <hostsim/Output.h>

#include "events/Undo.h"
#include "script/PluginCommands.h"
#include "script/ScriptState.h"
#include "script/Sourcing.h"
#include "script/builtins/language/Args.h"

namespace hostsim::mel {
namespace {
using builtins::scalarText;

std::string joined(const CommandCall& c) {
    std::string text;
    for (size_t i = 0; i < c.args.size(); ++i) text += (i ? " " : "") + scalarText(c, i);
    return text;
}

// eval(text): runs the text as a text of its own (its own top-level scope); its value is the
// result. A failure was reported by the text itself.
void eval(CommandCall& c) {
    if (c.args.empty()) throw MelError("eval needs a text.");
    RunOptions o;
    o.origin = scriptState().origin;
    o.undo = events::undoRecording();
    RunResult r = runText(joined(c), o);
    if (!r.ok) throw MelAbort();
    c.result = std::move(r.value);
}

void source(CommandCall& c) {
    builtins::needArgs(c, 1);
    RunResult r = sourceScript(scalarText(c, 0), events::undoRecording());
    if (!r.ok) throw MelAbort();
}

// error "text": an error of its statement, which stops the text.
void error(CommandCall& c) { throw MelError(joined(c)); }

void warning(CommandCall& c) { output::display(output::Kind::Warning, joined(c)); }

bool isProcedure(const std::string& name) { return scriptState().globalProcs.count(name) != 0; }

void exists(CommandCall& c) {
    builtins::needArgs(c, 1);
    std::string n = scalarText(c, 0);
    c.result = Value::ofInt(isProcedure(n) || isCommandName(n) || !autoloadScript(n).empty() ? 1 : 0);
}

void whatIs(CommandCall& c) {
    builtins::needArgs(c, 1);
    std::string n = scalarText(c, 0);
    if (isProcedure(n))
        c.result = Value::ofString("Mel procedure entered interactively.");
    else if (isCommandName(n))
        c.result = Value::ofString("Command");
    else if (std::string file = autoloadScript(n); !file.empty())
        c.result = Value::ofString("Script found in: " + file);
    else
        c.result = Value::ofString("Unknown");
}

const bool reg = [] {
    registerBuiltin(functionDef("eval"), eval);
    registerBuiltin(functionDef("source"), source);
    registerBuiltin(functionDef("error"), error);
    registerBuiltin(functionDef("warning"), warning);
    registerBuiltin(functionDef("exists"), exists);
    registerBuiltin(functionDef("whatIs"), whatIs);
    return true;
}();
}  // namespace
}  // namespace hostsim::mel
