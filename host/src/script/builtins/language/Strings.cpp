// String helpers: tokenize, substring, strcmp, toupper, tolower, startsWith, endsWith, match,
// gmatch, substitute, strip.
#include <cctype>
#include <regex>

#include "script/Glob.h"
#include "script/builtins/language/Args.h"

namespace hostsim::mel {
namespace {
using builtins::needArgs;
using builtins::scalarText;

// tokenize(text, [separators,] out[]): splits at any separator character (white space by
// default); runs of separators give no empty token. Returns the token count.
void tokenize(CommandCall& c) {
    if (c.args.size() != 2 && c.args.size() != 3) throw MelError("tokenize takes 2 or 3 arguments.");
    std::string text = scalarText(c, 0);
    std::string seps = c.args.size() == 3 ? scalarText(c, 1) : std::string(" \t\n\r");
    if (c.args.back().type() != ValueType::StringArray)
        throw MelError("tokenize: the last argument must be a string array variable.");
    std::vector<std::string> out;
    std::string cur;
    for (char ch : text) {
        if (seps.find(ch) != std::string::npos) {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    c.result = Value::ofInt(static_cast<int>(out.size()));
    c.args.back() = Value::ofStringArray(std::move(out));
}

// substring(text, first, last): characters first..last, counted from 1, both included.
void substring(CommandCall& c) {
    needArgs(c, 3);
    std::string s = scalarText(c, 0);
    int a = c.args[1].toInt(), b = c.args[2].toInt();
    if (a < 1) a = 1;
    if (b > static_cast<int>(s.size())) b = static_cast<int>(s.size());
    c.result = Value::ofString(a > b ? "" : s.substr(a - 1, b - a + 1));
}

void strcmpFn(CommandCall& c) {
    needArgs(c, 2);
    int r = scalarText(c, 0).compare(scalarText(c, 1));
    c.result = Value::ofInt(r < 0 ? -1 : r > 0 ? 1 : 0);
}

void upper(CommandCall& c) {
    needArgs(c, 1);
    std::string s = scalarText(c, 0);
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    c.result = Value::ofString(std::move(s));
}
void lower(CommandCall& c) {
    needArgs(c, 1);
    std::string s = scalarText(c, 0);
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    c.result = Value::ofString(std::move(s));
}
void startsWith(CommandCall& c) {
    needArgs(c, 2);
    std::string s = scalarText(c, 0), p = scalarText(c, 1);
    c.result = Value::ofInt(s.compare(0, p.size(), p) == 0 && s.size() >= p.size() ? 1 : 0);
}
void endsWith(CommandCall& c) {
    needArgs(c, 2);
    std::string s = scalarText(c, 0), p = scalarText(c, 1);
    c.result = Value::ofInt(s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0 ? 1 : 0);
}

std::regex regexOf(const CommandCall& c, const std::string& pattern) {
    try {
        return std::regex(pattern, std::regex::extended);
    } catch (const std::regex_error&) {
        throw MelError(c.name + ": invalid regular expression \"" + pattern + "\".");
    }
}

// match(pattern, text): the first part of text the regular expression matches, or "".
void match(CommandCall& c) {
    needArgs(c, 2);
    std::regex re = regexOf(c, scalarText(c, 0));
    std::string s = scalarText(c, 1);
    std::smatch m;
    c.result = Value::ofString(std::regex_search(s, m, re) ? m.str(0) : "");
}

// substitute(pattern, text, replacement): the first match replaced.
void substitute(CommandCall& c) {
    needArgs(c, 3);
    std::regex re = regexOf(c, scalarText(c, 0));
    std::string s = scalarText(c, 1), rep = scalarText(c, 2);
    std::smatch m;
    if (!std::regex_search(s, m, re)) {
        c.result = Value::ofString(s);
        return;
    }
    c.result = Value::ofString(m.prefix().str() + rep + m.suffix().str());
}

void gmatch(CommandCall& c) {
    needArgs(c, 2);
    std::string s = scalarText(c, 0), p = scalarText(c, 1);
    c.result = Value::ofInt(globMatch(p, s) ? 1 : 0);
}

void strip(CommandCall& c) {
    needArgs(c, 1);
    std::string s = scalarText(c, 0);
    const char* ws = " \t\n\r";
    size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) {
        c.result = Value::ofString("");
        return;
    }
    size_t b = s.find_last_not_of(ws);
    c.result = Value::ofString(s.substr(a, b - a + 1));
}

CommandDef fn(const char* name, int outArg = -1) {
    CommandDef d;
    d.name = name;
    d.function = true;
    d.outArg = outArg;
    return d;
}

const bool reg = [] {
    registerBuiltin(fn("tokenize", CommandDef::kLastArgument), tokenize);
    registerBuiltin(fn("substring"), substring);
    registerBuiltin(fn("strcmp"), strcmpFn);
    registerBuiltin(fn("toupper"), upper);
    registerBuiltin(fn("tolower"), lower);
    registerBuiltin(fn("startsWith"), startsWith);
    registerBuiltin(fn("endsWith"), endsWith);
    registerBuiltin(fn("match"), match);
    registerBuiltin(fn("gmatch"), gmatch);
    registerBuiltin(fn("substitute"), substitute);
    registerBuiltin(fn("strip"), strip);
    return true;
}();
}  // namespace
}  // namespace hostsim::mel
