/*
 * Gives the scene commands their common ground: turning names into nodes and plugs, saving and
 * restoring values, converting units, naming types and recording undo entries. A command typically
 * resolves its text to a plug, takes a snapshot, makes its change and records an entry whose
 * functions call restore with the plug's text, so that nothing holds on to a node that may be
 * remade. Bad input ends in fail, which throws a MelError, so callers use the results without
 * checking them. The internalUnits switch is the one piece of state kept here, and it affects both
 * directions of unit conversion.
 */
#include "script/builtins/scene/SceneCommon.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MStringArray.h>

#include <algorithm>

#include "dg/Data.h"
#include "dg/Selection.h"
#include "events/Undo.h"

namespace hostsim::mel::scene {

// Never returns, which is why callers go straight on to use a pointer or index they have just
// tested.
void fail(const CommandCall& call, const std::string& message) { throw MelError(call.name + ": " + message); }

// For commands that act on exactly one node: no match and several matches are both errors, so an
// ambiguous name is never settled by picking the first.
dg::NodeImpl* needNode(const CommandCall& call, const std::string& name) {
    auto nodes = dg::matchNodes(name);
    if (nodes.empty()) fail(call, "No object matches name: " + name);
    if (nodes.size() > 1) fail(call, "More than one object matches name: " + name);
    return nodes.front();
}

// A plain name must exist, but a pattern with * or ? may match nothing and then gives an empty
// list, which callers must be ready for.
std::vector<dg::NodeImpl*> needNodes(const CommandCall& call, const std::string& pattern) {
    auto nodes = dg::matchNodes(pattern);
    if (nodes.empty() && pattern.find_first_of("*?") == std::string::npos)
        fail(call, "No object matches name: " + pattern);
    return nodes;
}

MPlug needPlug(const CommandCall& call, const std::string& text) {
    // Splits at the first dot only, so later dots stay in the attribute path: "a.b.c" is node "a"
    // and path "b.c". Text with no dot, or with nothing before or after it ("a" , ".b", "a."), is
    // refused.
    size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size())
        fail(call, "No object matches name: " + text);
    auto nodes = dg::findNodes(text.substr(0, dot));
    if (nodes.empty()) fail(call, "No object matches name: " + text);
    if (nodes.size() > 1) fail(call, "More than one object matches name: " + text.substr(0, dot));
    dg::Path path;
    std::string error;
    if (!dg::parseAttrPath(nodes[0], text.substr(dot + 1), path, &error)) {
        // A missing attribute reads as the host says it; a malformed name keeps the parser's words.
        if (error.rfind("No attribute", 0) == 0) fail(call, "No object matches name: " + text);
        fail(call, error);
    }
    return dg::makePlug(nodes[0], path);
}

// Arguments win over the selection. The default form gives full node paths, once per node, even if
// several of its components are selected; asSelected gives the selection's own strings, components
// included, for callers that must tell the two apart. The result may be empty, and callers decide
// whether that is an error.
std::vector<std::string> namesOrSelection(const CommandCall& call, bool asSelected) {
    std::vector<std::string> out;
    for (size_t i = 0; i < call.args.size(); ++i) out.push_back(argText(call, i));
    if (!out.empty()) return out;
    if (!asSelected) {
        const MSelectionList& sel = dg::activeSelection();
        for (unsigned i = 0; i < sel.length(); ++i) {
            std::string name = dg::fullPathName(dg::nodeOf(sel.items()[i].node));
            if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
        return out;
    }
    MStringArray strings;
    dg::activeSelection().getSelectionStrings(strings);
    for (unsigned i = 0; i < strings.length(); ++i) out.push_back(strings[i].asChar());
    return out;
}

std::string argText(const CommandCall& call, size_t i) {
    // The index counts from 0 but the message from 1, so i = 0 is reported as "argument 1".
    // Callers check the argument count first, as at() throws its own exception beyond the end.
    const Value& v = call.args.at(i);
    if (v.isArray() || v.isNone())
        fail(call, "argument " + std::to_string(i + 1) + " must be a single value.");
    return v.toString();
}

std::string nodeName(const dg::NodeImpl* node, bool longName) {
    return longName ? dg::fullPathName(node) : dg::partialPathName(node);
}

// Uses the full path, since this text is stored and parsed again later by restore and must still
// find the same plug. plugDisplayName gives the shorter form meant for messages. Both return an
// empty string for a null plug.
std::string plugText(const MPlug& plug) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    if (!p) return "";
    return dg::fullPathName(p->node.get()) + "." + dg::attrPathText(p->path, true, true);
}

std::string plugDisplayName(const MPlug& plug) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    if (!p) return "";
    return dg::partialPathName(p->node.get()) + "." + dg::attrPathText(p->path, true, false);
}

namespace {

std::string numericName(MFnNumericData::Type t) {
    switch (t) {
        case MFnNumericData::kBoolean:
            return "bool";
        case MFnNumericData::kByte:
            return "byte";
        case MFnNumericData::kChar:
            return "char";
        case MFnNumericData::kShort:
            return "short";
        case MFnNumericData::k2Short:
            return "short2";
        case MFnNumericData::k3Short:
            return "short3";
        case MFnNumericData::kInt:
            return "long";
        case MFnNumericData::k2Int:
            return "long2";
        case MFnNumericData::k3Int:
            return "long3";
        case MFnNumericData::kFloat:
            return "float";
        case MFnNumericData::k2Float:
            return "float2";
        case MFnNumericData::k3Float:
            return "float3";
        case MFnNumericData::kDouble:
            return "double";
        case MFnNumericData::k2Double:
            return "double2";
        case MFnNumericData::k3Double:
            return "double3";
        case MFnNumericData::k4Double:
            return "double4";
        default:
            return "numeric";
    }
}

// The type name of a single attribute, not of a compound: a compound leaves the switch and gets
// the general name at the end. Any unit that is neither angle nor distance is named "time".
std::string leafName(const dg::AttrImpl& a) {
    switch (a.kind) {
        case dg::AttrKind::Numeric:
            return numericName(a.numericType);
        case dg::AttrKind::Unit:
            return a.unit == dg::UnitKind::Angle      ? "doubleAngle"
                   : a.unit == dg::UnitKind::Distance ? "doubleLinear"
                                                      : "time";
        case dg::AttrKind::Enum:
            return "enum";
        case dg::AttrKind::Matrix:
            return "matrix";
        case dg::AttrKind::Message:
            return "message";
        case dg::AttrKind::Typed: {
            switch (a.dataType) {
                case MFnData::kString:
                    return "string";
                case MFnData::kDoubleArray:
                    return "doubleArray";
                case MFnData::kIntArray:
                    return "Int32Array";
                case MFnData::kPointArray:
                    return "pointArray";
                case MFnData::kMatrix:
                    return "matrix";
                case MFnData::kMesh:
                    return "mesh";
                case MFnData::kNurbsCurve:
                    return "nurbsCurve";
                case MFnData::kNurbsSurface:
                    return "nurbsSurface";
                default:
                    return "data";
            }
        }
        case dg::AttrKind::Compound:
            break;
    }
    return "TdataCompound";
}

}  // namespace

std::string plugTypeName(const MPlug& plug) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    if (!p) return "";
    // A whole array, with no element chosen, has no single value type, so it is answered before
    // the attribute's own kind is looked at.
    if (dg::isArrayLevel(p->path)) return "TdataCompound";
    const dg::AttrImpl& a = *p->path.back().attr;
    if (a.kind != dg::AttrKind::Compound) return leafName(a);
    if (dg::valueKind(plug) != dg::ValueKind::Numbers) return "TdataCompound";
    // A compound of numbers: the type of its children and their count ("double3").
    std::string base;
    for (const auto& c : a.children) {
        // Unit children count as plain doubles here, so a compound of three angles comes out as
        // "double3" and not as "doubleAngle3". Children of differing types have no such short name
        // and give "TdataCompound".
        std::string n = c->kind == dg::AttrKind::Unit ? "double" : leafName(*c);
        if (!base.empty() && n != base) return "TdataCompound";
        base = n;
    }
    return base + std::to_string(a.children.size());
}

namespace {
// Copies numbers, data, elements and children all the way down, so later edits to the live slot
// cannot reach the copy. The locked flag is not carried over, and empty entries are dropped.
dg::SlotPtr deepCopy(const dg::Slot& s) {
    auto out = std::make_shared<dg::Slot>();
    out->nums = s.nums;
    out->data = dg::cloneData(s.data);
    for (const auto& [i, e] : s.elements)
        if (e) out->elements[i] = deepCopy(*e);
    for (const auto& [a, c] : s.children)
        if (c) out->children[a] = deepCopy(*c);
    return out;
}
}  // namespace

// Null means that the plug is null or has no slot yet. It can be handed to restore as it is, which
// takes it to mean the default value.
dg::SlotPtr snapshot(const MPlug& plug) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    if (!p) return nullptr;
    dg::SlotPtr s = dg::findSlot(p->node.get(), p->path);
    return s ? deepCopy(*s) : nullptr;
}

namespace {
// Children that a compound's slot makes only on demand get their defaults, so that a restored
// compound puts every child back.
void fillDefaults(dg::Slot& slot, const dg::AttrImpl& attr) {
    if (attr.kind != dg::AttrKind::Compound) return;
    for (const auto& c : attr.children) {
        auto it = slot.children.find(c.get());
        if (it == slot.children.end() || !it->second) {
            // A missing array child gets an empty slot, meaning no elements; any other child gets
            // its instance defaults and is then filled in the same way down to its own children.
            dg::SlotPtr made = c->array ? std::make_shared<dg::Slot>() : dg::makeInstanceSlot(*c);
            if (!c->array) fillDefaults(*made, *c);
            slot.children[c.get()] = made;
        } else if (!c->array) {
            fillDefaults(*it->second, *c);
        }
    }
}
}  // namespace

MStatus restoreValue(const MPlug& plug, const dg::Slot* value) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    // Works on its own copy, because fillDefaults adds to the slot and the caller's snapshot must
    // stay as taken for the next undo or redo. The plug must not be null here.
    dg::SlotPtr v = value ? deepCopy(*value) : dg::defaultSlot(p->path);
    // A whole array is left out, as its slot holds elements and not the attribute's children.
    if (!dg::isArrayLevel(p->path)) fillDefaults(*v, *p->path.back().attr);
    return dg::setPlugValue(plug, *v);
}

// The text is parsed at the time of the call, so it finds a node that was remade under the same
// path. If nothing is there, the result is kFailure and nothing is thrown, which lets an undo
// carry on with its other values.
MStatus restore(const std::string& text, const dg::SlotPtr& value) {
    MPlug plug;
    if (!dg::parsePlugPath(text, plug)) return MS::kFailure;
    return restoreValue(plug, value.get());
}

// Returned by reference, so callers both read and set the one flag. While it is on, convert leaves
// all values as they are.
bool& internalUnits() {
    static bool on = false;
    return on;
}

namespace {
dg::UnitKind unitAt(const MPlug& plug, size_t i) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    if (!p) return dg::UnitKind::None;
    // For a compound, i picks the child, so each number may have a unit of its own; past the last
    // child there is none. For any other attribute every number shares the attribute's unit.
    const dg::AttrImpl& a = *p->path.back().attr;
    if (a.kind == dg::AttrKind::Compound)
        return i < a.children.size() ? a.children[i]->unit : dg::UnitKind::None;
    return a.kind == dg::AttrKind::Unit ? a.unit : dg::UnitKind::None;
}

// Changes the values in place, each by its own unit. With degrees as the UI unit, an internal
// angle of pi becomes 180 on the way out and pi again on the way in. Time and unitless numbers
// pass unchanged.
void convert(const MPlug& plug, std::vector<double>& values, bool toUi) {
    if (internalUnits()) return;
    for (size_t i = 0; i < values.size(); ++i) {
        dg::UnitKind u = unitAt(plug, i);
        if (u == dg::UnitKind::Angle)
            values[i] = toUi ? MAngle::internalToUI(values[i]) : MAngle::uiToInternal(values[i]);
        else if (u == dg::UnitKind::Distance)
            values[i] = toUi ? MDistance::internalToUI(values[i]) : MDistance::uiToInternal(values[i]);
    }
}
}  // namespace

void toUiUnits(const MPlug& plug, std::vector<double>& values) { convert(plug, values, true); }
void toInternalUnits(const MPlug& plug, std::vector<double>& values) { convert(plug, values, false); }

// Returns the display name of the first locked direct child, or an empty string. It does not look
// at the plug's own lock or below the children. A child whose slot has not been made cannot be
// locked, so it is passed over.
std::string lockedChild(const MPlug& plug) {
    const dg::PlugImpl* p = dg::plugOf(plug);
    if (!p || dg::isArrayLevel(p->path) || p->path.back().attr->kind != dg::AttrKind::Compound) return "";
    for (const auto& c : p->path.back().attr->children) {
        dg::Path child = p->path;
        child.push_back({c, -1});
        dg::SlotPtr s = dg::findSlot(p->node.get(), child);
        if (s && s->locked) return plugDisplayName(dg::makePlug(p->node, child));
    }
    return "";
}

bool typeMatches(const dg::NodeImpl* n, const std::string& type) {
    // The exact type name is tried first; the names after it stand for whole families, so any node
    // of the Transform kind matches "transform" whatever its own type is called.
    if (n->type->desc.name == type) return true;
    if (type == "transform") return n->type->desc.kind == dg::NodeKind::Transform;
    if (type == "shape") return n->isShape();
    if (type == "dagNode") return n->isDag();
    if (type == "geometryFilter") return n->type->desc.kind == dg::NodeKind::Deformer;
    return false;
}

void recordEntry(const CommandCall& call, std::function<void()> undo, std::function<void()> redo) {
    // With recording off the functions are dropped, so commands may call this without asking
    // first. The entry is labelled with the command's full text, or with its bare name when there
    // is no text.
    if (!events::undoRecording()) return;
    events::recordUndo(call.text.empty() ? call.name : call.text, std::move(undo), std::move(redo));
}

// The same for undo steps kept as an object. The part's ownership passes in with the call, so with
// recording off it is destroyed on return.
void recordEntry(const CommandCall& call, std::unique_ptr<events::UndoPart> part) {
    if (!events::undoRecording()) return;
    events::recordUndo(call.text.empty() ? call.name : call.text, std::move(part));
}

}  // namespace hostsim::mel::scene
