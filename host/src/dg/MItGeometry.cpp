/*
 * Walks the points of a geometry and reads or moves them, one at a time or in bulk. A constructor
 * picks the geometry, then init() turns it and an optional component into indices_, the list of
 * point numbers that position_ steps through. Built from a data object, the iterator edits that
 * object in place. Built from a DAG path, it edits a private clone, which commit() hands back to
 * the shape after a change.
 */
#include <maya/MItGeometry.h>

#include "dg/Component.h"
#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Scene.h"
#include "dg/StockShapes.h"

using namespace hostsim::dg;

namespace {

void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

// Picks the component type that currentItem() stamps on its result. Geometry other than a mesh,
// curve or surface gets the plain single-indexed type.
MFn::Type pointComponentType(const GeometryData& g) {
    switch (g.dataType()) {
        case MFnData::kMesh:
            return MFn::kMeshVertComponent;
        case MFnData::kNurbsCurve:
            return MFn::kCurveCVComponent;
        case MFnData::kNurbsSurface:
            return MFn::kSurfaceCVComponent;
        default:
            return MFn::kSingleIndexedComponent;
    }
}

}  // namespace

// Shares the caller's data object instead of cloning it, so setPosition() changes are visible
// through that object at once. Data that is not geometry leaves geometry_ null and the iterator
// empty.
MItGeometry::MItGeometry(const MObject& data, MStatus* st) {
    if (dataOf(data)) geometry_ = std::dynamic_pointer_cast<GeometryData>(data.impl());
    setStatus(st, geometry_ ? MS::kSuccess : MS::kInvalidParameter);
    init(MObject());
}

MItGeometry::MItGeometry(const MDagPath& path, MStatus* st) : MItGeometry(path, MObject(), st) {}

MItGeometry::MItGeometry(const MDagPath& path, const MObject& component, MStatus* st) {
    MDagPath shapePath = path;
    // The tests run in order: extendToShape() moves shapePath down to the shape, and only then is
    // its node looked up. A failure still goes through init(), which leaves an empty iterator that
    // is done from the start.
    if (!shapePath.isValid() || !shapePath.extendToShape() || !shapeAttrs(nodeOf(shapePath.node()))) {
        setStatus(st, MS::kInvalidParameter);
        init(MObject());
        return;
    }
    MObject data = shapeGeometry(nodeOf(shapePath.node()), false);
    // Points are moved on this clone; the shape sees them when commit() passes the result to
    // setData().
    if (DataImpl* d = dataOf(data))
        if (auto g = std::dynamic_pointer_cast<GeometryData>(d->clone())) geometry_ = g;
    path_ = shapePath;
    onShape_ = true;
    setStatus(st, geometry_ ? MS::kSuccess : MS::kInvalidParameter);
    // Must come after geometry_ is set, because init() takes the point count and the component
    // type from it.
    init(component);
}

MItGeometry::~MItGeometry() = default;

void MItGeometry::init(const MObject& component) {
    indices_.clear();
    position_ = 0;
    if (!geometry_) return;
    componentType_ = pointComponentType(*geometry_);
    unsigned n = geometry_->pointCount();
    // No component, or one marked complete, means all points. Otherwise the component's order is
    // kept and numbers outside the geometry are dropped: with 8 points, {2, 9, -1} leaves just
    // {2}.
    if (ComponentImpl* c = componentOf(component); c && !c->complete) {
        for (int i : c->indices)
            if (i >= 0 && static_cast<unsigned>(i) < n) indices_.push_back(i);
    } else {
        for (unsigned i = 0; i < n; ++i) indices_.push_back(static_cast<int>(i));
    }
}

bool MItGeometry::isDone(MStatus* st) {
    setStatus(st, MS::kSuccess);
    return position_ >= indices_.size();
}

MStatus MItGeometry::next() {
    // Stepping past the end fails and leaves position_ where it is, so repeated calls cannot run
    // beyond the list.
    if (position_ >= indices_.size()) return MS::kFailure;
    ++position_;
    return MS::kSuccess;
}

MStatus MItGeometry::reset() {
    position_ = 0;
    return geometry_ ? MS::kSuccess : MS::kFailure;
}

int MItGeometry::index(MStatus* st) {
    if (position_ >= indices_.size()) {
        setStatus(st, MS::kFailure);
        return -1;
    }
    setStatus(st, MS::kSuccess);
    return indices_[position_];
}

// Counts the points this iterator visits, not those of the whole geometry: 3 for a component of 3
// points on a mesh of 8.
int MItGeometry::count(MStatus* st) {
    setStatus(st, geometry_ ? MS::kSuccess : MS::kFailure);
    return static_cast<int>(indices_.size());
}

MPoint MItGeometry::position(MSpace::Space space, MStatus* st) {
    // Also covers an iterator without geometry: its index list is empty, so geometry_ is not
    // dereferenced below.
    if (position_ >= indices_.size()) {
        setStatus(st, MS::kFailure);
        return MPoint();
    }
    setStatus(st, MS::kSuccess);
    MPoint p = geometry_->point(static_cast<unsigned>(indices_[position_]));
    if (space == MSpace::kWorld && onShape_) p = p * path_.inclusiveMatrix();
    return p;
}

// Data given directly was edited in place, so there is nothing to send and success is returned.
// For a shape, a fresh clone goes to the output plug, which keeps later edits to geometry_ apart
// from the object handed over.
MStatus MItGeometry::commit() {
    if (!onShape_) return MS::kSuccess;
    NodeImpl* shape = nodeOf(path_.node());
    const ShapeAttrs* sa = shapeAttrs(shape);
    if (!sa) return MS::kFailure;
    // A shape's own geometry is its output when nothing feeds it.
    return setData(makePlug(shape, pathOfAttr(sa->out)), MObject(geometry_->clone()));
}

MStatus MItGeometry::setPosition(const MPoint& point, MSpace::Space space) {
    if (position_ >= indices_.size()) return MS::kFailure;
    MPoint p = point;
    // Points are stored in object space, so a world position is taken back through the inverse
    // matrix first.
    if (space == MSpace::kWorld && onShape_) p = p * path_.inclusiveMatrixInverse();
    geometry_->setPoint(static_cast<unsigned>(indices_[position_]), p);
    // Each call on a shape clones the whole geometry. For many points setAllPositions() is
    // cheaper, as it commits once.
    return commit();
}

MStatus MItGeometry::allPositions(MPointArray& points, MSpace::Space space) {
    if (!geometry_) return MS::kFailure;
    points.clear();
    MMatrix m = space == MSpace::kWorld && onShape_ ? path_.inclusiveMatrix() : MMatrix();
    for (int i : indices_) points.append(geometry_->point(static_cast<unsigned>(i)) * m);
    return MS::kSuccess;
}

MStatus MItGeometry::setAllPositions(const MPointArray& points, MSpace::Space space) {
    // The array must match the visited points one for one; points[k] belongs to point indices_[k],
    // not to point k of the geometry.
    if (!geometry_ || points.length() != indices_.size()) return MS::kInvalidParameter;
    MMatrix m = space == MSpace::kWorld && onShape_ ? path_.inclusiveMatrixInverse() : MMatrix();
    for (unsigned k = 0; k < indices_.size(); ++k)
        geometry_->setPoint(static_cast<unsigned>(indices_[k]), points[k] * m);
    return commit();
}

MObject MItGeometry::currentItem(MStatus* st) {
    if (position_ >= indices_.size()) {
        setStatus(st, MS::kFailure);
        return MObject();
    }
    setStatus(st, MS::kSuccess);
    return makeComponent(componentType_, {indices_[position_]});
}

MObject MItGeometry::component(MStatus* st) { return currentItem(st); }
