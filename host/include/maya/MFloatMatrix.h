/*
 * Holds its elements in a public 4x4 float array and converts from and to MMatrix; narrowing
 * doubles to float can lose precision.
 */
#pragma once

#include <maya/MStatus.h>

// Enough for the reference parameter and the declared return type; code that calls asMatrix needs
// the full MMatrix definition.
class MMatrix;

// A 4x4 single-precision matrix, row-vector convention as MMatrix.
class MFloatMatrix {
public:
    MFloatMatrix();
    MFloatMatrix(const float m[4][4]);
    MFloatMatrix(const double m[4][4]);
    MFloatMatrix(const MMatrix& m);

    float operator()(unsigned row, unsigned col) const;
    float& operator()(unsigned row, unsigned col);
    float* operator[](unsigned row);
    const float* operator[](unsigned row) const;
    MStatus get(float m[4][4]) const;
    MMatrix asMatrix() const;

    MFloatMatrix operator*(const MFloatMatrix& o) const;
    bool operator==(const MFloatMatrix& o) const;
    bool operator!=(const MFloatMatrix& o) const { return !(*this == o); }
    MFloatMatrix transpose() const;
    MFloatMatrix inverse() const;
    MFloatMatrix& setToIdentity();

    float matrix[4][4];
};
