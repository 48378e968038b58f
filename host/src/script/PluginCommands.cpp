/*
 * Keeps the table of commands that plug-ins add at run time and runs them when a script calls one
 * by name. Adding and removing keep a name map and an ordered name list in step. A call either
 * goes to the installed control runner or has its arguments packed, checked against the command's
 * syntax and handed to a fresh MPxCommand object. While that object's doIt runs, the caller's
 * result slot sits on a stack, where currentCommandResult finds it.
 */
#include "script/PluginCommands.h"

#include <hostsim/Faults.h>
#include <hostsim/Session.h>
#include <maya/MArgList.h>
#include <maya/MArgParser.h>
#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>

#include <exception>
#include <memory>
#include <unordered_map>

#include "script/ArgImpls.h"
#include "script/CommandTable.h"
#include "script/EngineHooks.h"
#include "script/PluginCommandsImpl.h"

namespace hostsim::mel {
namespace {

struct Registered {
    std::string name;
    MCreatorFunction creator = nullptr;
    // Null when the command declares no syntax; its arguments then reach doIt unchecked.
    MCreateSyntaxFunction syntax = nullptr;
    std::string owner;
    // Picks the path in runPluginCommand; remove refuses a name whose kind differs.
    bool control = false;
};

struct Registry {
    std::unordered_map<std::string, Registered> commands;
    // The map has no order of its own, so this list supplies the one commandsOwnedBy returns. It
    // must hold the same names as the map, because commandsOwnedBy looks them up with at(), which
    // throws on a miss.
    std::vector<std::string> order;
    ControlCommandRunner controlRunner;
    ControlCommandRemovedHook controlRemoved;
    std::vector<Value*> results;  // result slots of the plug-in commands now running
};

// A function-local static is built on first use, so static initializers in other files can call
// this whatever order they run in.
Registry& registry() {
    static Registry r;
    return r;
}

// A reset drops the commands but leaves the control runner and the removal hook installed.
const bool registered = [] {
    Session::addResetHook(Session::kScriptLayer, [] {
        registry().commands.clear();
        registry().order.clear();
    });
    return true;
}();

MStatus add(const std::string& name, MCreatorFunction creator, MCreateSyntaxFunction syntax,
            const std::string& owner, bool control) {
    // Fault keys "registerCommand:NAME" and "registerControlCommand:NAME".
    if (faults::active((control ? "registerControlCommand:" : "registerCommand:") + name))
        return MS::kFailure;
    // isCommandName also covers this table, so the assignment below never replaces an entry and
    // the order list gets no duplicates.
    if (name.empty() || !creator || isCommandName(name)) return MS::kFailure;
    auto& r = registry();
    r.commands[name] = Registered{name, creator, syntax, owner, control};
    r.order.push_back(name);
    return MS::kSuccess;
}

MStatus remove(const std::string& name, bool control) {
    if (faults::active((control ? "deregisterControlCommand:" : "deregisterCommand:") + name))
        return MS::kFailure;
    auto& r = registry();
    auto it = r.commands.find(name);
    if (it == r.commands.end() || it->second.control != control) return MS::kFailure;
    r.commands.erase(it);
    for (auto o = r.order.begin(); o != r.order.end(); ++o)
        if (*o == name) {
            r.order.erase(o);
            // The erase invalidates the iterator, so the loop must stop here. One match is enough,
            // since add keeps names unique.
            break;
        }
    return MS::kSuccess;
}

// Tied to a scope so that the stack is popped even when doIt throws. The Value must outlive the
// slot.
struct ResultSlot {
    explicit ResultSlot(Value& v) { registry().results.push_back(&v); }
    ~ResultSlot() { registry().results.pop_back(); }
};

}  // namespace

MStatus registerPluginCommand(const std::string& name, MCreatorFunction creator, MCreateSyntaxFunction syntax,
                              const std::string& owner) {
    return add(name, creator, syntax, owner, false);
}
MStatus deregisterPluginCommand(const std::string& name) { return remove(name, false); }
MStatus registerControlCommand(const std::string& name, MCreatorFunction creator, const std::string& owner) {
    return add(name, creator, nullptr, owner, true);
}
MStatus deregisterControlCommand(const std::string& name) {
    MStatus st = remove(name, true);
    // The hook runs after the name has left the table, and not at all when removal failed.
    if (st && registry().controlRemoved) registry().controlRemoved(name);
    return st;
}

bool isCommandName(const std::string& name) {
    return isBuiltin(name) || registry().commands.count(name) != 0;
}

std::vector<std::string> commandsOwnedBy(const std::string& owner) {
    std::vector<std::string> out;
    for (const auto& n : registry().order)
        if (registry().commands.at(n).owner == owner) out.push_back(n);
    return out;
}

std::string pluginCommandOwner(const std::string& name) {
    auto it = registry().commands.find(name);
    return it == registry().commands.end() ? "" : it->second.owner;
}

void setControlCommandRunner(ControlCommandRunner runner) { registry().controlRunner = std::move(runner); }
void setControlCommandRemovedHook(ControlCommandRemovedHook hook) {
    registry().controlRemoved = std::move(hook);
}

// If command A runs command B, B's slot is on top until B ends, then A's is again. Null when no
// doIt is running.
Value* currentCommandResult() {
    auto& r = registry().results;
    return r.empty() ? nullptr : r.back();
}

bool runPluginCommand(const std::string& name, std::vector<CommandArg>& args, const std::string& text,
                      Value& result) {
    auto it = registry().commands.find(name);
    if (it == registry().commands.end()) return false;
    Registered cmd = it->second;  // a copy: the command may deregister itself
    if (cmd.control) {
        if (!registry().controlRunner) throw MelError(name + ": control commands are not implemented.");
        registry().controlRunner(name, cmd.creator, args, text, result);
        return true;
    }
    MArgList list;
    // Flags get their dash back, so name becomes "-name". The items are moved out, so the caller
    // must not use args afterwards; the control branch above passes them on as written.
    for (auto& a : args) {
        if (a.flag) a.value = Value::ofString("-" + a.value.toString());
        list.impl().items.push_back(std::move(a));
    }
    MSyntax syntax;
    // Checked before the creator is called, so a call with bad flags throws without making an
    // object.
    if (cmd.syntax) {
        syntax = cmd.syntax();
        MStatus st;
        MArgParser check(syntax, list, &st);
        if (!st) throw MelError(check.parseError().asChar());
    }
    std::unique_ptr<MPxCommand> object;
    {
        PluginCodeScope scope;
        object.reset(static_cast<MPxCommand*>(cmd.creator()));
    }
    if (!object) throw MelError(name + ": the command's creator made no object.");
    // Set before doIt, so the syntax and the text are there while the command runs.
    object->state().syntax = syntax.impl();
    object->state().text = text;
    MStatus status;
    {
        ResultSlot slot(result);
        PluginCodeScope scope;
        try {
            status = object->doIt(list);
        } catch (const MelError&) {
            // Rethrown as is, so its message does not get the name prefix that other exceptions
            // get below.
            throw;
        } catch (const std::exception& e) {
            throw MelError(name + ": " + e.what());
        }
    }
    // Not kept for undo even when it says it is undoable: nothing here undoes plug-in commands.
    object.reset();
    // The status is a local, so it can still be read after the object is gone; a failed command's
    // object is destroyed just like a successful one's.
    if (!status)
        throw MelError("Command \"" + name + "\" failed: " + std::string(status.errorString().asChar()));
    return true;
}

}  // namespace hostsim::mel
