// Resolving node, DAG and plug names to host objects, and small host queries shared by the
// commands, nodes and callbacks. Failures give false, 0, the empty text or the null object; nothing
// is reported to the user.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

// A DAG name gives its path and node; a plug name ("node.attr") the plug's node, leaving the path
// invalid; any other node name its node. Item 0 of the selection list wins for several matches.
bool getDagPathAndObjectByName(MString name, MDagPath& path, MObject& object);
// As above without the DAG step.
bool getObjectByName(MString name, MObject& object);
// The integer value of a DAG node's attribute; 0 for a missing node or attribute, or a node that is
// not a DAG node.
int getIntAttribute(MString nodeName, MString attributeName);
// The type name of the node's first shape, or of the node itself when it has none; "" when it does
// not resolve. A name that breaks the host's name rules is treated as one that does not resolve: it
// is never put into a MEL text.
MString getShapeTypeName(MString nodeName);
// Whether a name follows the host's name rules for nodes, DAG paths and namespaced names, so that it
// may be put into a MEL text without changing what the text does.
bool followsHostNameRules(const MString& name);
// A default type id for the null object.
MTypeId getTypeId(const MObject& node);
MString getPartialPathName(const MObject& dagNode);
// The element of `arrayPlug` with that logical index, found by walking its physical elements; false
// (and `element` untouched) when there is none.
bool findElementByLogicalIndex(const MPlug& arrayPlug, unsigned logicalIndex, MPlug& element);

// Without caller.
bool findElementByLogicalIndexVerbose(const MPlug& arrayPlug, unsigned logicalIndex, MPlug& element);
MObject findChildByTypeId(const MObject& dagNode, const MTypeId& typeId);
MObject getParentObject(const MObject& dagNode);
// "(*NULL*)" for the null object, else the node's name.
MString getNodeNameText(const MObject& node);
// pCube12 gives pCubeShape12, pCube gives pCubeShape.
MString getDefaultShapeName(MString transformName);
// Only letters, digits and underscores (a leading digit accepted); false for the empty text.
bool isValidNodeName(MString name);
bool nodeExists(MString name);
// The name with the first free number: its trailing digits counted up from their value (ctrl05 is
// tried as ctrl5 first); a name without digits as it is when free, else with 1, 2, ...
MString makeUniqueName(MString name);
