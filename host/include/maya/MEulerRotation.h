#pragma once

#include <maya/MStatus.h>

class MMatrix;
class MQuaternion;
class MVector;

// Rotation angles in radians about x, y and z, applied in `order`: for kXYZ the x rotation comes first,
// so the matrix is Rx * Ry * Rz in the row-vector convention.
class MEulerRotation {
public:
    enum RotationOrder { kXYZ, kYZX, kZXY, kXZY, kYXZ, kZYX };

    MEulerRotation() = default;
    MEulerRotation(double xx, double yy, double zz, RotationOrder ord = kXYZ)
        : x(xx), y(yy), z(zz), order(ord) {}
    MEulerRotation(const MVector& v, RotationOrder ord = kXYZ);

    double& operator[](unsigned i);
    double operator[](unsigned i) const;
    MEulerRotation& setValue(double xx, double yy, double zz, RotationOrder ord = kXYZ);
    MVector asVector() const;

    MMatrix asMatrix() const;
    MQuaternion asQuaternion() const;

    // Angles of the rotation part of `matrix` (its upper 3x3, scale removed row by row) in `order`.
    // The middle rotation is in [-pi/2, pi/2], the other two in (-pi, pi]; at gimbal lock the last
    // rotation is 0.
    static MEulerRotation decompose(const MMatrix& matrix, RotationOrder order);

    // The same rotation in another order.
    MEulerRotation reorder(RotationOrder ord) const;
    MEulerRotation& reorderIt(RotationOrder ord);
    // Each angle brought into (-pi, pi].
    MEulerRotation bound() const;
    MEulerRotation& boundIt();

    MEulerRotation operator+(const MEulerRotation& o) const;
    MEulerRotation operator-(const MEulerRotation& o) const;
    MEulerRotation operator-() const;
    MEulerRotation operator*(double s) const;

    // Exact on the angles and the order.
    bool operator==(const MEulerRotation& o) const;
    bool operator!=(const MEulerRotation& o) const { return !(*this == o); }
    // The same order and each angle within `tolerance`.
    bool isEquivalent(const MEulerRotation& o, double tolerance = 1.0e-10) const;
    bool isZero(double tolerance = 1.0e-10) const;

    static const MEulerRotation identity;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    RotationOrder order = kXYZ;
};
