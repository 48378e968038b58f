// Shared pieces of the scene commands: name and plug lookup with the host's error texts, values as
// MEL values, undo entries that find their plugs again by name.
#pragma once

#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dg/Graph.h"
#include "dg/Scene.h"
#include "events/Undo.h"
#include "script/CommandTable.h"

namespace hostsim::mel::scene {

// Every scene command's failure reads "COMMAND: MESSAGE".
[[noreturn]] void fail(const CommandCall& call, const std::string& message);

// The one node a name, path or pattern names; fails with "No object matches name: NAME" or
// "More than one object matches name: NAME".
dg::NodeImpl* needNode(const CommandCall& call, const std::string& name);
// Every node a name or pattern names (a pattern may match none; a plain name must match).
std::vector<dg::NodeImpl*> needNodes(const CommandCall& call, const std::string& pattern);
// "node.attr[3].child": fails with "No object matches name: TEXT" when the node or the attribute
// is missing, and with the parser's message for a malformed index.
MPlug needPlug(const CommandCall& call, const std::string& text);
// The names given as positional arguments, or those of the active selection when none are given:
// its nodes (components and plugs stand for their node), or with `asSelected` its selection strings.
std::vector<std::string> namesOrSelection(const CommandCall& call, bool asSelected = false);

std::string argText(const CommandCall& call, size_t i);
// The node's name as the host lists it: its shortest unique path, or the full path when asked.
std::string nodeName(const dg::NodeImpl* node, bool longName);
// "node.attr[2].child" with long names, parents of children included, and the node's full path:
// the text that finds the plug again later (undo, scene files).
std::string plugText(const MPlug& plug);
// As plugText with the node's shortest unique name: the text commands return.
std::string plugDisplayName(const MPlug& plug);
// The type name of a plug's value as getAttr -type gives it.
std::string plugTypeName(const MPlug& plug);

// A deep copy of the value at a plug's level (data objects cloned), or null when the plug's element
// does not exist yet. Restoring null puts the level's default back ("0" for a created element).
dg::SlotPtr snapshot(const MPlug& plug);
MStatus restore(const std::string& plugText, const dg::SlotPtr& value);
// As restore, for a plug found already; a null value puts the level's default back.
MStatus restoreValue(const MPlug& plug, const dg::Slot* value);

// A compound's values are set as one, so a child's lock must be checked by hand: the name of the
// first locked child of a compound plug, or "".
std::string lockedChild(const MPlug& plug);

// Whether a node is of a type or derives from it ("transform" takes joints and plug-in transforms,
// "shape", "dagNode" and "geometryFilter" their kinds).
bool typeMatches(const dg::NodeImpl* node, const std::string& type);

// Numbers of angle and distance attributes as MEL shows them (UI units) and as the graph holds them.
// While a scene file is read (or written) values stay in internal units, so they read back bit for bit.
bool& internalUnits();
void toUiUnits(const MPlug& plug, std::vector<double>& values);
void toInternalUnits(const MPlug& plug, std::vector<double>& values);

// Records one undo entry (only while recording is on).
void recordEntry(const CommandCall& call, std::function<void()> undo, std::function<void()> redo);
void recordEntry(const CommandCall& call, std::unique_ptr<events::UndoPart> part);

}  // namespace hostsim::mel::scene
