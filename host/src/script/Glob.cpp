#include "script/Glob.h"

namespace hostsim::mel {
namespace {

// Whether the one pattern element at p (?, [set] or a character) matches c; on a match p moves past
// it. A set without its closing ']' matches nothing.
bool elementMatches(const char*& p, char c) {
    if (*p == '?') {
        ++p;
        return true;
    }
    if (*p != '[') return *p++ == c;
    const char* q = p + 1;
    const bool negated = *q == '!' || *q == '^';
    if (negated) ++q;
    bool hit = false;
    for (; *q && *q != ']'; ++q) {
        if (q[1] == '-' && q[2] && q[2] != ']') {
            hit |= c >= q[0] && c <= q[2];
            q += 2;
        } else {
            hit |= *q == c;
        }
    }
    if (!*q || hit == negated) return false;
    p = q + 1;
    return true;
}

}  // namespace

// Glob match of the whole text: * any run, ? one character, [abc] one of a set. Only the latest '*'
// ever needs to take one more character, so the match is linear in the text for each pattern element,
// however many stars the pattern holds.
bool globMatch(const std::string& pattern, const std::string& text) {
    const char* p = pattern.c_str();
    const char* s = text.c_str();
    const char* afterStar = nullptr;  // the pattern after the latest '*'
    const char* starText = nullptr;   // where the text stood when that '*' matched the empty run
    while (*s) {
        if (*p == '*') {
            afterStar = ++p;
            starText = s;
            continue;
        }
        const char* next = p;
        if (*p && elementMatches(next, *s)) {
            p = next;
            ++s;
            continue;
        }
        if (!afterStar) return false;
        p = afterStar;
        s = ++starText;
    }
    while (*p == '*') ++p;
    return *p == 0;
}

}  // namespace hostsim::mel
