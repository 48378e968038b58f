/*
 * Holds the process-wide table of built-in commands and turns the raw arguments of one call into a
 * CommandCall. registerBuiltin fills the table and findBuiltin reads it; bindArguments then uses
 * the command's definition to tell flags from positional arguments, with flagArgument checking and
 * converting each flag value. Flags are stored under their long name whichever spelling was typed,
 * so a handler asks has, uses and flag for the long name.
 */
#include "script/CommandTable.h"

#include <unordered_map>

#include "script/NumberText.h"

namespace hostsim::mel {
namespace {

// A function-local static is built on first use, so registrars running during static
// initialisation of other source files find a ready table.
std::unordered_map<std::string, BuiltinEntry>& table() {
    static std::unordered_map<std::string, BuiltinEntry> t;
    return t;
}

const FlagDef* findFlag(const CommandDef& def, std::string_view name) {
    for (const auto& f : def.flags)
        if (f.longName == name || f.shortName == name) return &f;
    return nullptr;
}

bool isQueryFlag(const CommandDef& def, std::string_view n) {
    return def.queryable && (n == "q" || n == "query");
}
bool isEditFlag(const CommandDef& def, std::string_view n) {
    return def.editable && (n == "e" || n == "edit");
}

const char* kindName(ArgKind k) {
    switch (k) {
        case ArgKind::String:
            return "a string";
        case ArgKind::Int:
            return "an int";
        case ArgKind::Float:
            return "a float";
        case ArgKind::Bool:
            return "a boolean";
        case ArgKind::Any:
            return "a value";
    }
    return "a value";
}

// Normalises the value to the declared kind: a number given for a String flag becomes text, and a
// Bool becomes Int 0 or 1.
Value flagArgument(const Value& v, ArgKind kind, const std::string& flag) {
    auto bad = [&]() -> Value {
        throw MelError("Invalid argument for flag -" + flag + ": expected " + kindName(kind) + ", got \"" +
                       v.toString() + "\".");
    };
    if (kind == ArgKind::Any) return v;
    if (v.isArray() || v.isNone() || v.type() == ValueType::Vector) return bad();
    bool numberValue = v.type() == ValueType::Int || v.type() == ValueType::Float;
    bool integer = false;
    bool numberText = v.type() == ValueType::String && wholeNumber(v.toString(), &integer);
    switch (kind) {
        case ArgKind::String:
            return Value::ofString(v.toString());
        case ArgKind::Int:
            if (v.type() == ValueType::Int || (numberText && integer)) return Value::ofInt(v.toInt());
            // A float passes only if it equals an int: 2.0 gives 2, while 2.5 is refused.
            if (v.type() == ValueType::Float && v.toFloat() == static_cast<double>(v.toInt()))
                return Value::ofInt(v.toInt());
            return bad();
        case ArgKind::Float:
            if (numberValue || numberText) return Value::ofFloat(v.toFloat());
            return bad();
        case ArgKind::Bool: {
            if (numberValue) return Value::ofInt(v.toFloat() != 0 ? 1 : 0);
            bool b = false;
            if (boolWord(v.toString(), b)) return Value::ofInt(b ? 1 : 0);
            return bad();
        }
        case ArgKind::Any:
            break;
    }
    return v;
}

}  // namespace

CommandDef functionDef(const char* name, int outArg) {
    CommandDef d;
    d.name = name;
    d.function = true;
    d.outArg = outArg;
    return d;
}

// A second registration under the same name replaces the first.
void registerBuiltin(CommandDef def, CommandHandler handler) {
    std::string name = def.name;
    table()[name] = BuiltinEntry{std::move(def), std::move(handler)};
}

bool isBuiltin(std::string_view name) { return findBuiltin(name) != nullptr; }

// The pointer stays valid while the table grows, because unordered_map does not move its elements
// on a rehash.
const BuiltinEntry* findBuiltin(std::string_view name) {
    auto& t = table();
    auto it = t.find(std::string(name));
    return it == t.end() ? nullptr : &it->second;
}

void bindArguments(const CommandDef& def, std::vector<CommandArg>& raw, bool commandSyntax,
                   CommandCall& call) {
    // Whether item i is a flag, and its name.
    auto flagName = [&](const CommandArg& a, std::string& name) {
        if (a.flag) {
            name = a.value.toString();
            return true;
        }
        // In command syntax flags arrive already marked, so a quoted "-type" is a plain string. In
        // function syntax only declared names count: an unknown "-foo" stays positional.
        if (commandSyntax || a.value.type() != ValueType::String) return false;
        std::string s = a.value.toString();
        if (s.size() < 2 || s[0] != '-') return false;
        std::string_view n(s.c_str() + 1, s.size() - 1);
        if (!findFlag(def, n) && !isQueryFlag(def, n) && !isEditFlag(def, n)) return false;
        name = std::string(n);
        return true;
    };
    std::string name;
    // A separate first pass, because -query may stand after flags whose argument count depends on
    // it: in "-tx -q", tx takes no argument unless it has queryTakesArgs.
    for (const auto& a : raw) {
        if (!flagName(a, name)) continue;
        if (isQueryFlag(def, name)) call.query = true;
        if (isEditFlag(def, name)) call.edit = true;
    }
    if (call.query && call.edit) throw MelError("The -query and -edit flags cannot be used together.");
    for (size_t i = 0; i < raw.size(); ++i) {
        CommandArg& a = raw[i];
        if (!flagName(a, name)) {
            // An array of two strings becomes two positional arguments, an empty one none.
            if (commandSyntax && a.value.type() == ValueType::StringArray) {
                for (auto& s : a.value.strings()) call.args.push_back(Value::ofString(std::move(s)));
            } else {
                call.args.push_back(std::move(a.value));
            }
            continue;
        }
        if (isQueryFlag(def, name) || isEditFlag(def, name)) continue;
        const FlagDef* f = findFlag(def, name);
        if (!f) throw MelError("Invalid flag: -" + name);
        // Asked by long name, so "-fl" followed by "-flatten" counts as a repeat.
        if (!f->multiUse && call.has(f->longName))
            throw MelError("Flag -" + name + " may be given only once.");
        size_t count = (call.query && !f->queryTakesArgs) ? 0 : f->args.size();
        std::vector<Value> values;
        for (size_t k = 0; k < count; ++k) {
            std::string dummy;
            // A flag standing where an argument is due is an error, not that argument's value.
            if (i + 1 >= raw.size() || flagName(raw[i + 1], dummy))
                throw MelError("Flag -" + name + " needs " + std::to_string(count) +
                               (count == 1 ? " argument." : " arguments."));
            ++i;
            values.push_back(flagArgument(raw[i].value, f->args[k], name));
        }
        call.flags.emplace_back(f->longName, std::move(values));
    }
}

bool CommandCall::has(std::string_view longName) const { return uses(longName) > 0; }

size_t CommandCall::uses(std::string_view longName) const {
    size_t n = 0;
    for (const auto& f : flags)
        if (f.first == longName) ++n;
    return n;
}

// Counts `use` down over the matches, so use 1 skips the first and returns the second. Asking for
// more uses than were given throws as well.
const std::vector<Value>& CommandCall::flag(std::string_view longName, size_t use) const {
    for (const auto& f : flags) {
        if (f.first != longName) continue;
        if (use == 0) return f.second;
        --use;
    }
    throw MelError(name + ": the flag -" + std::string(longName) + " was not given.");
}

}  // namespace hostsim::mel
