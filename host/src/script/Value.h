// A MEL value: the result of an expression, a variable's content, a command argument or result.
#pragma once

#include <string>
#include <vector>

namespace hostsim::mel {

// The longest string a MEL expression builds: past it, a string doubled in a loop is an error of its
// statement rather than the end of the process's memory.
constexpr size_t kMaxStringLength = size_t(1) << 26;
inline std::string stringTooLongText() {
    return "The string would be longer than " + std::to_string(kMaxStringLength) + " characters.";
}
// The message of a statement whose memory ran out.
constexpr const char* kOutOfMemory = "Out of memory.";

enum class ValueType { None, Int, Float, String, Vector, IntArray, FloatArray, StringArray, VectorArray };

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

class Value {
public:
    Value() = default;  // None: a command or procedure that returns nothing

    static Value ofInt(int v);
    static Value ofFloat(double v);
    static Value ofString(std::string v);
    static Value ofVector(Vec3 v);
    static Value ofIntArray(std::vector<int> v);
    static Value ofFloatArray(std::vector<double> v);
    static Value ofStringArray(std::vector<std::string> v);
    static Value ofVectorArray(std::vector<Vec3> v);

    ValueType type() const { return type_; }
    bool isNone() const { return type_ == ValueType::None; }
    bool isArray() const;
    // Elements of an array; 1 for a scalar, 0 for None.
    size_t size() const;

    // MEL's conversions. Strings convert to numbers by their leading number ("12abc" -> 12, "abc" -> 0);
    // floats print in the host's short form (integral values as "1", others shortest round-trip).
    // An array converted to a scalar takes its first element (0 or "" when empty).
    int toInt() const;
    double toFloat() const;
    std::string toString() const;
    Vec3 toVector() const;
    bool toBool() const;  // accepts true/false/on/off/yes/no/1/0 for strings, else non-zero
    std::vector<int> toIntArray() const;
    std::vector<double> toFloatArray() const;
    std::vector<std::string> toStringArray() const;  // a scalar becomes a one-element array
    std::vector<Vec3> toVectorArray() const;

    // Direct access; the value must have that type.
    std::string& text() { return string_; }
    const std::vector<int>& ints() const { return ints_; }
    const std::vector<double>& floats() const { return floats_; }
    const std::vector<std::string>& strings() const { return strings_; }
    const std::vector<Vec3>& vectors() const { return vectors_; }
    std::vector<int>& ints() { return ints_; }
    std::vector<double>& floats() { return floats_; }
    std::vector<std::string>& strings() { return strings_; }
    std::vector<Vec3>& vectors() { return vectors_; }

private:
    ValueType type_ = ValueType::None;
    int int_ = 0;
    double float_ = 0.0;
    std::string string_;
    Vec3 vector_;
    std::vector<int> ints_;
    std::vector<double> floats_;
    std::vector<std::string> strings_;
    std::vector<Vec3> vectors_;
};

}  // namespace hostsim::mel
