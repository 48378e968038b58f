#pragma once

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <memory>
#include <vector>

namespace hostsim::dg {
class GeometryData;
}

// Iterates the points of geometry (mesh vertices, curve and surface CVs) in ascending index. Built by
// the host over a deformer's output copy, or on a shape's DAG path (a transform's path works on its
// first non-intermediate shape); world space then means object space times the path's inclusive matrix.
class MItGeometry {
public:
    MItGeometry(const MDagPath& path, MStatus* returnStatus = nullptr);
    MItGeometry(const MDagPath& path, const MObject& component, MStatus* returnStatus = nullptr);
    // Over a geometry data object.
    MItGeometry(const MObject& geometryData, MStatus* returnStatus = nullptr);
    ~MItGeometry();

    bool isDone(MStatus* returnStatus = nullptr);
    MStatus next();
    MStatus reset();
    int index(MStatus* returnStatus = nullptr);
    int count(MStatus* returnStatus = nullptr);
    int exactCount(MStatus* returnStatus = nullptr) { return count(returnStatus); }
    MPoint position(MSpace::Space space = MSpace::kObject, MStatus* returnStatus = nullptr);
    MStatus setPosition(const MPoint& point, MSpace::Space space = MSpace::kObject);
    MStatus allPositions(MPointArray& points, MSpace::Space space = MSpace::kObject);
    MStatus setAllPositions(const MPointArray& points, MSpace::Space space = MSpace::kObject);
    // The current point as a single-index component of the geometry.
    MObject currentItem(MStatus* returnStatus = nullptr);
    MObject component(MStatus* returnStatus = nullptr);

private:
    MItGeometry(const MItGeometry&) = delete;
    MItGeometry& operator=(const MItGeometry&) = delete;
    void init(const MObject& component);
    MStatus commit();

    std::shared_ptr<hostsim::dg::GeometryData> geometry_;
    MDagPath path_;
    bool onShape_ = false;
    std::vector<int> indices_;
    unsigned position_ = 0;
    MFn::Type componentType_ = MFn::kInvalid;
};
