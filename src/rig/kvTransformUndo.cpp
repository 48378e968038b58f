// The control's own history of resting positions and the callbacks behind it: positions are recorded
// a few idle ticks after the control stops moving, special undo and redo walk through them, and
// translations that setAttr or autoKeyframe give all three axes are projected by the node itself.
#include <maya/MCommandMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MGlobal.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlugArray.h>
#include <maya/MStringArray.h>

#include "rig/kvTransform.h"
#include "util/NumberUtils.h"

namespace {

// The host API version from which a deferred translation waits for the next idle event.
const int idleApplyApiVersion = 201400;
// Idle ticks after the last arming before the resting position is recorded.
const int recordDelay = 3;

// Idle events need the interactive application, so recording and deferred application depend on
// this test.
bool isInteractive() { return MGlobal::mayaState() == MGlobal::kInteractive; }

}  // namespace

// Stops at the first failing step. recordPosition relies on the untouched value: it presets each
// axis to 0.0 and ignores the status.
MStatus readDoubleAttribute(const MObject& node, const MString& attributeName, double& value) {
    MStatus status;
    MFnDependencyNode fn(node, &status);
    if (!status) return status;
    MObject attribute = fn.attribute(attributeName, &status);
    if (!status) return status;
    return MPlug(node, attribute).getValue(value);
}

MStatus writeDoubleAttribute(const MObject& node, const char* attributeName, double value) {
    MStatus status;
    MFnDependencyNode fn(node, &status);
    if (!status) return status;
    MObject attribute = fn.attribute(attributeName, &status);
    if (!status) return status;
    return MPlug(node, attribute).setValue(value);
}

void kvTransform::showUndoWarning() {
    MGlobal::displayWarning("Internal undo queue for " + MFnDependencyNode(thisMObject()).name() +
                            " was empty.  Undo may not have moved the control to the right location.");
}

void kvTransform::showRedoWarning() {
    MGlobal::displayWarning("Internal redo queue for " + MFnDependencyNode(thisMObject()).name() +
                            " was empty.  Redo may not have moved the control to the right location.");
}

// The front of undoQueue is normally the position the control rests at, so an undo first moves it
// to redoQueue and returns the next one. With undoQueue C, B, A, an undo returns B and leaves B, A
// there and C in redoQueue; a redo then returns C.
bool kvTransform::takeUndoRedoTarget(bool undoing, bool redoing, MVector& result) {
    if (undoing) {
        // The node may be evaluated several times during one undo; repeating the stored target
        // keeps the queue from stepping again.
        if (undoApplied) {
            result = undoTranslate;
            return true;
        }
        if (undoQueue.empty()) {
            showUndoWarning();
            return false;
        }
        // When settled is set, the latest movement has not been recorded yet, so the front is
        // still the position before it and is itself the target.
        if (!settled) {
            // The last record is not moved away, so front() below stays valid; with a single
            // record the control gets that position along with the warning.
            if (undoQueue.size() >= 2) {
                redoQueue.splice(redoQueue.begin(), undoQueue, undoQueue.begin());
            } else {
                showUndoWarning();
            }
        }
        result = undoQueue.front().translate;
        undoApplied = true;
        undoTranslate = result;
        return true;
    }
    if (redoing && !redoApplied) {
        if (redoQueue.empty()) {
            showRedoWarning();
            return false;
        }
        // One redo takes one record. Later evaluations of the same redo return false, and the
        // caller projects its input instead.
        redoApplied = true;
        result = redoQueue.front().translate;
        redoQueue.pop_front();
        return true;
    }
    return false;
}

// The first five calls raise the count from 0 to 5 and the sixth sets settled. recordPosition
// resets both, so settled means a longer movement since the last record.
void kvTransform::countEvaluation() {
    if (settled) return;
    if (evaluationCount <= 4) {
        ++evaluationCount;
    } else {
        settled = true;
    }
}

void kvTransform::armCallbacks(const MVector& unclampedT) {
    lastInput = MPoint(unclampedT);
    armRecordCallback();
    armCommandCallbacks();
}

// Removing first keeps a repeated call from leaving earlier registrations behind with no id to
// remove them by.
void kvTransform::installUndoRedoCallbacks() {
    removeUndoRedoCallbacks();
    undoCallbackId = MEventMessage::addEventCallback("Undo", &kvTransform::onUndoEvent, this);
    redoCallbackId = MEventMessage::addEventCallback("Redo", &kvTransform::onRedoEvent, this);
    undoRedoCallbacksSet = true;
}

void kvTransform::armRecordCallback() {
    // Restarted even when the callback already exists, so each evaluation postpones the record
    // until the control has come to rest.
    idleCountdown = recordDelay;
    if (recordCallbackSet) return;
    if (isInteractive()) {
        MStatus status;
        recordCallbackId = MEventMessage::addEventCallback("idle", &kvTransform::onIdleRecord, this, &status);
        if (status) recordCallbackSet = true;
    } else {
        recordCallbackId = 0;
    }
}

// Both callbacks remove themselves when they first fire, and the next constrained evaluation
// installs them again.
void kvTransform::armCommandCallbacks() {
    if (!translateCommandCallbackSet) {
        MStatus status;
        translateCommandCallbackId =
            MCommandMessage::addCommandCallback(&kvTransform::onTranslateCommand, this, &status);
        if (status) translateCommandCallbackSet = true;
    }
    if (!attributeCallbackSet) {
        // Clears the old name, so that a command is not matched to an attribute changed before
        // this arming.
        lastAttribute = "";
        MStatus status;
        MObject node = thisMObject();
        attributeCallbackId = MNodeMessage::addAttributeChangedCallback(
            node, &kvTransform::onTranslateAttributeChanged, this, &status);
        if (status) attributeCallbackSet = true;
    }
}

void kvTransform::deferConstrainedTranslation(double x, double y, double z) {
    const MPoint u =
        projectOntoEllipsoid(MPoint(x, y, z, 1.0), parentOffset, sphereMatrixCache, sphereInvMatrixCache);
    // From here on applyTranslationLimits returns pendingTranslate for each constrained evaluation
    // until the flag is cleared.
    pendingConstrained = true;
    pendingTranslate = MVector(u.x, u.y, u.z);
    const bool interactive = isInteractive();
    if (MGlobal::apiVersion() < idleApplyApiVersion || !interactive) {
        translateTo(pendingTranslate, MSpace::kPreTransform, MDGContext::fsNormal);
        // Without idle events nothing would clear the flag that holds every later constrained
        // evaluation on this translation, so a batch host lets it go once it is applied.
        if (!interactive) pendingConstrained = false;
        return;
    }
    // One queued callback is enough: it reads pendingTranslate when it fires, so the latest value
    // wins.
    if (applyCallbackId != 0) return;
    applyCallbackId = MEventMessage::addEventCallback("idle", &kvTransform::onIdleApply, this);
}

// The full path keeps the command unambiguous when short names repeat in the scene. The last
// argument keeps it off the host's undo queue.
void kvTransform::dirtyMatrixByMel() {
    MFnDagNode fn(thisMObject());
    MGlobal::executeCommand("dgdirty " + fn.fullPathName() + ".matrix", false, false);
}

void kvTransform::removeRecordCallback() {
    if (recordCallbackSet && recordCallbackId != 0) {
        MMessage::removeCallback(recordCallbackId);
        recordCallbackSet = false;
    }
}

void kvTransform::removeUndoRedoCallbacks() {
    if (!undoRedoCallbacksSet) return;
    MMessage::removeCallback(undoCallbackId);
    MMessage::removeCallback(redoCallbackId);
    undoRedoCallbacksSet = false;
}

void kvTransform::removeCommandCallback() {
    if (!translateCommandCallbackSet) return;
    MMessage::removeCallback(translateCommandCallbackId);
    translateCommandCallbackSet = false;
}

void kvTransform::removeAttributeCallback() {
    lastAttribute = "";
    if (!attributeCallbackSet) return;
    MMessage::removeCallback(attributeCallbackId);
    attributeCallbackSet = false;
}

// A zero id means that nothing is queued; deferConstrainedTranslation and recordPosition both test
// for it.
void kvTransform::removeApplyCallback() {
    if (applyCallbackId == 0) return;
    MMessage::removeCallback(applyCallbackId);
    applyCallbackId = 0;
}

void kvTransform::removeAllCallbacks() {
    removeRecordCallback();
    removeUndoRedoCallbacks();
    removeCommandCallback();
    removeAttributeCallback();
    removeApplyCallback();
    removePendingClearCallback();
}

void kvTransform::onUndoEvent(void* clientData) {
    auto* self = static_cast<kvTransform*>(clientData);
    if (!self->specialUndoEnabled) return;
    self->undoPending = true;
    self->armRecordCallback();
    if (!self->armPendingClearCallback()) self->undoPending = false;
}

void kvTransform::onRedoEvent(void* clientData) {
    auto* self = static_cast<kvTransform*>(clientData);
    if (!self->specialUndoEnabled) return;
    self->redoPending = true;
    self->armRecordCallback();
    if (!self->armPendingClearCallback()) self->redoPending = false;
}

// The idle record ends an undo or redo for the node; a batch host has no idle events, so there the
// next command ends it instead. Otherwise the marks would outlive their undo, and every later move of
// the control would be taken for one. False when nothing would end it: the mark is then not kept.
bool kvTransform::armPendingClearCallback() {
    if (isInteractive() || pendingClearCallbackSet) return true;
    MStatus status;
    pendingClearCallbackId =
        MCommandMessage::addCommandCallback(&kvTransform::onCommandAfterUndoOrRedo, this, &status);
    if (status) pendingClearCallbackSet = true;
    return pendingClearCallbackSet;
}

void kvTransform::removePendingClearCallback() {
    if (!pendingClearCallbackSet) return;
    MMessage::removeCallback(pendingClearCallbackId);
    pendingClearCallbackSet = false;
}

void kvTransform::onCommandAfterUndoOrRedo(const MString&, void* clientData) {
    auto* self = static_cast<kvTransform*>(clientData);
    self->removePendingClearCallback();
    self->undoPending = self->redoPending = self->undoApplied = self->redoApplied = false;
}

void kvTransform::onIdleRecord(void* clientData) { static_cast<kvTransform*>(clientData)->recordPosition(); }

// Runs on each idle tick while armed. From a countdown of 3, three ticks lower it to 2, 1 and 0,
// and the fourth records the position; an evaluation in between starts the count again.
void kvTransform::recordPosition() {
    // The hold is released only once onIdleApply has run and zeroed the id. The matrix is then
    // dirtied so that it is evaluated again without the hold.
    if (applyCallbackId == 0 && pendingConstrained) {
        pendingConstrained = false;
        dirtyMatrixByMel();
    }
    // True on the first tick after an arming. Axes still incomplete by then are dropped, so that
    // values from separate edits are not combined into one translation.
    if (idleCountdown >= recordDelay) {
        removeCommandCallback();
        removeAttributeCallback();
        pendingX = pendingY = pendingZ = false;
    }
    if (idleCountdown > 0) {
        --idleCountdown;
        return;
    }

    const MObject node = thisMObject();
    PositionRecord record;
    record.offset = MVector(parentOffset.x, parentOffset.y, parentOffset.z);
    double x = 0.0, y = 0.0, z = 0.0;
    readDoubleAttribute(node, "translateX", x);
    readDoubleAttribute(node, "translateY", y);
    readDoubleAttribute(node, "translateZ", z);
    record.translate = MVector(x, y, z);

    // The offset is compared too, since the same translation under a moved parent is a different
    // resting position. After an undo the front normally equals the current position, so nothing
    // is pushed and redoQueue survives.
    bool isNew = undoQueue.empty();
    if (!isNew) {
        const PositionRecord& front = undoQueue.front();
        isNew = !isNearlyEqual(front.translate.x, record.translate.x) ||
                !isNearlyEqual(front.translate.y, record.translate.y) ||
                !isNearlyEqual(front.translate.z, record.translate.z) ||
                !isNearlyEqual(front.offset.x, record.offset.x) ||
                !isNearlyEqual(front.offset.y, record.offset.y) ||
                !isNearlyEqual(front.offset.z, record.offset.z);
    }
    if (isNew) {
        undoQueue.push_front(record);
        // A new movement invalidates the redo records, while a position reached by redo keeps the
        // remaining ones.
        if (!redoApplied) redoQueue.clear();
    }

    settled = false;
    evaluationCount = 0;
    removeRecordCallback();

    // After an undo or redo the first connected destination may still hold an earlier matrix. Its
    // value is compared with this node's own, and a difference dirties the matrix so that it is
    // passed on again.
    if (undoApplied || redoApplied) {
        MPlug matrixPlug(node, MPxTransform::matrix);
        MObject data;
        matrixPlug.getValue(data);
        const MMatrix own = MFnMatrixData(data).matrix();
        MPlugArray destinations;
        matrixPlug.connectedTo(destinations, false, true);
        if (destinations.length() > 0) {
            MObject held;
            destinations[0].getValue(held);
            if (MFnMatrixData(held).matrix() != own) dirtyMatrixByMel();
        }
    }

    // These flags are cleared only here, so one undo or redo spans the evaluations up to this
    // point.
    undoPending = redoPending = undoApplied = redoApplied = false;
}

void kvTransform::onIdleApply(void* clientData) {
    auto* self = static_cast<kvTransform*>(clientData);
    // Zeroing the id tells recordPosition that the translation has been applied. The pending flag
    // stays set, so evaluations triggered by translateTo still get the held value.
    self->removeApplyCallback();
    self->translateTo(self->pendingTranslate, MSpace::kPreTransform, MDGContext::fsNormal);
}

void kvTransform::onTranslateAttributeChanged(MNodeMessage::AttributeMessage, MPlug& plug, MPlug&,
                                              void* clientData) {
    auto* self = static_cast<kvTransform*>(clientData);
    // Must come before the name is stored, because the removal also empties lastAttribute.
    self->removeAttributeCallback();
    MStringArray parts;
    plug.name().split('.', parts);
    // A plug named "ctrl.translateX" gives "translateX"; names that do not split into exactly two
    // parts are ignored.
    if (parts.length() == 2) self->lastAttribute = parts[1];
}

void kvTransform::onTranslateCommand(const MString& text, void* clientData) {
    auto* self = static_cast<kvTransform*>(clientData);
    self->removeCommandCallback();
    // The end index of substring is inclusive, so 0 to 11 covers the twelve letters of
    // "autoKeyframe"; shorter texts must be turned away first.
    if (text.length() <= 12) return;
    const bool isSetAttr = text.substring(0, 6) == "setAttr";
    const bool isAutoKey = text.substring(0, 11) == "autoKeyframe";
    if (!isSetAttr && !isAutoKey) return;

    // Each axis is taken from the input at its own command, because later evaluations overwrite
    // lastInput.
    if (self->lastAttribute == "translateX") {
        self->pendingX = true;
        self->pendingValueX = self->lastInput.x;
    } else if (self->lastAttribute == "translateY") {
        self->pendingY = true;
        self->pendingValueY = self->lastInput.y;
    } else if (self->lastAttribute == "translateZ") {
        self->pendingZ = true;
        self->pendingValueZ = self->lastInput.z;
    }
    // Inputs of 1, 2 and 3 gathered over three commands are projected together as (1, 2, 3). Fewer
    // axes start nothing here and wait until the next idle tick drops them.
    if (self->pendingX && self->pendingY && self->pendingZ) {
        self->deferConstrainedTranslation(self->pendingValueX, self->pendingValueY, self->pendingValueZ);
        self->pendingX = self->pendingY = self->pendingZ = false;
    }
}
