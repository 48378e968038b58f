/*
 * Holds a transform as three separate values, a translation, an Euler rotation and a scale, and
 * composes matrices from them when asked. Setters replace or accumulate one value and leave the
 * other two alone, while the matrix queries, apart from the rotation-only one, go through
 * asTransformationMatrix(). The space arguments are unnamed and unread, so each value is taken and
 * returned as it stands.
 */
#include <maya/MPxTransformationMatrix.h>

const MTypeId MPxTransformationMatrix::baseTransformationMatrixId(0x7F0000F0, 0);

MPxTransformationMatrix::MPxTransformationMatrix() = default;

MPxTransformationMatrix::MPxTransformationMatrix(const MMatrix& m) {
    // Only translation, rotation and scale are read out of the matrix, so any shear in it does not
    // come back from asMatrix().
    MTransformationMatrix tm(m);
    translationValue = tm.getTranslation(MSpace::kTransform);
    rotationValue = tm.eulerRotation();
    double s[3];
    tm.getScale(s, MSpace::kTransform);
    scaleValue = MVector(s[0], s[1], s[2]);
}

MPxTransformationMatrix::~MPxTransformationMatrix() = default;

void* MPxTransformationMatrix::creator() { return new MPxTransformationMatrix(); }

MTransformationMatrix MPxTransformationMatrix::asTransformationMatrix() const {
    MTransformationMatrix tm;
    double s[3] = {scaleValue.x, scaleValue.y, scaleValue.z};
    tm.setScale(s, MSpace::kTransform);
    tm.rotateTo(rotationValue);
    tm.setTranslation(translationValue, MSpace::kTransform);
    return tm;
}

MMatrix MPxTransformationMatrix::asMatrix() const { return asTransformationMatrix().asMatrix(); }

// Blends from identity to the full transform: 0 gives identity and 1 gives the same as asMatrix().
// The percentage is a plain factor and is not clamped.
MMatrix MPxTransformationMatrix::asMatrix(double percent) const {
    MPxTransformationMatrix partial(*this);
    partial.translationValue = translationValue * percent;
    partial.rotationValue = rotationValue * percent;
    // Scale is neutral at 1 rather than 0, so only its distance from 1 is scaled. A scale of 3 at
    // 0.5 gives 1 + 2 * 0.5 = 2.
    partial.scaleValue = MVector(1, 1, 1) + (scaleValue - MVector(1, 1, 1)) * percent;
    return partial.asMatrix();
}

MMatrix MPxTransformationMatrix::asMatrixInverse() const { return asMatrix().inverse(); }
MMatrix MPxTransformationMatrix::asRotateMatrix() const { return rotationValue.asMatrix(); }
MMatrix MPxTransformationMatrix::asScaleMatrix() const { return asTransformationMatrix().asScaleMatrix(); }

MStatus MPxTransformationMatrix::translateTo(const MVector& v, MSpace::Space) {
    translationValue = v;
    return MS::kSuccess;
}

MStatus MPxTransformationMatrix::translateBy(const MVector& v, MSpace::Space) {
    translationValue += v;
    return MS::kSuccess;
}

MVector MPxTransformationMatrix::translation(MSpace::Space, MStatus* st) const {
    if (st) *st = MS::kSuccess;
    return translationValue;
}

MStatus MPxTransformationMatrix::rotateTo(const MQuaternion& q, MSpace::Space) {
    // Decomposing with the current order keeps the rotation order unchanged. Whole turns are lost,
    // since a quaternion cannot hold them.
    rotationValue = MEulerRotation::decompose(q.asMatrix(), rotationValue.order);
    return MS::kSuccess;
}

MStatus MPxTransformationMatrix::rotateTo(const MEulerRotation& e, MSpace::Space) {
    // Replaces the rotation order as well as the angles, unlike the quaternion overload.
    rotationValue = e;
    return MS::kSuccess;
}

MStatus MPxTransformationMatrix::rotateBy(const MQuaternion& q, MSpace::Space) {
    // Maya multiplies row vectors from the left, so the existing rotation is applied first and q
    // after it.
    rotationValue = MEulerRotation::decompose(rotationValue.asMatrix() * q.asMatrix(), rotationValue.order);
    return MS::kSuccess;
}

MStatus MPxTransformationMatrix::rotateBy(const MEulerRotation& e, MSpace::Space) {
    // Euler angles cannot simply be added when several axes are involved, so the rotations are
    // combined as matrices and then split again in the current order.
    rotationValue = MEulerRotation::decompose(rotationValue.asMatrix() * e.asMatrix(), rotationValue.order);
    return MS::kSuccess;
}

MQuaternion MPxTransformationMatrix::rotation(MStatus* st) const {
    if (st) *st = MS::kSuccess;
    return rotationValue.asQuaternion();
}

MEulerRotation MPxTransformationMatrix::eulerRotation(MSpace::Space, MStatus* st) const {
    if (st) *st = MS::kSuccess;
    return rotationValue;
}

MStatus MPxTransformationMatrix::scaleTo(const MVector& s, MSpace::Space) {
    scaleValue = s;
    return MS::kSuccess;
}

MStatus MPxTransformationMatrix::scaleBy(const MVector& s, MSpace::Space) {
    scaleValue = MVector(scaleValue.x * s.x, scaleValue.y * s.y, scaleValue.z * s.z);
    return MS::kSuccess;
}

MVector MPxTransformationMatrix::scale(MSpace::Space, MStatus* st) const {
    if (st) *st = MS::kSuccess;
    return scaleValue;
}

MTransformationMatrix::RotationOrder MPxTransformationMatrix::rotationOrder(MStatus* st) const {
    if (st) *st = MS::kSuccess;
    // MEulerRotation counts its orders from 0 and MTransformationMatrix from 1, where 0 is
    // kInvalid. XYZ is therefore 0 here and 1 in the result.
    return static_cast<MTransformationMatrix::RotationOrder>(static_cast<int>(rotationValue.order) + 1);
}

MStatus MPxTransformationMatrix::setRotationOrder(MTransformationMatrix::RotationOrder order, bool preserve) {
    // Both bounds are exclusive, so the subtraction below cannot go under the first Euler order.
    if (order <= MTransformationMatrix::kInvalid || order >= MTransformationMatrix::kLast)
        return MS::kInvalidParameter;
    auto o = static_cast<MEulerRotation::RotationOrder>(static_cast<int>(order) - 1);
    // Preserving recomputes the angles so that the orientation stays the same. Otherwise the
    // angles stay and the orientation may change.
    if (preserve)
        rotationValue = rotationValue.reorder(o);
    else
        rotationValue.order = o;
    return MS::kSuccess;
}

bool MPxTransformationMatrix::isEquivalent(const MPxTransformationMatrix& other, double tolerance) const {
    // Comparing composed matrices makes different angles with the same orientation equal, such as
    // 0 and 360 degrees about X.
    return asMatrix().isEquivalent(other.asMatrix(), tolerance);
}
