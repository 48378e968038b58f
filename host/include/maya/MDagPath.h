#pragma once

#include <maya/MFn.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <memory>
#include <vector>

class MDagPathArray;

namespace hostsim::dg {
class NodeImpl;
}

// A path from the world down to a DAG node. The stand-in has no instancing: a node has one path.
class MDagPath {
public:
    MDagPath() = default;
    MDagPath(const MDagPath&) = default;
    MDagPath& operator=(const MDagPath&) = default;

    static MStatus getAPathTo(const MObject& node, MDagPath& path);
    static MStatus getAllPathsTo(const MObject& node, MDagPathArray& paths);

    bool isValid(MStatus* returnStatus = nullptr) const;
    MObject node(MStatus* returnStatus = nullptr) const;
    // The last transform of the path (the node itself for a transform).
    MObject transform(MStatus* returnStatus = nullptr) const;
    // Number of nodes below the world ("|a|b" has 2).
    unsigned length(MStatus* returnStatus = nullptr) const;
    MString fullPathName(MStatus* returnStatus = nullptr) const;
    // The shortest path suffix that names the node uniquely.
    MString partialPathName(MStatus* returnStatus = nullptr) const;

    unsigned childCount(MStatus* returnStatus = nullptr) const;
    MObject child(unsigned index, MStatus* returnStatus = nullptr) const;
    MStatus push(const MObject& child);
    MStatus pop(unsigned count = 1);
    // To the first non-intermediate shape below a transform (a shape path stays as it is).
    MStatus extendToShape();
    MStatus extendToShapeDirectlyBelow(unsigned index);
    MStatus numberOfShapesDirectlyBelow(unsigned& count) const;
    MStatus set(const MDagPath& src);

    MMatrix inclusiveMatrix(MStatus* returnStatus = nullptr) const;
    MMatrix exclusiveMatrix(MStatus* returnStatus = nullptr) const;
    MMatrix inclusiveMatrixInverse(MStatus* returnStatus = nullptr) const;
    MMatrix exclusiveMatrixInverse(MStatus* returnStatus = nullptr) const;

    MFn::Type apiType(MStatus* returnStatus = nullptr) const;
    bool hasFn(MFn::Type type, MStatus* returnStatus = nullptr) const;
    bool isInstanced(MStatus* returnStatus = nullptr) const;
    unsigned instanceNumber(MStatus* returnStatus = nullptr) const;

    bool operator==(const MDagPath& other) const;
    bool operator!=(const MDagPath& other) const { return !(*this == other); }

    // Stand-in internals: not part of the host's API.
    const std::vector<std::shared_ptr<hostsim::dg::NodeImpl>>& nodes() const { return nodes_; }
    void setNodes(std::vector<std::shared_ptr<hostsim::dg::NodeImpl>> nodes) { nodes_ = std::move(nodes); }

private:
    std::vector<std::shared_ptr<hostsim::dg::NodeImpl>> nodes_;
};
