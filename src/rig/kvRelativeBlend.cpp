/*
 * Deforms geometry by the per-vertex difference between two input meshes. deform first fetches
 * both meshes and the matrix, and touches no point until these are known to be usable and the
 * vertex counts agree. It then walks the iterator, looks up each point's vertex in both meshes and
 * adds the turned, weighted difference. An absent mesh or a count mismatch leaves the geometry as
 * it came in and still reports success; a failed read reports failure.
 */
#include "rig/kvRelativeBlend.h"

#include <maya/MDataHandle.h>
#include <maya/MFnData.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMesh.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPoint.h>
#include <maya/MPxTransformationMatrix.h>
#include <maya/MVector.h>

#include <iostream>

MTypeId kvRelativeBlend::id(0x111B44, 1);
MObject kvRelativeBlend::inBase;
MObject kvRelativeBlend::inTarget;
MObject kvRelativeBlend::offsetMatrix;

namespace {

// Writes the text to the error stream and gives back kFailure, so that a caller can report and
// return in one statement.
MStatus fail(const char* text) {
    std::cerr << text;
    return MStatus::kFailure;
}

}  // namespace

void* kvRelativeBlend::creator() { return new kvRelativeBlend(); }

kvRelativeBlend::~kvRelativeBlend() = default;

MStatus kvRelativeBlend::initialize() {
    MStatus status;
    MFnTypedAttribute typed;
    inBase = typed.create("inBase", "ib", MFnData::kMesh, MObject::kNullObj, &status);
    if (!status) {
        status.perror("ERROR creating kvRelativeBlend inBase mesh attribute");
        return status;
    }
    addAttribute(inBase);

    inTarget = typed.create("inTarget", "it", MFnData::kMesh, MObject::kNullObj, &status);
    if (!status) {
        status.perror("ERROR creating kvRelativeBlend inTarget mesh attribute");
        return status;
    }
    addAttribute(inTarget);

    MFnMatrixAttribute matrix;
    offsetMatrix = matrix.create("offsetMatrix", "om", MFnMatrixAttribute::kDouble, &status);
    if (!status) {
        status.perror("ERROR creating kvRelativeBlend offsetMatrix attribute");
        return status;
    }
    addAttribute(offsetMatrix);

    // outputGeom is inherited from MPxDeformerNode; without these three relations a changed input
    // would not trigger a new deformation.
    attributeAffects(offsetMatrix, outputGeom);
    attributeAffects(inBase, outputGeom);
    attributeAffects(inTarget, outputGeom);
    return MStatus::kSuccess;
}

// The envelope is not applied: the blend always deforms by the full weighted difference.
MStatus kvRelativeBlend::deform(MDataBlock& dataBlock, MItGeometry& iterator, const MMatrix&,
                                unsigned int multiIndex) {
    MStatus status;
    MDataHandle baseHandle = dataBlock.inputValue(inBase, &status);
    if (!status) return fail("Error: couldn't get baseShape attribute\n");
    const MObject baseMesh = baseHandle.asMesh();
    // An input with no mesh is a normal state while a rig is being connected, so it is not treated
    // as an error.
    if (baseMesh.isNull()) return MStatus::kSuccess;
    MFnMesh baseFn(baseMesh, &status);
    if (!status) return fail("Error: couldn't create baseMeshFn for baseMesh\n");

    MDataHandle targetHandle = dataBlock.inputValue(inTarget, &status);
    if (!status) return fail("Error: couldn't get targetShape attribute\n");
    const MObject targetMesh = targetHandle.asMesh();
    if (targetMesh.isNull()) return MStatus::kSuccess;
    MFnMesh targetFn(targetMesh, &status);
    if (!status) return fail("Error: couldn't create targetMeshFn for targetMesh\n");

    MDataHandle matrixHandle = dataBlock.inputValue(offsetMatrix, &status);
    if (!status) return fail("Error: couldn't get offsetMatrix attribute\n");
    const MMatrix offset = matrixHandle.asMatrix();

    const int vertexCount = baseFn.numVertices();
    // One index k reads both meshes below, so they need equal vertex counts; the connectivity is
    // not compared.
    if (targetFn.numVertices() != vertexCount) {
        MGlobal::displayWarning("The typology of the base mesh and target mesh do not match.");
        return MStatus::kSuccess;
    }

    // Only the rotation and scale of the offset turn the difference.
    MPxTransformationMatrix turn(offset);
    // The difference is multiplied as a point of weight 1, so a translation left in the matrix
    // would be added to it: an offset moved by (10,0,0) would push even an unchanged vertex by 10
    // times its weight.
    turn.translateTo(MVector(0.0, 0.0, 0.0), MSpace::kTransform);

    bool warnedBeyondBase = false;
    for (; !iterator.isDone(); iterator.next()) {
        // The vertex index comes from the iterator, not from a counter, because a deformer may
        // cover only some of the vertices.
        const int k = iterator.index();
        if (k >= vertexCount) {
            if (!warnedBeyondBase) {
                MGlobal::displayWarning(
                    "There are more vertices on the deformed mesh than there are on the base or target mesh. "
                    "(kvRelativeBlend node)");
                // Limits the warning to one per call, however many points lie beyond the base.
                warnedBeyondBase = true;
            }
            continue;
        }
        const float w = weightValue(dataBlock, multiIndex, static_cast<unsigned>(k));
        // Written as a negation so that a NaN weight is skipped along with zero and negative ones.
        if (!(w > 0.0f)) continue;
        MPoint p = iterator.position(MSpace::kObject);
        MPoint b;
        MPoint t;
        baseFn.getPoint(k, b, MSpace::kObject);
        targetFn.getPoint(k, t, MSpace::kObject);
        // With b (1,0,0), t (1,2,0), an offset that scales by 2 and w 0.5, the difference (0,2,0)
        // turns into (0,4,0) and p.y grows by 2.
        const MPoint difference = MPoint(t.x - b.x, t.y - b.y, t.z - b.z, 1.0) * turn.asMatrix();
        p.x += difference.x * w;
        p.y += difference.y * w;
        p.z += difference.z * w;
        iterator.setPosition(p, MSpace::kObject);
    }
    return MStatus::kSuccess;
}
