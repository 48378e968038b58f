/*
 * Reads and writes a transform node's translation, rotation and scale through its plugs, keeping
 * no copy of the values. Small helpers move triples between plugs and vectors, and orderOf
 * supplies the rotation order that gives the three stored angles their meaning. Rotations are
 * therefore converted to the node's order before being written. World-space translation goes
 * through the DAG path's matrices, and the relative operations are a read followed by a write.
 */
#include <maya/MFnTransform.h>
#include <maya/MPoint.h>
#include <maya/MPxTransform.h>

#include "dg/Graph.h"
#include "dg/Scene.h"

using namespace hostsim::dg;

namespace {

void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

MVector readTriple(const MObject& node, const MObject& attr) {
    std::vector<double> v;
    getNumbers(MPlug(node, attr), v);
    // Pads with zeros, so the three reads below stay in range even if the plug yields fewer
    // numbers.
    v.resize(3, 0.0);
    return MVector(v[0], v[1], v[2]);
}

MStatus writeTriple(const MObject& node, const MObject& attr, const MVector& v) {
    return setNumbers(MPlug(node, attr), {v.x, v.y, v.z});
}

// A stored order outside 0 to 5 is treated as kXYZ, so a value of 7 never reaches the enum cast.
MEulerRotation::RotationOrder orderOf(const MObject& node) {
    int o = MPlug(node, MPxTransform::rotateOrder).asInt();
    return o >= 0 && o <= 5 ? static_cast<MEulerRotation::RotationOrder>(o) : MEulerRotation::kXYZ;
}

}  // namespace

MFnTransform::MFnTransform(const MObject& node, MStatus* st) { setStatus(st, setObject(node)); }
MFnTransform::MFnTransform(const MDagPath& path, MStatus* st) { setStatus(st, MFnDagNode::setObject(path)); }

MObject MFnTransform::create(const MObject& parent, MStatus* st) {
    return MFnDagNode::create("transform", parent, st);
}

// Rebuilt on each call from the scale, rotate and translate plugs; the result is a value, and
// changing it does not affect the node until set is called.
MTransformationMatrix MFnTransform::transformation(MStatus* st) const {
    if (!hasObj(MFn::kTransform)) {
        setStatus(st, MS::kInvalidParameter);
        return MTransformationMatrix();
    }
    setStatus(st, MS::kSuccess);
    MTransformationMatrix tm;
    MVector s = readTriple(object_, MPxTransform::scale);
    double sc[3] = {s.x, s.y, s.z};
    tm.setScale(sc, MSpace::kTransform);
    MVector r = readTriple(object_, MPxTransform::rotate);
    tm.rotateTo(MEulerRotation(r.x, r.y, r.z, orderOf(object_)));
    tm.setTranslation(readTriple(object_, MPxTransform::translate), MSpace::kTransform);
    return tm;
}

MStatus MFnTransform::set(const MTransformationMatrix& tm) {
    if (!hasObj(MFn::kTransform)) return MS::kInvalidParameter;
    double s[3];
    tm.getScale(s, MSpace::kTransform);
    // The stored angles are read back using the node's own rotateOrder, so the incoming rotation
    // is expressed in that order. The node's order itself is not changed.
    MEulerRotation e = tm.eulerRotation().reorder(orderOf(object_));
    MStatus st = writeTriple(object_, MPxTransform::scale, MVector(s[0], s[1], s[2]));
    // Each write runs only if the previous one succeeded. A failure stops here without undoing
    // earlier writes, so scale may already be updated when rotate fails.
    if (st) st = writeTriple(object_, MPxTransform::rotate, MVector(e.x, e.y, e.z));
    if (st) st = writeTriple(object_, MPxTransform::translate, tm.getTranslation(MSpace::kTransform));
    return st;
}

MVector MFnTransform::getTranslation(MSpace::Space space, MStatus* st) const {
    if (!hasObj(MFn::kTransform)) {
        setStatus(st, MS::kInvalidParameter);
        return MVector();
    }
    setStatus(st, MS::kSuccess);
    if (space == MSpace::kWorld) {
        MDagPath p = dagPath();
        MMatrix w = p.inclusiveMatrix();
        // The fourth row of the matrix holds the translation. Spaces other than kWorld fall
        // through to the node's own translate values.
        return MVector(w[3][0], w[3][1], w[3][2]);
    }
    return readTriple(object_, MPxTransform::translate);
}

MStatus MFnTransform::setTranslation(const MVector& v, MSpace::Space space) {
    if (!hasObj(MFn::kTransform)) return MS::kInvalidParameter;
    MVector t = v;
    if (space == MSpace::kWorld) {
        // The local translation that puts the node's origin at v under its parent.
        MPoint local = MPoint(v) * dagPath().exclusiveMatrixInverse();
        // With a parent moved by (10, 0, 0) and no rotation or scale, a world target of (12, 0, 0)
        // becomes a local (2, 0, 0).
        t = MVector(local.x, local.y, local.z);
    }
    return writeTriple(object_, MPxTransform::translate, t);
}

// Reads and writes in the same space, so the offset is added along that space's axes; the parent's
// effect is removed again by setTranslation when working in world space.
MStatus MFnTransform::translateBy(const MVector& v, MSpace::Space space) {
    MStatus st;
    MVector t = getTranslation(space, &st);
    return st ? setTranslation(t + v, space) : st;
}

MStatus MFnTransform::getRotation(MEulerRotation& rotation) const {
    if (!hasObj(MFn::kTransform)) return MS::kInvalidParameter;
    MVector r = readTriple(object_, MPxTransform::rotate);
    rotation = MEulerRotation(r.x, r.y, r.z, orderOf(object_));
    return MS::kSuccess;
}

MStatus MFnTransform::getRotation(MQuaternion& q, MSpace::Space) const {
    MEulerRotation e;
    MStatus st = getRotation(e);
    // q is left alone on failure. The space argument is not used; the result comes from the node's
    // own rotate values.
    if (st) q = e.asQuaternion();
    return st;
}

MStatus MFnTransform::setRotation(const MEulerRotation& rotation) {
    if (!hasObj(MFn::kTransform)) return MS::kInvalidParameter;
    // Keeps the orientation but changes the angles to suit the node's order; writing them
    // unconverted would turn the node differently whenever the orders differ.
    MEulerRotation e = rotation.reorder(orderOf(object_));
    return writeTriple(object_, MPxTransform::rotate, MVector(e.x, e.y, e.z));
}

MStatus MFnTransform::setRotation(const MQuaternion& q, MSpace::Space) {
    if (!hasObj(MFn::kTransform)) return MS::kInvalidParameter;
    return setRotation(MEulerRotation::decompose(q.asMatrix(), orderOf(object_)));
}

MStatus MFnTransform::rotateBy(const MEulerRotation& r) {
    MEulerRotation e;
    MStatus st = getRotation(e);
    if (!st) return st;
    // Angles about different axes cannot simply be added, so the rotations are combined as
    // matrices. With row vectors the existing rotation applies first and r second. Turning 30
    // degrees about Z and then 15 more gives 45.
    return setRotation(MEulerRotation::decompose(e.asMatrix() * r.asMatrix(), e.order));
}

MStatus MFnTransform::getScale(double scale[3]) const {
    if (!hasObj(MFn::kTransform)) return MS::kInvalidParameter;
    MVector s = readTriple(object_, MPxTransform::scale);
    scale[0] = s.x;
    scale[1] = s.y;
    scale[2] = s.z;
    return MS::kSuccess;
}

MStatus MFnTransform::setScale(const double scale[3]) {
    if (!hasObj(MFn::kTransform)) return MS::kInvalidParameter;
    return writeTriple(object_, MPxTransform::scale, MVector(scale[0], scale[1], scale[2]));
}

MStatus MFnTransform::scaleBy(const double scale[3]) {
    double s[3];
    MStatus st = getScale(s);
    if (!st) return st;
    // Multiplies per axis: a scale of (2, 1, 1) scaled by (3, 1, 1) becomes (6, 1, 1).
    double n[3] = {s[0] * scale[0], s[1] * scale[1], s[2] * scale[2]};
    return setScale(n);
}

MTransformationMatrix::RotationOrder MFnTransform::rotationOrder(MStatus* st) const {
    if (!hasObj(MFn::kTransform)) {
        setStatus(st, MS::kInvalidParameter);
        return MTransformationMatrix::kInvalid;
    }
    setStatus(st, MS::kSuccess);
    // The two enums are offset by one because MTransformationMatrix reserves 0 for kInvalid; Euler
    // kXYZ is 0 there and 1 here. setRotationOrder subtracts the same one.
    return static_cast<MTransformationMatrix::RotationOrder>(static_cast<int>(orderOf(object_)) + 1);
}

MStatus MFnTransform::setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder) {
    if (!hasObj(MFn::kTransform)) return MS::kInvalidParameter;
    if (order <= MTransformationMatrix::kInvalid || order >= MTransformationMatrix::kLast)
        return MS::kInvalidParameter;
    auto o = static_cast<MEulerRotation::RotationOrder>(static_cast<int>(order) - 1);
    MEulerRotation e;
    // Has to be read before rotateOrder changes, since getRotation labels the angles with the
    // order current at that moment.
    getRotation(e);
    MStatus st = MPlug(object_, MPxTransform::rotateOrder).setValue(static_cast<int>(o));
    // With reorder the angles are recomputed to keep the orientation. Without it the numbers stay
    // as they are and the orientation may change.
    if (st && reorder) {
        MEulerRotation r = e.reorder(o);
        st = writeTriple(object_, MPxTransform::rotate, MVector(r.x, r.y, r.z));
    }
    return st;
}
