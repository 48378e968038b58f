#include "rig/kvTransform.h"

#include <maya/MArrayDataHandle.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MGlobal.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypes.h>

#include "util/NumberUtils.h"

// Binary scenes identify node types by this id, so changing it makes controls already saved
// unreadable.
const MTypeId kvTransform::id(0x111B40, 1);

MObject kvTransform::sphereMatrix;
MObject kvTransform::sphereInvMatrix;
MObject kvTransform::doNormalConstraint;
MObject kvTransform::constrain;
MObject kvTransform::specialUndo;
MObject kvTransform::parentMatrixCopy;
MObject kvTransform::parentInvWorldMatrix;

namespace {

MObject createMatrixAttribute(const char* longName, const char* shortName) {
    MFnMatrixAttribute fn;
    return fn.create(longName, shortName, MFnMatrixAttribute::kDouble);
}

MObject createSwitchAttribute(const char* longName, const char* shortName) {
    MFnNumericAttribute fn;
    MObject attribute = fn.create(longName, shortName, MFnNumericData::kBoolean, 0);
    fn.setStorable(true);
    // No plug can drive a switch: it is set by hand or by script, and saved with the scene.
    fn.setConnectable(false);
    fn.setChannelBox(true);
    fn.setKeyable(false);
    fn.setWritable(true);
    fn.setReadable(true);
    return attribute;
}

}  // namespace

void* kvTransform::creator() { return new kvTransform(); }

MStatus kvTransform::initialize() {
    sphereMatrix = createMatrixAttribute("sphereMatrix", "sm");
    addAttribute(sphereMatrix);
    sphereInvMatrix = createMatrixAttribute("sphereInvMatrix", "sim");
    addAttribute(sphereInvMatrix);
    doNormalConstraint = createSwitchAttribute("doNormalConstraint", "dnc");
    addAttribute(doNormalConstraint);
    constrain = createSwitchAttribute("constrain", "constrain");
    addAttribute(constrain);
    specialUndo = createSwitchAttribute("specialUndo", "specialUndo");
    addAttribute(specialUndo);
    {
        // Built here instead of through the helper because setArray needs the function set that
        // still holds the new attribute.
        MFnMatrixAttribute fn;
        parentMatrixCopy = fn.create("parentMatrixCopy", "parentMatrixCopy", MFnMatrixAttribute::kDouble);
        fn.setArray(true);
        addAttribute(parentMatrixCopy);
    }
    parentInvWorldMatrix = createMatrixAttribute("parentInvWorldMatrix", "piwm");
    addAttribute(parentInvWorldMatrix);

    // Makes the host route sets of these two attributes through validateAndSetValue. Without it
    // parentOffset would not follow the parents and matrixReady would stay false, leaving the
    // constraint off.
    mustCallValidateAndSet(parentMatrixCopy);
    mustCallValidateAndSet(parentInvWorldMatrix);

    attributeAffects(sphereMatrix, MPxTransform::matrix);
    attributeAffects(sphereInvMatrix, MPxTransform::matrix);
    attributeAffects(parentMatrixCopy, MPxTransform::matrix);
    attributeAffects(parentInvWorldMatrix, MPxTransform::matrix);
    return MStatus::kSuccess;
}

kvTransform::kvTransform() = default;

// The callbacks carry this object as a raw pointer, so they must be gone before its members are.
kvTransform::~kvTransform() {
    removeAllCallbacks();
    redoQueue.clear();
    undoQueue.clear();
}

void kvTransform::postConstructor() { installUndoRedoCallbacks(); }

// A plain host matrix is enough, because the constraint acts in the limit hooks and not in the
// matrix class.
MPxTransformationMatrix* kvTransform::createTransformationMatrix() { return new MPxTransformationMatrix(); }

// The copies are kept in members because deferConstrainedTranslation projects from a callback,
// where it has no data block.
void kvTransform::readSphereMatrices(MDataBlock& block) {
    sphereMatrixCache = block.inputValue(sphereMatrix).asMatrix();
    sphereInvMatrixCache = block.inputValue(sphereInvMatrix).asMatrix();
}

MVector kvTransform::applyTranslationLimits(const MVector& unclampedT, MDataBlock& block,
                                            MStatus* returnStatus) {
    specialUndoEnabled = block.inputValue(specialUndo).asBool();
    // The pending flags keep an undo or redo in force after the host's own state has ended, until
    // recordPosition clears them.
    const bool undoing = undoPending || MGlobal::isUndoing();
    const bool redoing = redoPending || (!undoing && MGlobal::isRedoing());

    if (!block.inputValue(constrain).asBool() || !matrixReady)
        return MPxTransform::applyTranslationLimits(unclampedT, block, returnStatus);

    MVector result;
    bool supplied = false;
    // A deferred translation is already projected and overrides everything else; it neither steps
    // through the history nor counts as an evaluation.
    if (pendingConstrained) {
        result = pendingTranslate;
        supplied = true;
    } else {
        if (specialUndoEnabled) supplied = takeUndoRedoTarget(undoing, redoing, result);
        if (!undoing) countEvaluation();
        if (!supplied) {
            readSphereMatrices(block);
            const MPoint u = projectOntoEllipsoid(MPoint(unclampedT), parentOffset, sphereMatrixCache,
                                                  sphereInvMatrixCache);
            result = MVector(u.x, u.y, u.z);
        }
    }

    // Takes the raw input, not the result, since onTranslateCommand later collects these values
    // for a projection of its own.
    armCallbacks(unclampedT);

    if (block.inputValue(doNormalConstraint).asBool()) {
        normalActive = true;
        // Computed from the final position, so the orientation also matches when that came from
        // the history or a deferred translation.
        normalRotation = computeNormalRotation(result, parentOffset, sphereMatrixCache, sphereInvMatrixCache);
        checkAndSetRotation(block, MPlug(thisMObject(), MPxTransform::rotate), normalRotation,
                            MSpace::kTransform);
    } else {
        normalActive = false;
    }
    return MPxTransform::applyTranslationLimits(result, block, returnStatus);
}

MEulerRotation kvTransform::applyRotationLimits(const MEulerRotation& unclampedR, MDataBlock& block,
                                                MStatus* returnStatus) {
    // The host's rotation limits still apply to the substituted rotation.
    return MPxTransform::applyRotationLimits(normalActive ? normalRotation : unclampedR, block, returnStatus);
}

MStatus kvTransform::validateAndSetValue(const MPlug& plug, const MDataHandle& handle,
                                         const MDGContext& context) {
    if (plug.isNull()) return MStatus::kFailure;
    const MObject attribute = plug.attribute();
    if (attribute != parentMatrixCopy && attribute != parentInvWorldMatrix)
        return MPxTransform::validateAndSetValue(plug, handle, context);

    // The value set is kept first, so that the offset below is taken from it and the scene saves it.
    MStatus stored = MPxTransform::validateAndSetValue(plug, handle, context);
    if (!stored) return stored;

    // This hook receives no data block, so the node's own is fetched for the normal context.
    MDGContext normal = MDGContext::fsNormal;
    MDataBlock block = forceCache(normal);
    readSphereMatrices(block);

    MMatrix parentCopy;
    MArrayDataHandle copies = block.inputArrayValue(parentMatrixCopy);
    // Only the first element counts. With no element the matrix stays the identity, and the offset
    // is the translation of the inverse parent matrix alone.
    if (copies.elementCount() > 0) parentCopy = copies.inputValue().asMatrix();
    const MMatrix parentInverse = block.inputValue(parentInvWorldMatrix).asMatrix();
    // For two unrotated, unscaled parents this is the difference of their positions: a copy at (5,
    // 0, 0) and an inverse holding (-2, 0, 0) give the offset (3, 0, 0).
    const MVector t = MTransformationMatrix(parentCopy * parentInverse).getTranslation(MSpace::kTransform);

    // An unchanged offset needs no new projection. The first call passes even with a zero offset,
    // because matrixReady is still false.
    if (matrixReady && isNearlyEqual(parentOffset.x, t.x) && isNearlyEqual(parentOffset.y, t.y) &&
        isNearlyEqual(parentOffset.z, t.z))
        return MStatus::kSuccess;

    updateMatrixAttrs(normal);
    // The offset and the flag must be in place before checkAndSetTranslation, which runs
    // applyTranslationLimits and so projects the current translation with them.
    parentOffset = MPoint(t.x, t.y, t.z, 1.0);
    matrixReady = true;
    const MVector translation(block.inputValue(MPxTransform::translateX).asDouble(),
                              block.inputValue(MPxTransform::translateY).asDouble(),
                              block.inputValue(MPxTransform::translateZ).asDouble());
    checkAndSetTranslation(block, MPlug(thisMObject(), MPxTransform::translate), translation,
                           MSpace::kTransform);
    dirtyMatrix();
    return MStatus::kSuccess;
}

MStatus kvTransform::shouldSave(const MPlug& plug, bool& isSaving) {
    if (matrixReady && !plug.isNull()) {
        const MObject attribute = plug.attribute();
        if (attribute == parentMatrixCopy || attribute == parentInvWorldMatrix) {
            isSaving = true;
            return MStatus::kSuccess;
        }
    }
    return MPxTransform::shouldSave(plug, isSaving);
}

MStatus kvTransform::addNumericAttribute(MObject& attribute, const MString& longName,
                                         const MString& shortName, double defaultValue, bool input,
                                         bool hidden) {
    MStatus status;
    MFnNumericAttribute fn;
    // An empty short name falls back to the long one.
    const MString brief = shortName.length() == 0 ? longName : shortName;
    attribute = fn.create(longName, brief, MFnNumericData::kDouble, defaultValue, &status);
    if (!status) {
        status.perror("ERROR creating kvTransform numeric attribute");
        return status;
    }
    // Inputs are saved and writable; outputs are read-only and left out of the scene.
    if (input) {
        fn.setStorable(true);
        fn.setKeyable(false);
        fn.setWritable(true);
        fn.setReadable(true);
        fn.setChannelBox(true);
    } else {
        fn.setStorable(false);
        fn.setKeyable(false);
        fn.setWritable(false);
        fn.setReadable(true);
    }
    fn.setConnectable(true);
    if (hidden) fn.setHidden(true);
    status = addAttribute(attribute);
    if (!status) {
        status.perror("ERROR with addAttribute");
        return status;
    }
    return status;
}
