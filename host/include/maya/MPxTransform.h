#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPxNode.h>
#include <maya/MPxTransformationMatrix.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

// The base of plug-in transforms: the stock transform's attributes and evaluation. Computing the
// matrix reads translate, rotate and scale, runs applyTranslationLimits and applyRotationLimits once,
// composes S * R(order) * T and writes matrix, inverseMatrix, worldMatrix[0], worldInverseMatrix[0]
// and parentInverseMatrix[0].
class MPxTransform : public MPxNode {
public:
    MPxTransform();
    ~MPxTransform() override;

    MPxNode::Type type() const override { return kTransformNode; }
    // The host owns the object returned; called once per node, at creation.
    virtual MPxTransformationMatrix* createTransformationMatrix();
    MStatus compute(const MPlug& plug, MDataBlock& dataBlock) override;
    // Called for values set on the transform's translate, rotate and scale (and their children),
    // rotateOrder and attributes passed to mustCallValidateAndSet; not for values arriving through
    // connections. For a channel the base runs checkAndSetTranslation, checkAndSetRotation or
    // checkAndSetScale with the triple the value gives; otherwise it stores the value. Either way it
    // dirties the matrix outputs.
    virtual MStatus validateAndSetValue(const MPlug& plug, const MDataHandle& handle,
                                        const MDGContext& context);
    virtual MVector applyTranslationLimits(const MVector& unclampedT, MDataBlock& block,
                                           MStatus* returnStatus = nullptr);
    virtual MEulerRotation applyRotationLimits(const MEulerRotation& unclampedR, MDataBlock& block,
                                               MStatus* returnStatus = nullptr);
    virtual MVector applyScaleLimits(const MVector& unclampedS, MDataBlock& block,
                                     MStatus* returnStatus = nullptr);
    virtual void resetTransformation(const MMatrix& matrix);

    // Run the limits, store the result in the block and dirty the matrix outputs.
    MStatus checkAndSetTranslation(MDataBlock& block, const MPlug& translatePlug, const MVector& t,
                                   MSpace::Space space = MSpace::kTransform);
    MStatus checkAndSetRotation(MDataBlock& block, const MPlug& rotatePlug, const MEulerRotation& r,
                                MSpace::Space space = MSpace::kTransform);
    MStatus checkAndSetScale(MDataBlock& block, const MPlug& scalePlug, const MVector& s,
                             MSpace::Space space = MSpace::kTransform);
    // Brings the matrix outputs up to date (a compute when they are dirty).
    MStatus updateMatrixAttrs(MDGContext& context = MDGContext::fsNormal);
    MStatus updateMatrixAttrs(const MObject& attribute, MDGContext& context = MDGContext::fsNormal);
    // Marks the matrix outputs dirty and propagates.
    MStatus dirtyMatrix();
    MStatus translateTo(const MVector& t, MSpace::Space space = MSpace::kTransform,
                        const MDGContext& context = MDGContext::fsNormal);
    MStatus rotateTo(const MEulerRotation& r, MSpace::Space space = MSpace::kTransform,
                     const MDGContext& context = MDGContext::fsNormal);
    MStatus scaleTo(const MVector& s, MSpace::Space space = MSpace::kTransform,
                    const MDGContext& context = MDGContext::fsNormal);
    MMatrix getMatrix(const MDGContext& context = MDGContext::fsNormal, MStatus* returnStatus = nullptr);
    MMatrix getMatrixInverse(const MDGContext& context = MDGContext::fsNormal,
                             MStatus* returnStatus = nullptr);
    MPxTransformationMatrix* transformationMatrixPtr() const { return baseTransformationMatrix; }
    const MPxTransformationMatrix& transformationMatrix() const { return *baseTransformationMatrix; }

    // During the type's initialiser: values set on `attribute` (its elements and children included)
    // go through validateAndSetValue.
    static MStatus mustCallValidateAndSet(MObject& attribute);

    static MObject translate, translateX, translateY, translateZ;
    static MObject rotate, rotateX, rotateY, rotateZ;
    static MObject scale, scaleX, scaleY, scaleZ;
    static MObject rotateOrder;
    static MObject matrix, inverseMatrix;
    static MObject worldMatrix, worldInverseMatrix;
    static MObject parentMatrix, parentInverseMatrix;
    static MObject visibility, intermediateObject;

    // Stand-in internals: set by the host when the node is made.
    void setTransformationMatrix(MPxTransformationMatrix* m) { baseTransformationMatrix = m; }

protected:
    MPxTransformationMatrix* baseTransformationMatrix = nullptr;
};
