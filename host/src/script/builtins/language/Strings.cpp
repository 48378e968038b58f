// String helpers: tokenize, substring, strcmp, toupper, tolower, startsWith, endsWith, match,
// gmatch, substitute, strip.
#include <regex.h>

#include <cctype>

#include "script/Glob.h"
#include "script/builtins/language/Args.h"

namespace hostsim::mel {
namespace {
using builtins::checkStringLength;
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

// A POSIX extended expression. The C library's matcher keeps its state on the heap: a long text
// cannot run it out of stack, as it does a recursive matcher.
class Regex {
public:
    Regex(const CommandCall& c, const std::string& pattern) {
        if (::regcomp(&re_, pattern.c_str(), REG_EXTENDED) != 0)
            throw MelError(c.name + ": invalid regular expression \"" + pattern + "\".");
    }
    ~Regex() { ::regfree(&re_); }
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The first match in the whole text: its start and length.
    bool search(const std::string& text, size_t& start, size_t& length) const {
        regmatch_t m;
        m.rm_so = 0;
        m.rm_eo = static_cast<regoff_t>(text.size());
        if (::regexec(&re_, text.c_str(), 1, &m, REG_STARTEND) != 0) return false;
        start = static_cast<size_t>(m.rm_so);
        length = static_cast<size_t>(m.rm_eo - m.rm_so);
        return true;
    }

private:
    regex_t re_;
};

// match(pattern, text): the first part of text the regular expression matches, or "".
void match(CommandCall& c) {
    needArgs(c, 2);
    Regex re(c, scalarText(c, 0));
    std::string s = scalarText(c, 1);
    size_t at = 0, n = 0;
    c.result = Value::ofString(re.search(s, at, n) ? s.substr(at, n) : "");
}

// substitute(pattern, text, replacement): the first match replaced.
void substitute(CommandCall& c) {
    needArgs(c, 3);
    Regex re(c, scalarText(c, 0));
    std::string s = scalarText(c, 1);
    size_t at = 0, n = 0;
    if (re.search(s, at, n)) {
        std::string replacement = scalarText(c, 2);
        checkStringLength(s.size() - n + replacement.size());
        s.replace(at, n, replacement);
    }
    c.result = Value::ofString(std::move(s));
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

const bool reg = [] {
    registerBuiltin(functionDef("tokenize", CommandDef::kLastArgument), tokenize);
    registerBuiltin(functionDef("substring"), substring);
    registerBuiltin(functionDef("strcmp"), strcmpFn);
    registerBuiltin(functionDef("toupper"), upper);
    registerBuiltin(functionDef("tolower"), lower);
    registerBuiltin(functionDef("startsWith"), startsWith);
    registerBuiltin(functionDef("endsWith"), endsWith);
    registerBuiltin(functionDef("match"), match);
    registerBuiltin(functionDef("gmatch"), gmatch);
    registerBuiltin(functionDef("substitute"), substitute);
    registerBuiltin(functionDef("strip"), strip);
    return true;
}();
}  // namespace
}  // namespace hostsim::mel
