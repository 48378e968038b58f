#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MStatus.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

// A transform as scale, shear, rotation and translation, composed as S * H * R * T in the row-vector
// convention (H the shear: row 1 = (xy, 1, 0), row 2 = (xz, yz, 1)). No pivots or rotate axis.
// All spaces other than kInvalid mean the transform's own values here.
class MTransformationMatrix {
public:
    enum RotationOrder { kInvalid, kXYZ, kYZX, kZXY, kXZY, kYXZ, kZYX, kLast };

    MTransformationMatrix() = default;
    // Decomposes `m`: translation from row 3; the upper 3x3 by Gram-Schmidt on its rows into scale,
    // shear and a rotation. A mirroring matrix (negative determinant) shows as a negative x scale.
    // A row of zero length gives scale 0 and a rotation completed from the other rows.
    MTransformationMatrix(const MMatrix& m);
    MTransformationMatrix& operator=(const MMatrix& m);

    MMatrix asMatrix() const;
    MMatrix asMatrixInverse() const;
    MMatrix asRotateMatrix() const;
    MMatrix asScaleMatrix() const;

    MVector getTranslation(MSpace::Space space, MStatus* status = nullptr) const;
    MStatus setTranslation(const MVector& t, MSpace::Space space);
    MStatus translateBy(const MVector& t, MSpace::Space space);

    MStatus getScale(double s[3], MSpace::Space space) const;
    MStatus setScale(const double s[3], MSpace::Space space);
    MStatus scaleBy(const double s[3], MSpace::Space space);
    MStatus getShear(double h[3], MSpace::Space space) const;
    MStatus setShear(const double h[3], MSpace::Space space);

    MQuaternion rotation() const { return rotation_; }
    // The rotation in the order of this transform, as MEulerRotation::decompose gives it.
    MEulerRotation eulerRotation() const;
    MTransformationMatrix& rotateTo(const MQuaternion& q);
    // Takes the rotation and its order.
    MTransformationMatrix& rotateTo(const MEulerRotation& e);
    // kTransform, kPostTransform and kWorld apply `q` after the current rotation (R = R * q);
    // kPreTransform (= kObject) before it (R = q * R).
    MTransformationMatrix& rotateBy(const MQuaternion& q, MSpace::Space space, MStatus* status = nullptr);
    MTransformationMatrix& rotateBy(const MEulerRotation& e, MSpace::Space space, MStatus* status = nullptr);
    MStatus setRotationQuaternion(double x, double y, double z, double w,
                                  MSpace::Space space = MSpace::kTransform);
    MStatus getRotationQuaternion(double& x, double& y, double& z, double& w,
                                  MSpace::Space space = MSpace::kTransform) const;
    RotationOrder rotationOrder(MStatus* status = nullptr) const;
    // The rotation itself is kept; only the order of its Euler form changes.
    MStatus setRotationOrder(RotationOrder order, bool preserve = true);

    bool operator==(const MTransformationMatrix& o) const;
    bool operator!=(const MTransformationMatrix& o) const { return !(*this == o); }
    bool isEquivalent(const MTransformationMatrix& o, double tolerance = 1.0e-10) const;

    static const MTransformationMatrix identity;

private:
    double scale_[3] = {1.0, 1.0, 1.0};
    double shear_[3] = {0.0, 0.0, 0.0};
    MQuaternion rotation_;
    MEulerRotation::RotationOrder order_ = MEulerRotation::kXYZ;
    MVector translation_;
};
