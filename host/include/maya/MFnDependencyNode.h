#pragma once

#include <maya/MFnBase.h>
#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class MPxNode;
class MPlugArray;

// Function set on any node.
class MFnDependencyNode : public MFnBase {
public:
    MFnDependencyNode() = default;
    MFnDependencyNode(const MObject& node, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kDependencyNode; }

    // A new node of a registered type (DAG types get a new transform parent as createNode does).
    MObject create(const MString& type, const MString& name = MString(), MStatus* returnStatus = nullptr);
    MObject create(const MTypeId& typeId, const MString& name = MString(), MStatus* returnStatus = nullptr);

    MString name(MStatus* returnStatus = nullptr) const;
    // Renames to a unique name made from `name`; returns the name given.
    MString setName(const MString& name, bool createNamespace = false, MStatus* returnStatus = nullptr);
    MString typeName(MStatus* returnStatus = nullptr) const;
    MTypeId typeId(MStatus* returnStatus = nullptr) const;
    MPxNode* userNode(MStatus* returnStatus = nullptr) const;
    bool isFromReferencedFile(MStatus* returnStatus = nullptr) const;
    bool isLocked(MStatus* returnStatus = nullptr) const;
    bool isDefaultNode(MStatus* returnStatus = nullptr) const;
    MString pluginName(MStatus* returnStatus = nullptr) const;

    unsigned attributeCount(MStatus* returnStatus = nullptr) const;
    MObject attribute(unsigned index, MStatus* returnStatus = nullptr) const;
    // By long or short name, dynamic attributes included; failure (kInvalidParameter) and a null object
    // for an unknown name.
    MObject attribute(const MString& name, MStatus* returnStatus = nullptr) const;
    bool hasAttribute(const MString& name, MStatus* returnStatus = nullptr) const;
    MPlug findPlug(const MString& attrName, bool wantNetworkedPlug, MStatus* returnStatus = nullptr) const;
    MPlug findPlug(const MString& attrName, MStatus* returnStatus = nullptr) const;
    MPlug findPlug(const MObject& attribute, bool wantNetworkedPlug, MStatus* returnStatus = nullptr) const;
    MPlug findPlug(const MObject& attribute, MStatus* returnStatus = nullptr) const;
    // Dynamic attributes: a new top-level attribute of this node; its names must not clash.
    MStatus addAttribute(const MObject& attribute);
    MStatus removeAttribute(const MObject& attribute);
    MStatus getConnections(MPlugArray& connections) const;

protected:
    MFn::Type requiredType() const override { return MFn::kDependencyNode; }
};
