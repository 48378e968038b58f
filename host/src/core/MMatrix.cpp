/*
 * Implements a 4x4 double matrix for row vectors, with translation in the bottom row, so in a * b
 * the effect of a comes first. A default-constructed matrix is identity, and inverse() relies on
 * that both as a starting value and as its answer for a singular input. The binary operators copy
 * the left side and apply the compound form, except for the matrix product, where the compound
 * form is built on the binary one.
 */
#include <maya/MMatrix.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

const MMatrix MMatrix::identity;

namespace {

void checkRow(unsigned row) {
    if (row > 3) throw std::out_of_range("MMatrix row " + std::to_string(row) + " out of range");
}

// Arguments run row by row; the expansion is along the first row.
double det3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

}  // namespace

MMatrix::MMatrix() { setToIdentity(); }

MMatrix::MMatrix(const double m[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = m[r][c];
}

MMatrix::MMatrix(const float m[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = m[r][c];
}

double MMatrix::operator()(unsigned row, unsigned col) const {
    checkRow(row);
    checkRow(col);
    return matrix[row][col];
}
double& MMatrix::operator()(unsigned row, unsigned col) {
    checkRow(row);
    checkRow(col);
    return matrix[row][col];
}
double* MMatrix::operator[](unsigned row) {
    checkRow(row);
    // Hands out a pointer to four doubles; the column index applied to it is not checked.
    return matrix[row];
}
const double* MMatrix::operator[](unsigned row) const {
    checkRow(row);
    return matrix[row];
}

MStatus MMatrix::get(double m[4][4]) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = matrix[r][c];
    return MS::kSuccess;
}
MStatus MMatrix::get(float m[4][4]) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = static_cast<float>(matrix[r][c]);
    return MS::kSuccess;
}

MMatrix MMatrix::operator*(const MMatrix& o) const {
    // Results go into a separate matrix because each row of the operands is read several times;
    // this is also what lets operator*= and setToProduct accept *this as an operand.
    MMatrix p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += matrix[r][k] * o.matrix[k][c];
            p.matrix[r][c] = s;
        }
    return p;
}
MMatrix& MMatrix::operator*=(const MMatrix& o) { return *this = *this * o; }

MMatrix MMatrix::operator*(double s) const {
    MMatrix p(*this);
    return p *= s;
}
MMatrix& MMatrix::operator*=(double s) {
    for (auto& row : matrix)
        for (double& v : row) v *= s;
    return *this;
}
MMatrix MMatrix::operator+(const MMatrix& o) const {
    MMatrix p(*this);
    return p += o;
}
MMatrix& MMatrix::operator+=(const MMatrix& o) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] += o.matrix[r][c];
    return *this;
}
MMatrix MMatrix::operator-(const MMatrix& o) const {
    MMatrix p(*this);
    return p -= o;
}
MMatrix& MMatrix::operator-=(const MMatrix& o) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] -= o.matrix[r][c];
    return *this;
}

bool MMatrix::operator==(const MMatrix& o) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (matrix[r][c] != o.matrix[r][c]) return false;
    return true;
}

bool MMatrix::isEquivalent(const MMatrix& o, double tolerance) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(matrix[r][c] - o.matrix[r][c]) <= tolerance)) return false;
    return true;
}

// Tests for exactly zero, so a nearly singular matrix is reported as invertible.
bool MMatrix::isSingular() const { return det4x4() == 0.0; }

MMatrix MMatrix::inverse() const {
    const auto& m = matrix;
    // A last column of (0, 0, 0, 1) means an affine matrix, where inverting the 3x3 part and then
    // the translation is enough.
    if (m[0][3] == 0.0 && m[1][3] == 0.0 && m[2][3] == 0.0 && m[3][3] == 1.0) {
        double d = det3x3();
        // Identity stands for "no inverse", so the result alone does not tell a caller that the
        // inversion failed.
        if (d == 0.0) return MMatrix();
        MMatrix inv;
        // Cofactors of the 3x3, transposed, over the determinant.
        inv.matrix[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d;
        inv.matrix[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d;
        inv.matrix[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d;
        inv.matrix[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d;
        inv.matrix[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d;
        inv.matrix[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d;
        inv.matrix[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d;
        inv.matrix[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d;
        inv.matrix[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d;
        // The new translation is the old one negated and passed through the inverted 3x3. With a
        // uniform scale of 2 and translation (4, 0, 0) it is -(4 * 0.5) = -2 in x.
        for (int c = 0; c < 3; ++c)
            inv.matrix[3][c] =
                -(m[3][0] * inv.matrix[0][c] + m[3][1] * inv.matrix[1][c] + m[3][2] * inv.matrix[2][c]);
        return inv;
    }
    // Gauss-Jordan elimination: the steps that reduce the copy `a` to identity turn `inv`, which
    // starts as identity, into the inverse.
    double a[4][4];
    get(a);
    MMatrix inv;
    auto& b = inv.matrix;
    for (int col = 0; col < 4; ++col) {
        // Taking the largest entry left in the column as pivot limits rounding error and avoids
        // dividing by a zero on the diagonal.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (a[pivot][col] == 0.0) return MMatrix();
        if (pivot != col) {
            std::swap(a[pivot], a[col]);
            std::swap(b[pivot], b[col]);
        }
        // Saved first, because the loop overwrites a[col][col] at c == col while later columns
        // still need the divisor.
        double p = a[col][col];
        for (int c = 0; c < 4; ++c) a[col][c] /= p, b[col][c] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0) continue;
            // Saved for the same reason: the loop clears a[r][col] along the way.
            double f = a[r][col];
            for (int c = 0; c < 4; ++c) a[r][c] -= f * a[col][c], b[r][c] -= f * b[col][c];
        }
    }
    return inv;
}

MMatrix MMatrix::transpose() const {
    MMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.matrix[r][c] = matrix[c][r];
    return t;
}

MMatrix& MMatrix::setToIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = r == c ? 1.0 : 0.0;
    return *this;
}

MMatrix& MMatrix::setToProduct(const MMatrix& left, const MMatrix& right) { return *this = left * right; }

double MMatrix::det3x3() const {
    const auto& m = matrix;
    return det3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
}

double MMatrix::det4x4() const {
    const auto& m = matrix;
    double d = 0.0;
    // Expands along the top row with signs + - + -. For c = 1 the minor takes columns 0, 2 and 3
    // of rows 1 to 3.
    for (int c = 0; c < 4; ++c) {
        double minor[9];
        int k = 0;
        for (int r = 1; r < 4; ++r)
            for (int cc = 0; cc < 4; ++cc)
                if (cc != c) minor[k++] = m[r][cc];
        double sub =
            det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
        d += (c % 2 == 0 ? 1.0 : -1.0) * m[0][c] * sub;
    }
    return d;
}
