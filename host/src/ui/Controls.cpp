/*
 * Runs plug-in control commands and owns the controls they create. runControlCommand parses the
 * arguments with a fresh command object, then either creates a control and hands it and its
 * command object to a record in the open list, or edits or queries a record found by name. A
 * record's objects are deleted once it has left that list and no ControlInUse holds it, so a
 * control may be closed from within its own call. Results travel through a stack of pointers whose
 * top currentControlResult returns.
 */
#include "ui/Controls.h"

#include <hostsim/Session.h>
#include <maya/MArgList.h>
#include <maya/MArgParser.h>
#include <maya/MPxControl.h>
#include <maya/MPxControlCommand.h>
#include <maya/MSyntax.h>

#include <algorithm>
#include <cctype>
#include <exception>

#include "script/ArgImpls.h"
#include "script/CommandTable.h"
#include "script/EngineHooks.h"
#include "script/PluginCommandsImpl.h"
#include "ui/ControlImpls.h"

namespace hostsim::ui {
namespace {

using mel::CommandArg;
using mel::MelError;
using mel::PluginCodeScope;
using mel::Value;

struct Registry {
    std::vector<std::shared_ptr<ControlRecord>> open;  // creation order
    // Innermost call last; each points to a value of a call still running, and a control command
    // run from within another pushes its own on top.
    std::vector<Value*> results;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Deletes the control, then the command object that made it; both are plug-in code.
void release(ControlRecord& r) {
    PluginCodeScope scope;
    MPxControl* control = r.control;
    MPxControlCommand* maker = r.maker;
    // Cleared before the deletes, so that destructor code reaching this record again finds null
    // instead of an object being destroyed.
    r.control = nullptr;
    r.maker = nullptr;
    delete control;
    delete maker;
}

// By value: the caller's pointer may be the very element erased here.
void close(std::shared_ptr<ControlRecord> r) {
    auto& open = registry().open;
    open.erase(std::remove(open.begin(), open.end(), r), open.end());
    // With a call still running, as when doEditFlags closes its own control at inUse 1, the
    // deletion waits for the ControlInUse destructor to bring the count to 0.
    r->closing = true;
    if (r->inUse == 0) release(*r);
}

std::shared_ptr<ControlRecord> findShared(const std::string& name) {
    for (const auto& r : registry().open)
        if (r->name == name) return r;
    return nullptr;
}

// Directs currentControlResult to v for one call; slots must nest, since the destructor pops the
// last entry, also when the call throws.
struct ResultSlot {
    explicit ResultSlot(Value& v) { registry().results.push_back(&v); }
    ~ResultSlot() { registry().results.pop_back(); }
};

struct CommandDeleter {
    void operator()(MPxControlCommand* c) const {
        PluginCodeScope scope;
        delete c;
    }
};
using CommandObject = std::unique_ptr<MPxControlCommand, CommandDeleter>;

// Runs a call into plug-in code; what it throws becomes the command's error.
template <typename F>
auto pluginCall(const std::string& command, F f) -> decltype(f()) {
    PluginCodeScope scope;
    try {
        return f();
    } catch (const MelError&) {
        // Passed on as it is, without the command prefix that other standard exceptions get.
        throw;
    } catch (const std::exception& e) {
        throw MelError(command + ": " + e.what());
    }
}

[[noreturn]] void failed(const std::string& command, const MStatus& status) {
    throw MelError("Command \"" + command + "\" failed: " + std::string(status.errorString().asChar()));
}

// Takes the lowest free number: with foo1 and foo3 open, the next is foo2. Names of panels count
// as taken too.
std::string freeName(const std::string& command) {
    for (unsigned n = 1;; ++n) {
        std::string candidate = command + std::to_string(n);
        if (!findShared(candidate) && !panelExists(candidate)) return candidate;
    }
}

// The parser of a creation's doEditFlags: the flags the command does not skip at creation.
MArgParser flagsForCreate(const std::string& command, MPxControlCommand& cmd, const MArgParser& parsed) {
    MArgParser p = parsed;
    auto& flags = p.impl().flags;
    std::vector<std::pair<std::string, std::vector<Value>>> kept;
    for (auto& f : flags) {
        bool skip = pluginCall(command, [&] { return cmd.skipFlagForCreate(MString(f.first.c_str())); });
        if (!skip) kept.push_back(std::move(f));
    }
    flags = std::move(kept);
    return p;
}

void runControlCommand(const std::string& name, MCreatorFunction creator, std::vector<CommandArg>& args,
                       const std::string&, Value& result) {
    MArgList list;
    for (auto& a : args) {
        // A flag goes into the flat list as text with a leading dash, so size becomes -size for
        // the parser.
        if (a.flag) a.value = Value::ofString("-" + a.value.toString());
        list.impl().items.push_back(std::move(a));
    }
    CommandObject cmd(pluginCall(name, [&] { return static_cast<MPxControlCommand*>(creator()); }));
    if (!cmd) throw MelError(name + ": the command's creator made no object.");
    // Must come before the parser is built, which takes the declared flags from cmd->syntax().
    MStatus st = pluginCall(name, [&] { return cmd->appendSyntax(); });
    if (!st) throw MelError(name + ": its flags could not be declared: " + st.errorString().asChar());
    MStatus parsedOk;
    MArgParser parser(cmd->syntax(), list, &parsedOk);
    if (!parsedOk) throw MelError(parser.parseError().asChar());
    if (parser.isQuery() && parser.isEdit())
        throw MelError("The -query and -edit flags cannot be used together.");
    const auto& positional = parser.impl().positional;
    if (positional.size() > 1)
        throw MelError(name + ": name one control (got \"" + positional[1].toString() + "\" too).");
    const bool create = !parser.isQuery() && !parser.isEdit();
    if (!create && positional.empty())
        throw MelError(name + ": name the control to " + (parser.isQuery() ? "query." : "edit."));
    const std::string controlName = positional.empty() ? freeName(name) : positional[0].toString();
    ControlCommandState& state = cmd->commandState();

    if (!create) {
        std::shared_ptr<ControlRecord> rec = findShared(controlName);
        if (!rec) throw MelError(name + ": object '" + controlName + "' not found.");
        if (rec->command != name)
            throw MelError(name + ": '" + controlName + "' is a " + rec->command + " control.");
        // Keeps the control alive for the whole call, even if the plug-in closes it in between.
        ControlInUse use(*rec);
        state.control = rec->control;
        state.parser = parser;
        ResultSlot slot(result);
        MStatus s =
            pluginCall(name, [&] { return parser.isEdit() ? cmd->doEditFlags() : cmd->doQueryFlags(); });
        if (!s) failed(name, s);
        return;
    }

    if (!isUiName(controlName)) throw MelError(name + ": '" + controlName + "' is not a valid control name.");
    if (findShared(controlName) || panelExists(controlName))
        throw MelError(name + ": object's name '" + controlName + "' is not unique.");
    MPxControl* made = nullptr;
    {
        // What makeControl sets as a result is dropped, since creation returns the control's name.
        Value ignored;
        ResultSlot slot(ignored);
        made = pluginCall(name, [&] { return cmd->makeControl(); });
    }
    if (!made) throw MelError(name + ": makeControl made no control.");
    auto rec = std::make_shared<ControlRecord>();
    rec->name = controlName;
    rec->command = name;
    rec->control = made;
    rec->maker = cmd.release();  // the control may keep a reference to the command that made it
    made->controlState().name = controlName;
    made->controlState().command = name;
    registry().open.push_back(rec);
    // From here the count is at least 1, so a close below only marks the record; control and maker
    // are deleted when this goes out of scope, after the last use of maker.
    ControlInUse use(*rec);
    MPxControlCommand& maker = *rec->maker;
    maker.commandState().control = made;
    if (parser.impl().flags.empty()) {
        result = Value::ofString(controlName);
        return;
    }
    MStatus s;
    try {
        maker.commandState().parser = flagsForCreate(name, maker, parser);
        // If every flag was skipped, doEditFlags is not called and s keeps its default, success.
        if (!maker.commandState().parser.impl().flags.empty()) {
            Value ignored;
            ResultSlot slot(ignored);
            s = pluginCall(name, [&] { return maker.doEditFlags(); });
        }
    } catch (...) {
        close(rec);
        throw;
    }
    // A control whose creation failed does not stay half made.
    if (!s) {
        close(rec);
        failed(name, s);
    }
    result = Value::ofString(controlName);
}

const bool installed = [] {
    mel::setControlCommandRunner(&runControlCommand);
    mel::setControlCommandRemovedHook([](const std::string& command) {
        // Gathered first, since close erases from the list being walked.
        std::vector<std::shared_ptr<ControlRecord>> doomed;
        for (const auto& r : registry().open)
            if (r->command == command) doomed.push_back(r);
        for (const auto& r : doomed) close(r);
    });
    Session::addResetHook(Session::kUiLayer, [] { destroyAllControls(); });
    return true;
}();

}  // namespace

// The pointer is borrowed and good only while the record lives; a caller that runs plug-in code
// with it needs a ControlInUse.
ControlRecord* findControlRecord(const std::string& name) { return findShared(name).get(); }

std::vector<std::string> controlNames() {
    std::vector<std::string> out;
    for (const auto& r : registry().open) out.push_back(r->name);
    return out;
}

// True means the name is gone from the list; the deletion itself may still be pending.
bool destroyControl(const std::string& name) {
    std::shared_ptr<ControlRecord> r = findShared(name);
    if (!r) return false;
    close(r);
    return true;
}

void destroyAllControls() {
    // Newest first, as windows made later may hold on to earlier ones.
    while (!registry().open.empty()) close(registry().open.back());
}

// Finds the shared pointer for the record by address; a record no longer in the list is not held,
// and the destructor then does nothing.
ControlInUse::ControlInUse(ControlRecord& record) {
    for (const auto& r : registry().open)
        if (r.get() == &record) record_ = r;
    if (record_) ++record_->inUse;
}

ControlInUse::~ControlInUse() {
    if (!record_) return;
    if (--record_->inUse == 0 && record_->closing && record_->control) release(*record_);
}

// Null while no ResultSlot is alive.
Value* currentControlResult() {
    auto& r = registry().results;
    return r.empty() ? nullptr : r.back();
}

bool isUiName(const std::string& name) {
    // The casts matter, as isdigit and isalnum are undefined for negative char values. Names such
    // as a1 and _x pass, while an empty name, 1a and a-b fail.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace hostsim::ui
