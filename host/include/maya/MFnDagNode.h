#pragma once

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>

// Function set on a DAG node. Attaching to a node that is not a DAG node fails.
class MFnDagNode : public MFnDependencyNode {
public:
    static const unsigned kNextPos = 0xffffffffu;

    MFnDagNode() = default;
    MFnDagNode(const MObject& node, MStatus* returnStatus = nullptr);
    MFnDagNode(const MDagPath& path, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kDagNode; }
    MStatus setObject(const MDagPath& path);
    MStatus setObject(const MObject& object) override;

    // A new DAG node under `parent` (a null parent: a shape gets a new transform, others go to the world).
    MObject create(const MString& type, const MObject& parent = MObject::kNullObj,
                   MStatus* returnStatus = nullptr);
    MObject create(const MString& type, const MString& name, const MObject& parent = MObject::kNullObj,
                   MStatus* returnStatus = nullptr);

    unsigned parentCount(MStatus* returnStatus = nullptr) const;
    // A top-level node has no parent: parent(0) fails (kInvalidParameter) and gives a null object.
    MObject parent(unsigned index, MStatus* returnStatus = nullptr) const;
    unsigned childCount(MStatus* returnStatus = nullptr) const;
    MObject child(unsigned index, MStatus* returnStatus = nullptr) const;
    bool hasParent(const MObject& node, MStatus* returnStatus = nullptr) const;
    bool hasChild(const MObject& node, MStatus* returnStatus = nullptr) const;
    bool isChildOf(const MObject& node, MStatus* returnStatus = nullptr) const;
    bool isParentOf(const MObject& node, MStatus* returnStatus = nullptr) const;
    MStatus addChild(MObject& child, unsigned index = kNextPos, bool keepExistingParents = false);
    MStatus removeChild(MObject& child);

    MString fullPathName(MStatus* returnStatus = nullptr) const;
    MString partialPathName(MStatus* returnStatus = nullptr) const;
    MStatus getPath(MDagPath& path) const;
    MDagPath dagPath(MStatus* returnStatus = nullptr) const;
    MMatrix transformationMatrix(MStatus* returnStatus = nullptr) const;
    bool isIntermediateObject(MStatus* returnStatus = nullptr) const;
    MStatus setIntermediateObject(bool isIntermediate);
    bool isInstanced(bool indirect = true, MStatus* returnStatus = nullptr) const;
    unsigned instanceCount(bool total, MStatus* returnStatus = nullptr) const;

protected:
    MFn::Type requiredType() const override { return MFn::kDagNode; }
    MDagPath path_;
};
