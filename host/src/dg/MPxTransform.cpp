/*
 * Turns translate, rotate, scale and rotate order into a transform node's matrices. Writes to the
 * channels go through a limit hook, are stored, and then mark the matrix stale; compute() later
 * reads the channels, runs the limits again and writes the matrix outputs. A limit hook therefore
 * has to give the same answer when fed its own result: clamping 8 to 5 is stable, but halving
 * would store 4 and build the matrix with 2.
 */
#include <maya/MPxTransform.h>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Registry.h"
#include "dg/StockAttributes.h"

using namespace hostsim::dg;

MObject MPxTransform::translate, MPxTransform::translateX, MPxTransform::translateY, MPxTransform::translateZ;
MObject MPxTransform::rotate, MPxTransform::rotateX, MPxTransform::rotateY, MPxTransform::rotateZ;
MObject MPxTransform::scale, MPxTransform::scaleX, MPxTransform::scaleY, MPxTransform::scaleZ;
MObject MPxTransform::rotateOrder;
MObject MPxTransform::matrix, MPxTransform::inverseMatrix;
MObject MPxTransform::worldMatrix, MPxTransform::worldInverseMatrix;
MObject MPxTransform::parentMatrix, MPxTransform::parentInverseMatrix;
MObject MPxTransform::visibility, MPxTransform::intermediateObject;

MPxTransform::MPxTransform() = default;
MPxTransform::~MPxTransform() = default;

// Returns a new object through a raw pointer. A derived transform can return its own matrix class
// here.
MPxTransformationMatrix* MPxTransform::createTransformationMatrix() { return new MPxTransformationMatrix(); }

MStatus MPxTransform::compute(const MPlug& plug, MDataBlock& block) {
    const PlugImpl* p = plugOf(plug);
    NodeImpl* node = hostNode();
    // Handles just the DAG matrix attributes, as the whole array or one element. Other plugs are
    // declined.
    if (!p || !node || p->path.size() != 1 || !isDagMatrixAttr(p->path[0].attr.get()))
        return MS::kUnknownParameter;

    MVector t = block.inputValue(translate).asVector();
    MVector r = block.inputValue(rotate).asVector();
    MVector s = block.inputValue(scale).asVector();
    int order = block.inputValue(rotateOrder).asShort();
    // The number is cast to an enum below that has values 0 to 5, so anything else falls back to
    // 0, the XYZ order.
    if (order < 0 || order > 5) order = 0;
    // The limits run once per computation of the matrix outputs.
    t = applyTranslationLimits(t, block);
    MEulerRotation e = applyRotationLimits(
        MEulerRotation(r.x, r.y, r.z, static_cast<MEulerRotation::RotationOrder>(order)), block);
    s = applyScaleLimits(s, block);
    // The limits can run a derived class's code. If the node died meanwhile, there is nothing left
    // to write to.
    if (!node->alive) return MS::kSuccess;
    MPxTransformationMatrix* m = baseTransformationMatrix;
    MPxTransformationMatrix fallback;
    // Without a matrix object of its own the node uses a temporary one, so the outputs are still
    // produced.
    if (!m) m = &fallback;
    m->scaleTo(s);
    m->rotateTo(e);
    m->translateTo(t);
    // The result is the same whichever matrix plug was asked for; the local matrix is passed on
    // and the outputs are written from it together.
    writeDagMatrices(node, m->asMatrix());
    return MS::kSuccess;
}

namespace {

// Which channel triple an attribute belongs to: -1 for none, else the child's axis (0..2) or 3 for
// the triple itself.
int tripleAxis(const AttrImpl* a, const MObject& triple, const MObject& x, const MObject& y,
               const MObject& z) {
    if (a == attrOf(triple)) return 3;
    if (a == attrOf(x)) return 0;
    if (a == attrOf(y)) return 1;
    if (a == attrOf(z)) return 2;
    return -1;
}

// The triple after the value set at `axis` (3: the whole triple, of which a value may give only some
// children) is laid over the current one.
MVector combined(MVector current, int axis, const AttrImpl& attr, const Slot& value) {
    if (axis < 3) {
        // With a current value of (1, 2, 3), setting 5 on axis 1 gives (1, 5, 3). An empty value
        // changes nothing.
        if (!value.nums.empty()) current[axis] = value.nums[0];
        return current;
    }
    // Each axis takes the value's own number if there is one, else the number in the matching
    // child slot, else it keeps the current one. If just the Y child holds 7, (1, 2, 3) becomes
    // (1, 7, 3).
    for (unsigned i = 0; i < 3; ++i) {
        if (i < value.nums.size()) {
            current[i] = value.nums[i];
        } else if (i < attr.children.size()) {
            SlotPtr c = findChildSlot(value, *attr.children[i]);
            if (c && !c->nums.empty()) current[i] = c->nums[0];
        }
    }
    return current;
}

}  // namespace

// Stores a value set on this transform. A channel or triple is merged with the current values and
// sent through the matching checkAndSet method, so limits see all three axes together. Other
// attributes are copied into their slot directly.
MStatus MPxTransform::validateAndSetValue(const MPlug& plug, const MDataHandle& handle, const MDGContext&) {
    const PlugImpl* p = plugOf(plug);
    NodeImpl* node = hostNode();
    // The plug must belong to this very node, because everything below reads and writes through
    // node.
    if (!p || !node || p->node.get() != node || !handle.impl() || !handle.impl()->slot)
        return MS::kInvalidParameter;
    const AttrImpl* a = p->path.back().attr.get();
    const Slot& value = *handle.impl()->slot;
    MDataBlock block(node);
    // A channel runs the limits of its triple (the other two channels as they are) before it is stored.
    if (int axis = tripleAxis(a, translate, translateX, translateY, translateZ); axis >= 0) {
        MVector t = combined(block.inputValue(translate).asVector(), axis, *attrOf(translate), value);
        return checkAndSetTranslation(block, MPlug(thisMObject(), translate), t);
    }
    if (int axis = tripleAxis(a, rotate, rotateX, rotateY, rotateZ); axis >= 0) {
        MVector r = combined(block.inputValue(rotate).asVector(), axis, *attrOf(rotate), value);
        // The angles mean different rotations under different orders, so the limit hook is given
        // the current order along with them.
        int order = block.inputValue(rotateOrder).asShort();
        if (order < 0 || order > 5) order = 0;
        return checkAndSetRotation(
            block, MPlug(thisMObject(), rotate),
            MEulerRotation(r.x, r.y, r.z, static_cast<MEulerRotation::RotationOrder>(order)));
    }
    if (int axis = tripleAxis(a, scale, scaleX, scaleY, scaleZ); axis >= 0) {
        MVector sc = combined(block.inputValue(scale).asVector(), axis, *attrOf(scale), value);
        return checkAndSetScale(block, MPlug(thisMObject(), scale), sc);
    }
    SlotPtr dst = ensureSlot(node, p->path);
    if (!dst) return MS::kInvalidParameter;
    // Limits do not apply here, but the attribute may still shape the matrix, as rotateOrder does,
    // so the matrix is marked stale afterwards.
    copySlot(*a, value, *a, *dst, isArrayLevel(p->path));
    return dirtyMatrix();
}

// The default limits return their input unchanged. An override takes effect both when a channel is
// set and when compute() builds the matrix.
MVector MPxTransform::applyTranslationLimits(const MVector& t, MDataBlock&, MStatus* st) {
    if (st) *st = MS::kSuccess;
    return t;
}

MEulerRotation MPxTransform::applyRotationLimits(const MEulerRotation& r, MDataBlock&, MStatus* st) {
    if (st) *st = MS::kSuccess;
    return r;
}

MVector MPxTransform::applyScaleLimits(const MVector& s, MDataBlock&, MStatus* st) {
    if (st) *st = MS::kSuccess;
    return s;
}

// Splits the matrix into channels and writes them straight to the slots. The limits do not run at
// this point, but they do when compute() next builds the matrix.
void MPxTransform::resetTransformation(const MMatrix& m) {
    MPxTransformationMatrix tm(m);
    MDataBlock block(hostNode());
    block.outputValue(translate).set(tm.translation());
    MEulerRotation e = tm.eulerRotation();
    block.outputValue(rotate).set(e.x, e.y, e.z);
    block.outputValue(scale).set(tm.scale());
    dirtyMatrix();
}

namespace {

// Writes the three values in one go and marks dependents stale. The matrix is left to the caller,
// which calls dirtyMatrix() once this succeeds.
MStatus storeTriple(MPxTransform& self, const MObject& attr, const MVector& v) {
    NodeImpl* node = self.hostNode();
    if (!node) return MS::kFailure;
    MDataBlock block(node);
    block.outputValue(attr).set(v);
    // What reads the channels downstream (connections from translate, the matrix) is now stale.
    propagateDirty(node, pathOfAttr(attrPtrOf(attr)), false, false);
    return MS::kSuccess;
}

}  // namespace

// Limits first, then stores, then marks the matrix stale, so an unlimited value never reaches the
// channel. The rotation and scale versions keep the same order of steps.
MStatus MPxTransform::checkAndSetTranslation(MDataBlock& block, const MPlug&, const MVector& t,
                                             MSpace::Space) {
    MStatus st;
    MVector limited = applyTranslationLimits(t, block, &st);
    MStatus s = storeTriple(*this, translate, limited);
    if (!s) return s;
    return dirtyMatrix();
}

MStatus MPxTransform::checkAndSetRotation(MDataBlock& block, const MPlug&, const MEulerRotation& r,
                                          MSpace::Space) {
    MStatus st;
    MEulerRotation limited = applyRotationLimits(r, block, &st);
    // Just the three angles are stored; the rotation order stays in its own attribute and is read
    // again by compute().
    MStatus s = storeTriple(*this, rotate, MVector(limited.x, limited.y, limited.z));
    if (!s) return s;
    return dirtyMatrix();
}

MStatus MPxTransform::checkAndSetScale(MDataBlock& block, const MPlug&, const MVector& sc, MSpace::Space) {
    MStatus st;
    MVector limited = applyScaleLimits(sc, block, &st);
    MStatus s = storeTriple(*this, scale, limited);
    if (!s) return s;
    return dirtyMatrix();
}

// Forces the local matrix and the first world matrix element up to date now, instead of when
// something next reads them.
MStatus MPxTransform::updateMatrixAttrs(MDGContext&) {
    NodeImpl* node = hostNode();
    if (!node) return MS::kFailure;
    evaluate(node, pathOfAttr(attrPtrOf(matrix)));
    evaluate(node, Path{{attrPtrOf(worldMatrix), 0}});
    return MS::kSuccess;
}

MStatus MPxTransform::updateMatrixAttrs(const MObject& attribute, MDGContext& ctx) {
    NodeImpl* node = hostNode();
    AttrPtr a = attrPtrOf(attribute);
    // The attribute is just checked for belonging to this node; the same matrices are then updated
    // whichever one is passed.
    if (!node || !a || !node->ownsAttr(a.get())) return MS::kInvalidParameter;
    return updateMatrixAttrs(ctx);
}

// Needed after any channel write: without it a matrix that was already computed would keep its old
// value.
MStatus MPxTransform::dirtyMatrix() {
    NodeImpl* node = hostNode();
    if (!node) return MS::kFailure;
    propagateDirty(node, pathOfAttr(attrPtrOf(matrix)), false, true);
    return MS::kSuccess;
}

// Takes the same route as a plug write, so the limits apply. The rotate and scale versions do
// likewise.
MStatus MPxTransform::translateTo(const MVector& t, MSpace::Space space, const MDGContext&) {
    MDataBlock block(hostNode());
    return checkAndSetTranslation(block, MPlug(thisMObject(), translate), t, space);
}

MStatus MPxTransform::rotateTo(const MEulerRotation& r, MSpace::Space space, const MDGContext&) {
    MDataBlock block(hostNode());
    return checkAndSetRotation(block, MPlug(thisMObject(), rotate), r, space);
}

MStatus MPxTransform::scaleTo(const MVector& s, MSpace::Space space, const MDGContext&) {
    MDataBlock block(hostNode());
    return checkAndSetScale(block, MPlug(thisMObject(), scale), s, space);
}

MMatrix MPxTransform::getMatrix(const MDGContext&, MStatus* st) {
    NodeImpl* node = hostNode();
    if (!node) {
        if (st) *st = MS::kFailure;
        return MMatrix();
    }
    if (st) *st = MS::kSuccess;
    SlotPtr s = readSlot(node, pathOfAttr(attrPtrOf(matrix)));
    // An empty slot or data of another kind gives a null pointer here, and the identity is
    // returned.
    auto* md = dynamic_cast<MatrixData*>(dataOf(s->data));
    return md ? md->matrix : MMatrix();
}

MMatrix MPxTransform::getMatrixInverse(const MDGContext& ctx, MStatus* st) {
    // When getMatrix() fails it returns the identity, whose inverse is again the identity, so the
    // status is what tells failure apart.
    return getMatrix(ctx, st).inverse();
}

// Registers an attribute on the type being initialised, so it has to be called during that phase
// and for a transform type. Registering the same attribute twice has no further effect.
MStatus MPxTransform::mustCallValidateAndSet(MObject& attribute) {
    TypeInfo* t = initialisingType();
    AttrImpl* a = attrOf(attribute);
    if (!t || !a || t->desc.kind != NodeKind::Transform) return MS::kFailure;
    t->validateAndSet.insert(a);
    return MS::kSuccess;
}
