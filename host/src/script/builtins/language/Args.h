// Small helpers for the language built-ins' argument checks.
#pragma once

#include <string>

#include "script/CommandTable.h"

namespace hostsim::mel::builtins {

// Checks and converts the arguments of built-ins, throwing a MelError when one does not fit.
// needArgs belongs first, because the other helpers index c.args without a bounds check. Positions
// count from 0 in code and from 1 in messages.
inline void needArgs(const CommandCall& c, size_t n) {
    if (c.args.size() != n)
        throw MelError(c.name + " takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments") +
                       ", not " + std::to_string(c.args.size()) + ".");
}

// A string a built-in is about to build, checked against the limit of MEL strings.
inline void checkStringLength(size_t length) {
    // A length equal to the limit still passes.
    if (length > kMaxStringLength) throw MelError(stringTooLongText());
}

inline const Value& stringArrayArg(const CommandCall& c, size_t i) {
    if (c.args[i].type() != ValueType::StringArray)
        throw MelError(c.name + ": argument " + std::to_string(i + 1) + " must be a string array.");
    return c.args[i];
}

inline std::string scalarText(const CommandCall& c, size_t i) {
    const Value& v = c.args[i];
    if (v.isArray() || v.isNone())
        throw MelError(c.name + ": argument " + std::to_string(i + 1) + " must be a single value.");
    return v.toString();
}

// Unlike scalarText this refuses a vector, while a string is let through and converted by toFloat.
inline double number(const CommandCall& c, size_t i) {
    const Value& v = c.args[i];
    if (v.isArray() || v.isNone() || v.type() == ValueType::Vector)
        throw MelError(c.name + ": argument " + std::to_string(i + 1) + " must be a number.");
    return v.toFloat();
}

}  // namespace hostsim::mel::builtins
