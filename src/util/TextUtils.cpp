/*
 * Works on host strings by splitting, scanning and copying them, and keeps no state between calls.
 * Short names come from two successive splits, trimming changes its argument in place, and
 * escaping builds a new text in a single pass.
 */
#include "util/TextUtils.h"

#include <maya/MStringArray.h>

#include <cstring>

namespace {
bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

MString lastPiece(const MString& text, char separator) {
    MStringArray pieces;
    text.split(separator, pieces);
    return pieces.length() > 0 ? pieces[pieces.length() - 1] : MString();
}
}  // namespace

// The DAG path goes first, then the namespace: |head_grp|ns:L_lip_ctrl becomes ns:L_lip_ctrl, then
// L_lip_ctrl.
MString getShortName(MString name) { return lastPiece(lastPiece(name, '|'), ':'); }

void trimWhitespace(MString& text) {
    const char* s = text.asChar();
    // Signed, so that the backward scan can go down to -1 on an empty text.
    int n = static_cast<int>(text.length());
    int first = 0;
    while (first < n && isWhitespace(s[first])) ++first;
    int last = n - 1;
    while (last >= 0 && isWhitespace(s[last])) --last;
    // Only whitespace (or nothing): left as it is.
    if (last < first) return;
    text = text.substring(first, last);
}

bool endsWith(const char* text, const char* suffix) {
    size_t n = std::strlen(text), k = std::strlen(suffix);
    // Must come before the subtraction below: n - k is unsigned and would wrap to a huge offset.
    if (k > n) return false;
    return std::memcmp(text + n - k, suffix, k) == 0;
}

MString melStringContent(const MString& text) {
    MString out;
    const char* s = text.asChar();
    // One pass over the source means that the backslashes added here are not escaped again.
    for (unsigned i = 0; i < text.length(); ++i) {
        switch (s[i]) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default: {
                const char c[2] = {s[i], '\0'};
                out += c;
            }
        }
    }
    return out;
}
