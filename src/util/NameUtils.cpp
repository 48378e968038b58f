#include "util/NameUtils.h"

#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include <cstdio>
#include <string>

namespace {

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

// The host's name rules for a node, a DAG path or a namespaced name: parts of letters, digits and
// underscores, not starting with a digit, joined by '|' or ':', with an optional leading '|' or ':'.
// Only such a name may go into a MEL text: anything else could end the command and start another.
bool followsNameRules(const char* text) {
    std::string s(text);
    size_t i = 0;
    if (!s.empty() && (s[0] == '|' || s[0] == ':')) ++i;
    while (true) {
        // Reached at the start and after each separator, so every part needs a first character of
        // its own: "|a|ns:b" passes, while "a::b", "a|" and the empty text fail.
        if (i >= s.size() || !isNameStart(s[i])) return false;
        while (i < s.size() && isNameChar(s[i])) ++i;
        if (i == s.size()) return true;
        if (s[i] != '|' && s[i] != ':') return false;
        ++i;
    }
}

// The trailing run of digits that starts at index 1 or later: its start, or the length when none.
unsigned digitRunStart(const MString& name) {
    const char* s = name.asChar();
    unsigned n = name.length();
    unsigned start = n;
    while (start > 1 && s[start - 1] >= '0' && s[start - 1] <= '9') --start;
    return start;
}

// The host keeps an array's elements in ascending logical order, so the physical index of a logical one
// is found by halving. The verbose search walks from the start instead: its trace lists every element
// up to the match.
bool searchElements(const MPlug& arrayPlug, unsigned logicalIndex, MPlug& element, bool verbose) {
    unsigned count = arrayPlug.numElements();
    if (verbose) {
        std::printf("        arrayPlug.isArray() = %d\n", arrayPlug.isArray() ? 1 : 0);
        std::printf("        arrayPlug.isNull() = %d\n", arrayPlug.isNull() ? 1 : 0);
        std::printf("        elementCount = %d\n", static_cast<int>(count));
        for (unsigned i = 0; i < count; ++i) {
            MPlug e = arrayPlug.elementByPhysicalIndex(i);
            unsigned logical = e.logicalIndex();
            std::printf("            phys index %d = logical index %d\n", static_cast<int>(i),
                        static_cast<int>(logical));
            if (logical == logicalIndex) {
                element = e;
                return true;
            }
        }
        return false;
    }
    unsigned lo = 0;
    unsigned hi = count;
    while (lo < hi) {
        unsigned mid = lo + (hi - lo) / 2;
        MPlug e = arrayPlug.elementByPhysicalIndex(mid);
        unsigned logical = e.logicalIndex();
        if (logical == logicalIndex) {
            element = e;
            return true;
        }
        if (logical < logicalIndex)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}

// The node of the list's first item: the node of a plug, or the dependency node itself.
bool nodeOfFirstItem(const MSelectionList& list, MObject& object) {
    MPlug plug;
    // The status is not needed: for an item that is not a plug, the plug stays null and the node
    // is asked for directly.
    list.getPlug(0, plug);
    if (!plug.isNull()) {
        MStatus st;
        object = plug.node(&st);
        return st == MS::kSuccess;
    }
    return list.getDependNode(0, object) == MS::kSuccess;
}

}  // namespace

// Succeeds for nodes outside the DAG as well, in which case object is set but path stays invalid.
// Callers that use the path must check it with isValid.
bool getDagPathAndObjectByName(MString name, MDagPath& path, MObject& object) {
    MSelectionList list;
    list.add(name);
    MObject component;
    list.getDagPath(0, path, component);
    if (path.isValid()) {
        MStatus st;
        object = path.node(&st);
        return st == MS::kSuccess;
    }
    return nodeOfFirstItem(list, object);
}

bool getObjectByName(MString name, MObject& object) {
    MSelectionList list;
    list.add(name);
    return nodeOfFirstItem(list, object);
}

// Reads the attribute at the current time and works for DAG nodes only. A failure at any step
// gives 0, which cannot be told apart from a stored 0.
int getIntAttribute(MString nodeName, MString attributeName) {
    MSelectionList list;
    list.add(nodeName);
    MDagPath path;
    list.getDagPath(0, path);
    if (!path.isValid()) return 0;
    MStatus st;
    MObject node = path.node(&st);
    if (st != MS::kSuccess) return 0;
    MFnDependencyNode fn(node);
    MObject attribute = fn.attribute(attributeName, &st);
    if (st != MS::kSuccess || attribute.isNull()) return 0;
    MPlug plug(node, attribute);
    if (plug.isNull()) return 0;
    int value = 0;
    plug.getValue(value, MDGContext::fsNormal);
    return value;
}

bool followsHostNameRules(const MString& name) { return followsNameRules(name.asChar()); }

MString getShapeTypeName(MString nodeName) {
    if (!followsNameRules(nodeName.asChar())) return MString();
    // The shape query runs only where it can answer: for a name that matches nothing or several objects
    // the host would show an error of its own, and the answer is known without it (nothing; the type of
    // the first match).
    MSelectionList matches;
    if (!matches.add(nodeName) || matches.length() == 0) return MString();
    MString target = nodeName;
    if (matches.length() == 1) {
        MStringArray shapes;
        MGlobal::executeCommand(MString("listRelatives -fullPath -shapes ") + nodeName + ";", shapes, false,
                                false);
        if (shapes.length() > 0) target = shapes[0];
    }
    MDagPath path;
    MObject object;
    if (!getDagPathAndObjectByName(target, path, object)) return MString();
    return MFnDependencyNode(object).typeName();
}

MTypeId getTypeId(const MObject& node) {
    if (node.isNull()) return MTypeId();
    return MFnDependencyNode(node).typeId();
}

// An instanced node has several paths; the name returned belongs to whichever one getAPathTo
// picks.
MString getPartialPathName(const MObject& dagNode) {
    MDagPath path;
    MDagPath::getAPathTo(dagNode, path);
    return path.partialPathName();
}

bool findElementByLogicalIndex(const MPlug& arrayPlug, unsigned logicalIndex, MPlug& element) {
    return searchElements(arrayPlug, logicalIndex, element, false);
}

bool findElementByLogicalIndexVerbose(const MPlug& arrayPlug, unsigned logicalIndex, MPlug& element) {
    return searchElements(arrayPlug, logicalIndex, element, true);
}

// Looks at direct children only and returns the first whose type id matches. Children that cannot
// be read are skipped.
MObject findChildByTypeId(const MObject& dagNode, const MTypeId& typeId) {
    if (dagNode.isNull()) return MObject::kNullObj;
    MFnDagNode fn(dagNode);
    unsigned count = fn.childCount();
    for (unsigned i = 0; i < count; ++i) {
        MStatus st;
        MObject child = fn.child(i, &st);
        if (st != MS::kSuccess) continue;
        if (MFnDependencyNode(child).typeId() == typeId) return child;
    }
    return MObject::kNullObj;
}

// Takes parent 0, so for an instanced node the other parents are not considered.
MObject getParentObject(const MObject& dagNode) {
    if (dagNode.isNull()) return MObject::kNullObj;
    MStatus st;
    MObject parent = MFnDagNode(dagNode).parent(0, &st);
    return st == MS::kSuccess ? parent : MObject::kNullObj;
}

MString getNodeNameText(const MObject& node) {
    if (node.isNull()) return MString("(*NULL*)");
    return MFnDependencyNode(node).name();
}

// Puts "Shape" in front of the trailing number: "pCube1" becomes "pCubeShape1" and "ball" becomes
// "ballShape".
MString getDefaultShapeName(MString transformName) {
    unsigned start = digitRunStart(transformName);
    std::string s(transformName.asChar());
    return MString((s.substr(0, start) + "Shape" + s.substr(start)).c_str());
}

// Accepts a single name without separators, so "|a" and "ns:a" fail here though
// followsHostNameRules accepts them.
bool isValidNodeName(MString name) {
    const char* s = name.asChar();
    if (name.length() == 0) return false;
    for (unsigned i = 0; i < name.length(); ++i)
        if (!isNameChar(s[i])) return false;
    return true;
}

bool nodeExists(MString name) {
    MSelectionList list;
    list.add(name);
    MObject node;
    return list.getDependNode(0, node) == MS::kSuccess;
}

// Finds a free name without reserving it, so another node created before it is used can still take
// it.
MString makeUniqueName(MString name) {
    unsigned start = digitRunStart(name);
    std::string s(name.asChar());
    std::string prefix = s.substr(0, start);
    unsigned n = 1;
    if (start < s.size()) {
        // The run read as an unsigned number; a run beyond its range wraps as the host's unsigned does.
        n = 0;
        for (size_t i = start; i < s.size(); ++i) n = n * 10u + static_cast<unsigned>(s[i] - '0');
    } else if (!nodeExists(name)) {
        return name;
    }
    while (true) {
        // A name that ends in a number is tried with that number first: "joint3" comes back
        // unchanged if free, otherwise "joint4" follows. A plain "joint" that is taken continues
        // with "joint1". Leading zeros are not kept, so "arm007" starts at "arm7".
        MString candidate((prefix + std::to_string(n)).c_str());
        if (!nodeExists(candidate)) return candidate;
        ++n;
    }
}
