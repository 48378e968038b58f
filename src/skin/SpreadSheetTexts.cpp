/*
 * Builds MEL commands for the weight table, takes selection strings apart and formats weights.
 * Each command builder empties its output, tests the name and only then joins the text, because
 * the name enters the command unquoted. The selection functions work on plain text and do not
 * check that the object exists.
 */
#include "skin/SpreadSheetTexts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "util/NameUtils.h"

namespace {

// This limit also keeps the built format, at most "%.100lf", well inside its 32 characters.
constexpr int kMostDigits = 100;

// A non-negative decimal integer that fits 32 bits; -1 otherwise (also for the empty text).
long long readIndex(const std::string& text) {
    // Ten digits is the length of 4294967295. The length test keeps value from overflowing, and
    // the last test rejects ten-digit numbers that are still too large.
    if (text.empty() || text.size() > 10) return -1;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value <= 0xFFFFFFFFLL ? value : -1;
}

}  // namespace

bool spreadSheetHistoryQuery(const MString& object, MString& text) {
    text = MString();
    if (!followsHostNameRules(object)) return false;
    // The backticks make MEL run listHistory first and hand its result to ls as arguments.
    text = MString("ls -type \"kvSkinCluster\" `listHistory -ag true -il 2 -pdo true ") + object + "`;";
    return true;
}

bool spreadSheetHistoryListQuery(const MString& object, MString& text) {
    text = MString();
    if (!followsHostNameRules(object)) return false;
    text = MString("listHistory -ag true -il 2 -pdo true ") + object + ";";
    return true;
}

bool spreadSheetWeightCommand(const MString& deformer, unsigned vertex, int influence, double value,
                              MString& text) {
    text = MString();
    if (!followsHostNameRules(deformer)) return false;
    text = MString("setAttr ") + deformer + ".userWeightList[" + static_cast<double>(vertex) +
           "].userWeights[" + static_cast<double>(influence) + "] " + value;
    return true;
}

bool spreadSheetHoldCommand(const MString& influence, double hold, MString& text) {
    text = MString();
    if (!followsHostNameRules(influence)) return false;
    text = MString("setAttr ") + influence + ".lockInfluenceWeights " + hold;
    return true;
}

SelectionStringParts splitSelectionString(const MString& text) {
    SelectionStringParts parts;
    std::string s = text.asChar();
    std::size_t dot = s.find('.');
    if (dot == std::string::npos) {
        parts.object = text;
        return parts;
    }
    parts.object = MString(s.substr(0, dot).c_str());
    // The size test covers a text that ends in the dot.
    parts.vertices = dot + 1 < s.size() && s[dot + 1] == 'v';
    return parts;
}

void appendSelectionStringVertices(const MString& text, std::vector<std::uint32_t>& vertices) {
    std::string s = text.asChar();
    std::size_t open = s.find('[');
    if (open == std::string::npos) return;
    std::size_t close = s.find(']', open + 1);
    // Without a closing bracket the rest of the text is taken, so "vtx[3" still reads as 3.
    std::string range = s.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    std::size_t colon = range.find(':');
    long long a = readIndex(range.substr(0, colon));
    long long b = colon == std::string::npos ? -1 : readIndex(range.substr(colon + 1));
    if (a < 0) return;
    if (b < 0) {
        vertices.push_back(static_cast<std::uint32_t>(a));
        return;
    }
    // The counter is wider than 32 bits because b may be 4294967295, where a 32-bit counter would
    // wrap to 0 and never end.
    for (long long v = a; v <= b; ++v) vertices.push_back(static_cast<std::uint32_t>(v));
}

MString formatSpreadSheetValue(double value, int digits) {
    if (digits < 0) digits = 0;
    if (digits > kMostDigits) digits = kMostDigits;
    char format[32];
    std::snprintf(format, sizeof format, "%%.%dlf", digits);
    // This call only measures. For 0.5 with 3 digits it answers 5, the length of "0.500"; the
    // buffer gets one more character for the terminator, which the resize then drops.
    int length = std::snprintf(nullptr, 0, format, value);
    if (length < 0) return MString();
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, value);
    out.resize(static_cast<std::size_t>(length));
    return MString(out.c_str());
}
