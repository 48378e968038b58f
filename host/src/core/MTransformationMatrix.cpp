/*
 * Keeps a transform as separate scale, shear, rotation and translation parts and converts between
 * them and a 4x4 matrix. Assigning a matrix splits it into the parts, and asMatrix multiplies them
 * back in the order scale, shear, rotation before filling in the translation row. Vectors are
 * rows, so the leftmost factor acts first. Setters with a space argument check it before they
 * write, so a refused call changes nothing. Comparisons rebuild both matrices, so different parts
 * that give the same matrix count as equal.
 */
#include <maya/MTransformationMatrix.h>

#include <cmath>

const MTransformationMatrix MTransformationMatrix::identity;

namespace {

bool validSpace(MSpace::Space space) { return space > MSpace::kInvalid && space < MSpace::kLast; }

MVector row(const MMatrix& m, int r) { return {m.matrix[r][0], m.matrix[r][1], m.matrix[r][2]}; }

// A unit vector perpendicular to `a`, chosen as MQuaternion does for opposite vectors.
MVector perpendicular(const MVector& a) {
    // The cross product vanishes when a is nearly parallel to the x axis, so the y axis then takes
    // its place.
    MVector p = a ^ MVector::xAxis;
    if (p.length() < 1.0e-6) p = a ^ MVector::yAxis;
    return p.normal();
}

}  // namespace

MTransformationMatrix::MTransformationMatrix(const MMatrix& m) { *this = m; }

// order_ keeps its value, since a matrix carries no rotation order.
MTransformationMatrix& MTransformationMatrix::operator=(const MMatrix& m) {
    // A row whose remaining length is not above this has no usable direction, and dividing by it
    // would only magnify rounding error.
    const double eps = 1.0e-12;
    translation_ = row(m, 3);
    MVector a[3] = {row(m, 0), row(m, 1), row(m, 2)};
    MVector r[3];
    bool valid[3];
    double xy, xz, yz;
    // Gram-Schmidt on the rows: a0 = sx r0, a1 = sy (xy r0 + r1), a2 = sz (xz r0 + yz r1 + r2).
    scale_[0] = a[0].length();
    valid[0] = scale_[0] > eps;
    r[0] = valid[0] ? a[0] / scale_[0] : MVector::zero;
    // p10 is the part of row 1 along r0; taking it away leaves the perpendicular part. If row 0
    // had no length, r0 is zero and row 1 passes through unchanged.
    double p10 = a[1] * r[0];
    MVector u1 = a[1] - r[0] * p10;
    scale_[1] = u1.length();
    valid[1] = scale_[1] > eps;
    r[1] = valid[1] ? u1 / scale_[1] : MVector::zero;
    double p20 = a[2] * r[0], p21 = a[2] * r[1];
    MVector u2 = a[2] - r[0] * p20 - r[1] * p21;
    scale_[2] = u2.length();
    valid[2] = scale_[2] > eps;
    r[2] = valid[2] ? u2 / scale_[2] : MVector::zero;
    if (!valid[0]) scale_[0] = 0.0;
    if (!valid[1]) scale_[1] = 0.0;
    if (!valid[2]) scale_[2] = 0.0;
    // Shear is divided by its own row's scale because asScaleMatrix multiplies that scale back in.
    // Rows (2,0,0) and (3,3,0) give p10 = 3, scale 3 and xy = 1, and 3 * (1 * r0 + r1) restores
    // (3,3,0).
    xy = valid[1] ? p10 / scale_[1] : 0.0;
    xz = valid[2] ? p20 / scale_[2] : 0.0;
    yz = valid[2] ? p21 / scale_[2] : 0.0;

    // Complete the rotation from the rows that have a length.
    int count = valid[0] + valid[1] + valid[2];
    if (count == 0) {
        r[0] = MVector::xAxis, r[1] = MVector::yAxis, r[2] = MVector::zAxis;
    } else if (count == 1) {
        int i = valid[0] ? 0 : valid[1] ? 1 : 2;
        // Filling the other two in cyclic order makes the three axes right-handed, whichever row
        // survived.
        r[(i + 1) % 3] = perpendicular(r[i]);
        r[(i + 2) % 3] = r[i] ^ r[(i + 1) % 3];
    } else if (count == 2) {
        int i = !valid[0] ? 0 : !valid[1] ? 1 : 2;
        // The missing axis is the cross product of the next two in cyclic order, so this case is
        // right-handed as well and skips the mirroring step.
        r[i] = r[(i + 1) % 3] ^ r[(i + 2) % 3];
    }
    // The triple product is the determinant of the axes. A negative one means a left-handed set,
    // which no rotation can express.
    if ((r[0] ^ r[1]) * r[2] < 0.0) {
        // Mirroring: shown as a negative x scale.
        scale_[0] = -scale_[0];
        // Negating both r0 and its scale leaves their product alone. xy and xz multiply r0, so
        // they change sign too; yz multiplies r1 and stays. For diag(-1, 1, 1) this gives scale x
        // = -1 and no rotation.
        r[0] = -r[0];
        xy = -xy;
        xz = -xz;
    }
    shear_[0] = xy, shear_[1] = xz, shear_[2] = yz;
    MMatrix rm;
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) rm.matrix[i][c] = r[i][c];
    rotation_ = rm;
    return *this;
}

// Relies on a default MMatrix being the identity, as only the differing entries are written. Row 1
// of the product is (sy * xy, sy, 0), the form that operator= takes apart.
MMatrix MTransformationMatrix::asScaleMatrix() const {
    MMatrix s;
    for (int i = 0; i < 3; ++i) s.matrix[i][i] = scale_[i];
    MMatrix h;
    h.matrix[1][0] = shear_[0];
    h.matrix[2][0] = shear_[1];
    h.matrix[2][1] = shear_[2];
    return s * h;
}

// Normalising first keeps a quaternion that is not of unit length from adding scale to the matrix.
MMatrix MTransformationMatrix::asRotateMatrix() const { return rotation_.normal().asMatrix(); }

MMatrix MTransformationMatrix::asMatrix() const {
    MMatrix m = asScaleMatrix() * asRotateMatrix();
    // Written after the product, so the translation is neither scaled nor rotated.
    m.matrix[3][0] = translation_.x;
    m.matrix[3][1] = translation_.y;
    m.matrix[3][2] = translation_.z;
    return m;
}

MMatrix MTransformationMatrix::asMatrixInverse() const { return asMatrix().inverse(); }

// The space is checked for validity, and the stored vector is returned for each valid one. status
// may be null.
MVector MTransformationMatrix::getTranslation(MSpace::Space space, MStatus* status) const {
    if (status) *status = validSpace(space) ? MS::kSuccess : MS::kInvalidParameter;
    return validSpace(space) ? translation_ : MVector::zero;
}
MStatus MTransformationMatrix::setTranslation(const MVector& t, MSpace::Space space) {
    if (!validSpace(space)) return MS::kInvalidParameter;
    translation_ = t;
    return MS::kSuccess;
}
MStatus MTransformationMatrix::translateBy(const MVector& t, MSpace::Space space) {
    if (!validSpace(space)) return MS::kInvalidParameter;
    translation_ += t;
    return MS::kSuccess;
}

MStatus MTransformationMatrix::getScale(double s[3], MSpace::Space space) const {
    if (!validSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) s[i] = scale_[i];
    return MS::kSuccess;
}
MStatus MTransformationMatrix::setScale(const double s[3], MSpace::Space space) {
    if (!validSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) scale_[i] = s[i];
    return MS::kSuccess;
}
MStatus MTransformationMatrix::scaleBy(const double s[3], MSpace::Space space) {
    if (!validSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) scale_[i] *= s[i];
    return MS::kSuccess;
}
MStatus MTransformationMatrix::getShear(double h[3], MSpace::Space space) const {
    if (!validSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) h[i] = shear_[i];
    return MS::kSuccess;
}
MStatus MTransformationMatrix::setShear(const double h[3], MSpace::Space space) {
    if (!validSpace(space)) return MS::kInvalidParameter;
    for (int i = 0; i < 3; ++i) shear_[i] = h[i];
    return MS::kSuccess;
}

// The angles depend on order_, but the rotation they describe does not.
MEulerRotation MTransformationMatrix::eulerRotation() const {
    return MEulerRotation::decompose(asRotateMatrix(), order_);
}

MTransformationMatrix& MTransformationMatrix::rotateTo(const MQuaternion& q) {
    rotation_ = q.normal();
    return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateTo(const MEulerRotation& e) {
    rotation_ = e.asQuaternion();
    // Taking over the order as well lets eulerRotation report angles in the order the caller used.
    order_ = e.order;
    return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateBy(const MQuaternion& q, MSpace::Space space,
                                                       MStatus* status) {
    if (!validSpace(space)) {
        if (status) *status = MS::kInvalidParameter;
        return *this;
    }
    // Quaternion products do not commute, so the side matters: kPreTransform puts q before the
    // existing rotation, other spaces put it after. Normalising again stops rounding error from
    // building up over many calls.
    rotation_ = (space == MSpace::kPreTransform ? q.normal() * rotation_ : rotation_ * q.normal()).normal();
    if (status) *status = MS::kSuccess;
    return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateBy(const MEulerRotation& e, MSpace::Space space,
                                                       MStatus* status) {
    return rotateBy(e.asQuaternion(), space, status);
}

MStatus MTransformationMatrix::setRotationQuaternion(double x, double y, double z, double w,
                                                     MSpace::Space space) {
    if (!validSpace(space)) return MS::kInvalidParameter;
    // Components are stored at unit length, so (0, 0, 0, 2) reads back as (0, 0, 0, 1).
    rotation_ = MQuaternion(x, y, z, w).normal();
    return MS::kSuccess;
}

MStatus MTransformationMatrix::getRotationQuaternion(double& x, double& y, double& z, double& w,
                                                     MSpace::Space space) const {
    if (!validSpace(space)) return MS::kInvalidParameter;
    x = rotation_.x, y = rotation_.y, z = rotation_.z, w = rotation_.w;
    return MS::kSuccess;
}

MTransformationMatrix::RotationOrder MTransformationMatrix::rotationOrder(MStatus* status) const {
    if (status) *status = MS::kSuccess;
    // This enum has kInvalid in front, which puts its values one above those of MEulerRotation.
    // setRotationOrder subtracts the same 1.
    return static_cast<RotationOrder>(order_ + 1);
}

MStatus MTransformationMatrix::setRotationOrder(RotationOrder order, bool) {
    if (order <= kInvalid || order >= kLast) return MS::kInvalidParameter;
    // rotation_ is not touched, so the orientation stays and only the angles from eulerRotation
    // change.
    order_ = static_cast<MEulerRotation::RotationOrder>(order - 1);
    return MS::kSuccess;
}

bool MTransformationMatrix::operator==(const MTransformationMatrix& o) const {
    return asMatrix() == o.asMatrix();
}
bool MTransformationMatrix::isEquivalent(const MTransformationMatrix& o, double tolerance) const {
    return asMatrix().isEquivalent(o.asMatrix(), tolerance);
}
