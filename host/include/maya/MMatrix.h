#pragma once

#include <maya/MStatus.h>

// A 4x4 double matrix in the row-vector convention: a point p is carried as p * M, the translation is
// in row 3, and a local matrix L under a parent's world matrix W gives L * W.
class MMatrix {
public:
    MMatrix();
    MMatrix(const double m[4][4]);
    MMatrix(const float m[4][4]);

    double operator()(unsigned row, unsigned col) const;
    double& operator()(unsigned row, unsigned col);
    // Row access; rows 0..3 (any other row throws std::out_of_range).
    double* operator[](unsigned row);
    const double* operator[](unsigned row) const;
    MStatus get(double m[4][4]) const;
    MStatus get(float m[4][4]) const;

    MMatrix operator*(const MMatrix& o) const;
    MMatrix& operator*=(const MMatrix& o);
    MMatrix operator*(double s) const;
    MMatrix& operator*=(double s);
    MMatrix operator+(const MMatrix& o) const;
    MMatrix& operator+=(const MMatrix& o);
    MMatrix operator-(const MMatrix& o) const;
    MMatrix& operator-=(const MMatrix& o);

    // Exact element comparison.
    bool operator==(const MMatrix& o) const;
    bool operator!=(const MMatrix& o) const { return !(*this == o); }
    bool isEquivalent(const MMatrix& o, double tolerance = 1.0e-10) const;
    bool isSingular() const;

    // The inverse. A matrix whose last column is (0, 0, 0, 1) is inverted in closed form (the 3x3 by
    // cofactors, the translation as -t * inverse(R)), so a pure translation inverts exactly; other
    // matrices by Gauss-Jordan elimination with partial pivoting. A singular matrix gives the identity.
    MMatrix inverse() const;
    MMatrix transpose() const;
    MMatrix& setToIdentity();
    MMatrix& setToProduct(const MMatrix& left, const MMatrix& right);
    double det4x4() const;
    // Determinant of the upper-left 3x3.
    double det3x3() const;

    static const MMatrix identity;

    double matrix[4][4];
};

inline MMatrix operator*(double s, const MMatrix& m) { return m * s; }
