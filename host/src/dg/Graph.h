// The dependency graph's internal API: plugs as paths, the one set path, dirty propagation, pull
// evaluation, connections, generic values and the values a scene file saves. The scene commands,
// files and events layers call these; plug-in code reaches them through MPlug and MDataBlock.
#pragma once

#include <maya/MDataHandle.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <functional>
#include <string>
#include <vector>

#include "dg/Node.h"

namespace hostsim::dg {

struct PlugImpl {
    NodePtr node;
    Path path;
};

MPlug makePlug(const NodePtr& node, Path path);
MPlug makePlug(NodeImpl* node, Path path);
// Null for a null plug.
const PlugImpl* plugOf(const MPlug& plug);
// Whether the path ends at an array attribute without an element index.
bool isArrayLevel(const Path& path);
// Whether every array step except possibly the last has its index.
bool pathResolved(const Path& path);
// The path of the element's array, or of the child's compound element; empty at the top.
Path parentPath(const Path& path);

struct HandleImpl {
    SlotPtr slot;
    AttrPtr attr;
    bool arrayLevel = false;
    NodeImpl* node = nullptr;
    Path path;
    double buf[4] = {0, 0, 0, 0};
    float fbuf[3] = {0, 0, 0};
    int ibuf[3] = {0, 0, 0};
};
MDataHandle makeHandle(SlotPtr slot, AttrPtr attr, bool arrayLevel, NodeImpl* node, Path path);

struct BuilderImpl {
    AttrPtr attr;
    ElementMap elements;
};

// ---- Slots
// The existing slot at `path`, or null (absent element, unset index).
SlotPtr findSlot(NodeImpl* node, const Path& path);
// The slot at `path`, making absent elements; fails (kInvalidParameter) on an unset index.
SlotPtr ensureSlot(NodeImpl* node, const Path& path, MStatus* status = nullptr);
// A fresh slot holding the default value of the path's level.
SlotPtr defaultSlot(const Path& path);

// ---- Evaluation
// Brings the value at `path` up to date: pulls it through connections, computes it when dirty.
void evaluate(NodeImpl* node, const Path& path);
// evaluate, then the slot (a default one for an absent element).
SlotPtr readSlot(NodeImpl* node, const Path& path, MStatus* status = nullptr);
bool isDirty(NodeImpl* node, const Path& path);
// Marks the values the path addresses dirty, without calling nodes or propagating.
void markDirty(NodeImpl* node, const Path& path);
void markClean(NodeImpl* node, const Path& path);
// Push dirt from a plug: `entry` calls the node's setDependentsDirty for it, `markSelf` marks the plug
// itself dirty (dgdirty, the plugs a node appends); what the plug affects and what is connected
// downstream becomes dirty in any case.
void propagateDirty(NodeImpl* node, const Path& path, bool entry, bool markSelf);

// ---- The one set path: internal values, validateAndSetValue, dirt, the attribute-changed message.
// `value` holds the new value at the plug's level. Fails for a null, locked, connected or
// non-writable plug, for an unset array index, and when the value would change a locked child or
// element below the plug.
MStatus setPlugValue(const MPlug& plug, const Slot& value, std::string* error = nullptr);

// Removes an existing array element (removeMultiInstance): its connections are broken, its value goes,
// the array's dependents become dirty and kAttributeArrayRemoved is sent.
MStatus removeArrayElement(const MPlug& element, std::string* error = nullptr);

// ---- Generic values, as the scene commands and files read and write them.
enum class ValueKind { None, Numbers, Matrix, String, Data, Message, Compound, Array };
ValueKind valueKind(const MPlug& plug);
// Numbers of a numeric leaf, a numeric compound (children in order) or a matrix (16, row-major).
MStatus getNumbers(const MPlug& plug, std::vector<double>& values);
MStatus setNumbers(const MPlug& plug, const std::vector<double>& values, std::string* error = nullptr);
// setNumbers with one value.
MStatus setNumber(const MPlug& plug, double value, std::string* error = nullptr);
MStatus getString(const MPlug& plug, std::string& value);
MStatus setString(const MPlug& plug, const std::string& value, std::string* error = nullptr);
// The data object of a typed or matrix plug (shared: copy it before changing it).
MStatus getData(const MPlug& plug, MObject& data);
MStatus setData(const MPlug& plug, const MObject& data, std::string* error = nullptr);

// ---- Connections
MStatus connect(const MPlug& src, const MPlug& dst, bool force, std::string* error = nullptr);
MStatus disconnect(const MPlug& src, const MPlug& dst, std::string* error = nullptr);
void disconnectAll(NodeImpl* node);
// The source of a destination plug (null plug when none).
MPlug sourceOf(const MPlug& dst);
std::vector<MPlug> destinationsOf(const MPlug& src);
// Plugs of the node at either end of a connection, in connection order.
std::vector<std::pair<MPlug, MPlug>> connectionsOf(NodeImpl* node, bool incoming, bool outgoing);

// ---- Saving
// The host's own decision (MPxNode::shouldSave's base): storable and either an existing array element
// or different from its default.
bool defaultShouldSave(const MPlug& plug);
// Every value of the node a scene file writes: leaf plugs (numbers, strings, data) in attribute order,
// array elements in ascending index, each accepted by the node's shouldSave. Connected destinations are
// left out (the connection restores them).
void forEachSavedPlug(NodeImpl* node, const std::function<void(const MPlug&)>& visit);

// ---- Plug text
// "node.attr[3].child[5]": the node by name or path, attributes by long or short name. A child name
// may be given without its parents where they carry no index ("node.translateX"). Fails with a message
// naming the part at fault.
MStatus parsePlugPath(const std::string& text, MPlug& plug, std::string* error = nullptr);
MStatus parseAttrPath(NodeImpl* node, const std::string& attrText, Path& path, std::string* error = nullptr);
// Attribute part of a plug name: long or short names, with or without the parents of children.
std::string attrPathText(const Path& path, bool longNames, bool fullPath);

}  // namespace hostsim::dg
