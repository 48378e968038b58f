/*
 * Turns nodes into a text of createNode, addAttr, setAttr and connectAttr statements, and runs
 * such a text again through the command table. sceneText orders the nodes and passes over them
 * three times: creation, then attributes with values and locks, then connections. The writer's
 * quoted and sceneNumberText are mirrored by parseLine and numberToken on the reading side, so a
 * change of form on one side needs the matching change on the other. runSceneText takes one
 * statement a line and hands it to that command's own handler. Failures on both sides travel as
 * MelError.
 */
#include "script/builtins/scene/SceneFile.h"

#include <hostsim/Session.h>
#include <maya/MPxNode.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "core/NumberFormat.h"
#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Scene.h"
#include "dg/StockShapes.h"
#include "events/Messages.h"
#include "events/Undo.h"
#include "script/CommandTable.h"
#include "script/builtins/scene/DataForms.h"
#include "script/builtins/scene/SceneCommon.h"

namespace hostsim::mel::scene {

// Returns a reference to a function-local static, so callers assign the name through it. The
// string is made on first use and so exists whenever the reset hook below asks for it.
std::string& currentSceneName() {
    static std::string name;
    return name;
}

namespace {
// The constant exists for its initializer, which registers the hook while the program's statics
// are set up. After the hook runs the scene counts as untitled.
const bool resetInstalled = [] {
    Session::addResetHook(Session::kScriptLayer, [] { currentSceneName().clear(); });
    return true;
}();
}  // namespace

// The host sends scene messages after a new scene and after an opened one; the other moments send
// none.
void sendSceneEvent(SceneEvent event) {
    if (event == SceneEvent::AfterNew) events::sceneCleared();
    if (event == SceneEvent::AfterOpen) events::sceneOpened();
}

// Returns false for infinities and not-a-number, leaving `text` as it was.
bool sceneNumberText(double v, std::string& text) {
    if (!std::isfinite(v)) return false;
    // Negative zero is caught first because -0.0 == 0.0 holds: the read-back comparison below
    // could not notice a lost sign.
    if (v == 0.0 && std::signbit(v)) {
        text = "-0.0";
        return true;
    }
    text = formatDouble(v);
    // The short form is kept only if parsing it gives the same double. A short 0.333333 for 1/3
    // would fail this, and the text becomes 0.33333333333333331; 17 significant digits are enough
    // to identify any double.
    if (std::strtod(text.c_str(), nullptr) != v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        text = buf;
    }
    return true;
}

namespace {

// Line breaks must be escaped, not just quotes and backslashes: the reader splits the text at line
// ends before it looks at quotes, so a raw one would cut the statement in two. Other bytes pass
// unchanged. The text a"b becomes "a\"b".
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

[[noreturn]] void cannotSave(const std::string& what) { throw MelError("file: cannot save " + what + "."); }

// `plug` serves the error message alone; writeAddAttr passes a description of the attribute there.
std::string number(double v, const std::string& plug) {
    std::string t;
    if (!sceneNumberText(v, t)) cannotSave("the value " + formatDouble(v) + " of '" + plug + "'");
    return t;
}

// Gives the -at word for a numeric type; kInt is "long", MEL's name for the 32-bit integer. Null
// means that addAttr has no form here, which writeAddAttr turns into an error.
const char* numericAtName(MFnNumericData::Type t) {
    switch (t) {
        case MFnNumericData::kBoolean:
            return "bool";
        case MFnNumericData::kByte:
            return "byte";
        case MFnNumericData::kChar:
            return "char";
        case MFnNumericData::kShort:
            return "short";
        case MFnNumericData::kInt:
            return "long";
        case MFnNumericData::kFloat:
            return "float";
        case MFnNumericData::kDouble:
            return "double";
        default:
            return nullptr;
    }
}

void writeAddAttr(std::ostream& out, dg::NodeImpl* node, const dg::AttrImpl& a) {
    std::string where = "the dynamic attribute '" + dg::fullPathName(node) + "." + a.longName + "'";
    out << "addAttr -ln " << quoted(a.longName) << " -sn " << quoted(a.shortName);
    switch (a.kind) {
        case dg::AttrKind::Numeric: {
            const char* n = numericAtName(a.numericType);
            if (!n) cannotSave(where + " (its numeric type has no addAttr form)");
            out << " -at " << n;
            if (!a.defaults.empty()) out << " -dv " << number(a.defaults[0], where);
            if (a.hasMin && !a.minimum.empty()) out << " -min " << number(a.minimum[0], where);
            if (a.hasMax && !a.maximum.empty()) out << " -max " << number(a.maximum[0], where);
            break;
        }
        case dg::AttrKind::Enum: {
            out << " -at enum";
            // Each field carries its number, as in "red=0:green=5", so gaps and unordered values
            // survive; names alone would be numbered from 0 upwards.
            std::string fields;
            for (const auto& [name, value] : a.enumFields)
                fields += (fields.empty() ? "" : ":") + name + "=" + std::to_string(value);
            if (!fields.empty()) out << " -en " << quoted(fields);
            if (!a.defaults.empty()) out << " -dv " << number(a.defaults[0], where);
            break;
        }
        case dg::AttrKind::Message:
            out << " -at message";
            break;
        case dg::AttrKind::Matrix:
            out << " -at matrix";
            break;
        case dg::AttrKind::Typed:
            if (a.dataType == MFnData::kString)
                out << " -dt string";
            else if (a.dataType == MFnData::kDoubleArray)
                out << " -dt doubleArray";
            else if (a.dataType == MFnData::kMatrix)
                out << " -dt matrix";
            else
                cannotSave(where + " (its data type has no addAttr form)");
            break;
        default:
            // Compounds are among the kinds that end here.
            cannotSave(where + " (its kind has no addAttr form)");
    }
    if (a.keyable) out << " -k true";
    if (a.array) out << " -m";
    out << " " << quoted(dg::fullPathName(node)) << ";\n";
}

void writeValue(std::ostream& out, const MPlug& plug, Leftovers* leftovers) {
    if (leftovers) {
        // Values the text cannot hold are kept aside whole.
        std::ostringstream line;
        // The statement is built in a scratch stream because a failure can come after part of it
        // is written, say at the fifth number of a matrix. `out` thus gets the whole setAttr or
        // nothing. The inner call passes null, so it throws instead of coming back here.
        try {
            writeValue(line, plug, nullptr);
            out << line.str();
        } catch (const MelError&) {
            // snapshot makes a deep copy, so later changes to the scene do not reach the kept
            // value.
            leftovers->emplace_back(plugText(plug), snapshot(plug));
        }
        return;
    }
    std::string name = plugText(plug);
    out << "setAttr " << quoted(name);
    switch (dg::valueKind(plug)) {
        case dg::ValueKind::Numbers: {
            std::vector<double> v;
            if (!dg::getNumbers(plug, v)) cannotSave("the value of '" + name + "'");
            for (double x : v) out << " " << number(x, name);
            break;
        }
        case dg::ValueKind::Matrix: {
            std::vector<double> v;
            if (!dg::getNumbers(plug, v)) cannotSave("the value of '" + name + "'");
            out << " -type \"matrix\"";
            for (double x : v) out << " " << number(x, name);
            break;
        }
        case dg::ValueKind::String: {
            std::string s;
            if (!dg::getString(plug, s)) cannotSave("the value of '" + name + "'");
            out << " -type \"string\" " << quoted(s);
            break;
        }
        // Arrays write their length before their values, as in -type "doubleArray" 3 0.5 1 2.
        // Other data goes through its registered DataForm. A null `d` fails both casts and skips
        // the form lookup, so it ends in the error as "empty" data.
        case dg::ValueKind::Data: {
            MObject data;
            dg::getData(plug, data);
            dg::DataImpl* d = dg::dataOf(data);
            if (auto* da = dynamic_cast<dg::DoubleArrayData*>(d)) {
                out << " -type \"doubleArray\" " << da->values.length();
                for (unsigned i = 0; i < da->values.length(); ++i) out << " " << number(da->values[i], name);
            } else if (auto* ia = dynamic_cast<dg::IntArrayData*>(d)) {
                out << " -type \"Int32Array\" " << ia->values.length();
                for (unsigned i = 0; i < ia->values.length(); ++i) out << " " << ia->values[i];
            } else if (const DataForm* form = d ? dataFormFor(d->dataType()) : nullptr) {
                // The form gives a flat list of words, each a text or a number. Numbers still pass
                // through number(), so one that is not finite stops the save here too.
                geometry::DataWords words;
                std::string why;
                if (!form->write(*d, words, why)) cannotSave(why + " in '" + name + "'");
                out << " -type " << quoted(form->typeName);
                for (const auto& w : words)
                    out << " " << (w.isText ? quoted(w.text) : number(w.number, name));
            } else {
                cannotSave(std::string("the ") + (d ? dg::dataTypeName(d->dataType()) : "empty") +
                           " data of '" + name +
                           "' (a scene file holds numbers, matrices, strings, number arrays and geometry)");
            }
            break;
        }
        default:
            cannotSave("the value of '" + name + "'");
    }
    out << ";\n";
}

// Walks the stored slots below `a` and writes a line for each locked one. `p` is one path shared
// by the whole recursion, so each level must leave it as it found it. `arrayLevel` means that `s`
// holds an array's elements, not a single value.
void lockWalk(std::ostream& out, dg::NodeImpl* node, const dg::AttrImpl& a, const dg::Slot& s, dg::Path& p,
              bool arrayLevel) {
    if (s.locked) out << "setAttr -l true " << quoted(plugText(dg::makePlug(node, p))) << ";\n";
    if (arrayLevel) {
        for (const auto& [i, e] : s.elements) {
            // The element replaces the index in the same path entry and adds no level: for a
            // locked third element of w, {w, -1} becomes {w, 2} and the line names w[2]. The index
            // goes back to -1 after the loop, meaning the whole array again.
            p.back().index = static_cast<int>(i);
            lockWalk(out, node, a, *e, p, false);
        }
        p.back().index = -1;
        return;
    }
    for (const auto& c : a.children) {
        dg::SlotPtr cs = dg::findChildSlot(s, *c);
        // No slot means nothing is stored for this child, so there is no lock to write below it.
        if (!cs) continue;
        p.push_back({c, -1});
        lockWalk(out, node, *c, *cs, p, c->array);
        p.pop_back();
    }
}

// A default node is written as shared: opening the file takes the new scene's node of that name.
void writeNode(std::ostream& out, dg::NodeImpl* n) {
    // The name is the node's own, while the parent goes by full path, so the parent has to exist
    // when this line is read. -ss keeps createNode from changing the selection.
    out << "createNode " << n->type->desc.name << (n->defaultNode ? " -s" : "") << " -n " << quoted(n->name);
    if (n->parent) out << " -p " << quoted(dg::fullPathName(n->parent));
    out << " -ss;\n";
}

// A shape whose input is connected computes its geometry output: that is made again after opening,
// so only shapes holding their own geometry write it.
bool computedGeometry(dg::NodeImpl* n, const MPlug& plug) {
    const dg::ShapeAttrs* sa = dg::shapeAttrs(n);
    const dg::PlugImpl* p = dg::plugOf(plug);
    // Only the whole output plug qualifies; a path with further levels is written as usual.
    if (!sa || !p || p->path.size() != 1 || p->path.front().attr != sa->out) return false;
    // Looking at the first path entry alone also catches connections into an element or child of
    // the input.
    for (const auto& c : n->incoming)
        if (!c->dst.empty() && c->dst.front().attr == sa->in) return true;
    return false;
}

void writeValues(std::ostream& out, dg::NodeImpl* n, Leftovers* leftovers) {
    // Dynamic attributes come first, since the setAttr lines for values and locks name them.
    for (const auto& a : n->dynamicAttrs) writeAddAttr(out, n, *a);
    dg::forEachSavedPlug(n, [&](const MPlug& plug) {
        if (!computedGeometry(n, plug)) writeValue(out, plug, leftovers);
    });
    // Locks follow all of the node's values: a lock written earlier would make a later setAttr on
    // that plug fail. Child attributes are skipped here because lockWalk reaches them from their
    // parent.
    for (const auto& a : n->allAttrs()) {
        if (a->parentAttr()) continue;
        dg::SlotPtr s = dg::findChildSlot(n->root, *a);
        if (!s) continue;
        dg::Path p{{a, -1}};
        lockWalk(out, n, *a, *s, p, a->array);
    }
}

// Adds a node and then its subtree, parent first, as createNode -p needs. A node seen before is
// skipped with everything below it, which was added at that time.
void addWithChildren(dg::NodeImpl* n, std::vector<dg::NodeImpl*>& order, std::set<dg::NodeImpl*>& seen) {
    if (!seen.insert(n).second) return;
    order.push_back(n);
    for (dg::NodeImpl* c : n->children) addWithChildren(c, order, seen);
}

}  // namespace

std::string sceneText(const std::vector<dg::NodeImpl*>& nodes, bool all, Leftovers* leftovers) {
    std::vector<dg::NodeImpl*> order;
    std::set<dg::NodeImpl*> seen;
    for (dg::NodeImpl* n : nodes) {
        // Parents before children: start from the topmost ancestor that is being written.
        dg::NodeImpl* top = n;
        // With b a child of a and the list {b, a}, b climbs to a and the order becomes a, b; when
        // a's own turn comes it is already in `seen`. The climb stops at the first parent that is
        // not in the list.
        while (top->parent && std::find(nodes.begin(), nodes.end(), top->parent) != nodes.end())
            top = top->parent;
        addWithChildren(top, order, seen);
    }
    // A whole scene leaves out the default nodes that are as a new scene has them: opening starts from
    // a new scene, which makes them. Connections to them are written with the other end's.
    if (all)
        order.erase(
            std::remove_if(order.begin(), order.end(),
                           [](const dg::NodeImpl* n) { return n->defaultNode && !n->changedSinceNew; }),
            order.end());
    std::ostringstream out;
    for (dg::NodeImpl* n : order) writeNode(out, n);
    // Values wait until all nodes are created, and connections until all values are written, so a
    // connection can name a node or dynamic attribute from anywhere in the order.
    for (dg::NodeImpl* n : order) writeValues(out, n, leftovers);
    for (dg::NodeImpl* n : order) {
        for (const auto& c : n->incoming)
            out << "connectAttr " << quoted(plugText(dg::makePlug(c->srcNode, c->src))) << " "
                << quoted(plugText(dg::makePlug(c->dstNode, c->dst))) << ";\n";
        // Each node writes its incoming connections, so one between two written nodes appears
        // once, at its destination. For a partial text the loop below adds those that leave the
        // set: a.x to b.y is written at a only when b is not in `seen`.
        if (all) continue;
        for (const auto& c : n->outgoing)
            if (!seen.count(c->dstNode))
                out << "connectAttr " << quoted(plugText(dg::makePlug(c->srcNode, c->src))) << " "
                    << quoted(plugText(dg::makePlug(c->dstNode, c->dst))) << ";\n";
    }
    return out.str();
}

namespace {

struct Statement {
    std::vector<CommandArg> args;
    std::string name;
};

// Accepts a word only if strtod uses all of it; `v` is unchanged on false. The first-character
// test turns away words such as "inf" and "nan", which strtod would take, and the finite test
// turns away overflows such as 1e999.
bool numberToken(const std::string& w, Value& v) {
    if (w.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(w.c_str(), &end);
    if (end != w.c_str() + w.size() ||
        !(std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-' || w[0] == '.'))
        return false;
    if (!std::isfinite(d)) return false;
    // A word without point or exponent becomes an int if it fits 32 bits: 2147483647 is an int,
    // 2147483648 a float. "-0" stays a float, as an int would lose its sign.
    bool integral = w.find_first_of(".eE") == std::string::npos && w != "-0";
    if (integral && d >= -2147483648.0 && d <= 2147483647.0)
        v = Value::ofInt(static_cast<int>(d));
    else
        v = Value::ofFloat(d);
    return true;
}

// One line: words, flags, numbers and quoted texts, ending with ';'.
bool parseLine(const std::string& line, Statement& st, std::string& error) {
    size_t i = 0, n = line.size();
    bool ended = false;
    std::vector<std::string> words;
    // Runs parallel to `words`. Quoting decides the meaning later: a quoted "-l" or "5" stays a
    // string, while bare ones become a flag and a number.
    std::vector<bool> quotedWord;
    while (i < n) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Only blanks may follow the ';', so a line holds one statement and a second ';' is an
        // error too.
        if (ended) {
            error = "text after the end of the statement";
            return false;
        }
        if (c == ';') {
            ended = true;
            ++i;
            continue;
        }
        if (c == '"') {
            std::string s;
            ++i;
            bool closed = false;
            while (i < n) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < n) {
                    char e = line[i++];
                    // Reverses quoted(). Any other escaped character stands for itself, which
                    // covers \" and \\.
                    s += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                } else {
                    s += d;
                }
            }
            if (!closed) {
                error = "a text is not closed";
                return false;
            }
            // An empty text is kept as a word, so setting a string to "" still has its value
            // argument.
            words.push_back(s);
            quotedWord.push_back(true);
            continue;
        }
        // The first character is none of the stopping ones, so the word is never empty and the
        // outer loop always moves on.
        size_t j = i;
        while (j < n && line[j] != ' ' && line[j] != '\t' && line[j] != ';' && line[j] != '"') ++j;
        words.push_back(line.substr(i, j - i));
        quotedWord.push_back(false);
        i = j;
    }
    if (!ended) {
        error = "the statement does not end with ';'";
        return false;
    }
    if (words.empty() || quotedWord[0]) {
        error = "no command";
        return false;
    }
    st.name = words[0];
    for (size_t k = 1; k < words.size(); ++k) {
        const std::string& w = words[k];
        CommandArg a;
        Value num;
        // A letter after the dash tells a flag from a negative number: -l is a flag, -5 and -.5 go
        // on to numberToken. The flag is stored without its dash, and no value is paired with it
        // here.
        if (!quotedWord[k] && w.size() > 1 && w[0] == '-' && std::isalpha(static_cast<unsigned char>(w[1]))) {
            a.flag = true;
            a.value = Value::ofString(w.substr(1));
        } else if (!quotedWord[k] && numberToken(w, num)) {
            a.value = num;
        } else {
            a.value = Value::ofString(w);
        }
        st.args.push_back(std::move(a));
    }
    return true;
}

// setUndoRecording hands back the former setting, which the destructor restores, also when a
// statement throws.
struct UndoOff {
    bool previous = events::setUndoRecording(false);
    ~UndoOff() { events::setUndoRecording(previous); }
};

// `previous` is initialized before the constructor body turns the switch on, so it holds the
// caller's setting. While it is on, a rotation of 1.5707963267948966 is taken as radians, not as
// degrees.
struct RawUnits {
    bool previous = internalUnits();
    RawUnits() { internalUnits() = true; }
    ~RawUnits() { internalUnits() = previous; }
};

}  // namespace

void runSceneText(const std::string& text, const std::string& label) {
    UndoOff off;
    RawUnits raw;
    static const std::set<std::string> allowed = {"createNode", "addAttr", "setAttr", "connectAttr"};
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines as well, so the number in an error matches the line in
        // the text.
        ++lineNo;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
        // Always throws, so the code after a failed check can rely on it, such as the use of
        // `entry` below.
        auto bad = [&](const std::string& m) {
            throw MelError(label + " line " + std::to_string(lineNo) + ": " + m);
        };
        Statement st;
        std::string error;
        if (!parseLine(line, st, error)) bad(error + ".");
        // Checked before the table lookup, so a registered command outside the four is refused
        // like an unknown one.
        if (!allowed.count(st.name)) bad("'" + st.name + "' is not a scene command.");
        const BuiltinEntry* entry = findBuiltin(st.name);
        if (!entry) bad("'" + st.name + "' is not a scene command.");
        CommandCall call;
        call.name = st.name;
        call.text = line.substr(first);
        while (!call.text.empty() && (call.text.back() == ';' || call.text.back() == ' '))
            call.text.pop_back();
        // Errors from binding and from the handler both gain the label and line number. MelAbort
        // gets a general message in place of its own; exceptions of other types pass through
        // unchanged.
        try {
            bindArguments(entry->def, st.args, true, call);
            entry->handler(call);
        } catch (const MelAbort&) {
            bad(st.name + " failed.");
        } catch (const MelError& e) {
            bad(e.what());
        }
    }
}

}  // namespace hostsim::mel::scene
