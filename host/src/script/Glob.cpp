#include "script/Glob.h"

namespace hostsim::mel {
namespace {
// Glob match of the whole text: * any run, ? one character, [abc] one of a set.
bool glob(const char* p, const char* s, int depth = 0) {
    if (depth > 1000) return false;
    for (; *p; ++p) {
        if (*p == '*') {
            for (const char* t = s;; ++t) {
                if (glob(p + 1, t, depth + 1)) return true;
                if (!*t) return false;
            }
        }
        if (!*s) return false;
        if (*p == '[') {
            const char* q = p + 1;
            bool neg = *q == '!' || *q == '^';
            if (neg) ++q;
            bool hit = false;
            for (; *q && *q != ']'; ++q) {
                if (q[1] == '-' && q[2] && q[2] != ']') {
                    hit |= *s >= q[0] && *s <= q[2];
                    q += 2;
                } else {
                    hit |= *q == *s;
                }
            }
            if (!*q || hit == neg) return false;
            p = q;
        } else if (*p != '?' && *p != *s) {
            return false;
        }
        ++s;
    }
    return *s == 0;
}

}  // namespace

bool globMatch(const std::string& pattern, const std::string& text) {
    return glob(pattern.c_str(), text.c_str());
}

}  // namespace hostsim::mel
