// Hooks through which the events layer learns what the graph does. The graph calls each hook
// synchronously, once per event; a hook not installed is skipped. Each setter returns the hook it
// replaces, so that whoever installs one for a while can put the previous one back.
#pragma once

#include <maya/MObject.h>
#include <maya/MPlug.h>

#include <functional>

namespace hostsim::dg {

// Attribute changes and connections, with MNodeMessage::AttributeMessage bits: kAttributeSet for every
// value set (plug = the exact plug set, other = null); kConnectionMade / kConnectionBroken on both nodes
// of a connection (plug = this node's end, other = the other end; kOtherPlugSet always, and
// kIncomingDirection on the destination's side); kAttributeAdded / kAttributeRemoved for dynamic
// attributes. Evaluation sends none.
using AttributeChangedHook =
    std::function<void(const MObject& node, int message, const MPlug& plug, const MPlug& other)>;
AttributeChangedHook setAttributeChangedHook(AttributeChangedHook hook);
void notifyAttributeChanged(const MObject& node, int message, const MPlug& plug, const MPlug& other);

// A node is about to be deleted (its callbacks are to go); it is still whole.
using NodeHook = std::function<void(const MObject& node)>;
NodeHook setNodeAboutToDeleteHook(NodeHook hook);
void notifyNodeAboutToDelete(const MObject& node);
// A node was added to the scene (after its postConstructor).
NodeHook setNodeAddedHook(NodeHook hook);
void notifyNodeAdded(const MObject& node);
// A node was renamed.
using NodeRenamedHook = std::function<void(const MObject& node, const std::string& previousName)>;
NodeRenamedHook setNodeRenamedHook(NodeRenamedHook hook);
void notifyNodeRenamed(const MObject& node, const std::string& previousName);

// The active selection was set (by a command or an API call), whether or not its content changed.
using SelectionChangedHook = std::function<void()>;
SelectionChangedHook setSelectionChangedHook(SelectionChangedHook hook);
void notifySelectionChanged();

}  // namespace hostsim::dg
