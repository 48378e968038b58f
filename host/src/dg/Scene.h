// The scene: every node, names and their lookup, DAG parenting, creation and deletion.
#pragma once

#include <maya/MStatus.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dg/Node.h"

namespace hostsim::dg {

struct SceneState {
    std::vector<NodePtr> nodes;                                      // creation order
    std::unordered_map<std::string, std::vector<NodeImpl*>> byName;  // by node name (namespace included)
    // Per base of numbered names ("pPlane" of "pPlane3"): every number below it is in use, so that a new
    // numbered name does not count up from 1 through every node made before it.
    std::unordered_map<std::string, unsigned long> firstFreeNumber;
    uint64_t nextSerial = 1;
};
SceneState& scene();

// Makes a node of a registered type. An empty name gives "<type>N"; a name that is taken gets the next
// free number ("a" -> "a1", "a1" -> "a2"); a trailing "#" is replaced by a number. A shape without a
// parent gets a new transform. Fails with a message for an unknown type, a bad name, a parent that is
// not a transform, a creator that returns nothing.
NodePtr createNode(const std::string& typeName, const std::string& name, NodeImpl* parent,
                   MStatus* status = nullptr, std::string* error = nullptr);
// Deletes the node (and its DAG children): messages, disconnection, then the destructor.
MStatus deleteNode(NodeImpl* node);
// Deletes every node, children before parents, newest first.
void clearScene();
// A new scene: every node deleted, then the host's default nodes made again: time1 and the startup
// cameras persp, top, front and side with their shapes perspShape, topShape, frontShape, sideShape.
// The first use of the scene in a process makes them too.
void newScene();
MStatus renameNode(NodeImpl* node, const std::string& newName, std::string* error = nullptr);
// A null parent means the world. Fails for cycles, shapes as parents and shapes at the world.
MStatus reparentNode(NodeImpl* node, NodeImpl* newParent, std::string* error = nullptr);

// Nodes that a name, partial path or full path names, in creation order.
std::vector<NodeImpl*> findNodes(const std::string& nameOrPath);
// The first of them, or null.
NodeImpl* findNode(const std::string& nameOrPath);
// Nodes whose name (or path, for a pattern with '|') matches a pattern of * and ?.
std::vector<NodeImpl*> matchNodes(const std::string& pattern);
bool globMatch(const std::string& pattern, const std::string& text);

std::string fullPathName(const NodeImpl* node);
std::string partialPathName(const NodeImpl* node);
// The DAG path of the node from the top, or empty for a DG node.
std::vector<NodePtr> dagChain(NodeImpl* node);

// Letters, digits and underscores, not starting with a digit; namespaces separated by ':'.
bool validNodeName(const std::string& name);
// The node's name without its namespaces.
std::string stripNamespace(const std::string& name);

// The first non-intermediate shape below a transform (the node itself for a shape), or null.
NodeImpl* firstShape(NodeImpl* node);
// Called with each node just before it is deleted (after the about-to-delete message).
void addNodeRemovedListener(std::function<void(NodeImpl*)> listener);

}  // namespace hostsim::dg
