/*
 * Walks a parsed text's tree and carries it out. Statements return a Flow, which blocks pass up
 * until a loop, switch or procedure call consumes it; expressions return a Value by copy.
 * Variables live in the current frame, which each procedure call replaces and puts back, while
 * global variables, global procedures, the step budget, call depth and quiet count sit in the
 * script state shared with nested texts. A name is tried as a procedure, a built-in, a plug-in
 * command and last a script to source. Errors go through fail(), whose ScriptAbort unwinds to a
 * `catch` or out of run(), so code that swaps shared state must restore it while unwinding.
 */
#include "script/Interpreter.h"

#include <hostsim/Output.h>

#include <cmath>
#include <new>
#include <stdexcept>

#include "events/Undo.h"
#include "script/EngineHooks.h"
#include "script/PluginCommands.h"
#include "script/PluginCommandsImpl.h"
#include "script/Sourcing.h"

namespace hostsim::mel {
namespace {

// The tree walk recurses on the C++ stack, so MEL recursion has to stop at a fixed depth; the
// 401st nested call is refused.
constexpr int kMaxCallDepth = 400;
// Bounds both declared sizes and element writes: an array may be declared with 10000000 elements,
// and the highest index that can be written is 9999999.
constexpr size_t kMaxArrayLength = 10000000;

// The value a variable has before anything is assigned to it. It also stands in for an element
// read past the end of an array and for the result of a procedure that ends without a return.
Value defaultValue(ValueType t) {
    switch (t) {
        case ValueType::Int:
            return Value::ofInt(0);
        case ValueType::Float:
            return Value::ofFloat(0);
        case ValueType::String:
            return Value::ofString("");
        case ValueType::Vector:
            return Value::ofVector({});
        case ValueType::IntArray:
            return Value::ofIntArray({});
        case ValueType::FloatArray:
            return Value::ofFloatArray({});
        case ValueType::StringArray:
            return Value::ofStringArray({});
        case ValueType::VectorArray:
            return Value::ofVectorArray({});
        case ValueType::None:
            return {};
    }
    return {};
}

bool numeric(const Value& v) { return v.type() == ValueType::Int || v.type() == ValueType::Float; }

// Element i of an array value as a scalar value.
Value element(const Value& a, size_t i) {
    // The caller checks i against the size first; nothing here does. A value that is not an array
    // comes back unchanged.
    switch (a.type()) {
        case ValueType::IntArray:
            return Value::ofInt(a.ints()[i]);
        case ValueType::FloatArray:
            return Value::ofFloat(a.floats()[i]);
        case ValueType::StringArray:
            return Value::ofString(a.strings()[i]);
        case ValueType::VectorArray:
            return Value::ofVector(a.vectors()[i]);
        default:
            return a;
    }
}

// Stores a scalar of the array's element type at idx, growing the array to hold it.
void storeElement(Value& a, size_t idx, const Value& v) {
    // Elements skipped by the growth get the type's default: storing 7 at index 4 of the int array
    // {1, 2} gives {1, 2, 0, 0, 7}. The index must already have passed elementIndex(), because no
    // upper limit is applied here. A target that is not an array is left alone.
    switch (a.type()) {
        case ValueType::IntArray:
            if (idx >= a.ints().size()) a.ints().resize(idx + 1);
            a.ints()[idx] = v.toInt();
            break;
        case ValueType::FloatArray:
            if (idx >= a.floats().size()) a.floats().resize(idx + 1);
            a.floats()[idx] = v.toFloat();
            break;
        case ValueType::StringArray:
            if (idx >= a.strings().size()) a.strings().resize(idx + 1);
            a.strings()[idx] = v.toString();
            break;
        case ValueType::VectorArray:
            if (idx >= a.vectors().size()) a.vectors().resize(idx + 1);
            a.vectors()[idx] = v.toVector();
            break;
        default:
            break;
    }
}

// Integer arithmetic is done in 64 bits and cut back to 32 here, so overflow wraps instead of
// being undefined behaviour: 2147483647 + 1 is 2147483648 as a long long and comes back as
// -2147483648. The product of two ints fits in 64 bits too, so the operation before the cut cannot
// overflow.
int wrapInt(long long v) {
    return static_cast<int>(static_cast<unsigned>(static_cast<unsigned long long>(v)));
}

}  // namespace

// Throws on every path, and callers rely on that: many go on as if the checked condition held,
// with no return after the call. A nonzero quiet count, as inside catchQuiet, drops only the
// printed line, not the abort.
void Interpreter::fail(int line, const std::string& message) {
    if (scriptState().quiet == 0) output::scriptError(line, message);
    throw ScriptAbort{};
}

// The caller must hold the program for the whole run, since the top frame keeps only a raw pointer
// to it. The result is the value of the last top-level statement if that is an expression, and
// None otherwise: `1 + 2; int $x;` yields None.
Value Interpreter::run(const std::shared_ptr<const Program>& program) {
    auto& st = scriptState();
    // A budget of 0 is used up, a positive one counts the steps left and a negative one means no
    // limit, which is why only a positive budget is decremented.
    if (st.stepBudget == 0) {
        // Each text counts as a step too: eval("...") nests and branches like calls do.
        if (st.quiet == 0) output::scriptError(1, "The text used up its step budget.");
        throw ScriptAbort{};
    }
    if (st.stepBudget > 0) --st.stepBudget;
    // Done before the first statement, so a text can call a procedure that it defines further
    // down. Of two global definitions with one name the later wins. The stored program pointer
    // keeps the tree alive after this text has ended.
    for (const ProcInfo* p : program->procs)
        if (p->global) st.globalProcs[p->name] = GlobalProc{program, p};
    Frame top;
    top.unit = program.get();
    Frame* saved = frame_;
    frame_ = &top;
    Value last;
    try {
        for (const auto& s : program->root->kids) {
            // Evaluated here rather than through exec(), which would drop the value that becomes
            // the text's result.
            if (s->kind == NodeKind::ExprStatement) {
                last = evalStatement(*s->kids[0]);
                continue;
            }
            last = Value();
            if (exec(*s) == Flow::Return) fail(s->line, "return is only allowed inside a procedure.");
        }
    } catch (...) {
        // top is about to be destroyed, and a nested text returns into an interpreter state that
        // must not point at it.
        frame_ = saved;
        throw;
    }
    frame_ = saved;
    return last;
}

// ---- variables -----------------------------------------------------------------------------------

Interpreter::Entry* Interpreter::lookup(const std::string& name) {
    // Searched from the newest entry back, so an inner declaration hides an outer one of the same
    // name. Only the current frame is searched: a procedure sees neither its caller's variables
    // nor a global it has not declared itself. The pointer is good only until another variable is
    // added, which may move the vector.
    auto& vars = frame_->vars;
    for (size_t i = vars.size(); i-- > 0;)
        if (vars[i].name == name) return &vars[i];
    return nullptr;
}

// Adds an entry without looking for an existing one; callers decide whether hiding an outer
// variable is right. The returned reference is invalid after the next declaration in this frame.
Value& Interpreter::declareLocal(const std::string& name, Value initial) {
    frame_->vars.push_back(Entry{name, std::move(initial), nullptr});
    return frame_->vars.back().value;
}

Value& Interpreter::variable(const Node& var) {
    Entry* e = lookup(var.name);
    if (!e) fail(var.line, "\"$" + var.name + "\" is an undeclared variable.");
    return e->get();
}

// The write-side counterpart of variable(): assigning to an unknown name declares it in the
// current block with the type of the assigned value, while reading an unknown name is an error.
// With None there is no type to take, so that fails as well.
Value& Interpreter::assignable(const Node& var, ValueType typeIfNew) {
    if (Entry* e = lookup(var.name)) return e->get();
    if (typeIfNew == ValueType::None) fail(var.line, "\"$" + var.name + "\" is an undeclared variable.");
    return declareLocal(var.name, defaultValue(typeIfNew));
}

// Scalars convert to scalars and arrays to arrays; crossing between the two is an error, and so is
// None for any real target type. The text in what names the destination for the message and may be
// empty.
Value Interpreter::convert(Value v, ValueType target, int line, const std::string& what) {
    if (v.type() == target) return v;
    auto mismatch = [&] {
        fail(line, "Cannot convert data of type " + std::string(typeName(v.type())) + " to type " +
                       typeName(target) + (what.empty() ? "" : " for " + what) + ".");
    };
    bool targetArray = target == ValueType::IntArray || target == ValueType::FloatArray ||
                       target == ValueType::StringArray || target == ValueType::VectorArray;
    if (v.isNone() || v.isArray() != targetArray) mismatch();
    switch (target) {
        case ValueType::Int:
            return Value::ofInt(v.toInt());
        case ValueType::Float:
            return Value::ofFloat(v.toFloat());
        case ValueType::String:
            return Value::ofString(v.toString());
        case ValueType::Vector:
            return Value::ofVector(v.toVector());
        case ValueType::IntArray:
            return Value::ofIntArray(v.toIntArray());
        case ValueType::FloatArray:
            return Value::ofFloatArray(v.toFloatArray());
        case ValueType::StringArray:
            return Value::ofStringArray(v.toStringArray());
        case ValueType::VectorArray:
            return Value::ofVectorArray(v.toVectorArray());
        case ValueType::None:
            break;
    }
    mismatch();
    return v;
}

// Declarators are handled left to right, so in `int $a = 2, $b = $a;` the second initialiser
// already sees the first variable. Each declarator must have both kid slots, with a null pointer
// where the initialiser or the size is absent.
void Interpreter::declare(const Node& decl) {
    auto& st = scriptState();
    // Index of the first variable that belongs to the innermost block. Entries below it come from
    // outer blocks or are the procedure's parameters, and may be hidden by a new declaration.
    size_t scopeStart = frame_->scopes.empty() ? 0 : frame_->scopes.back();
    for (const auto& d : decl.kids) {
        ValueType type = d->isArray ? arrayOf(decl.declType) : decl.declType;
        Value initial = defaultValue(type);
        if (d->kids[1]) {
            int n = eval(*d->kids[1]).toInt();
            // The sign is tested before the cast, because a negative int turned into size_t would
            // be a huge number.
            if (n < 0 || static_cast<size_t>(n) > kMaxArrayLength) fail(d->line, "Invalid array size.");
            switch (type) {
                case ValueType::IntArray:
                    initial.ints().resize(n);
                    break;
                case ValueType::FloatArray:
                    initial.floats().resize(n);
                    break;
                case ValueType::StringArray:
                    initial.strings().resize(n);
                    break;
                case ValueType::VectorArray:
                    initial.vectors().resize(n);
                    break;
                default:
                    break;
            }
        }
        if (decl.global) {
            // The value lives in the script state and outlasts the text. A first declaration
            // creates it; a later one, from whatever text, only checks that the type agrees and
            // ignores its own size and initialiser.
            auto it = st.globals.find(d->name);
            bool fresh = it == st.globals.end();
            if (fresh) {
                it = st.globals.emplace(d->name, initial).first;
            } else if (it->second.type() != type) {
                fail(d->line, "Global variable \"$" + d->name + "\" is already declared as " +
                                  typeName(it->second.type()) + ".");
            }
            // A global's initialiser runs once, when the variable first comes into being.
            if (fresh && d->kids[0]) it->second = convert(eval(*d->kids[0]), type, d->line, "$" + d->name);
            // The frame holds an entry that points at the shared value. If the visible entry
            // already points there, a second one would add nothing. The entry goes away with its
            // block; the value stays.
            Entry* e = lookup(d->name);
            if (e && e->global == &it->second) continue;
            frame_->vars.push_back(Entry{d->name, Value(), &it->second});
            continue;
        }
        if (d->kids[0]) initial = convert(eval(*d->kids[0]), type, d->line, "$" + d->name);
        // Looked up only after the initialiser has run, since evaluating it can add variables and
        // move the entries.
        Entry* e = lookup(d->name);
        // The position in the vector tells the blocks apart. With scopeStart 2, an $x at index 1
        // is from outside and gets hidden by a new entry, while an $x at index 2 was declared in
        // this block and is assigned instead.
        if (e && static_cast<size_t>(e - frame_->vars.data()) >= scopeStart) {
            // Declared again in the same block: allowed with the same type.
            if (e->get().type() != type)
                fail(d->line,
                     "\"$" + d->name + "\" is already declared as " + typeName(e->get().type()) + ".");
            e->get() = std::move(initial);
            continue;
        }
        declareLocal(d->name, std::move(initial));
    }
}

// ---- statements ----------------------------------------------------------------------------------

Interpreter::Flow Interpreter::execBlock(const Node& n) {
    // Remembers how many variables exist on entry. Leaving the block cuts the vector back to that
    // count, which removes declared variables and those created by a plain assignment alike.
    frame_->scopes.push_back(frame_->vars.size());
    Flow f = Flow::Normal;
    try {
        for (const auto& s : n.kids) {
            f = exec(*s);
            // Anything but Normal skips the rest of the block and is handed up; the block does not
            // interpret it.
            if (f != Flow::Normal) break;
        }
    } catch (...) {
        // The same clean-up as on the normal way out. Without it a `catch` further up would carry
        // on with leftover variables and a scope mark too many.
        frame_->vars.resize(frame_->scopes.back());
        frame_->scopes.pop_back();
        throw;
    }
    frame_->vars.resize(frame_->scopes.back());
    frame_->scopes.pop_back();
    return f;
}

// Memory that runs out is an error of the innermost running statement; what that statement was building
// is dropped, every variable keeps its last whole value.
Interpreter::Flow Interpreter::exec(const Node& n) {
    // The failure becomes a ScriptAbort at the innermost statement, and that type is not caught by
    // the enclosing exec() calls, so it is reported once. length_error is included because strings
    // and vectors throw it for a size beyond their maximum, before any allocation is tried.
    try {
        return execStatement(n);
    } catch (const std::bad_alloc&) {
        fail(n.line, kOutOfMemory);
    } catch (const std::length_error&) {
        fail(n.line, kOutOfMemory);
    }
}

// Gives a top-level expression the same memory handling as exec() while keeping its value for
// run().
Value Interpreter::evalStatement(const Node& n) {
    try {
        return eval(n);
    } catch (const std::bad_alloc&) {
        fail(n.line, kOutOfMemory);
    } catch (const std::length_error&) {
        fail(n.line, kOutOfMemory);
    }
}

Interpreter::Flow Interpreter::execStatement(const Node& n) {
    switch (n.kind) {
        case NodeKind::Empty:
        case NodeKind::ProcDef:
            return Flow::Normal;
        case NodeKind::Block:
            return execBlock(n);
        case NodeKind::Declaration:
            declare(n);
            return Flow::Normal;
        case NodeKind::ExprStatement:
            eval(*n.kids[0]);
            return Flow::Normal;
        case NodeKind::If:
            if (truth(eval(*n.kids[0]), n.line)) return exec(*n.kids[1]);
            if (n.kids.size() > 2) return exec(*n.kids[2]);
            return Flow::Normal;
        case NodeKind::While:
            while (truth(eval(*n.kids[0]), n.line)) {
                // Every pass costs a step, even with an empty body, so an endless loop ends once a
                // limited budget is used up. Continue needs no case of its own: it has already
                // ended the body, and the loop goes on to its condition.
                step(n.line);
                Flow f = exec(*n.kids[1]);
                if (f == Flow::Break) break;
                if (f == Flow::Return) return f;
            }
            return Flow::Normal;
        case NodeKind::DoWhile:
            do {
                step(n.line);
                Flow f = exec(*n.kids[0]);
                // Leaves the loop without evaluating the condition again.
                if (f == Flow::Break) break;
                if (f == Flow::Return) return f;
            } while (truth(eval(*n.kids[1]), n.line));
            return Flow::Normal;
        case NodeKind::For: {
            // No scope is opened for the loop itself, so a variable first assigned in the init
            // part is still there after the loop.
            for (const auto& e : n.kids[0]->kids) eval(*e);
            for (;;) {
                // A null condition counts as true; the loop then ends by break, return or an
                // error.
                if (n.kids[1] && !truth(eval(*n.kids[1]), n.line)) break;
                step(n.line);
                Flow f = exec(*n.kids[3]);
                if (f == Flow::Break) break;
                if (f == Flow::Return) return f;
                // Reached after Continue as well as after a normal pass, so `continue` still
                // advances the loop.
                for (const auto& e : n.kids[2]->kids) eval(*e);
            }
            return Flow::Normal;
        }
        case NodeKind::ForIn: {
            // A copy, so the body may change or grow the array without affecting which elements
            // are visited.
            Value arr = eval(*n.kids[0]);
            if (!arr.isArray())
                fail(n.line, "for-in needs an array, not " + std::string(typeName(arr.type())) + ".");
            ValueType elem = elementOf(arr.type());
            Entry* e = lookup(n.name);
            // A new loop variable takes the element type and stays declared after the loop. An
            // existing one keeps its own type and the elements are converted to it: a string
            // variable run over {1, 2} receives "1" and then "2".
            if (!e) {
                declareLocal(n.name, defaultValue(elem));
            } else if (e->get().isArray()) {
                fail(n.line, "The loop variable \"$" + n.name + "\" is an array.");
            }
            for (size_t i = 0; i < arr.size(); ++i) {
                step(n.line);
                Value& var = lookup(n.name)->get();  // looked up again: the body may declare variables
                var = convert(element(arr, i), var.type(), n.line, "$" + n.name);
                Flow f = exec(*n.kids[1]);
                if (f == Flow::Break) break;
                if (f == Flow::Return) return f;
            }
            return Flow::Normal;
        }
        case NodeKind::Switch: {
            Value v = eval(*n.kids[0]);
            // 0 can mean "not found yet" because kids[0] is the switch value and cases start at 1.
            size_t start = 0;
            // Labels are evaluated in order and only up to the first match. For `case 1`,
            // `default`, `case 2` at kids 1 to 3, the value 2 starts at 3; the value 9 matches
            // nothing, so the second loop picks the default at 2 and execution falls through into
            // kid 3.
            for (size_t i = 1; i < n.kids.size() && !start; ++i) {
                const Node* label = n.kids[i]->kids[0].get();
                if (label && truth(evalBinary(Op::Eq, v, eval(*label), label->line), label->line)) start = i;
            }
            for (size_t i = 1; i < n.kids.size() && !start; ++i)
                if (!n.kids[i]->kids[0]) start = i;
            if (!start) return Flow::Normal;
            for (size_t i = start; i < n.kids.size(); ++i) {
                const auto& c = *n.kids[i];
                // Starts at 1 because kids[0] is the label. Break ends the switch here, whereas
                // Continue and Return are passed up to the enclosing loop or procedure.
                for (size_t k = 1; k < c.kids.size(); ++k) {
                    Flow f = exec(*c.kids[k]);
                    if (f == Flow::Break) return Flow::Normal;
                    if (f != Flow::Normal) return f;
                }
            }
            return Flow::Normal;
        }
        case NodeKind::Break:
            return Flow::Break;
        case NodeKind::Continue:
            return Flow::Continue;
        case NodeKind::Return: {
            const ProcInfo* p = frame_->proc;
            if (!p) fail(n.line, "return is only allowed inside a procedure.");
            if (n.kids.empty()) {
                if (p->returnsValue) fail(n.line, "The procedure " + p->name + " must return a value.");
                returnValue_ = Value();
            } else {
                if (!p->returnsValue) fail(n.line, "The procedure " + p->name + " does not return a value.");
                // The expression is evaluated before the flag below is set, as a procedure called
                // inside it clears haveReturn_ and returnValue_ when it finishes.
                returnValue_ = convert(eval(*n.kids[0]), p->returnType, n.line, "the result of " + p->name);
            }
            haveReturn_ = true;
            return Flow::Return;
        }
        // Other kinds are taken as expressions and their value is dropped.
        default:
            eval(n);
            return Flow::Normal;
    }
}

void Interpreter::step(int line) {
    // A reference into the shared state, so nested texts draw on the same budget. With 1 left, one
    // step passes and the next fails. The count then stays at 0, so catching the error does not
    // buy more loop passes or procedure calls.
    long long& budget = scriptState().stepBudget;
    if (budget < 0) return;
    if (budget == 0) fail(line, "The text used up its step budget.");
    --budget;
}

// The one gate for conditions, `!`, `&&` and `||`, so they all refuse None and arrays with the
// same messages.
bool Interpreter::truth(const Value& v, int line) {
    if (v.isNone()) fail(line, "A command that returns nothing cannot be a condition.");
    if (v.isArray()) fail(line, "An array cannot be a condition.");
    return v.toBool();
}

// ---- expressions ---------------------------------------------------------------------------------

Value Interpreter::eval(const Node& n) {
    switch (n.kind) {
        case NodeKind::Literal:
            return n.value;
        case NodeKind::Variable:
            return variable(n);
        case NodeKind::Index: {
            const Value& arr = variable(*n.kids[0]);
            if (!arr.isArray()) fail(n.line, "\"$" + n.kids[0]->name + "\" is not an array.");
            // A negative index is an error, but reading past the end is not: it gives the default
            // and does not grow the array, so $a[7] of a three-element int array is 0.
            int i = eval(*n.kids[1]).toInt();
            if (i < 0) fail(n.line, "Array index out of bounds: " + std::to_string(i) + ".");
            // Re-read: the index expression may have changed the array.
            const Value& a = variable(*n.kids[0]);
            if (static_cast<size_t>(i) >= a.size()) return defaultValue(elementOf(a.type()));
            return element(a, static_cast<size_t>(i));
        }
        case NodeKind::Member: {
            Value v = eval(*n.kids[0]);
            if (v.type() != ValueType::Vector)
                fail(n.line, "Only a vector has the component ." + n.name + ".");
            Vec3 x = v.toVector();
            return Value::ofFloat(n.name == "x" ? x.x : n.name == "y" ? x.y : x.z);
        }
        case NodeKind::Call:
            return evalCall(n, false);
        case NodeKind::Command:
            return evalCall(n, true);
        case NodeKind::Unary: {
            Value v = eval(*n.kids[0]);
            // The operand goes through the condition rules, and the result is an int, 0 or 1,
            // whatever type it had.
            if (n.op == Op::Not) return Value::ofInt(truth(v, n.line) ? 0 : 1);
            switch (v.type()) {
                case ValueType::Int:
                    // Widened first because the lowest int has no positive counterpart;
                    // -2147483648 negated wraps to itself.
                    return Value::ofInt(wrapInt(-static_cast<long long>(v.toInt())));
                case ValueType::Float:
                    return Value::ofFloat(-v.toFloat());
                case ValueType::Vector: {
                    Vec3 x = v.toVector();
                    return Value::ofVector({-x.x, -x.y, -x.z});
                }
                default:
                    fail(n.line, std::string("Cannot negate a value of type ") + typeName(v.type()) + ".");
            }
        }
        case NodeKind::Binary:
        case NodeKind::Logical:
            return evalChain(n);
        case NodeKind::Ternary:
            // Only the chosen branch is evaluated, so side effects in the other do not happen.
            return truth(eval(*n.kids[0]), n.line) ? eval(*n.kids[1]) : eval(*n.kids[2]);
        case NodeKind::Assign:
            return evalAssign(n);
        case NodeKind::IncDec:
            return evalIncDec(n);
        case NodeKind::ArrayLiteral: {
            std::vector<Value> items;
            items.reserve(n.kids.size());
            // One element decides the type of the whole array, in the order string, vector, float,
            // int: {1, 2.5} becomes a float array and {1, 2.5, "a"} a string array. Elements are
            // evaluated once, into items, since the type is known only after the last.
            bool anyString = false, anyFloat = false, anyVector = false;
            for (const auto& k : n.kids) {
                items.push_back(eval(*k));
                const Value& v = items.back();
                if (v.isArray() || v.isNone())
                    fail(k->line,
                         std::string("An array cannot hold a value of type ") + typeName(v.type()) + ".");
                anyString |= v.type() == ValueType::String;
                anyFloat |= v.type() == ValueType::Float;
                anyVector |= v.type() == ValueType::Vector;
            }
            // An empty literal has no elements to judge by and becomes a string array. Assigning
            // it to an array of another type still works, because convert() accepts any array for
            // an array target.
            if (anyString || items.empty()) {
                std::vector<std::string> s;
                for (auto& v : items) s.push_back(v.toString());
                return Value::ofStringArray(std::move(s));
            }
            if (anyVector) {
                std::vector<Vec3> s;
                for (auto& v : items) s.push_back(v.toVector());
                return Value::ofVectorArray(std::move(s));
            }
            if (anyFloat) {
                std::vector<double> s;
                for (auto& v : items) s.push_back(v.toFloat());
                return Value::ofFloatArray(std::move(s));
            }
            std::vector<int> s;
            for (auto& v : items) s.push_back(v.toInt());
            return Value::ofIntArray(std::move(s));
        }
        case NodeKind::VectorLiteral: {
            double c[3];
            for (int i = 0; i < 3; ++i) {
                Value v = eval(*n.kids[i]);
                // Strings are let through and converted to numbers; vectors, arrays and None are
                // refused.
                if (!numeric(v) && v.type() != ValueType::String)
                    fail(n.line,
                         std::string("A vector component cannot be of type ") + typeName(v.type()) + ".");
                c[i] = v.toFloat();
            }
            return Value::ofVector({c[0], c[1], c[2]});
        }
        case NodeKind::Cast: {
            Value v = eval(*n.kids[0]);
            if (v.isArray() || v.isNone())
                fail(n.line, std::string("Cannot convert data of type ") + typeName(v.type()) + " to type " +
                                 typeName(n.declType) + ".");
            return convert(std::move(v), n.declType, n.line, "");
        }
        default:
            fail(n.line, "Syntax error");
    }
}

void Interpreter::checkStringLength(size_t length, int line) {
    // Called before the strings are joined, so an oversized result is refused without being built.
    if (length > kMaxStringLength) fail(line, stringTooLongText());
}

// A left-associative chain (1 + 1 + 1 ...) is a tree as deep as it is long: its left spine is walked
// in a loop, and only right operands recurse, whose nesting the parser bounds.
Value Interpreter::evalChain(const Node& top) {
    // spine_ is one stack shared by all chains being evaluated. A chain inside a right operand
    // pushes above this one, so each works from its own base and cuts the stack back to it.
    // Elements are reached by index, as a nested push may move the storage.
    const size_t base = spine_.size();
    for (const Node* p = &top; p->kind == NodeKind::Binary || p->kind == NodeKind::Logical;
         p = p->kids[0].get())
        spine_.push_back(p);
    const size_t count = spine_.size() - base;
    Value acc;
    try {
        // The last node pushed is the deepest, and its left kid is where evaluation starts. For a
        // + b + c the spine holds the outer + and then the inner one: acc starts as a, the inner
        // node adds b, the outer adds c.
        acc = eval(*spine_[base + count - 1]->kids[0]);
        for (size_t i = count; i-- > 0;) {
            const Node& b = *spine_[base + i];
            if (b.kind == NodeKind::Binary) {
                Value rhs = eval(*b.kids[1]);
                if (b.op == Op::Add && acc.type() == ValueType::String && !rhs.isArray() && !rhs.isNone()) {
                    // Appended in place: "a" + "b" + ... stays linear in the text's length.
                    std::string y = rhs.toString();
                    checkStringLength(acc.text().size() + y.size(), b.line);
                    acc.text() += y;
                    continue;
                }
                acc = evalBinary(b.op, acc, rhs, b.line);
                continue;
            }
            bool a = truth(acc, b.line);
            // When the left side settles the result, the right operand is not evaluated, but the
            // loop goes on with the operators further out: in `0 && f() || g()` the && gives 0
            // without calling f, and || then calls g.
            if (b.op == Op::And ? !a : a)
                acc = Value::ofInt(a ? 1 : 0);
            else
                acc = Value::ofInt(truth(eval(*b.kids[1]), b.line) ? 1 : 0);
        }
    } catch (...) {
        // An aborted chain must drop its nodes too, or a chain still in progress around a `catch`
        // would find foreign entries above its own.
        spine_.resize(base);
        throw;
    }
    spine_.resize(base);
    return acc;
}

// Applies one operator to two evaluated scalars. The more general operand decides the rules:
// string first, then vector, then float, with pure integer arithmetic only for two ints. invalid()
// throws, so the cases that call it do not fall into the next one.
Value Interpreter::evalBinary(Op op, const Value& a, const Value& b, int line) {
    auto invalid = [&]() {
        fail(line,
             std::string("Invalid operands: ") + typeName(a.type()) + " and " + typeName(b.type()) + ".");
    };
    if (a.isArray() || b.isArray() || a.isNone() || b.isNone()) invalid();
    bool str = a.type() == ValueType::String || b.type() == ValueType::String;
    bool vec = a.type() == ValueType::Vector || b.type() == ValueType::Vector;
    switch (op) {
        case Op::Eq:
        case Op::NotEq:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: {
            int cmp;
            // Text order applies only when both sides are strings: "10" < "9" is true. As soon as
            // one side is a number, both are compared as numbers, so "10" < 9 is false.
            if (a.type() == ValueType::String && b.type() == ValueType::String) {
                cmp = a.toString().compare(b.toString());
            } else if (vec) {
                if (op != Op::Eq && op != Op::NotEq) invalid();
                // Vectors have no order, so any nonzero value will do for "different".
                cmp = a.toVector() == b.toVector() ? 0 : 1;
            } else {
                double x = a.toFloat(), y = b.toFloat();
                cmp = x < y ? -1 : x > y ? 1 : 0;
            }
            bool r = op == Op::Eq      ? cmp == 0
                     : op == Op::NotEq ? cmp != 0
                     : op == Op::Lt    ? cmp < 0
                     : op == Op::Le    ? cmp <= 0
                     : op == Op::Gt    ? cmp > 0
                                       : cmp >= 0;
            return Value::ofInt(r ? 1 : 0);
        }
        default:
            break;
    }
    // One string operand is enough to make + a concatenation: "a" + 1 is "a1". Every other
    // arithmetic operator refuses strings.
    if (op == Op::Add && str) {
        std::string x = a.toString(), y = b.toString();
        checkStringLength(x.size() + y.size(), line);
        x += y;
        return Value::ofString(std::move(x));
    }
    if (str) invalid();
    if (vec) {
        Vec3 x = a.toVector(), y = b.toVector();
        switch (op) {
            case Op::Add:
                return Value::ofVector({x.x + y.x, x.y + y.y, x.z + y.z});
            case Op::Sub:
                return Value::ofVector({x.x - y.x, x.y - y.y, x.z - y.z});
            // Two vectors give their dot product as a float: <<1, 2, 3>> * <<4, 5, 6>> is 4 + 10 +
            // 18 = 32. With a scalar on either side the result is a vector.
            case Op::Mul:
                if (a.type() == ValueType::Vector && b.type() == ValueType::Vector)
                    return Value::ofFloat(x.x * y.x + x.y * y.y + x.z * y.z);
                return Value::ofVector({x.x * y.x, x.y * y.y, x.z * y.z});
            case Op::Div:
                if (b.type() == ValueType::Vector) invalid();
                if (y.x == 0) fail(line, "Division by zero.");
                return Value::ofVector({x.x / y.x, x.y / y.y, x.z / y.z});
            case Op::Cross:
                if (a.type() != ValueType::Vector || b.type() != ValueType::Vector) invalid();
                return Value::ofVector({x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x});
            default:
                invalid();
        }
    }
    if (op == Op::Cross) invalid();
    // Two ints stay int, so division cuts toward zero and the remainder takes the sign of the
    // dividend: 7 / 2 is 3, -7 / 2 is -3 and -7 % 2 is -1. If either side is a float the code
    // below runs instead, and 7 / 2.0 is 3.5.
    if (a.type() == ValueType::Int && b.type() == ValueType::Int) {
        long long x = a.toInt(), y = b.toInt();
        switch (op) {
            case Op::Add:
                return Value::ofInt(wrapInt(x + y));
            case Op::Sub:
                return Value::ofInt(wrapInt(x - y));
            case Op::Mul:
                return Value::ofInt(wrapInt(x * y));
            case Op::Div:
                // Integer division by zero is undefined behaviour in C++, so it has to be caught
                // before the operator is applied.
                if (y == 0) fail(line, "Division by zero.");
                return Value::ofInt(wrapInt(x / y));
            case Op::Mod:
                if (y == 0) fail(line, "Division by zero.");
                return Value::ofInt(wrapInt(x % y));
            default:
                invalid();
        }
    }
    double x = a.toFloat(), y = b.toFloat();
    switch (op) {
        case Op::Add:
            return Value::ofFloat(x + y);
        case Op::Sub:
            return Value::ofFloat(x - y);
        case Op::Mul:
            return Value::ofFloat(x * y);
        case Op::Div:
            if (y == 0) fail(line, "Division by zero.");
            return Value::ofFloat(x / y);
        case Op::Mod:
            if (y == 0) fail(line, "Division by zero.");
            // Like the integer remainder, fmod keeps the sign of the dividend: -7.5 % 2 is -1.5.
            return Value::ofFloat(std::fmod(x, y));
        default:
            invalid();
    }
    return {};
}

Value Interpreter::evalAssign(const Node& n) {
    const Node& target = *n.kids[0];
    // The right side is evaluated before the target is looked up. It may declare variables, which
    // can move the entries, so no reference to the target may be held across this call.
    Value rhs = eval(*n.kids[1]);
    const Op bop = n.op == Op::AddAssign   ? Op::Add
                   : n.op == Op::SubAssign ? Op::Sub
                   : n.op == Op::MulAssign ? Op::Mul
                   : n.op == Op::DivAssign ? Op::Div
                                           : Op::None;
    if (target.kind == NodeKind::Variable) {
        // Compound assignment reads the variable first and therefore needs it to exist; plain =
        // may create it.
        if (bop != Op::None) rhs = evalBinary(bop, variable(target), rhs, n.line);
        if (rhs.isNone()) fail(n.line, "Cannot assign the result of a command that returns nothing.");
        Value& var = assignable(target, rhs.type());
        // An existing variable keeps its type and the value is converted to it. The converted
        // value is also the result, so an outer assignment sees what was stored, not the raw right
        // side.
        var = convert(std::move(rhs), var.type(), n.line, "$" + target.name);
        return var;
    }
    // An element: the array grows to hold it.
    const Node& arrNode = *target.kids[0];
    // Evaluated before the array reference is taken, for the same reason as the right side.
    size_t idx = elementIndex(target, n.line);
    if (rhs.isNone()) fail(n.line, "Cannot assign the result of a command that returns nothing.");
    if (rhs.isArray()) fail(n.line, "Cannot assign an array to an element of \"$" + arrNode.name + "\".");
    // An unknown array is created with the element type of the value. For an undeclared $n, `$n[1]
    // += 5` creates an empty int array, reads the missing element as 0, adds 5 and stores at index
    // 1, leaving {0, 5}.
    Value& arr = assignable(arrNode, arrayOf(rhs.type()));
    if (!arr.isArray()) fail(n.line, "\"$" + arrNode.name + "\" is not an array.");
    if (bop != Op::None) {
        Value old = idx < arr.size() ? element(arr, idx) : defaultValue(elementOf(arr.type()));
        rhs = evalBinary(bop, old, rhs, n.line);
    }
    Value v = convert(std::move(rhs), elementOf(arr.type()), n.line, "$" + arrNode.name);
    storeElement(variable(arrNode), idx, v);
    return v;
}

Value Interpreter::evalIncDec(const Node& n) {
    const Node& target = *n.kids[0];
    const bool onElement = target.kind == NodeKind::Index;
    size_t idx = 0;
    Value old;
    if (onElement) {
        const Node& arrNode = *target.kids[0];
        if (!variable(arrNode).isArray()) fail(n.line, "\"$" + arrNode.name + "\" is not an array.");
        idx = elementIndex(target, n.line);  // once: the index may have side effects
        const Value& a = variable(arrNode);  // re-read: the index expression may have changed it
        // An element past the end counts as the default and is created by the store: $a[5]++ on a
        // two-element int array returns 0 and leaves six elements, the last of them 1.
        old = idx < a.size() ? element(a, idx) : defaultValue(elementOf(a.type()));
    } else {
        old = variable(target);
    }
    if (!numeric(old))
        fail(n.line, std::string("Cannot increment a value of type ") + typeName(old.type()) + ".");
    // Going through evalBinary keeps the type, so an int wraps at its limits and a float stays a
    // float.
    Value next = evalBinary(Op::Add, old, Value::ofInt(n.op == Op::Inc ? 1 : -1), n.line);
    if (onElement) {
        storeElement(variable(*target.kids[0]), idx, next);
    } else {
        Value& var = variable(target);
        var = convert(next, var.type(), n.line, "");
    }
    // The prefix form yields the new value, the postfix form the one read before the change.
    return n.prefix ? next : old;
}

// The checked index of an element target: a negative or runaway index is an error, not a huge array.
size_t Interpreter::elementIndex(const Node& target, int line) {
    // Used for writes, which grow the array. Plain reads in eval() do their own check, because
    // there an index past the end is allowed.
    int i = eval(*target.kids[1]).toInt();
    if (i < 0) fail(line, "Array index out of bounds: " + std::to_string(i) + ".");
    if (static_cast<size_t>(i) >= kMaxArrayLength)
        fail(line, "Array index too large: " + std::to_string(i) + ".");
    return static_cast<size_t>(i);
}

// A procedure no text has defined yet: the script path's NAME.mel is sourced, and the global
// procedure NAME it defines is called.
Value Interpreter::callAutoloaded(const Node& n, std::vector<CommandArg>& args) {
    std::string path = autoloadScript(n.name);
    if (!path.empty()) {
        RunResult r;
        try {
            // Sourced with the undo recording now in force, so undoable commands in the script are
            // treated like those of the calling text.
            r = sourceScript(path, events::undoRecording());
        } catch (const MelError& e) {
            fail(n.line, e.what());
        }
        // The sourced text has already dealt with its own error; a second message here would only
        // repeat it.
        if (!r.ok) throw ScriptAbort{};
        auto& globals = scriptState().globalProcs;
        auto g = globals.find(n.name);
        if (g != globals.end()) {
            // Copied out of the map so that the defining text stays alive during the call, even if
            // the procedure's body defines the same name again.
            GlobalProc p = g->second;
            return callProc(p, args, n);
        }
    }
    fail(n.line, "Cannot find procedure \"" + n.name + "\".");
}

// ---- calls ---------------------------------------------------------------------------------------

Value Interpreter::evalCall(const Node& n, bool commandSyntax) {
    const std::string& name = n.name;
    if (name == "catch" || name == "catchQuiet") {
        // `catch` is handled before arguments are evaluated, since the expression has to run
        // inside the try below. It gives 1 if the expression failed and 0 if it finished.
        if (n.kids.size() != 1 || n.kids[0]->kind == NodeKind::Flag)
            fail(n.line, name + " takes one expression.");
        auto& st = scriptState();
        bool quiet = name == "catchQuiet";
        // A count rather than a flag, so that the end of an inner catchQuiet does not switch
        // messages back on for an outer one.
        if (quiet) ++st.quiet;
        size_t vars = frame_->vars.size(), scopes = frame_->scopes.size();
        Frame* frame = frame_;
        int depth = scriptState().callDepth;
        try {
            try {
                eval(*n.kids[0]);
            } catch (const std::bad_alloc&) {
                // Turned into a ScriptAbort at once, so that running out of memory is caught by
                // `catch` like other script errors.
                fail(n.line, kOutOfMemory);
            } catch (const std::length_error&) {
                fail(n.line, kOutOfMemory);
            }
        } catch (const ScriptAbort&) {
            if (quiet) --st.quiet;
            // Execution goes on from here, so frame, depth, variables and scopes return to where
            // they stood before the expression. A variable that the failed expression created is
            // gone; after a success it stays.
            frame_ = frame;
            scriptState().callDepth = depth;
            frame_->vars.resize(vars);
            frame_->scopes.resize(scopes);
            return Value::ofInt(1);
        }
        if (quiet) --st.quiet;
        return Value::ofInt(0);
    }
    // Procedures first: the text's own local ones, then global ones.
    GlobalProc proc;
    const Program* unit = frame_->unit;
    auto local = unit->localProcs.find(name);
    // Only the info is set for a local procedure. The missing unit tells callProc() to use the
    // caller's, which is the same text.
    if (local != unit->localProcs.end()) {
        proc.info = local->second;
    } else {
        auto& globals = scriptState().globalProcs;
        auto g = globals.find(name);
        if (g != globals.end()) proc = g->second;  // a copy keeps the defining text alive while it runs
    }
    std::vector<CommandArg> args;
    args.reserve(n.kids.size());
    // Arguments are evaluated left to right, in the caller's frame, before the kind of callee
    // other than a procedure is known.
    for (size_t i = 0; i < n.kids.size(); ++i) {
        const Node& k = *n.kids[i];
        if (k.kind == NodeKind::Flag) {
            args.push_back(CommandArg{Value::ofString(k.name), true});
        } else if (proc.info && boundByReference(*proc.info, i, k)) {
            args.push_back(CommandArg{});  // the parameter is bound to the variable itself: no copy
        } else {
            args.push_back(CommandArg{eval(k), false});
        }
    }
    if (proc.info) return callProc(proc, args, n);
    return runCommand(n, name, args, commandSyntax);
}

// An array variable of the parameter's type is passed by reference: the procedure works on the
// caller's array.
bool Interpreter::boundByReference(const ProcInfo& p, size_t i, const Node& arg) {
    // Needs a plain variable whose type is exactly the parameter's array type. An int array passed
    // to a float array parameter is converted, so the procedure then works on a copy. The test is
    // made once while arguments are evaluated and again in callProc(), as a later argument can
    // change what the name refers to.
    if (i >= p.params.size() || !p.params[i].isArray || arg.kind != NodeKind::Variable) return false;
    Entry* e = lookup(arg.name);
    return e && e->get().type() == arrayOf(p.params[i].type);
}

// proc is taken by value: its unit pointer keeps the procedure's tree alive until the call
// returns.
Value Interpreter::callProc(GlobalProc proc, std::vector<CommandArg>& args, const Node& call) {
    const int line = call.line;
    const ProcInfo& p = *proc.info;
    if (args.size() != p.params.size()) fail(line, "Wrong number of arguments on call to " + p.name + ".");
    // Counted across nested texts (eval, executeCommand), which share the one C++ stack.
    int& depth = scriptState().callDepth;
    if (depth >= kMaxCallDepth) fail(line, "Procedures nest too deeply at " + p.name + ".");
    // Calls cost a step just as loop passes do, so recursion without a loop is also held to the
    // budget.
    step(line);
    Frame f;
    // Names inside the body are resolved against the text that defined the procedure, so it can
    // call that text's local procedures wherever it is called from.
    f.unit = proc.unit ? proc.unit.get() : frame_->unit;
    f.proc = &p;
    f.vars.reserve(p.params.size() + 4);
    for (size_t i = 0; i < args.size(); ++i) {
        const Param& prm = p.params[i];
        ValueType t = prm.isArray ? arrayOf(prm.type) : prm.type;
        // The caller's frame is suspended while the call runs, so the caller's storage stays put.
        const Node& argNode = *call.kids[i];
        if (!args[i].flag && boundByReference(p, i, argNode)) {
            // get() resolves the caller's entry first, so an array handed down through several
            // procedures is still the first caller's array, not a pointer to an intermediate
            // entry.
            f.vars.push_back(Entry{prm.name, Value(), &lookup(argNode.name)->get()});
            continue;
        }
        // An argument left unevaluated for a binding that no longer holds is read now.
        if (!args[i].flag && args[i].value.isNone() && argNode.kind == NodeKind::Variable)
            args[i].value = variable(argNode);
        // Procedures have no flags of their own; one written in the call arrives as text with its
        // dash restored, so `-all` becomes the string "-all".
        Value v = args[i].flag ? Value::ofString("-" + args[i].value.toString()) : std::move(args[i].value);
        f.vars.push_back(Entry{
            prm.name, convert(std::move(v), t, line, "argument $" + prm.name + " of " + p.name), nullptr});
    }
    Frame* saved = frame_;
    // Switched only once every parameter is bound: until here lookups of argument names must find
    // the caller's variables.
    frame_ = &f;
    ++depth;
    // Cleared so that only a return statement of this call can count as its result.
    haveReturn_ = false;
    try {
        execBlock(*p.body);
    } catch (...) {
        frame_ = saved;
        --depth;
        throw;
    }
    frame_ = saved;
    --depth;
    Value r;
    if (haveReturn_) r = std::move(returnValue_);
    // Reset for the caller, which would otherwise find this call's return still pending, and to
    // release a possibly large array.
    haveReturn_ = false;
    returnValue_ = Value();
    // A body that ends without a return still gives a value of the declared type, such as 0 for
    // int.
    if (p.returnsValue && r.isNone()) r = defaultValue(p.returnType);
    return r;
}

Value Interpreter::runCommand(const Node& n, const std::string& name, std::vector<CommandArg>& args,
                              bool commandSyntax) {
    const std::string& source = frame_->unit->source;
    // Cuts the statement's own text out of the source by its recorded span; a node without a span
    // is represented by the bare name.
    auto text = [&] { return n.end > n.begin ? source.substr(n.begin, n.end - n.begin) : name; };
    if (const BuiltinEntry* b = findBuiltin(name)) {
        CommandCall call;
        call.name = name;
        if (!b->def.function) {
            call.text = text();
            // Sent before the arguments are sorted, so listeners also hear of a command that then
            // fails on a bad flag. Language helpers send nothing.
            if (messages_ && commandMessagesWanted())
                sendCommandMessage(call.text, origin_, frame_->proc != nullptr);
        }
        try {
            bindArguments(b->def, args, commandSyntax && !b->def.function, call);
            b->handler(call);
        } catch (const MelAbort&) {
            throw ScriptAbort{};
        } catch (const MelError& e) {
            fail(n.line, e.what());
        } catch (const std::bad_alloc&) {
            fail(n.line, name + ": " + kOutOfMemory);
        } catch (const std::exception& e) {
            fail(n.line, name + ": internal error: " + e.what());
        }
        // For the last argument the index comes from the call's kids: three kids give 2. Flags
        // count among the kids but not among the positional arguments, so the index is checked
        // against both lists.
        int out =
            b->def.outArg == CommandDef::kLastArgument ? static_cast<int>(n.kids.size()) - 1 : b->def.outArg;
        if (out >= 0 && static_cast<size_t>(out) < n.kids.size() &&
            static_cast<size_t>(out) < call.args.size() && n.kids[out]->kind == NodeKind::Variable) {
            // The handler worked on a copy in call.args; the new value reaches the script's
            // variable only here, converted to that variable's type. An argument that is not a
            // plain variable has nowhere to be written, so its value is dropped.
            Value& var = assignable(*n.kids[out], call.args[out].type());
            var = convert(std::move(call.args[out]), var.type(), n.line, "$" + n.kids[out]->name);
        }
        return std::move(call.result);
    }
    // Scripts are searched for only when no procedure, built-in or plug-in command has the name,
    // so a script file cannot take the place of a command.
    if (!isCommandName(name)) return callAutoloaded(n, args);
    Value result;
    std::string t = text();
    if (messages_ && commandMessagesWanted()) sendCommandMessage(t, origin_, frame_->proc != nullptr);
    bool found = false;
    try {
        found = runPluginCommand(name, args, t, result);
    } catch (const MelAbort&) {
        throw ScriptAbort{};
    } catch (const MelError& e) {
        fail(n.line, e.what());
    } catch (const std::bad_alloc&) {
        fail(n.line, name + ": " + kOutOfMemory);
    } catch (const std::exception& e) {
        fail(n.line, name + ": internal error: " + e.what());
    }
    // The name was known a moment ago but nothing ran under it, so it is reported like an unknown
    // procedure.
    if (!found) fail(n.line, "Cannot find procedure \"" + name + "\".");
    return result;
}

}  // namespace hostsim::mel
