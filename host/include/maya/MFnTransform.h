/*
 * Declares reading and editing of a transform's translation, rotation, scale and rotation order,
 * either part by part or together as one MTransformationMatrix. Translation calls must name a
 * space, while rotation takes one only in quaternion form, where it defaults to kTransform.
 * Setters and the relative edits (translateBy, rotateBy, scaleBy) return an MStatus that tells
 * whether the edit was made.
 */
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MFnDagNode.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

// Function set on a transform (stock or plug-in). Edits go through the node's plugs.
class MFnTransform : public MFnDagNode {
public:
    MFnTransform() = default;
    MFnTransform(const MObject& node, MStatus* returnStatus = nullptr);
    MFnTransform(const MDagPath& path, MStatus* returnStatus = nullptr);
    MFn::Type type() const override { return MFn::kTransform; }

    MObject create(const MObject& parent = MObject::kNullObj, MStatus* returnStatus = nullptr);

    MTransformationMatrix transformation(MStatus* returnStatus = nullptr) const;
    MStatus set(const MTransformationMatrix& transform);
    // kTransform (and kObject, kPreTransform): the local translate; kWorld: the world position.
    MVector getTranslation(MSpace::Space space, MStatus* returnStatus = nullptr) const;
    MStatus setTranslation(const MVector& vec, MSpace::Space space);
    MStatus translateBy(const MVector& vec, MSpace::Space space);
    MStatus getRotation(MEulerRotation& rotation) const;
    MStatus getRotation(MQuaternion& quaternion, MSpace::Space space = MSpace::kTransform) const;
    MStatus setRotation(const MEulerRotation& rotation);
    MStatus setRotation(const MQuaternion& quaternion, MSpace::Space space = MSpace::kTransform);
    MStatus rotateBy(const MEulerRotation& rotation);
    // The array parameter is really a pointer, so the compiler does not check its size: the
    // caller's buffer must have room for three doubles.
    MStatus getScale(double scale[3]) const;
    MStatus setScale(const double scale[3]);
    MStatus scaleBy(const double scale[3]);
    MTransformationMatrix::RotationOrder rotationOrder(MStatus* returnStatus = nullptr) const;
    // Neither argument has a default, so a caller has to choose `reorder` explicitly.
    MStatus setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder);

protected:
    MFn::Type requiredType() const override { return MFn::kTransform; }
};
