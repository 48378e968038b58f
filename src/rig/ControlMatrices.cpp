// The constrained matrices of kvTransform controls computed straight from their plugs, for the space
// switcher array's box-control fix: the matrix that arrives through a connection may lag behind.
#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include "rig/kvTransform.h"

namespace {

// Reading through MDistance gives the value in Maya's internal unit, whatever unit the interface
// shows: with centimetres inside, 1 m comes back as 100.
double readDistance(const MObject& node, const MObject& attribute) {
    MDistance value;
    MPlug(node, attribute).getValue(value);
    return value.as(MDistance::internalUnit());
}

double readAngle(const MObject& node, const MObject& attribute) {
    MAngle value;
    MPlug(node, attribute).getValue(value);
    return value.as(MAngle::internalUnit());
}

// Returned by value, since the data object the matrix is read from goes out of scope here.
MMatrix readMatrix(const MPlug& plug) {
    MObject data;
    plug.getValue(data);
    return MFnMatrixData(data).matrix();
}

}  // namespace

MMatrix composeControlMatrix(const MVector& translation, const MEulerRotation& rotation, const MVector& scale,
                             MMatrix sphereMatrix, MMatrix sphereInverseMatrix, MMatrix parentWorldMatrix,
                             MMatrix parentInverseWorldMatrix, bool normalConstraint) {
    // The offset is what remains when the given parent matrix and the stored inverse do not cancel
    // out. A parent now at x = 5 with an inverse still made for x = 3 gives (2, 0, 0); a matching
    // pair gives zero.
    const MVector offsetVector = MTransformationMatrix(parentWorldMatrix * parentInverseWorldMatrix)
                                     .getTranslation(MSpace::kTransform);
    const MPoint offset(offsetVector);
    // The projection adds the offset before it works and subtracts it afterwards, so the result is
    // again a translation in the control's own space.
    const MPoint u = projectOntoEllipsoid(MPoint(translation), offset, sphereMatrix, sphereInverseMatrix);
    const MVector projected(u.x, u.y, u.z);
    // With the constraint on, the control's own rotation is dropped entirely. The normal is taken
    // at the projected point, so the projection has to come first.
    const MEulerRotation turned =
        normalConstraint ? computeNormalRotation(projected, offset, sphereMatrix, sphereInverseMatrix)
                         : rotation;

    // MTransformationMatrix keeps these parts separately; a point is scaled, then rotated, then
    // translated, whatever the order of the setters.
    MTransformationMatrix composed;
    composed.setTranslation(projected, MSpace::kTransform);
    composed.rotateTo(turned);
    const double scales[3] = {scale.x, scale.y, scale.z};
    composed.setScale(scales, MSpace::kTransform);
    return composed.asMatrix();
}

// The node must be a kvTransform, because the sphere, parent inverse and constraint plugs are that
// type's attributes. The parent matrix comes from the caller, so a freshly computed one can be
// used.
MMatrix getControlLocalMatrix(MObject node, MMatrix parentWorldMatrix) {
    if (node.isNull()) return MMatrix();
    const MVector translation(readDistance(node, MPxTransform::translateX),
                              readDistance(node, MPxTransform::translateY),
                              readDistance(node, MPxTransform::translateZ));
    // Always in XYZ order, whatever the control's own rotate order.
    const MEulerRotation rotation(readAngle(node, MPxTransform::rotateX),
                                  readAngle(node, MPxTransform::rotateY),
                                  readAngle(node, MPxTransform::rotateZ), MEulerRotation::kXYZ);
    double sx = 1.0, sy = 1.0, sz = 1.0;
    MPlug(node, MPxTransform::scaleX).getValue(sx);
    MPlug(node, MPxTransform::scaleY).getValue(sy);
    MPlug(node, MPxTransform::scaleZ).getValue(sz);
    bool normalConstraint = false;
    MPlug(node, kvTransform::doNormalConstraint).getValue(normalConstraint);
    const MMatrix sphere = readMatrix(MPlug(node, kvTransform::sphereMatrix));
    const MMatrix sphereInverse = readMatrix(MPlug(node, kvTransform::sphereInvMatrix));
    const MMatrix parentInverse = readMatrix(MPlug(node, kvTransform::parentInvWorldMatrix));
    return composeControlMatrix(translation, rotation, MVector(sx, sy, sz), sphere, sphereInverse,
                                parentWorldMatrix, parentInverse, normalConstraint);
}

MMatrix getControlWorldMatrix(MObject node) {
    if (node.isNull()) return MMatrix();
    MStatus status;
    MFnDagNode dag(node, &status);
    if (!status) return MMatrix();
    // Recursion climbs while the ancestors are kvTransforms and ends at the first other node. For
    // control B under control A under a plain transform T, T's worldMatrix is read, A becomes
    // localA * T and B becomes localB * A.
    if (dag.typeId() == kvTransform::id) {
        // Only the first parent is followed, so an instanced control gets the matrix of its first
        // path.
        const MObject parent = dag.parent(0);
        const MMatrix parentWorld = getControlWorldMatrix(parent);
        return getControlLocalMatrix(node, parentWorld) * parentWorld;
    }
    MPlug world = dag.findPlug("worldMatrix", false);
    // Evaluating the count fills the array plug before an element is taken by physical index; with
    // no element the answer is identity.
    if (world.evaluateNumElements() == 0) return MMatrix();
    return readMatrix(world.elementByPhysicalIndex(0));
}
