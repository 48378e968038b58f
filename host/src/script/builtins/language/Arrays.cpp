// Array helpers: size, stringArrayContains, clear, sort, stringArrayToString,
// stringArrayRemoveDuplicates.
#include <algorithm>
#include <unordered_set>

#include "script/Ast.h"
#include "script/builtins/language/Args.h"

namespace hostsim::mel {
namespace {
using builtins::checkStringLength;
using builtins::needArgs;
using builtins::scalarText;
using builtins::stringArrayArg;

// An array's element count, or a string's length.
void size(CommandCall& c) {
    needArgs(c, 1);
    const Value& v = c.args[0];
    if (v.isArray()) {
        c.result = Value::ofInt(static_cast<int>(v.size()));
    } else if (v.type() == ValueType::String) {
        // Counts bytes, so a UTF-8 letter such as é adds 2.
        c.result = Value::ofInt(static_cast<int>(v.toString().size()));
    } else {
        throw MelError("size needs an array or a string, not " + std::string(typeName(v.type())) + ".");
    }
}

// Compares whole strings exactly, case included. The item is turned into text first, so the number
// 3 finds "3".
void contains(CommandCall& c) {
    needArgs(c, 2);
    std::string item = scalarText(c, 0);
    const auto& list = stringArrayArg(c, 1).strings();
    c.result = Value::ofInt(std::find(list.begin(), list.end(), item) != list.end() ? 1 : 0);
}

void clear(CommandCall& c) {
    needArgs(c, 1);
    // A reference, not a copy: the emptied array has to stay in c.args, from where it goes back to
    // the caller's variable.
    Value& v = c.args[0];
    if (!v.isArray()) throw MelError("clear needs an array.");
    v.ints().clear();
    v.floats().clear();
    v.strings().clear();
    v.vectors().clear();
    c.result = Value::ofInt(1);
}

void sort(CommandCall& c) {
    needArgs(c, 1);
    // A copy, so the argument keeps its order and the sorted array is the result.
    Value v = c.args[0];
    switch (v.type()) {
        case ValueType::StringArray:
            // Strings compare byte by byte: "10" comes before "9", and "B" before "a".
            std::sort(v.strings().begin(), v.strings().end());
            break;
        case ValueType::IntArray:
            std::sort(v.ints().begin(), v.ints().end());
            break;
        case ValueType::FloatArray:
            std::sort(v.floats().begin(), v.floats().end());
            break;
        default:
            throw MelError("sort needs a string, int or float array.");
    }
    c.result = std::move(v);
}

void toText(CommandCall& c) {
    needArgs(c, 2);
    const auto& list = stringArrayArg(c, 0).strings();
    std::string sep = scalarText(c, 1), out;
    // The empty case is separate because size() - 1 would wrap around. For {"a", "bb", "c"} and ",
    // " the sum is 2 * 2 + 4 = 8.
    size_t length = list.empty() ? 0 : sep.size() * (list.size() - 1);
    for (const auto& s : list) length += s.size();
    // Stands before the reserve, so an oversized result is refused before memory is taken for it.
    checkStringLength(length);
    out.reserve(length);
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += sep;
        out += list[i];
    }
    c.result = Value::ofString(std::move(out));
}

// insert reports true only for a text not seen before, so first occurrences stay in order: a b a c
// b gives a b c.
void unique(CommandCall& c) {
    needArgs(c, 1);
    std::unordered_set<std::string> seen;
    std::vector<std::string> out;
    for (const auto& s : stringArrayArg(c, 0).strings())
        if (seen.insert(s).second) out.push_back(s);
    c.result = Value::ofStringArray(std::move(out));
}

const bool reg = [] {
    registerBuiltin(functionDef("size"), size);
    registerBuiltin(functionDef("stringArrayContains"), contains);
    // The 0 is the index of the argument that clear changes in place.
    registerBuiltin(functionDef("clear", 0), clear);
    registerBuiltin(functionDef("sort"), sort);
    registerBuiltin(functionDef("stringArrayToString"), toText);
    registerBuiltin(functionDef("stringArrayRemoveDuplicates"), unique);
    return true;
}();
}  // namespace
}  // namespace hostsim::mel
