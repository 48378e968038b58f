/*
 * Holds a MEL value as a type tag plus one storage field per type, and converts between those
 * types. The factories set the tag and its matching field and leave the others at their defaults,
 * so a conversion must switch on the tag before it reads a field. Text becomes a number through
 * leadingNumber, and a double becomes an int through clampToInt, so the scalar and array
 * conversions agree on both. No conversion changes the value it is called on.
 */
#include "script/Value.h"

#include <cmath>
#include <cstdlib>

#include "core/NumberFormat.h"
#include "script/NumberText.h"

namespace hostsim::mel {

Value Value::ofInt(int v) {
    Value r;
    r.type_ = ValueType::Int;
    r.int_ = v;
    return r;
}
Value Value::ofFloat(double v) {
    Value r;
    r.type_ = ValueType::Float;
    r.float_ = v;
    return r;
}
// Taken by value and moved in, so a caller passing a temporary pays for no copy. The array
// factories do the same.
Value Value::ofString(std::string v) {
    Value r;
    r.type_ = ValueType::String;
    r.string_ = std::move(v);
    return r;
}
Value Value::ofVector(Vec3 v) {
    Value r;
    r.type_ = ValueType::Vector;
    r.vector_ = v;
    return r;
}
Value Value::ofIntArray(std::vector<int> v) {
    Value r;
    r.type_ = ValueType::IntArray;
    r.ints_ = std::move(v);
    return r;
}
Value Value::ofFloatArray(std::vector<double> v) {
    Value r;
    r.type_ = ValueType::FloatArray;
    r.floats_ = std::move(v);
    return r;
}
Value Value::ofStringArray(std::vector<std::string> v) {
    Value r;
    r.type_ = ValueType::StringArray;
    r.strings_ = std::move(v);
    return r;
}
Value Value::ofVectorArray(std::vector<Vec3> v) {
    Value r;
    r.type_ = ValueType::VectorArray;
    r.vectors_ = std::move(v);
    return r;
}

bool Value::isArray() const {
    switch (type_) {
        case ValueType::IntArray:
        case ValueType::FloatArray:
        case ValueType::StringArray:
        case ValueType::VectorArray:
            return true;
        default:
            return false;
    }
}

// A string counts as 1 whatever its length, and a vector as 1, not 3.
size_t Value::size() const {
    switch (type_) {
        case ValueType::None:
            return 0;
        case ValueType::IntArray:
            return ints_.size();
        case ValueType::FloatArray:
            return floats_.size();
        case ValueType::StringArray:
            return strings_.size();
        case ValueType::VectorArray:
            return vectors_.size();
        default:
            return 1;
    }
}

namespace {
// Doubles outside int's range saturate rather than overflow.
int clampToInt(double d) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negated
    // literal would have a wider type.
    if (d <= -2147483648.0) return -2147483647 - 1;
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(d);
}
// Joins the components with single spaces, a form toVector can read back.
std::string vectorText(const Vec3& v) {
    return formatDouble(v.x) + " " + formatDouble(v.y) + " " + formatDouble(v.z);
}
}  // namespace

// A vector gives its x component. A float goes through the clamp, so 3e9 becomes 2147483647.
int Value::toInt() const {
    switch (type_) {
        case ValueType::Int:
            return int_;
        case ValueType::Float:
            return clampToInt(float_);
        case ValueType::String:
            return clampToInt(leadingNumber(string_));
        case ValueType::Vector:
            return clampToInt(vector_.x);
        case ValueType::IntArray:
            return ints_.empty() ? 0 : ints_[0];
        case ValueType::FloatArray:
            return floats_.empty() ? 0 : clampToInt(floats_[0]);
        case ValueType::StringArray:
            return strings_.empty() ? 0 : clampToInt(leadingNumber(strings_[0]));
        case ValueType::VectorArray:
            return vectors_.empty() ? 0 : clampToInt(vectors_[0].x);
        case ValueType::None:
            return 0;
    }
    // Reached just when the tag holds none of the named types.
    return 0;
}

// Follows the same choices as toInt but keeps the fraction, and needs no clamp because a double
// holds any 32-bit int exactly.
double Value::toFloat() const {
    switch (type_) {
        case ValueType::Int:
            return int_;
        case ValueType::Float:
            return float_;
        case ValueType::String:
            return leadingNumber(string_);
        case ValueType::Vector:
            return vector_.x;
        case ValueType::IntArray:
            return ints_.empty() ? 0 : ints_[0];
        case ValueType::FloatArray:
            return floats_.empty() ? 0 : floats_[0];
        case ValueType::StringArray:
            return strings_.empty() ? 0 : leadingNumber(strings_[0]);
        case ValueType::VectorArray:
            return vectors_.empty() ? 0 : vectors_[0].x;
        case ValueType::None:
            return 0;
    }
    return 0;
}

// An array prints its first element alone: {4, 5} gives "4". To get all the elements as text, use
// toStringArray.
std::string Value::toString() const {
    switch (type_) {
        case ValueType::Int:
            return std::to_string(int_);
        case ValueType::Float:
            return formatDouble(float_);
        case ValueType::String:
            return string_;
        case ValueType::Vector:
            return vectorText(vector_);
        case ValueType::IntArray:
            return ints_.empty() ? "" : std::to_string(ints_[0]);
        case ValueType::FloatArray:
            return floats_.empty() ? "" : formatDouble(floats_[0]);
        case ValueType::StringArray:
            return strings_.empty() ? "" : strings_[0];
        case ValueType::VectorArray:
            return vectors_.empty() ? "" : vectorText(vectors_[0]);
        case ValueType::None:
            return "";
    }
    return "";
}

Vec3 Value::toVector() const {
    switch (type_) {
        case ValueType::Vector:
            return vector_;
        case ValueType::VectorArray:
            return vectors_.empty() ? Vec3{} : vectors_[0];
        case ValueType::String: {
            // "1 2 3", as a vector prints.
            Vec3 v;
            const char* p = string_.c_str();
            double* out[3] = {&v.x, &v.y, &v.z};
            for (double* o : out) {
                char* end = nullptr;
                *o = std::strtod(p, &end);
                // strtod leaves end at p when it finds no number. Parsing stops there and the
                // remaining components stay 0, so "1 2" gives 1, 2, 0.
                if (end == p) break;
                p = end;
            }
            return v;
        }
        case ValueType::None:
            return {};
        default: {
            // A plain number fills all three components: 2 gives 2, 2, 2. Int and float arrays do
            // the same with their first element, or 0 when empty.
            double d = toFloat();
            return {d, d, d};
        }
    }
}

bool Value::toBool() const {
    // Points at the text to test, for a string or the first element of a string array, so both
    // share the word and number rules below.
    const std::string* s = nullptr;
    if (type_ == ValueType::String) s = &string_;
    if (type_ == ValueType::StringArray) {
        if (strings_.empty()) return false;
        s = &strings_[0];
    }
    if (s) {
        bool b = false;
        // Words are tried first, since "on" or "yes" has no leading number and would count as 0.
        // Text that is no such word falls through, so "2abc" is true and "abc" is false.
        if (boolWord(*s, b)) return b;
        return leadingNumber(*s) != 0;
    }
    // Looks at all three components, because toFloat would see x alone and call 0, 1, 0 false.
    if (type_ == ValueType::Vector) return vector_.x != 0 || vector_.y != 0 || vector_.z != 0;
    return toFloat() != 0;
}

std::vector<int> Value::toIntArray() const {
    switch (type_) {
        case ValueType::None:
            return {};
        case ValueType::IntArray:
            return ints_;
        case ValueType::FloatArray: {
            std::vector<int> r;
            r.reserve(floats_.size());
            // Clamped element by element, so {1.5, 3e9} gives {1, 2147483647}.
            for (double d : floats_) r.push_back(clampToInt(d));
            return r;
        }
        case ValueType::StringArray: {
            std::vector<int> r;
            r.reserve(strings_.size());
            for (const auto& s : strings_) r.push_back(clampToInt(leadingNumber(s)));
            return r;
        }
        case ValueType::VectorArray: {
            std::vector<int> r;
            for (const auto& v : vectors_) r.push_back(clampToInt(v.x));
            return r;
        }
        default:
            // Scalars become one element; a vector gives its x.
            return {toInt()};
    }
}

std::vector<double> Value::toFloatArray() const {
    switch (type_) {
        case ValueType::None:
            return {};
        case ValueType::FloatArray:
            return floats_;
        case ValueType::IntArray:
            return std::vector<double>(ints_.begin(), ints_.end());
        case ValueType::StringArray: {
            std::vector<double> r;
            r.reserve(strings_.size());
            for (const auto& s : strings_) r.push_back(leadingNumber(s));
            return r;
        }
        case ValueType::VectorArray: {
            std::vector<double> r;
            for (const auto& v : vectors_) r.push_back(v.x);
            return r;
        }
        case ValueType::Vector:
            // A vector spreads into its components, giving three elements where other scalars give
            // one.
            return {vector_.x, vector_.y, vector_.z};
        default:
            return {toFloat()};
    }
}

std::vector<std::string> Value::toStringArray() const {
    switch (type_) {
        case ValueType::None:
            return {};
        case ValueType::StringArray:
            return strings_;
        case ValueType::IntArray: {
            std::vector<std::string> r;
            r.reserve(ints_.size());
            for (int i : ints_) r.push_back(std::to_string(i));
            return r;
        }
        case ValueType::FloatArray: {
            std::vector<std::string> r;
            r.reserve(floats_.size());
            // Uses the same formatting as toString, so an element reads the same alone or in an
            // array.
            for (double d : floats_) r.push_back(formatDouble(d));
            return r;
        }
        case ValueType::VectorArray: {
            std::vector<std::string> r;
            for (const auto& v : vectors_) r.push_back(vectorText(v));
            return r;
        }
        default:
            // An empty string still makes one element, {""}; None is the case that gives an empty
            // array.
            return {toString()};
    }
}

// Numbers and strings in an array turn into vectors with three equal components: {1, 2} gives 1,
// 1, 1 and 2, 2, 2.
std::vector<Vec3> Value::toVectorArray() const {
    switch (type_) {
        case ValueType::None:
            return {};
        case ValueType::VectorArray:
            return vectors_;
        case ValueType::IntArray:
        case ValueType::FloatArray:
        case ValueType::StringArray: {
            std::vector<Vec3> r;
            // size() counts the array the tag names, so i stays within whichever of the three is
            // read below.
            for (size_t i = 0; i < size(); ++i) {
                double d = type_ == ValueType::IntArray     ? ints_[i]
                           : type_ == ValueType::FloatArray ? floats_[i]
                                                            : leadingNumber(strings_[i]);
                r.push_back({d, d, d});
            }
            return r;
        }
        default:
            // A string is parsed as a whole here, so "1 2 3" gives one vector of 1, 2, 3, while
            // the same text inside a string array gives 1, 1, 1.
            return {toVector()};
    }
}

}  // namespace hostsim::mel
