/*
 * Holds text as bytes in a std::string and builds searching, slicing and number conversion on top.
 * index, rindex and substring count bytes, while numChars and the W methods count UTF-8
 * characters, with charOfByte and byteOfChar translating between the two. Reading a number takes
 * two steps: a strict check of the spelling, then the C library conversion with a range test. The
 * as... methods rely on the matching is... method and return 0 when it refuses.
 */
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "core/NumberFormat.h"

namespace {

// UTF-8 continuation bytes have the bit form 10xxxxxx, so the top two bits tell them from ASCII
// and lead bytes.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of character `n` (the length when n is past the end).
size_t byteOfChar(const std::string& s, long n) {
    size_t i = 0;
    // Each pass steps over one lead byte and the continuation bytes behind it. For the bytes 61 C3
    // A9 62 and n = 2, i goes 1, then 3. Zero or negative n gives 0.
    for (long k = 0; k < n && i < s.size(); ++k) {
        ++i;
        while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i]))) ++i;
    }
    return i;
}

// Inverse of byteOfChar at character boundaries: it counts the bytes before the offset that start
// a character. In 61 C3 A9 62, byte 3 is character 2.
long charOfByte(const std::string& s, size_t byte) {
    long n = 0;
    for (size_t i = 0; i < byte && i < s.size(); ++i)
        if (!isContinuation(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The whole string must be digits after the optional sign. strtoll alone would skip leading blanks
// and stop at trailing text, so " 5" and "5x" have to be refused here.
bool integerText(const std::string& s, bool allowSign) {
    size_t i = 0;
    if (allowSign && i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!isDigit(s[i])) return false;
    return true;
}

// Also keeps out spellings that strtod would take, such as "inf", "nan" and hexadecimal.
bool doubleText(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counted across both sides of the point, so "5." and ".5" pass but "." does not.
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        // "1e" is refused, though strtod would read it as 1 and stop before the e.
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

bool parseLong(const std::string& s, long long& out) {
    if (!integerText(s, true)) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would look
    // like a new failure.
    errno = 0;
    out = std::strtoll(s.c_str(), nullptr, 10);
    return errno != ERANGE;
}

}  // namespace

// Constructing a std::string from a null pointer is undefined, so null becomes empty text.
MString::MString(const char* text) : s_(text ? text : "") {}
// Copies exactly length bytes without looking for a terminator, so the caller must supply that
// many. A zero or negative length gives empty text.
MString::MString(const char* text, int length) : s_(text && length > 0 ? std::string(text, length) : "") {}
MString& MString::operator=(const char* text) {
    s_ = text ? text : "";
    return *this;
}

unsigned MString::numChars() const { return static_cast<unsigned>(charOfByte(s_, s_.size())); }

MStatus MString::set(const char* text) {
    *this = text;
    return MS::kSuccess;
}
MStatus MString::set(const char* text, int length) {
    *this = MString(text, length);
    return MS::kSuccess;
}
MStatus MString::set(double value) {
    s_ = hostsim::formatDouble(value);
    return MS::kSuccess;
}
MStatus MString::set(double value, int precision) {
    // The limit keeps the result inside buf: the largest double has 309 integer digits, and a
    // sign, a point and 100 decimals bring it to 411 characters. On refusal the text is unchanged.
    if (precision < 0 || precision > 100) return MS::kInvalidParameter;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", precision, value);
    s_ = buf;
    return MS::kSuccess;
}

// Null compares equal to empty text, in line with the constructor.
bool MString::operator==(const char* other) const { return s_ == (other ? other : ""); }

// The + overloads append to a copy through the matching +=, so both spell a number the same way
// and the left operand stays unchanged.
MString MString::operator+(const MString& other) const { return MString(*this) += other; }
MString MString::operator+(const char* other) const { return MString(*this) += other; }
MString MString::operator+(double value) const { return MString(*this) += value; }
MString MString::operator+(int value) const { return MString(*this) += value; }
MString MString::operator+(unsigned value) const { return MString(*this) += value; }
MString MString::operator+(long value) const { return MString(*this) += value; }
MString MString::operator+(unsigned long value) const { return MString(*this) += value; }
MString MString::operator+(long long value) const { return MString(*this) += value; }
MString MString::operator+(unsigned long long value) const { return MString(*this) += value; }

MString& MString::operator+=(const MString& other) {
    s_ += other.s_;
    return *this;
}
MString& MString::operator+=(const char* other) {
    if (other) s_ += other;
    return *this;
}
MString& MString::operator+=(double value) {
    s_ += hostsim::formatDouble(value);
    return *this;
}
// Signed types widen to long long and unsigned ones to unsigned long long, so each value keeps its
// sign and size before to_string.
MString& MString::operator+=(int value) { return *this += static_cast<long long>(value); }
MString& MString::operator+=(unsigned value) { return *this += static_cast<unsigned long long>(value); }
MString& MString::operator+=(long value) { return *this += static_cast<long long>(value); }
MString& MString::operator+=(unsigned long value) { return *this += static_cast<unsigned long long>(value); }
MString& MString::operator+=(long long value) {
    s_ += std::to_string(value);
    return *this;
}
MString& MString::operator+=(unsigned long long value) {
    s_ += std::to_string(value);
    return *this;
}

MString operator+(const char* left, const MString& right) { return MString(left) += right; }

std::ostream& operator<<(std::ostream& out, const MString& text) { return out << text.asChar(); }

MStatus MString::split(char separator, MStringArray& pieces) const {
    pieces.clear();
    size_t start = 0;
    // The last piece sets start to one past the size, which ends the loop.
    while (start <= s_.size()) {
        size_t end = s_.find(separator, start);
        if (end == std::string::npos) end = s_.size();
        // Empty pieces are dropped: "a,,b" yields "a" and "b", and a leading or trailing separator
        // adds nothing.
        if (end > start) pieces.append(MString(s_.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return MS::kSuccess;
}

// Both ends are inclusive byte positions and are clamped to the text: (1, 3) on "hello" gives
// "ell". A range that is empty after clamping gives empty text.
MString MString::substring(int start, int end) const {
    if (s_.empty()) return MString();
    long first = start < 0 ? 0 : start;
    long last = end >= static_cast<long>(s_.size()) ? static_cast<long>(s_.size()) - 1 : end;
    if (first > last) return MString();
    MString out;
    out.s_ = s_.substr(first, last - first + 1);
    return out;
}

MString MString::substringW(int start, int end) const {
    long count = numChars();
    long first = start < 0 ? 0 : start;
    long last = end >= count ? count - 1 : end;
    if (first > last) return MString();
    size_t from = byteOfChar(s_, first);
    // The start of the character after last is the exclusive end, so all bytes of the last
    // character are included. In 61 C3 A9 62, the range (1, 1) gives from = 1 and to = 3.
    size_t to = byteOfChar(s_, last + 1);
    MString out;
    out.s_ = s_.substr(from, to - from);
    return out;
}

int MString::index(char c) const {
    size_t p = s_.find(c);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}
int MString::rindex(char c) const {
    size_t p = s_.rfind(c);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}
int MString::indexW(const MString& text) const {
    size_t p = s_.find(text.s_);
    // The search runs on bytes and only the result is converted: in C3 A9 62, the letter b is
    // found at byte 2 and reported as character 1.
    return p == std::string::npos ? -1 : static_cast<int>(charOfByte(s_, p));
}
int MString::indexW(char c) const { return indexW(MString(std::string(1, c).c_str())); }
int MString::rindexW(const MString& text) const {
    // Empty text matches at the very end, so the result is then numChars().
    size_t p = s_.rfind(text.s_);
    return p == std::string::npos ? -1 : static_cast<int>(charOfByte(s_, p));
}
int MString::rindexW(char c) const { return rindexW(MString(std::string(1, c).c_str())); }

// Only ASCII letters change. The bytes of multi-byte UTF-8 characters lie outside the tested
// range, so they stay intact.
MString& MString::toLowerCase() {
    for (char& c : s_)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return *this;
}
MString& MString::toUpperCase() {
    for (char& c : s_)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return *this;
}

bool MString::isInt() const {
    long long v;
    // The value is parsed wide first and then compared with the int limits: "2147483648" parses
    // but is refused. v is read only after a successful parse.
    return parseLong(s_, v) && v >= INT_MIN && v <= INT_MAX;
}
// Unreadable text and "0" both give 0; only isInt tells them apart.
int MString::asInt() const { return isInt() ? static_cast<int>(std::strtoll(s_.c_str(), nullptr, 10)) : 0; }
bool MString::isShort() const {
    long long v;
    return parseLong(s_, v) && v >= SHRT_MIN && v <= SHRT_MAX;
}
short MString::asShort() const {
    return isShort() ? static_cast<short>(std::strtol(s_.c_str(), nullptr, 10)) : 0;
}
bool MString::isUnsigned() const {
    // No sign is allowed, because strtoull accepts "-1" and wraps it to a huge value.
    if (!integerText(s_, false)) return false;
    errno = 0;
    unsigned long long v = std::strtoull(s_.c_str(), nullptr, 10);
    return errno != ERANGE && v <= UINT_MAX;
}
unsigned MString::asUnsigned() const {
    return isUnsigned() ? static_cast<unsigned>(std::strtoull(s_.c_str(), nullptr, 10)) : 0u;
}
bool MString::isDouble() const {
    if (!doubleText(s_)) return false;
    // Underflow reads as a tiny number or zero; overflow is out of range.
    return std::isfinite(std::strtod(s_.c_str(), nullptr));
}
double MString::asDouble() const { return isDouble() ? std::strtod(s_.c_str(), nullptr) : 0.0; }
bool MString::isFloat() const {
    if (!isDouble()) return false;
    double v = std::strtod(s_.c_str(), nullptr);
    // Checked while still a double, since converting an out-of-range value to float is undefined.
    // "1e39" is a valid double but not a valid float.
    return v >= -FLT_MAX && v <= FLT_MAX;
}
float MString::asFloat() const { return isFloat() ? static_cast<float>(asDouble()) : 0.0f; }
