// Driver API: build and inspect the scene from tests and the runner.
#pragma once

#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <string>
#include <vector>

namespace hostsim::scene {

// A node of a registered type. An empty name gives the host's default name; a shape without a parent
// gets a new transform. On failure: a null object, `status` set and `error` naming the fault.
MObject createNode(const std::string& type, const std::string& name = "", const MObject& parent = MObject(),
                   MStatus* status = nullptr, std::string* error = nullptr);
// A node by name, partial DAG path or full path ("ns:name", "grp|child", "|grp|child"); null if none.
MObject findNode(const std::string& name);
// "node.attr[3].child" as a plug; a null plug if it does not resolve.
MPlug findPlug(const std::string& plugName, std::string* error = nullptr);
MStatus deleteNode(const MObject& node);
MStatus rename(const MObject& node, const std::string& newName, std::string* error = nullptr);
MStatus parent(const MObject& node, const MObject& newParent, std::string* error = nullptr);
MStatus connect(const MPlug& src, const MPlug& dst, bool force = false, std::string* error = nullptr);
MStatus disconnect(const MPlug& src, const MPlug& dst, std::string* error = nullptr);
// Every node, in creation order.
std::vector<MObject> nodes();
// Deletes every node (destructors run), the default nodes too, until the next new scene
// (Session::reset(), `file -new`) makes them again; the stock and plug-in types stay registered.
void clear();
// Node name (or full path for DAG nodes).
std::string nameOf(const MObject& node);

}  // namespace hostsim::scene
