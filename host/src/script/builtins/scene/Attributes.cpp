// setAttr, getAttr and addAttr: values of plugs and dynamic attributes.
//   setAttr PLUG VALUE... [-type T] [-l on|off]   numbers, "-type matrix" 16 numbers, "-type
//                                                doubleArray" a count then the numbers, "-type string",
//                                                "-type mesh|nurbsCurve|nurbsSurface" (geometry/DataText.h)
//   getAttr PLUG [-size] [-type] [-multiIndices] [-l]
//   addAttr -ln NAME [-sn NAME] (-at TYPE | -dt TYPE) [-dv V] [-min V] [-max V] [-k B] [-m] [-en F] NODE
#include <maya/MFnDependencyNode.h>

#include <cmath>
#include <cstdlib>

#include "core/NumberFormat.h"
#include "dg/Data.h"
#include "dg/StockAttributes.h"
#include "script/NumberText.h"
#include "script/builtins/scene/DataForms.h"
#include "script/builtins/scene/SceneCommon.h"
#include "script/builtins/scene/SetAttrUndo.h"

namespace hostsim::mel::scene {
namespace {

// Runs setAttr, getAttr and addAttr by resolving the plug or node names and then choosing a path
// from what the attribute holds. For setAttr, the command's words are turned into numbers, text or
// a data object and checked before dg is asked to store them, with numbers converted to internal
// units on the way in. getAttr goes the other way and converts back to UI units. Errors leave
// through fail, which the code relies on never to return, so a case that ends in it needs no
// break. setAttr and addAttr finish by recording an undo entry, which a command that failed
// earlier does not reach.
double toNumber(const CommandCall& call, const Value& v, const std::string& plug, bool boolean) {
    switch (v.type()) {
        case ValueType::Int:
        case ValueType::Float:
            return v.toFloat();
        case ValueType::String: {
            std::string s = v.toString();
            if (wholeNumber(s)) return std::strtod(s.c_str(), nullptr);
            bool b = false;
            if (boolean && boolWord(s, b)) return b ? 1.0 : 0.0;
            fail(call, "wrong value type for '" + plug + "': expected a number, got \"" + s + "\".");
        }
        default:
            fail(call, "wrong value type for '" + plug + "': expected a number.");
    }
}

// Converts the arguments from index `from` up to but not including `to`. Argument 0 is the plug,
// so plain values start at 1 and counted arrays at 2. The first word that is no number ends the
// command, so callers get a complete list or none.
std::vector<double> numbers(const CommandCall& call, size_t from, size_t to, const std::string& plug,
                            bool boolean) {
    std::vector<double> out;
    for (size_t i = from; i < to; ++i) out.push_back(toNumber(call, call.args[i], plug, boolean));
    return out;
}

// Looks at the last step of the plug's path, so it answers for the attribute itself and not for
// its parents. A compound is not of kind Numeric and gives false even when its children are
// booleans, which means words such as those boolWord knows are accepted only when a boolean plug
// is set directly.
bool isBoolean(const MPlug& plug) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    return p && p->path.back().attr->kind == dg::AttrKind::Numeric &&
           p->path.back().attr->numericType == MFnNumericData::kBoolean;
}

// Turns a failed status into a command error. `error` has to stay a reference: callers pass the
// string that the dg call fills while the arguments are being evaluated, and it is read here only
// afterwards. A copy could be taken before the text was written.
void check(const CommandCall& call, MStatus st, const std::string& error) {
    if (!st) fail(call, error);
}

// Values in a registered text form (meshes, curves, surfaces): numbers, and names as texts. The whole
// value is read before the plug changes.
void setFormData(const CommandCall& call, const MPlug& plug, const std::string& name, const DataForm& form) {
    // Argument 0 is the plug's name, so the words of the value start at 1. Their order is kept,
    // because form.read sees nothing but this list.
    geometry::DataWords words;
    for (size_t i = 1; i < call.args.size(); ++i) {
        const Value& v = call.args[i];
        geometry::DataWord w;
        if (v.type() == ValueType::Int || v.type() == ValueType::Float) {
            w.number = v.toFloat();
        } else if (v.type() == ValueType::String) {
            std::string s = v.toString();
            // A quoted number counts as a number, so "12" and 12 give the same word. A consequence
            // is that a name made up only of a number cannot be passed as text.
            if (wholeNumber(s)) {
                w.number = std::strtod(s.c_str(), nullptr);
            } else {
                w.isText = true;
                w.text = s;
            }
        } else {
            fail(call, "wrong value type for '" + name + "': expected numbers and names.");
        }
        words.push_back(std::move(w));
    }
    std::string error;
    // A null result means the words were refused and `error` holds the reason. The plug has not
    // been touched at that point.
    dg::DataPtr data = form.read(words, error);
    if (!data) fail(call, "bad -type " + form.typeName + " value for '" + name + "': " + error + ".");
    check(call, dg::setData(plug, MObject(data), &error), error);
}

// Stores arguments 1 onwards in the plug, in the way its value kind asks for. Plain numbers may
// leave out -type, while matrices, strings and data must name it. The lock of the plug itself is
// the caller's business; only locks on children are looked at here.
void setValue(const CommandCall& call, const MPlug& plug, const std::string& name) {
    std::string type = call.has("type") ? call.flag("type")[0].toString() : "";
    std::string has = plugTypeName(plug);
    std::string error;
    size_t n = call.args.size();
    auto wrongType = [&] {
        fail(call, "the attribute '" + name + "' is of type " + has + ", not " + type + ".");
    };
    switch (dg::valueKind(plug)) {
        case dg::ValueKind::Array:
            fail(call, "'" + name + "' is an array: give an element index, as in " + name + "[0].");
        case dg::ValueKind::Compound:
            fail(call, "'" + name + "' is a compound of values that are not numbers: set its children.");
        case dg::ValueKind::Message:
            fail(call, "'" + name + "' is a message attribute: it holds no value.");
        case dg::ValueKind::None:
            fail(call, "No object matches name: " + name);
        case dg::ValueKind::Numbers:
            // -type is optional for numbers, but when given it must equal the plug's own type
            // name. An empty `type` stands for a missing flag.
            if (!type.empty() && type != has) wrongType();
            // A compound is written as a whole, so one locked child refuses the entire write
            // before any number is stored.
            if (std::string locked = lockedChild(plug); !locked.empty())
                fail(call, "The attribute '" + locked + "' is locked.");
            {
                std::vector<double> v = numbers(call, 1, n, name, isBoolean(plug));
                // Typed values are in UI units and dg stores internal ones, so this must come
                // before setNumbers. valueOf applies the opposite conversion when reading. The
                // number of values is not compared here; a refusal by setNumbers is reported
                // through check.
                toInternalUnits(plug, v);
                check(call, dg::setNumbers(plug, v, &error), error);
            }
            return;
        case dg::ValueKind::Matrix:
            if (type != "matrix")
                fail(call, "the attribute '" + name + "' takes -type \"matrix\" and 16 numbers.");
            check(call, dg::setNumbers(plug, numbers(call, 1, n, name, false), &error), error);
            return;
        case dg::ValueKind::String:
            if (type != "string")
                fail(call, "the attribute '" + name + "' takes -type \"string\" and a text.");
            // n counts the plug too, so 2 means exactly one text. Text with spaces must therefore
            // arrive as a single argument.
            if (n != 2) fail(call, "the attribute '" + name + "' takes one text.");
            check(call, dg::setString(plug, call.args[1].toString(), &error), error);
            return;
        case dg::ValueKind::Data:
            break;
    }
    // What is left is a data plug, whose -type must match its own type name. A missing -type gets
    // a message that names the type to give.
    if (type != has) {
        if (type.empty()) fail(call, "the attribute '" + name + "' takes -type \"" + has + "\".");
        wrongType();
    }
    // Registered forms are tried first; the number arrays below have no form and are read by hand.
    if (const DataForm* form = dataFormNamed(type)) {
        setFormData(call, plug, name, *form);
        return;
    }
    if (type != "doubleArray" && type != "Int32Array")
        fail(call, "setting " + has + " data of '" + name + "' from MEL is not supported.");
    if (n < 2) fail(call, "-type " + type + " needs a count and that many numbers.");
    double count = toNumber(call, call.args[1], name, false);
    // The count must equal the numbers that follow it. For `-type doubleArray 3 1 2 3` the
    // arguments are the plug, the count and three numbers, so n is 5 and n - 2 is 3. A count of 0
    // with nothing after it is valid and stores an empty array. Negative and fractional counts are
    // ruled out before the cast to size_t, which would otherwise lose the difference.
    if (count < 0 || count != std::floor(count) || static_cast<size_t>(count) != n - 2)
        fail(call, "-type " + type + " needs a count and that many numbers: the count is " +
                       call.args[1].toString() + " and " + std::to_string(n - 2) + " numbers follow.");
    std::vector<double> v = numbers(call, 2, n, name, false);
    MObject data;
    if (type == "doubleArray") {
        auto d = std::make_shared<dg::DoubleArrayData>();
        for (double x : v) d->values.append(x);
        data = MObject(d);
    } else {
        auto d = std::make_shared<dg::IntArrayData>();
        for (double x : v) {
            // Checked before the cast, since converting a double outside the range of int is
            // undefined in C++. 2.5 is refused rather than cut to 2. The array is still local, so
            // a bad element leaves the plug as it was.
            if (x != std::floor(x) || std::fabs(x) > 2147483647.0)
                fail(call, "wrong value type for '" + name + "': " + hostsim::formatDouble(x) +
                               " is not an integer.");
            d->values.append(static_cast<int>(x));
        }
        data = MObject(d);
    }
    check(call, dg::setData(plug, data, &error), error);
}

// Sets a value, a lock state or both. With both, the order depends on the direction: `-l off`
// unlocks first so that the value can be written, and `-l on` locks after the write.
void setAttrCmd(CommandCall& call) {
    if (call.args.empty()) fail(call, "Not enough objects or values.");
    std::string name = argText(call, 0);
    MPlug plug = needPlug(call, name);
    bool lockGiven = call.has("lock");
    // `lock` is also false when the flag is missing, so tests for an explicit unlock must look at
    // lockGiven as well.
    bool lock = lockGiven && call.flag("lock")[0].toInt() != 0;
    bool values = call.args.size() > 1;
    if (!values && !lockGiven) fail(call, "No value given for '" + name + "'.");
    if (call.has("type") && !values) fail(call, "-type needs values for '" + name + "'.");
    bool wasLocked = plug.isLocked();
    // Built before the lock or the value changes, so that it can take the state to go back to;
    // finish is called once both are done.
    SetAttrUndo record(plug, values);
    if (values) {
        // A locked plug takes a value only if the same call says `-l off`. `-l on` with a value is
        // refused on a locked plug, though it works on an unlocked one.
        if (wasLocked && !(lockGiven && !lock)) fail(call, "The attribute '" + name + "' is locked.");
        if (wasLocked) plug.setLocked(false);
        try {
            setValue(call, plug, name);
        } catch (...) {
            // The lock was lifted only for this write, so a failed value puts it back before the
            // error goes on. Without this, a rejected command would leave the plug unlocked.
            if (wasLocked) plug.setLocked(true);
            throw;
        }
    }
    if (lockGiven) plug.setLocked(lock);
    recordEntry(call, record.finish(plug));
}

// Picks the MEL shape for numbers already in UI units. A single number comes back as a plain int
// or float, and three numbers such as 1 2 3 as a float array. A compound gives an array even when
// it has just one number, so its shape does not depend on how many children it has.
Value numbersValue(const MPlug& plug, const std::vector<double>& v) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    const dg::AttrImpl& a = *p->path.back().attr;
    if (a.kind != dg::AttrKind::Compound && v.size() == 1) {
        if (a.isIntegral()) return Value::ofInt(static_cast<int>(v[0]));
        return Value::ofFloat(v[0]);
    }
    return Value::ofFloatArray(v);
}

// Lists the indices of the elements that exist, which may have gaps. The plug is evaluated first
// so that the slot is looked up after any computing has been done. An array with no slot gives an
// empty list, not an error.
std::vector<unsigned> indicesOf(const MPlug& plug) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    dg::evaluate(p->node.get(), p->path);
    std::vector<unsigned> out;
    if (dg::SlotPtr s = dg::findSlot(p->node.get(), p->path))
        for (const auto& [i, e] : s->elements) out.push_back(i);
    return out;
}

// Reads a plug into a MEL value by its value kind, the counterpart of setValue. Unlike setAttr, it
// accepts a whole array plug, provided each element is one number.
Value valueOf(const CommandCall& call, const MPlug& plug, const std::string& name) {
    std::vector<double> v;
    switch (dg::valueKind(plug)) {
        case dg::ValueKind::Numbers:
            if (!dg::getNumbers(plug, v)) fail(call, "cannot read '" + name + "'.");
            toUiUnits(plug, v);
            return numbersValue(plug, v);
        case dg::ValueKind::Matrix:
            if (!dg::getNumbers(plug, v)) fail(call, "cannot read '" + name + "'.");
            // Matrix entries skip the unit conversion, as they do in setValue.
            return Value::ofFloatArray(v);
        case dg::ValueKind::String: {
            std::string s;
            if (!dg::getString(plug, s)) fail(call, "cannot read '" + name + "'.");
            return Value::ofString(s);
        }
        case dg::ValueKind::Data: {
            MObject data;
            dg::getData(plug, data);
            // The casts below also cover a null `d`: dynamic_cast of a null pointer gives null, so
            // a plug without data ends in the error after them.
            dg::DataImpl* d = dg::dataOf(data);
            if (auto* da = dynamic_cast<dg::DoubleArrayData*>(d)) {
                std::vector<double> out;
                for (unsigned i = 0; i < da->values.length(); ++i) out.push_back(da->values[i]);
                return Value::ofFloatArray(out);
            }
            if (auto* ia = dynamic_cast<dg::IntArrayData*>(d)) {
                std::vector<int> out;
                for (unsigned i = 0; i < ia->values.length(); ++i) out.push_back(ia->values[i]);
                return Value::ofIntArray(out);
            }
            fail(call,
                 "reading the " + plugTypeName(plug) + " data of '" + name + "' from MEL is not supported.");
        }
        case dg::ValueKind::Array: {
            // An array of single numbers reads as one array, element by element in index order.
            const dg::PlugImpl* p = dg::plugOf(plug);
            const dg::AttrImpl& a = *p->path.back().attr;
            // Elements of several numbers would run together in one flat list, with no way to tell
            // where each begins, so they are refused.
            if (a.kind == dg::AttrKind::Compound || a.valueCount() != 1)
                fail(call, "'" + name +
                               "' is an array of values that are not single numbers: give an element index.");
            std::vector<double> all;
            for (unsigned i : indicesOf(plug)) {
                dg::Path ep = p->path;
                // The path is copied and only its last index filled in, which turns the array's
                // path into that of one element.
                ep.back().index = static_cast<int>(i);
                MPlug element = dg::makePlug(p->node, ep);
                if (!dg::getNumbers(element, v)) fail(call, "cannot read '" + name + "'.");
                toUiUnits(element, v);
                // An element without a number still adds 0, so the result lines up one to one with
                // -multiIndices. With elements 0 and 3 holding 1.5 and 2, the result is {1.5, 2}:
                // the gap is not filled.
                all.push_back(v.empty() ? 0.0 : v[0]);
            }
            if (a.isIntegral()) {
                std::vector<int> ints;
                for (double x : all) ints.push_back(static_cast<int>(x));
                return Value::ofIntArray(ints);
            }
            return Value::ofFloatArray(all);
        }
        case dg::ValueKind::Compound:
            fail(call, "'" + name + "' is a compound of values that are not numbers: get its children.");
        case dg::ValueKind::Message:
            fail(call, "'" + name + "' is a message attribute: it holds no value.");
        case dg::ValueKind::None:
            break;
    }
    fail(call, "No object matches name: " + name);
}

// Answers one question per call. When several flags are given the first match wins, in the order
// -type, -size, -multiIndices, -lock; without any of them the value is read.
void getAttrCmd(CommandCall& call) {
    if (call.args.size() != 1)
        fail(call, call.args.empty() ? "Not enough objects or values." : "give one plug.");
    std::string name = argText(call, 0);
    MPlug plug = needPlug(call, name);
    const dg::PlugImpl* p = dg::plugOf(plug);
    if (call.has("type")) {
        call.result = Value::ofString(plugTypeName(plug));
    } else if (call.has("size")) {
        if (dg::isArrayLevel(p->path)) {
            // Counts existing elements, not the highest index plus one: elements 0 and 3 give 2.
            call.result = Value::ofInt(static_cast<int>(indicesOf(plug).size()));
        } else {
            // For a plug that is no array the value itself has to be read to learn its size, so
            // -size fails where reading the value would fail. Scalars and strings count as 1.
            Value v = valueOf(call, plug, name);
            call.result = Value::ofInt(static_cast<int>(v.isArray() ? v.size() : 1));
        }
    } else if (call.has("multiIndices")) {
        if (!dg::isArrayLevel(p->path)) fail(call, "'" + name + "' is not an array.");
        std::vector<int> out;
        for (unsigned i : indicesOf(plug)) out.push_back(static_cast<int>(i));
        call.result = Value::ofIntArray(out);
    } else if (call.has("lock")) {
        call.result = Value::ofInt(plug.isLocked() ? 1 : 0);
    } else {
        call.result = valueOf(call, plug, name);
    }
}

// "a:b:c" or "a=1:b=5": fields numbered from 0 or as given.
std::vector<std::pair<std::string, short>> enumFields(const CommandCall& call, const std::string& text) {
    std::vector<std::pair<std::string, short>> out;
    int next = 0;
    size_t start = 0;
    // The test is <= so that an empty last field is still looked at. Both "" and "a:" reach the
    // empty-name error this way instead of being accepted.
    while (start <= text.size()) {
        size_t c = text.find(':', start);
        std::string f = text.substr(start, c == std::string::npos ? std::string::npos : c - start);
        size_t eq = f.find('=');
        // Without an '=' eq is npos, and substr then takes the whole field as the name.
        std::string name = f.substr(0, eq);
        if (name.empty()) fail(call, "invalid enum field list \"" + text + "\".");
        if (eq != std::string::npos) {
            std::string num = f.substr(eq + 1);
            bool integer = false;
            if (!wholeNumber(num, &integer) || !integer)
                fail(call, "invalid enum field list \"" + text + "\".");
            // An explicit number also moves the counter for the fields after it: "a:b=5:c" gives a
            // 0, b 5 and c 6.
            next = std::atoi(num.c_str());
        }
        out.emplace_back(name, static_cast<short>(next++));
        if (c == std::string::npos) break;
        start = c + 1;
    }
    return out;
}

// A colon is refused here whatever dg::validNodeName says about it; all other rules are those for
// node names.
bool validAttrName(const std::string& n) { return n.find(':') == std::string::npos && dg::validNodeName(n); }

// Builds a new attribute from the command's flags without touching a node. Each call returns a
// separate object, which addAttrCmd needs because it gives one to each node.
dg::AttrPtr makeAttribute(const CommandCall& call, const std::string& ln, const std::string& sn) {
    bool at = call.has("attributeType"), dt = call.has("dataType");
    // Equal means both flags or neither, and either way the type is not settled.
    if (at == dt) fail(call, "give one of -attributeType and -dataType.");
    double dv = call.has("defaultValue") ? call.flag("defaultValue")[0].toFloat() : 0.0;
    dg::AttrPtr a;
    if (at) {
        std::string t = call.flag("attributeType")[0].toString();
        static const std::vector<std::pair<std::string, MFnNumericData::Type>> numeric = {
            {"bool", MFnNumericData::kBoolean}, {"byte", MFnNumericData::kByte},
            {"char", MFnNumericData::kChar},    {"short", MFnNumericData::kShort},
            {"long", MFnNumericData::kLong},    {"float", MFnNumericData::kFloat},
            {"double", MFnNumericData::kDouble}};
        // `a` stays null unless `t` is one of the names in the table, and that null sends control
        // on to enum, message and matrix.
        for (const auto& [name, type] : numeric)
            if (t == name) a = dg::makeNumericAttr(ln, sn, type, 0.0);
        if (a) {
            // The default passes through the attribute's own normalise, so it is stored in the
            // form that its numeric type keeps. -min and -max are read in this branch only.
            a->defaults = {a->normalise(dv)};
            if (call.has("minValue")) {
                a->hasMin = true;
                a->minimum = {call.flag("minValue")[0].toFloat()};
            }
            if (call.has("maxValue")) {
                a->hasMax = true;
                a->maximum = {call.flag("maxValue")[0].toFloat()};
            }
        } else if (t == "enum") {
            a = std::make_shared<dg::AttrImpl>(dg::AttrKind::Enum, ln, sn);
            a->numericType = MFnNumericData::kShort;
            // Enum values are whole, so a default of 1.6 becomes 2.
            a->defaults = {std::round(dv)};
            if (call.has("enumName")) a->enumFields = enumFields(call, call.flag("enumName")[0].toString());
        } else if (t == "message") {
            a = dg::makeMessageAttr(ln, sn);
        } else if (t == "matrix") {
            a = dg::makeMatrixAttr(ln, sn);
        } else {
            fail(call, "unknown attribute type '" + t + "'.");
        }
    } else {
        std::string t = call.flag("dataType")[0].toString();
        MFnData::Type type = t == "string"        ? MFnData::kString
                             : t == "doubleArray" ? MFnData::kDoubleArray
                             : t == "Int32Array"  ? MFnData::kIntArray
                             : t == "matrix"      ? MFnData::kMatrix
                                                  : MFnData::kInvalid;
        if (type == MFnData::kInvalid) fail(call, "unknown data type '" + t + "'.");
        a = dg::makeTypedAttr(ln, sn, type);
    }
    if (call.has("keyable")) a->keyable = call.flag("keyable")[0].toInt() != 0;
    if (call.has("multi")) a->array = true;
    return a;
}

// Adds one attribute to every named node, or to the selection when no node is named. All names are
// resolved and checked for clashes before the first node changes, so a misspelt node or a name
// already taken leaves every node as it was.
void addAttrCmd(CommandCall& call) {
    if (!call.has("longName")) fail(call, "give the attribute's name with -longName.");
    std::string ln = call.flag("longName")[0].toString();
    // Without -shortName both names are the same, and the clash test below merely looks up one
    // name twice.
    std::string sn = call.has("shortName") ? call.flag("shortName")[0].toString() : ln;
    if (!validAttrName(ln)) fail(call, "Invalid attribute name '" + ln + "'.");
    if (!validAttrName(sn)) fail(call, "Invalid attribute name '" + sn + "'.");
    std::vector<std::string> names = namesOrSelection(call);
    if (names.empty()) fail(call, "Not enough objects or values.");
    std::vector<dg::NodeImpl*> nodes;
    for (const auto& n : names) nodes.push_back(needNode(call, n));
    for (dg::NodeImpl* n : nodes)
        for (const std::string& x : {ln, sn})
            if (n->findAttr(x))
                fail(call, "the node '" + n->name + "' already has an attribute named '" + x + "'.");
    std::vector<std::pair<std::string, dg::AttrPtr>> added;
    for (dg::NodeImpl* n : nodes) {
        dg::AttrPtr a = makeAttribute(call, ln, sn);
        if (!MFnDependencyNode(n->object()).addAttribute(MObject(a)))
            fail(call, "cannot add '" + ln + "' to '" + n->name + "'.");
        // The path is kept rather than the node pointer, because the undo entry can outlive the
        // node. The attribute pointer is shared, which keeps the attribute alive while it is off
        // the node.
        added.emplace_back(dg::fullPathName(n), a);
    }
    // The first function undoes and the second redoes. Both look the node up by path and skip it
    // if it is gone. Redo adds the same attribute object again instead of building a new one, so a
    // later undo can still remove it.
    recordEntry(
        call,
        [added] {
            for (const auto& [path, a] : added)
                if (dg::NodeImpl* n = dg::findNode(path))
                    MFnDependencyNode(n->object()).removeAttribute(MObject(a));
        },
        [added] {
            for (const auto& [path, a] : added)
                if (dg::NodeImpl* n = dg::findNode(path))
                    MFnDependencyNode(n->object()).addAttribute(MObject(a));
        });
}

// Runs during static initialisation, and the constant exists only to trigger it. The handlers ask
// for flags by the long names listed here, so renaming one means changing its has and flag calls
// too. -type takes a text in setAttr but no argument in getAttr, where it is a question.
const bool registered = [] {
    registerBuiltin({"setAttr", {{"type", "typ", {ArgKind::String}}, {"lock", "l", {ArgKind::Bool}}}},
                    &setAttrCmd);
    registerBuiltin({"getAttr",
                     {{"size", "s", {}},
                      {"type", "typ", {}},
                      {"multiIndices", "mi", {}},
                      {"lock", "l", {}},
                      {"silent", "sl", {}}}},
                    &getAttrCmd);
    registerBuiltin({"addAttr",
                     {{"longName", "ln", {ArgKind::String}},
                      {"shortName", "sn", {ArgKind::String}},
                      {"attributeType", "at", {ArgKind::String}},
                      {"dataType", "dt", {ArgKind::String}},
                      {"defaultValue", "dv", {ArgKind::Float}},
                      {"minValue", "min", {ArgKind::Float}},
                      {"maxValue", "max", {ArgKind::Float}},
                      {"keyable", "k", {ArgKind::Bool}},
                      {"multi", "m", {}},
                      {"enumName", "en", {ArgKind::String}}}},
                    &addAttrCmd);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel::scene
