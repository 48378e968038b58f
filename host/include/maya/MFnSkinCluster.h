#pragma once

#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MIntArray.h>

// Function set on the host's skinCluster node. Influences are the DAG nodes whose world matrices feed
// matrix[]: influenceObjects lists them in index order, and the influence indices that getWeights and
// setWeights take are positions in that list; indexForInfluenceObject answers the matrix[] index.
// The geometry argument is the deformed shape or its transform; components are its vertices or CVs
// (surface CVs flat-indexed); a null component means every point. Weights are point-major:
// weights[p * influenceCount + i].
class MFnSkinCluster : public MFnDependencyNode {
public:
    MFnSkinCluster() = default;
    // Fails (kInvalidParameter) for a node that is not a skinCluster.
    MFnSkinCluster(const MObject& node, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kSkinClusterFilter; }

    unsigned influenceObjects(MDagPathArray& paths, MStatus* returnStatus = nullptr) const;
    unsigned indexForInfluenceObject(const MDagPath& influence, MStatus* returnStatus = nullptr) const;

    MStatus getWeights(const MDagPath& shape, const MObject& components, MDoubleArray& weights,
                       unsigned& influenceCount) const;
    MStatus getWeights(const MDagPath& shape, const MObject& components, unsigned influenceIndex,
                       MDoubleArray& weights) const;
    // Sets one influence's weight on the points. With normalize, the rest of 1 goes to the other
    // influences that are not locked (lockInfluenceWeights), in proportion to their weights (equally
    // when they are all 0); locked influences keep their weights; when no influence is free the value
    // is reduced to what the locked ones leave. oldValues receives the previous weights point-major.
    MStatus setWeights(const MDagPath& shape, const MObject& components, unsigned influenceIndex,
                       double value, bool normalize = true, MDoubleArray* oldValues = nullptr);
    // Several influences at once: values per point in the order of influenceIndices (or one value per
    // influence for every point).
    MStatus setWeights(const MDagPath& shape, const MObject& components, MIntArray& influenceIndices,
                       MDoubleArray& values, bool normalize = true, MDoubleArray* oldValues = nullptr);

    unsigned numOutputConnections(MStatus* returnStatus = nullptr) const;
    unsigned indexForOutputShape(const MObject& shape, MStatus* returnStatus = nullptr) const;
    MStatus getPathAtIndex(unsigned index, MDagPath& path) const;

protected:
    MFn::Type requiredType() const override { return MFn::kSkinClusterFilter; }
};
