// The geometry data objects that travel through the graph (mesh, NURBS curve, NURBS surface), each
// holding a kernel object, and the conversions between host and kernel values.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <memory>
#include <optional>
#include <string>

#include "dg/Data.h"
#include "geometry/kernel/Mat4.h"
#include "geometry/kernel/NurbsCurve.h"
#include "geometry/kernel/NurbsSurface.h"
#include "geometry/kernel/PolyMesh.h"

namespace hostsim::dg {
class NodeImpl;
}

namespace hostsim::geometry {

inline geo::Vec3 toVec3(const MPoint& p) { return {p.x, p.y, p.z}; }
inline geo::Vec3 toVec3(const MVector& v) { return {v.x, v.y, v.z}; }
inline MPoint toPoint(const geo::Vec3& v) { return MPoint(v.x, v.y, v.z); }
inline MVector toVector(const geo::Vec3& v) { return MVector(v.x, v.y, v.z); }
geo::Mat4 toMat4(const MMatrix& m);

// Every change of a data object's geometry bumps its version, so that caches of derived geometry
// (world-space copies) know when to rebuild.
class GeometryObject : public dg::GeometryData {
public:
    unsigned version() const { return version_; }

protected:
    void touch() { ++version_; }

private:
    unsigned version_ = 0;
};

// Mesh data: empty (no points, no polygons) until given a mesh.
class MeshObject : public GeometryObject {
public:
    MeshObject() : mesh(geo::MeshData{}) {}
    explicit MeshObject(geo::PolyMesh m) : mesh(std::move(m)) {}
    MFn::Type apiType() const override { return MFn::kMeshData; }
    MFnData::Type dataType() const override { return MFnData::kMesh; }
    bool hasFn(MFn::Type t) const override { return t == MFn::kMesh || dg::GeometryData::hasFn(t); }
    dg::DataPtr clone() const override { return std::make_shared<MeshObject>(*this); }
    unsigned pointCount() const override { return static_cast<unsigned>(mesh.numVertices()); }
    MPoint point(unsigned i) const override { return toPoint(mesh.point(static_cast<int>(i))); }
    void setPoint(unsigned i, const MPoint& p) override;
    void transform(const MMatrix& m) override;
    void setMesh(geo::PolyMesh m) {
        mesh = std::move(m);
        touch();
    }
    void changed() { touch(); }

    geo::PolyMesh mesh;
};

// Curve data: holds no curve until one is created into it.
class CurveObject : public GeometryObject {
public:
    CurveObject() = default;
    MFn::Type apiType() const override { return MFn::kNurbsCurveData; }
    MFnData::Type dataType() const override { return MFnData::kNurbsCurve; }
    bool hasFn(MFn::Type t) const override { return t == MFn::kNurbsCurve || dg::GeometryData::hasFn(t); }
    dg::DataPtr clone() const override { return std::make_shared<CurveObject>(*this); }
    unsigned pointCount() const override { return curve ? static_cast<unsigned>(curve->numCVs()) : 0u; }
    MPoint point(unsigned i) const override;
    void setPoint(unsigned i, const MPoint& p) override;
    void transform(const MMatrix& m) override;
    void setCurve(geo::NurbsCurve c) {
        curve = std::move(c);
        touch();
    }

    std::optional<geo::NurbsCurve> curve;
};

// Surface data: CVs flat-indexed u x numCVsInV + v.
class SurfaceObject : public GeometryObject {
public:
    SurfaceObject() = default;
    MFn::Type apiType() const override { return MFn::kNurbsSurfaceData; }
    MFnData::Type dataType() const override { return MFnData::kNurbsSurface; }
    bool hasFn(MFn::Type t) const override { return t == MFn::kNurbsSurface || dg::GeometryData::hasFn(t); }
    dg::DataPtr clone() const override { return std::make_shared<SurfaceObject>(*this); }
    unsigned pointCount() const override { return surface ? static_cast<unsigned>(surface->numCVs()) : 0u; }
    MPoint point(unsigned i) const override;
    void setPoint(unsigned i, const MPoint& p) override;
    void transform(const MMatrix& m) override;
    void setSurface(geo::NurbsSurface s) {
        surface = std::move(s);
        touch();
    }

    std::optional<geo::NurbsSurface> surface;
};

// What a function set works on: geometry data (object space only) or a shape reached through a DAG
// path (a transform's path goes to its first non-intermediate shape of the wanted type).
struct GeometryTarget {
    std::shared_ptr<GeometryObject> data;  // set for a data object
    MDagPath path;                         // the shape's path, for a shape
    bool onShape = false;
    bool valid() const { return data || onShape; }
};

// Resolves an object (shape, transform, data) or a path for a function set of `shapeType` (kMesh,
// kNurbsCurve, kNurbsSurface). False when it is none of those or of another type.
bool resolveTarget(const MObject& object, MFn::Type shapeType, GeometryTarget& target);
bool resolveTarget(const MDagPath& path, MFn::Type shapeType, GeometryTarget& target);
// The first non-intermediate shape of the type below the node (the node itself when it is one).
dg::NodeImpl* shapeOfType(dg::NodeImpl* node, MFn::Type shapeType);

// The current geometry of the target: the data object, or the shape's evaluated output (null when a
// shape has no geometry yet).
std::shared_ptr<GeometryObject> currentGeometry(const GeometryTarget& target);
// Writes geometry back: into the data object in place, or as the shape's own output.
MStatus storeGeometry(const GeometryTarget& target, const std::shared_ptr<GeometryObject>& geometry);
// The object-to-world matrix of a shape target (identity for data).
MMatrix worldMatrix(const GeometryTarget& target);

// A new shape of `type` ("mesh", "nurbsCurve", "nurbsSurface") under a transform (a new one when the
// parent is null), holding `geometry` as its own output; or, when `parentOrOwner` is data of the type,
// the geometry is put into it. Returns what the host's create returns: the data, the shape under a
// given transform, or the new transform.
// "pCubeShape1" for "pCube1": the name a new shape under a transform gets.
std::string shapeNameFor(const dg::NodeImpl* transform);

MObject createGeometry(const std::string& type, const MObject& parentOrOwner,
                       const std::shared_ptr<GeometryObject>& geometry, MStatus* status);

}  // namespace hostsim::geometry
