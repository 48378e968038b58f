// The internal undo stack: a snapshot of every non-zero weight at the idle moment after a burst of
// changes, and the restore of the snapshot beneath when the host undoes a weight edit.
#include <maya/MGlobal.h>
#include <maya/MMessage.h>

#include "skin/kvSkinCluster.h"

void kvSkinCluster::onIdleSnapshot(void* clientData) {
    static_cast<kvSkinCluster*>(clientData)->takeUndoSnapshot();
}

void kvSkinCluster::takeUndoSnapshot() {
    // An edit whose post-command normalisation has not run yet (no command came between it and this
    // idle moment) is normalised first: a snapshot never holds weights that no command could read.
    // Its writes join this burst, since the idle callback is still armed while they happen.
    if (commandCallbackId != 0 && !undoing && !editedThisCommand.empty() && normalizeWeightsValue) {
        normalizeEditedVertices();
        MMessage::removeCallback(commandCallbackId);
        commandCallbackId = 0;
    }
    MMessage::removeCallback(idleCallbackId);
    idleCallbackId = 0;
    idleCallbackArmed = false;
    if (changedSinceSnapshot.empty()) return;
    undoStack.push(WeightSnapshot(weights, vertexCount, influenceCount));
    changedSinceSnapshot.clear();
}

void kvSkinCluster::onWeightCommand(const MString&, void* clientData) {
    kvSkinCluster* node = static_cast<kvSkinCluster*>(clientData);
    if (node->undoing) {
        node->restoreFromUndoStack();
    } else {
        node->normalizeEditedVertices();
    }
    MMessage::removeCallback(node->commandCallbackId);
    node->commandCallbackId = 0;
}

void kvSkinCluster::restoreFromUndoStack() {
    // The newest snapshot is the state being undone, so an older one must lie beneath it. With A
    // and then B on the stack, B is dropped and A is written back. With B alone the edited
    // vertices are only normalised.
    if (undoStack.size() < 2) {
        MGlobal::displayWarning(
            "Undo for skin weights may not have worked properly, since there is no more data in the internal "
            "undo stack for this kvSkinCluster.");
        undoing = false;
        normalizeEditedVertices();
        return;
    }
    editedThisCommand.clear();
    const WeightSnapshot* snapshot = undoStack.dropNewest();
    const unsigned n = influenceCount;
    MPlug list(thisMObject(), userWeightList);
    MDoubleArray current(n, 0.0);
    for (unsigned p = 0; p < snapshot->entryCount() && p < vertexCount; ++p) {
        MPlug weightsPlug = list.elementByLogicalIndex(p).child(userWeights);
        // Absent elements count as 0, so a weight that is zero on both sides is not written.
        for (unsigned i = 0; i < n; ++i) current[i] = 0.0;
        for (unsigned e = 0; e < weightsPlug.numElements(); ++e) {
            MPlug element = weightsPlug.elementByPhysicalIndex(e);
            unsigned i = element.logicalIndex();
            double value = 0.0;
            if (i < n && element.getValue(value)) current[i] = value;
        }
        for (unsigned i = 0; i < n; ++i) {
            double w = snapshot->value(p, i);
            if (current[i] != w) weightsPlug.elementByLogicalIndex(i).setValue(w);
        }
    }
    // Cleared after the writes, so that a recordWeightEdit call they cause still counts as part of
    // the undo and arms no snapshot.
    undoing = false;
}
