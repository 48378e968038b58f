// Number helpers: abs, floor, ceil, sqrt, pow, min, max.
#include <cmath>

#include "script/builtins/language/Args.h"

namespace hostsim::mel {
namespace {
using builtins::needArgs;
using builtins::number;

// Calculates in double and then picks the result's type. abs keeps an int an int, min and max do
// so when both arguments are ints, and the others give a float. A double holds every 32-bit int
// exactly, so casting back loses nothing.
bool bothInt(const CommandCall& c) {
    for (const auto& a : c.args)
        if (a.type() != ValueType::Int) return false;
    return true;
}

void absFn(CommandCall& c) {
    needArgs(c, 1);
    double v = number(c, 0);
    if (c.args[0].type() == ValueType::Int) {
        int i = c.args[0].toInt();
        // The lowest int has no positive counterpart and negating it would overflow, so it is
        // returned unchanged. It is spelled as a subtraction because 2147483648 does not fit an
        // int.
        c.result = Value::ofInt(i < 0 && i != -2147483647 - 1 ? -i : i);
    } else {
        c.result = Value::ofFloat(std::fabs(v));
    }
}
void floorFn(CommandCall& c) {
    needArgs(c, 1);
    // Rounds down, not towards zero: -1.5 gives -2.
    c.result = Value::ofFloat(std::floor(number(c, 0)));
}
void ceilFn(CommandCall& c) {
    needArgs(c, 1);
    c.result = Value::ofFloat(std::ceil(number(c, 0)));
}
void sqrtFn(CommandCall& c) {
    needArgs(c, 1);
    double v = number(c, 0);
    // Checked first, since std::sqrt would return NaN here.
    if (v < 0) throw MelError("sqrt of a negative number: " + c.args[0].toString() + ".");
    c.result = Value::ofFloat(std::sqrt(v));
}
void powFn(CommandCall& c) {
    needArgs(c, 2);
    c.result = Value::ofFloat(std::pow(number(c, 0), number(c, 1)));
}
void minFn(CommandCall& c) {
    needArgs(c, 2);
    double a = number(c, 0), b = number(c, 1);
    // min(2, 3) gives the int 2, while min(2, 3.5) gives a float.
    c.result = bothInt(c) ? Value::ofInt(static_cast<int>(std::min(a, b))) : Value::ofFloat(std::min(a, b));
}
void maxFn(CommandCall& c) {
    needArgs(c, 2);
    double a = number(c, 0), b = number(c, 1);
    c.result = bothInt(c) ? Value::ofInt(static_cast<int>(std::max(a, b))) : Value::ofFloat(std::max(a, b));
}

const bool reg = [] {
    registerBuiltin(functionDef("abs"), absFn);
    registerBuiltin(functionDef("floor"), floorFn);
    registerBuiltin(functionDef("ceil"), ceilFn);
    registerBuiltin(functionDef("sqrt"), sqrtFn);
    registerBuiltin(functionDef("pow"), powFn);
    registerBuiltin(functionDef("min"), minFn);
    registerBuiltin(functionDef("max"), maxFn);
    return true;
}();
}  // namespace
}  // namespace hostsim::mel
