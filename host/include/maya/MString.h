#pragma once

#include <maya/MStatus.h>

#include <iosfwd>
#include <string>

class MStringArray;

// The host's text: a sequence of bytes, read as UTF-8 where characters (not bytes) are counted.
// Positions are byte positions unless the method name ends in W (characters).
class MString {
public:
    MString() = default;
    MString(const char* text);
    MString(const char* text, int length);
    MString(const MString&) = default;
    MString(MString&&) noexcept = default;
    ~MString() = default;
    MString& operator=(const MString&) = default;
    MString& operator=(MString&&) noexcept = default;
    MString& operator=(const char* text);

    const char* asChar() const { return s_.c_str(); }
    const char* asUTF8() const { return s_.c_str(); }
    // Length in bytes.
    unsigned length() const { return static_cast<unsigned>(s_.size()); }
    // Length in UTF-8 characters.
    unsigned numChars() const;
    MStatus set(const char* text);
    MStatus set(const char* text, int length);
    // The value written as by operator+(double).
    MStatus set(double value);
    // The value with `precision` digits after the decimal point ("%.*f").
    MStatus set(double value, int precision);
    void clear() { s_.clear(); }

    bool operator==(const MString& other) const { return s_ == other.s_; }
    bool operator==(const char* other) const;
    bool operator!=(const MString& other) const { return s_ != other.s_; }
    bool operator!=(const char* other) const { return !(*this == other); }
    // Byte-wise order, for map keys.
    bool operator<(const MString& other) const { return s_ < other.s_; }

    // Integers are written in plain decimal; doubles as hostsim::formatDouble writes them.
    MString operator+(const MString& other) const;
    MString operator+(const char* other) const;
    MString operator+(double value) const;
    MString operator+(int value) const;
    MString operator+(unsigned value) const;
    MString operator+(long value) const;
    MString operator+(unsigned long value) const;
    MString operator+(long long value) const;
    MString operator+(unsigned long long value) const;
    MString& operator+=(const MString& other);
    MString& operator+=(const char* other);
    MString& operator+=(double value);
    MString& operator+=(int value);
    MString& operator+=(unsigned value);
    MString& operator+=(long value);
    MString& operator+=(unsigned long value);
    MString& operator+=(long long value);
    MString& operator+=(unsigned long long value);

    // Splits at every `separator`; empty pieces are dropped, so "|a||b" gives {"a", "b"} and "" or "||"
    // gives an empty array. The array is emptied first.
    MStatus split(char separator, MStringArray& pieces) const;
    // Bytes start..end, both inclusive, clamped to the text; empty when start > end after clamping.
    MString substring(int start, int end) const;
    // The same on characters.
    MString substringW(int start, int end) const;
    // Byte position of the first / last occurrence, or -1.
    int index(char c) const;
    int rindex(char c) const;
    // Character position of the first / last occurrence, or -1.
    int indexW(const MString& text) const;
    int indexW(char c) const;
    int rindexW(const MString& text) const;
    int rindexW(char c) const;

    // Change the text in place (ASCII letters only) and return it.
    MString& toLowerCase();
    MString& toUpperCase();

    // Numbers: the whole text must be the number, with no surrounding white space. Integers are an
    // optional sign and decimal digits; doubles add an optional fraction and exponent ("0", "0.5",
    // "-1e-3", ".5"); "inf", "nan" and hexadecimal are not numbers. A text that is not a number (or is
    // out of range for the type) converts to 0.
    bool isInt() const;
    int asInt() const;
    bool isShort() const;
    short asShort() const;
    bool isUnsigned() const;
    unsigned asUnsigned() const;
    bool isDouble() const;
    double asDouble() const;
    bool isFloat() const;
    float asFloat() const;

private:
    std::string s_;
};

MString operator+(const char* left, const MString& right);
inline bool operator==(const char* left, const MString& right) { return right == left; }
inline bool operator!=(const char* left, const MString& right) { return right != left; }
std::ostream& operator<<(std::ostream& out, const MString& text);
