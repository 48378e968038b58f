// kvTransform: the transform of the facial controls. With `constrain` on, its translation slides on
// the ellipsoid that `sphereMatrix` makes of the unit sphere; with `doNormalConstraint` on it also
// turns its +Z axis onto the ellipsoid's normal. It keeps its own history of resting positions, which
// the host's undo and redo walk through when `specialUndo` is on.
#pragma once

#include <maya/MDGContext.h>
#include <maya/MDataBlock.h>
#include <maya/MDataHandle.h>
#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MPxTransform.h>
#include <maya/MPxTransformationMatrix.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MVector.h>

#include <list>

// One resting position of a control.
struct PositionRecord {
    MVector offset;     // the parent offset when the position was recorded
    MVector translate;  // translateX, translateY, translateZ then
};

class kvTransform : public MPxTransform {
public:
    static const MTypeId id;
    static void* creator();
    static MStatus initialize();

    kvTransform();
    ~kvTransform() override;
    void postConstructor() override;
    MPxTransformationMatrix* createTransformationMatrix() override;
    MStatus validateAndSetValue(const MPlug& plug, const MDataHandle& handle,
                                const MDGContext& context) override;
    MVector applyTranslationLimits(const MVector& unclampedT, MDataBlock& block,
                                   MStatus* returnStatus = nullptr) override;
    MEulerRotation applyRotationLimits(const MEulerRotation& unclampedR, MDataBlock& block,
                                       MStatus* returnStatus = nullptr) override;
    // Once the offsets have been set, they are saved even at their default values: opening the scene
    // (or undoing the node's deletion) sets them again, and only that set makes the control constrain.
    MStatus shouldSave(const MPlug& plug, bool& isSaving) override;

    // Kept for scripts of older rigs; nothing calls them.
    MStatus addNumericAttribute(MObject& attribute, const MString& longName, const MString& shortName,
                                double defaultValue, bool input, bool hidden);
    void readSphereMatrices(MDataBlock& block);

    static MObject sphereMatrix;
    static MObject sphereInvMatrix;
    static MObject doNormalConstraint;
    static MObject constrain;
    static MObject specialUndo;
    static MObject parentMatrixCopy;
    static MObject parentInvWorldMatrix;

private:
    // The undo and redo step of applyTranslationLimits: true when it supplies the translation.
    bool takeUndoRedoTarget(bool undoing, bool redoing, MVector& result);
    void countEvaluation();
    void armCallbacks(const MVector& unclampedT);

    void installUndoRedoCallbacks();
    void armRecordCallback();
    void armCommandCallbacks();
    void deferConstrainedTranslation(double x, double y, double z);
    void dirtyMatrixByMel();
    void recordPosition();
    void removeRecordCallback();
    void removeUndoRedoCallbacks();
    void removeCommandCallback();
    void removeAttributeCallback();
    void removeApplyCallback();
    void removeAllCallbacks();
    bool armPendingClearCallback();
    void removePendingClearCallback();
    void showUndoWarning();
    void showRedoWarning();

    static void onUndoEvent(void* clientData);
    static void onRedoEvent(void* clientData);
    static void onIdleRecord(void* clientData);
    static void onIdleApply(void* clientData);
    static void onTranslateCommand(const MString& text, void* clientData);
    static void onCommandAfterUndoOrRedo(const MString& text, void* clientData);
    static void onTranslateAttributeChanged(MNodeMessage::AttributeMessage message, MPlug& plug,
                                            MPlug& otherPlug, void* clientData);

    bool matrixReady = false;
    MPoint parentOffset;
    MMatrix sphereMatrixCache;
    MMatrix sphereInvMatrixCache;
    bool undoPending = false;
    bool redoPending = false;
    bool specialUndoEnabled = false;
    bool undoApplied = false;
    bool redoApplied = false;
    MVector undoTranslate;
    bool settled = false;
    int evaluationCount = 0;
    bool pendingConstrained = false;
    MVector pendingTranslate;
    bool normalActive = false;
    MEulerRotation normalRotation;
    MCallbackId attributeCallbackId = 0;
    bool attributeCallbackSet = false;
    MString lastAttribute;
    MPoint lastInput;
    MCallbackId recordCallbackId = 0;
    MCallbackId applyCallbackId = 0;
    bool recordCallbackSet = false;
    int idleCountdown = 0;
    MCallbackId undoCallbackId = 0;
    MCallbackId redoCallbackId = 0;
    bool undoRedoCallbacksSet = false;
    MCallbackId translateCommandCallbackId = 0;
    bool translateCommandCallbackSet = false;
    bool pendingX = false;
    bool pendingY = false;
    bool pendingZ = false;
    double pendingValueX = 0.0;
    double pendingValueY = 0.0;
    double pendingValueZ = 0.0;
    // One-shot, batch only: the next command ends the undo or redo under way.
    MCallbackId pendingClearCallbackId = 0;
    bool pendingClearCallbackSet = false;
    std::list<PositionRecord> undoQueue;  // newest first
    std::list<PositionRecord> redoQueue;  // newest first
};

// The point where the ray from the ellipsoid's centre through (point + offset) meets the ellipsoid,
// minus the offset again; the centre itself goes to the pole (0, 0, 1) of the unit sphere.
MPoint projectOntoEllipsoid(const MPoint& point, const MPoint& offset, MMatrix sphereMatrix,
                            MMatrix sphereInverseMatrix);
// The rotation that turns +Z onto the ellipsoid's radial direction at (translation + offset), with
// the control's X axis kept at a fixed twist about it.
MEulerRotation computeNormalRotation(const MVector& translation, const MPoint& offset, MMatrix sphereMatrix,
                                     MMatrix sphereInverseMatrix);

// The constrained local matrix of a control from its values: the translation always projected, the
// rotation replaced by the normal rotation when `normalConstraint` is set; no pivots, shear or
// rotate axis.
MMatrix composeControlMatrix(const MVector& translation, const MEulerRotation& rotation, const MVector& scale,
                             MMatrix sphereMatrix, MMatrix sphereInverseMatrix, MMatrix parentWorldMatrix,
                             MMatrix parentInverseWorldMatrix, bool normalConstraint);
// The constrained local matrix of a control read from its plugs, under the given parent world matrix;
// the identity for the null object.
MMatrix getControlLocalMatrix(MObject node, MMatrix parentWorldMatrix);
// The world matrix of a node, composed from constrained local matrices up through its kvTransform
// ancestors and taken from the host at the first ancestor of another type; the identity for the null
// object and for nodes that are not DAG nodes.
MMatrix getControlWorldMatrix(MObject node);

// Reads the node's attribute of that name as a double; a missing attribute leaves `value` as it was.
MStatus readDoubleAttribute(const MObject& node, const MString& attributeName, double& value);
// Without caller.
MStatus writeDoubleAttribute(const MObject& node, const char* attributeName, double value);
