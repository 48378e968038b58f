/*
 * Edits the mesh, curve and surface data objects and links the function sets to them.
 * resolveTarget turns a path or an object into a GeometryTarget, which holds either bare data or
 * the path of a shape. currentGeometry and storeGeometry then read and write through that target,
 * and createGeometry makes new nodes or fills data given as the owner. The point setters and
 * transforms call touch() last, once the geometry has changed.
 */
#include "geometry/GeometryObjects.h"

#include <cctype>

#include <maya/MFnDagNode.h>

#include "dg/Graph.h"
#include "dg/Scene.h"
#include "dg/StockShapes.h"

namespace hostsim::geometry {

geo::Mat4 toMat4(const MMatrix& m) {
    geo::Mat4 out;
    // Rows stay rows and columns stay columns; nothing is transposed.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m.matrix[r][c];
    return out;
}

void MeshObject::setPoint(unsigned i, const MPoint& p) {
    mesh.setPoint(static_cast<int>(i), toVec3(p));
    touch();
}

void MeshObject::transform(const MMatrix& m) {
    mesh = mesh.transformed(toMat4(m));
    touch();
}

MPoint CurveObject::point(unsigned i) const { return toPoint(curve->cvs().at(i)); }

void CurveObject::setPoint(unsigned i, const MPoint& p) {
    curve->setCV(static_cast<int>(i), toVec3(p));
    touch();
}

void CurveObject::transform(const MMatrix& m) {
    // An object without a curve stays empty, whereas point() and setPoint() need one to be there.
    if (curve) curve = curve->transformed(toMat4(m));
    touch();
}

// An index past the last CV makes at() throw std::out_of_range.
MPoint SurfaceObject::point(unsigned i) const { return toPoint(surface->data().cvs.at(i)); }

void SurfaceObject::setPoint(unsigned i, const MPoint& p) {
    int nv = surface->numCVsV();
    // Splits the flat index u * nv + v, the same order the component texts use. With nv 4, index 7
    // is u 1, v 3.
    surface->setCV(static_cast<int>(i) / nv, static_cast<int>(i) % nv, toVec3(p));
    touch();
}

void SurfaceObject::transform(const MMatrix& m) {
    if (surface) surface = surface->transformed(toMat4(m));
    touch();
}

namespace {

MFn::Type dataTypeFor(MFn::Type shapeType) {
    switch (shapeType) {
        case MFn::kMesh:
            return MFn::kMeshData;
        case MFn::kNurbsCurve:
            return MFn::kNurbsCurveData;
        case MFn::kNurbsSurface:
            return MFn::kNurbsSurfaceData;
        default:
            return MFn::kInvalid;
    }
}

}  // namespace

dg::NodeImpl* shapeOfType(dg::NodeImpl* node, MFn::Type shapeType) {
    if (!node || !node->alive) return nullptr;
    // A shape passed directly is accepted even when it is intermediate. The search below skips
    // intermediate children, so a deformed transform gives its visible shape and not the original.
    if (node->isShape()) return node->apiType() == shapeType ? node : nullptr;
    for (dg::NodeImpl* c : node->children)
        if (c->isShape() && !c->isIntermediate() && c->apiType() == shapeType) return c;
    return nullptr;
}

bool resolveTarget(const MDagPath& path, MFn::Type shapeType, GeometryTarget& target) {
    // Reset first, so a failed call leaves the target attached to nothing and not to its previous
    // geometry.
    target = GeometryTarget();
    if (!path.isValid()) return false;
    dg::NodeImpl* shape = shapeOfType(dg::nodeOf(path.node()), shapeType);
    if (!shape) return false;
    // The given path may end at the transform, so a path to the shape that was found is fetched
    // for the target.
    MDagPath p;
    if (!MDagPath::getAPathTo(shape->object(), p)) return false;
    target.path = p;
    target.onShape = true;
    return true;
}

bool resolveTarget(const MObject& object, MFn::Type shapeType, GeometryTarget& target) {
    target = GeometryTarget();
    if (object.isNull()) return false;
    if (object.apiType() == dataTypeFor(shapeType)) {
        // Shares the caller's object instead of copying it, which is why storeGeometry has nothing
        // to write back for bare data.
        target.data = std::dynamic_pointer_cast<GeometryObject>(object.impl());
        return target.data != nullptr;
    }
    dg::NodeImpl* n = dg::nodeOf(object);
    if (!n || !n->alive || !n->isDag()) return false;
    MDagPath p;
    if (!MDagPath::getAPathTo(object, p)) return false;
    return resolveTarget(p, shapeType, target);
}

// A shape is asked for its geometry on each call, so the target does not hold on to an outdated
// object.
std::shared_ptr<GeometryObject> currentGeometry(const GeometryTarget& target) {
    if (target.data) return target.data;
    if (!target.onShape || !target.path.isValid()) return nullptr;
    MObject data = dg::shapeGeometry(dg::nodeOf(target.path.node()), false);
    return std::dynamic_pointer_cast<GeometryObject>(data.impl());
}

MStatus storeGeometry(const GeometryTarget& target, const std::shared_ptr<GeometryObject>& geometry) {
    // The geometry argument is not looked at here, so the caller must have changed the object the
    // target holds.
    if (target.data) return MS::kSuccess;  // edited in place
    if (!target.onShape || !target.path.isValid()) return MS::kInvalidParameter;
    dg::NodeImpl* shape = dg::nodeOf(target.path.node());
    const dg::ShapeAttrs* sa = dg::shapeAttrs(shape);
    if (!sa) return MS::kInvalidParameter;
    return dg::setData(dg::makePlug(shape, dg::pathOfAttr(sa->out)), MObject(geometry));
}

MMatrix worldMatrix(const GeometryTarget& target) {
    // Bare data has no place in the scene and gets the default matrix, which is the identity.
    if (!target.onShape || !target.path.isValid()) return MMatrix();
    return target.path.inclusiveMatrix();
}

namespace {

// The host's names for geometry made by the function sets: polySurface1, curve1, surface1.
std::string transformBaseName(const std::string& type) {
    if (type == "mesh") return "polySurface";
    if (type == "nurbsCurve") return "curve";
    return "surface";
}

}  // namespace

// Drops the namespace and moves the trailing digits behind "Shape": "ns:curve12" gives
// "curveShape12".
std::string shapeNameFor(const dg::NodeImpl* transform) {
    std::string base = transform->name, digits;
    size_t c = base.rfind(':');
    if (c != std::string::npos) base = base.substr(c + 1);
    // Keeps at least one character in front, so a name made of digits alone, "42", gives
    // "4Shape2".
    while (base.size() > 1 && std::isdigit(static_cast<unsigned char>(base.back()))) {
        digits.insert(digits.begin(), base.back());
        base.pop_back();
    }
    return base + "Shape" + digits;
}

MObject createGeometry(const std::string& type, const MObject& parentOrOwner,
                       const std::shared_ptr<GeometryObject>& geometry, MStatus* status) {
    auto setStatus = [&](MStatus s) {
        if (status) *status = s;
    };
    // A non-null object that is not a node is taken as a data owner, while a null object means
    // that a new transform is made below.
    if (!parentOrOwner.isNull() && !dg::nodeOf(parentOrOwner)) {
        auto* owner = dynamic_cast<GeometryObject*>(parentOrOwner.impl().get());
        // Equal data types are what make the static casts below valid.
        if (!owner || owner->dataType() != geometry->dataType()) {
            setStatus(MS::kInvalidParameter);
            return MObject();
        }
        // Data given as the owner receives the geometry.
        if (auto* m = dynamic_cast<MeshObject*>(owner))
            m->setMesh(std::static_pointer_cast<MeshObject>(geometry)->mesh);
        else if (auto* c = dynamic_cast<CurveObject*>(owner))
            c->setCurve(*std::static_pointer_cast<CurveObject>(geometry)->curve);
        else if (auto* s = dynamic_cast<SurfaceObject*>(owner))
            s->setSurface(*std::static_pointer_cast<SurfaceObject>(geometry)->surface);
        setStatus(MS::kSuccess);
        return parentOrOwner;
    }
    dg::NodeImpl* parent = dg::nodeOf(parentOrOwner);
    MStatus st;
    dg::NodePtr made;
    if (!parent) {
        // The trailing # stands for a number, giving names such as polySurface1.
        made = dg::createNode("transform", transformBaseName(type) + "#", nullptr, &st);
        if (!made) {
            // A missing node with a status that still reads as success is reported as kFailure, so
            // the caller does not see success beside a null object.
            setStatus(st ? MStatus(MS::kFailure) : st);
            return MObject();
        }
    }
    dg::NodePtr shape =
        dg::createNode(type, shapeNameFor(parent ? parent : made.get()), parent ? parent : made.get(), &st);
    if (!shape) {
        // Removes the transform made above so that no empty one stays in the scene; a parent
        // passed in by the caller is left alone.
        if (made) dg::deleteNode(made.get());
        setStatus(st ? MStatus(MS::kFailure) : st);
        return MObject();
    }
    const dg::ShapeAttrs* sa = dg::shapeAttrs(shape.get());
    st = dg::setData(dg::makePlug(shape.get(), dg::pathOfAttr(sa->out)), MObject(geometry));
    setStatus(st);
    if (!st) return MObject();
    // Answers the new transform when one was made here, and the shape when the caller supplied the
    // parent.
    if (made) return made->object();
    return shape->object();
}

}  // namespace hostsim::geometry
