/*
 * Stores a command's arguments as a row of values, each with a mark telling whether it was written
 * as a flag, and reads them back by type. The as... reads wrap the matching get(), adding a
 * default value and an optional status. get() checks the index through at() and leaves scalar
 * conversion to readBool, readDouble and readText, which the argument parser shares. A failed read
 * leaves the caller's variable and index as they were. Scalar reads take the index by value, while
 * array reads take it by reference and step past the item they used.
 */
#include <maya/MArgList.h>
#include <maya/MDoubleArray.h>
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

#include "script/ArgImpls.h"
#include "script/NumberText.h"

using hostsim::mel::ArgListImpl;
using hostsim::mel::CommandArg;
using hostsim::mel::Value;
using hostsim::mel::ValueType;

const unsigned int MArgList::kInvalidArgIndex = ~0u;

MArgList::MArgList() : impl_(std::make_unique<ArgListImpl>()) {}
MArgList::MArgList(const MArgList& other) : impl_(std::make_unique<ArgListImpl>(*other.impl_)) {}
MArgList& MArgList::operator=(const MArgList& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}
// Defaulted here, where ArgListImpl is a complete type, because unique_ptr must see the full type
// to delete it.
MArgList::~MArgList() = default;

namespace {

MStatus setStatus(MStatus* s, MStatus v) {
    if (s) *s = v;
    return v;
}

// The pointer refers into the item vector, so it must not be kept across an addArg(), which may
// move the items.
const Value* at(const ArgListImpl& impl, unsigned index) {
    return index < impl.items.size() ? &impl.items[index].value : nullptr;
}

// readDouble serves only as the test for a numeric value; the result comes from toInt(). A float
// such as 2.5 therefore passes here, while the parser's readWholeInt refuses it.
bool readInt(const Value& v, int& out) {
    double d;
    if (!hostsim::mel::readDouble(v, d)) return false;
    out = v.toInt();
    return true;
}

}  // namespace

namespace hostsim::mel {

// Any number other than zero is true, so 0.5 reads as true. A string counts only when boolWord
// knows it, and `out` is written only on success.
bool readBool(const Value& v, bool& out) {
    if (v.type() == ValueType::Int || v.type() == ValueType::Float) {
        out = v.toFloat() != 0;
        return true;
    }
    bool b;
    if (v.type() != ValueType::String || !boolWord(v.toString(), b)) return false;
    out = b;
    return true;
}

// wholeNumber asks whether the entire string is a number, not whether it is an integer; its
// optional second result tells that.
bool readDouble(const Value& v, double& out) {
    if (v.type() == ValueType::Int || v.type() == ValueType::Float ||
        (v.type() == ValueType::String && wholeNumber(v.toString()))) {
        out = v.toFloat();
        return true;
    }
    return false;
}

bool readText(const Value& v, MString& out) {
    if (v.isArray() || v.isNone()) return false;
    out = MString(v.toString().c_str());
    return true;
}

}  // namespace hostsim::mel

unsigned MArgList::length(MStatus* returnStatus) const {
    setStatus(returnStatus, MS::kSuccess);
    return static_cast<unsigned>(impl_->items.size());
}

// A failed read also returns false, so only the status tells it from a stored false. The other
// scalar reads work alike with 0 or an empty string.
bool MArgList::asBool(unsigned index, MStatus* returnStatus) const {
    bool v = false;
    setStatus(returnStatus, get(index, v));
    return v;
}
int MArgList::asInt(unsigned index, MStatus* returnStatus) const {
    int v = 0;
    setStatus(returnStatus, get(index, v));
    return v;
}
double MArgList::asDouble(unsigned index, MStatus* returnStatus) const {
    double v = 0;
    setStatus(returnStatus, get(index, v));
    return v;
}
MString MArgList::asString(unsigned index, MStatus* returnStatus) const {
    MString v;
    setStatus(returnStatus, get(index, v));
    return v;
}
MStringArray MArgList::asStringArray(unsigned& index, MStatus* returnStatus) const {
    MStringArray v;
    setStatus(returnStatus, get(index, v));
    return v;
}
MIntArray MArgList::asIntArray(unsigned& index, MStatus* returnStatus) const {
    MIntArray v;
    setStatus(returnStatus, get(index, v));
    return v;
}
MDoubleArray MArgList::asDoubleArray(unsigned& index, MStatus* returnStatus) const {
    MDoubleArray v;
    setStatus(returnStatus, get(index, v));
    return v;
}

MStatus MArgList::get(unsigned index, bool& value) const {
    const Value* v = at(*impl_, index);
    bool b;
    if (!v || !hostsim::mel::readBool(*v, b)) return MS::kInvalidParameter;
    value = b;
    return MS::kSuccess;
}
MStatus MArgList::get(unsigned index, int& value) const {
    const Value* v = at(*impl_, index);
    int i;
    if (!v || !readInt(*v, i)) return MS::kInvalidParameter;
    value = i;
    return MS::kSuccess;
}
// Reading through the int overload lets a negative be refused instead of wrapping: -3 fails rather
// than becoming 4294967293.
MStatus MArgList::get(unsigned index, unsigned& value) const {
    int i = 0;
    MStatus s = get(index, i);
    if (s && i < 0) return MS::kInvalidParameter;
    if (s) value = static_cast<unsigned>(i);
    return s;
}
MStatus MArgList::get(unsigned index, double& value) const {
    const Value* v = at(*impl_, index);
    double d;
    if (!v || !hostsim::mel::readDouble(*v, d)) return MS::kInvalidParameter;
    value = d;
    return MS::kSuccess;
}
MStatus MArgList::get(unsigned index, MString& value) const {
    const Value* v = at(*impl_, index);
    MString s;
    if (!v || !hostsim::mel::readText(*v, s)) return MS::kInvalidParameter;
    value = s;
    return MS::kSuccess;
}

MStatus MArgList::get(unsigned& index, MStringArray& value) const {
    const Value* v = at(*impl_, index);
    // A single string or number is accepted too and goes through toStringArray(); only a missing
    // value or a vector is refused.
    if (!v || v->isNone() || v->type() == ValueType::Vector) return MS::kInvalidParameter;
    MStringArray out;
    for (const auto& s : v->toStringArray()) out.append(MString(s.c_str()));
    value = out;
    ++index;
    return MS::kSuccess;
}
MStatus MArgList::get(unsigned& index, MIntArray& value) const {
    const Value* v = at(*impl_, index);
    // An empty string array is let through because it holds no text to convert. Any other string
    // array is refused, even one holding "1" and "2", and so is a single string, although the
    // scalar reads would take "1".
    if (!v || (v->type() != ValueType::IntArray && v->type() != ValueType::FloatArray &&
               v->type() != ValueType::Int && v->type() != ValueType::Float &&
               !(v->type() == ValueType::StringArray && v->strings().empty())))
        return MS::kInvalidParameter;
    MIntArray out;
    for (int i : v->toIntArray()) out.append(i);
    value = out;
    ++index;
    return MS::kSuccess;
}
MStatus MArgList::get(unsigned& index, MDoubleArray& value) const {
    const Value* v = at(*impl_, index);
    if (!v || (v->type() != ValueType::IntArray && v->type() != ValueType::FloatArray &&
               v->type() != ValueType::Int && v->type() != ValueType::Float &&
               !(v->type() == ValueType::StringArray && v->strings().empty())))
        return MS::kInvalidParameter;
    MDoubleArray out;
    for (double d : v->toFloatArray()) out.append(d);
    value = out;
    ++index;
    return MS::kSuccess;
}

// Returns the first item equal to either name, in list order. Names may come with or without the
// dash, and a null name matches nothing. The comparison uses the text alone, not the flag mark, so
// an ordinary string argument with the same text also matches.
unsigned MArgList::flagIndex(const char* shortFlag, const char* longFlag) const {
    for (size_t i = 0; i < impl_->items.size(); ++i) {
        const Value& v = impl_->items[i].value;
        if (v.type() != ValueType::String) continue;
        std::string s = v.toString();
        auto same = [&](const char* f) {
            if (!f) return false;
            std::string name = f[0] == '-' ? f : std::string("-") + f;
            return s == name;
        };
        if (same(shortFlag) || same(longFlag)) return static_cast<unsigned>(i);
    }
    return kInvalidArgIndex;
}

MStatus MArgList::addArg(bool value) {
    impl_->items.push_back(CommandArg{Value::ofInt(value ? 1 : 0), false});
    return MS::kSuccess;
}
MStatus MArgList::addArg(int value) {
    impl_->items.push_back(CommandArg{Value::ofInt(value), false});
    return MS::kSuccess;
}
MStatus MArgList::addArg(double value) {
    impl_->items.push_back(CommandArg{Value::ofFloat(value), false});
    return MS::kSuccess;
}
MStatus MArgList::addArg(const MString& value) {
    std::string s = value.asChar();
    // "-tx" is marked as a flag, but a lone "-" and a negative number such as "-1.5" are not. This
    // must be worked out before the next line moves the string away.
    bool flag = s.size() > 1 && s[0] == '-' && !hostsim::mel::wholeNumber(s);
    impl_->items.push_back(CommandArg{Value::ofString(std::move(s)), flag});
    return MS::kSuccess;
}
