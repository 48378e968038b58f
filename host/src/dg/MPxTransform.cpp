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

MPxTransformationMatrix* MPxTransform::createTransformationMatrix() { return new MPxTransformationMatrix(); }

MStatus MPxTransform::compute(const MPlug& plug, MDataBlock& block) {
    const PlugImpl* p = plugOf(plug);
    NodeImpl* node = hostNode();
    if (!p || !node || p->path.size() != 1 || !isDagMatrixAttr(p->path[0].attr.get()))
        return MS::kUnknownParameter;

    MVector t = block.inputValue(translate).asVector();
    MVector r = block.inputValue(rotate).asVector();
    MVector s = block.inputValue(scale).asVector();
    int order = block.inputValue(rotateOrder).asShort();
    if (order < 0 || order > 5) order = 0;
    // The limits run once per computation of the matrix outputs.
    t = applyTranslationLimits(t, block);
    MEulerRotation e = applyRotationLimits(
        MEulerRotation(r.x, r.y, r.z, static_cast<MEulerRotation::RotationOrder>(order)), block);
    s = applyScaleLimits(s, block);
    if (!node->alive) return MS::kSuccess;
    MPxTransformationMatrix* m = baseTransformationMatrix;
    MPxTransformationMatrix fallback;
    if (!m) m = &fallback;
    m->scaleTo(s);
    m->rotateTo(e);
    m->translateTo(t);
    writeDagMatrices(node, m->asMatrix());
    return MS::kSuccess;
}

MStatus MPxTransform::validateAndSetValue(const MPlug& plug, const MDataHandle& handle, const MDGContext&) {
    const PlugImpl* p = plugOf(plug);
    NodeImpl* node = hostNode();
    if (!p || !node || p->node.get() != node || !handle.impl() || !handle.impl()->slot)
        return MS::kInvalidParameter;
    SlotPtr dst = ensureSlot(node, p->path);
    if (!dst) return MS::kInvalidParameter;
    copySlot(*p->path.back().attr, *handle.impl()->slot, *p->path.back().attr, *dst, isArrayLevel(p->path));
    return dirtyMatrix();
}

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
    if (!node || !a || !node->ownsAttr(a.get())) return MS::kInvalidParameter;
    return updateMatrixAttrs(ctx);
}

MStatus MPxTransform::dirtyMatrix() {
    NodeImpl* node = hostNode();
    if (!node) return MS::kFailure;
    propagateDirty(node, pathOfAttr(attrPtrOf(matrix)), false, true);
    return MS::kSuccess;
}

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
    auto* md = dynamic_cast<MatrixData*>(dataOf(s->data));
    return md ? md->matrix : MMatrix();
}

MMatrix MPxTransform::getMatrixInverse(const MDGContext& ctx, MStatus* st) {
    return getMatrix(ctx, st).inverse();
}

MStatus MPxTransform::mustCallValidateAndSet(MObject& attribute) {
    TypeInfo* t = initialisingType();
    AttrImpl* a = attrOf(attribute);
    if (!t || !a || t->desc.kind != NodeKind::Transform) return MS::kFailure;
    t->validateAndSet.insert(a);
    return MS::kSuccess;
}
