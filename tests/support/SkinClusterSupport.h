// For tests and benchmarks of kvSkinCluster without loading the plug-in: the node type registered from
// the program itself, and geometry that is nothing but points, as a mesh's vertices are to a deformer.
#pragma once

#include <maya/MPoint.h>

#include <memory>
#include <utility>
#include <vector>

#include "dg/Data.h"
#include "dg/NodeTypes.h"
#include "skin/kvSkinCluster.h"

namespace kvtest {

class PointData : public hostsim::dg::GeometryData {
public:
    explicit PointData(std::vector<MPoint> points) : points_(std::move(points)) {}
    MFnData::Type dataType() const override { return MFnData::kMesh; }
    MFn::Type apiType() const override { return MFn::kMeshData; }
    std::shared_ptr<hostsim::dg::DataImpl> clone() const override {
        return std::make_shared<PointData>(points_);
    }
    unsigned pointCount() const override { return static_cast<unsigned>(points_.size()); }
    MPoint point(unsigned i) const override { return points_[i]; }
    void setPoint(unsigned i, const MPoint& p) override { points_[i] = p; }

private:
    std::vector<MPoint> points_;
};

// Registers kvSkinCluster from the program itself; false when the host refuses it. A type that the
// program registered stays until deregisterSkinClusterType, so a test that registers it must take it
// away again: otherwise a later test of the same program cannot load the plug-in, which registers the
// same name.
inline bool registerSkinClusterType() {
    if (const hostsim::dg::NodeTypeDesc* d = hostsim::dg::findNodeType("kvSkinCluster"))
        return d->owner.empty();
    hostsim::dg::NodeTypeDesc desc;
    desc.name = "kvSkinCluster";
    desc.id = kvSkinCluster::id;
    desc.creator = &kvSkinCluster::creator;
    desc.initialize = &kvSkinCluster::initialize;
    desc.kind = hostsim::dg::NodeKind::Deformer;
    return hostsim::dg::registerNodeType(desc) == MStatus::kSuccess;
}

// Takes away the type that registerSkinClusterType made; one a plug-in registered is left alone. Call it
// once the nodes of the type are gone (after a session reset).
inline void deregisterSkinClusterType() {
    const hostsim::dg::NodeTypeDesc* d = hostsim::dg::findNodeType("kvSkinCluster");
    if (d != nullptr && d->owner.empty()) hostsim::dg::deregisterNodeType(kvSkinCluster::id);
}

}  // namespace kvtest
