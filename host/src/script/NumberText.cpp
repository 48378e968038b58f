/*
 * Recognises decimal numbers and boolean words by scanning characters; both number readers share
 * numberLength(), which measures a number without converting it.
 */
#include "script/NumberText.h"

#include <cstdlib>
#include <string>

namespace hostsim::mel {
namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }

// Length of the number at the start of `t` (0 when there is none).
size_t numberLength(std::string_view t, bool* isInteger) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    size_t digits = 0;
    while (i < t.size() && digit(t[i])) ++i, ++digits;
    bool integer = true;
    if (i < t.size() && t[i] == '.') {
        // The point counts only with a digit on some side: "1." and ".5" have length 2, but "."
        // has length 0.
        size_t j = i + 1, frac = 0;
        while (j < t.size() && digit(t[j])) ++j, ++frac;
        if (digits + frac > 0) {
            i = j;
            digits += frac;
            integer = false;
        }
    }
    if (digits == 0) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        // The exponent is taken only if digits follow, so "1e+" has length 1 and still counts as
        // an integer.
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '-' || t[j] == '+')) ++j;
        size_t exp = 0;
        while (j < t.size() && digit(t[j])) ++j, ++exp;
        if (exp > 0) {
            i = j;
            integer = false;
        }
    }
    if (isInteger) *isInteger = integer;
    return i;
}
}  // namespace

double leadingNumber(std::string_view text) {
    size_t s = 0;
    while (s < text.size() && (text[s] == ' ' || text[s] == '\t' || text[s] == '\n' || text[s] == '\r')) ++s;
    std::string_view t = text.substr(s);
    size_t n = numberLength(t, nullptr);
    if (n == 0) return 0;
    // strtod sees just the measured prefix, so "0x10" gives 0 rather than 16.
    return std::strtod(std::string(t.substr(0, n)).c_str(), nullptr);
}

bool wholeNumber(std::string_view text, bool* isInteger) {
    bool integer = true;
    size_t n = numberLength(text, &integer);
    // White space is not skipped, so " 12" fails, and isInteger is then left unwritten.
    if (n == 0 || n != text.size()) return false;
    if (isInteger) *isInteger = integer;
    return true;
}

// Matching is case-sensitive, and value is untouched when the result is false.
bool boolWord(std::string_view t, bool& value) {
    if (t == "true" || t == "on" || t == "yes" || t == "1") {
        value = true;
        return true;
    }
    if (t == "false" || t == "off" || t == "no" || t == "0") {
        value = false;
        return true;
    }
    return false;
}

}  // namespace hostsim::mel
