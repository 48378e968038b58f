// Runs a parsed text. Knows values, scopes and calls; commands are found by name at run time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/Ast.h"
#include "script/CommandTable.h"
#include "script/Engine.h"
#include "script/ScriptState.h"

namespace hostsim::mel {

// A text stopped on an error whose line was already displayed.
struct ScriptAbort {};

class Interpreter {
public:
    // `messages`: whether commands run by this text send command messages.
    Interpreter(Origin origin, bool messages) : origin_(origin), messages_(messages) {}

    // Defines the text's procedures, then runs its statements. Returns the value of the last top-level
    // statement; throws ScriptAbort on an uncaught error.
    Value run(const std::shared_ptr<const Program>& program);

private:
    struct Entry {
        std::string name;
        Value value;
        Value* global = nullptr;  // a global variable imported into this scope, or the caller's array
                                  // bound to an array parameter
        Value& get() { return global ? *global : value; }
    };
    struct Frame {
        std::vector<Entry> vars;
        std::vector<size_t> scopes;  // start of each open block in vars
        const Program* unit = nullptr;
        const ProcInfo* proc = nullptr;
    };
    enum class Flow { Normal, Break, Continue, Return };

    [[noreturn]] void fail(int line, const std::string& message);

    Flow exec(const Node& n);
    Flow execStatement(const Node& n);
    Value evalStatement(const Node& n);
    Value evalChain(const Node& top);
    void checkStringLength(size_t length, int line);
    Flow execBlock(const Node& n);
    void declare(const Node& decl);
    Value eval(const Node& n);
    Value evalBinary(Op op, const Value& a, const Value& b, int line);
    Value evalAssign(const Node& n);
    Value evalIncDec(const Node& n);
    size_t elementIndex(const Node& target, int line);
    Value evalCall(const Node& n, bool commandSyntax);
    Value callProc(GlobalProc proc, std::vector<CommandArg>& args, const Node& call);
    bool boundByReference(const ProcInfo& p, size_t i, const Node& arg);
    Value callAutoloaded(const Node& n, std::vector<CommandArg>& args);
    Value runCommand(const Node& n, const std::string& name, std::vector<CommandArg>& args,
                     bool commandSyntax);
    bool truth(const Value& v, int line);
    void step(int line);
    Value convert(Value v, ValueType target, int line, const std::string& what);

    Entry* lookup(const std::string& name);
    Value& declareLocal(const std::string& name, Value initial);
    Value& variable(const Node& var);  // must exist
    Value& assignable(const Node& var, ValueType typeIfNew);

    Origin origin_;
    bool messages_;
    Frame* frame_ = nullptr;
    std::vector<const Node*> spine_;  // the left spines of the operator chains being evaluated
    Value returnValue_;
    bool haveReturn_ = false;
};

}  // namespace hostsim::mel
