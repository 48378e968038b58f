/*
 * Keeps a transform as three protected values (translation, Euler rotation, scale) and hands them
 * out as matrices or single parts. The matrix readers, the setters and the part getters are
 * virtual, so a subclass can change how values are accepted or composed. The non-virtual members
 * keep the base behaviour when called through a base reference.
 */
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MStatus.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

// The transformation of a transform node: scale, rotation (in its order) and translation, composed as
// S * R * T (row vectors), no pivots.
class MPxTransformationMatrix {
public:
    MPxTransformationMatrix();
    // Decomposes the matrix (as MTransformationMatrix does).
    MPxTransformationMatrix(const MMatrix& matrix);
    virtual ~MPxTransformationMatrix();

    static void* creator();
    static const MTypeId baseTransformationMatrixId;
    // A subclass that does not override this reports the base id, so its type cannot be told from
    // the base by id.
    virtual MTypeId typeId() const { return baseTransformationMatrixId; }

    virtual MMatrix asMatrix() const;
    // Overriding only one asMatrix overload in a subclass hides the other for calls made on that
    // subclass.
    virtual MMatrix asMatrix(double percent) const;
    virtual MMatrix asMatrixInverse() const;
    virtual MMatrix asRotateMatrix() const;
    virtual MMatrix asScaleMatrix() const;
    MTransformationMatrix asTransformationMatrix() const;

    // Default arguments follow the static type of the caller, so an override should repeat
    // kTransform.
    virtual MStatus translateTo(const MVector& vector, MSpace::Space space = MSpace::kTransform);
    virtual MStatus translateBy(const MVector& vector, MSpace::Space space = MSpace::kTransform);
    virtual MVector translation(MSpace::Space space = MSpace::kTransform,
                                MStatus* returnStatus = nullptr) const;
    virtual MStatus rotateTo(const MQuaternion& q, MSpace::Space space = MSpace::kTransform);
    virtual MStatus rotateTo(const MEulerRotation& e, MSpace::Space space = MSpace::kTransform);
    virtual MStatus rotateBy(const MQuaternion& q, MSpace::Space space = MSpace::kTransform);
    virtual MStatus rotateBy(const MEulerRotation& e, MSpace::Space space = MSpace::kTransform);
    virtual MQuaternion rotation(MStatus* returnStatus = nullptr) const;
    virtual MEulerRotation eulerRotation(MSpace::Space space = MSpace::kTransform,
                                         MStatus* returnStatus = nullptr) const;
    virtual MStatus scaleTo(const MVector& scale, MSpace::Space space = MSpace::kTransform);
    virtual MStatus scaleBy(const MVector& scale, MSpace::Space space = MSpace::kTransform);
    virtual MVector scale(MSpace::Space space = MSpace::kTransform, MStatus* returnStatus = nullptr) const;
    MTransformationMatrix::RotationOrder rotationOrder(MStatus* returnStatus = nullptr) const;
    virtual MStatus setRotationOrder(MTransformationMatrix::RotationOrder order, bool preserve = true);

    bool isEquivalent(const MPxTransformationMatrix& other, double tolerance = 1.0e-10) const;

protected:
    MVector translationValue;
    MEulerRotation rotationValue;
    // Set to ones because a default MVector is all zeros, and a zero scale would collapse the
    // matrix.
    MVector scaleValue{1.0, 1.0, 1.0};
};
