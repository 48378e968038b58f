/*
 * Stores a 4x4 matrix in single precision and borrows its algebra from MMatrix. Products,
 * transposes and inverses widen both operands to double, compute there and round once when the
 * result is narrowed back. Element access, copying and comparison work directly on the floats.
 */
#include <maya/MFloatMatrix.h>
#include <maya/MMatrix.h>

#include <stdexcept>
#include <string>

namespace {
// Serves for column indices too, since both run from 0 to 3.
void checkRow(unsigned row) {
    if (row > 3) throw std::out_of_range("MFloatMatrix row " + std::to_string(row) + " out of range");
}
}  // namespace

MFloatMatrix::MFloatMatrix() { setToIdentity(); }
MFloatMatrix::MFloatMatrix(const float m[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = m[r][c];
}
MFloatMatrix::MFloatMatrix(const double m[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = static_cast<float>(m[r][c]);
}
MFloatMatrix::MFloatMatrix(const MMatrix& m) : MFloatMatrix(m.matrix) {}

float MFloatMatrix::operator()(unsigned row, unsigned col) const {
    checkRow(row);
    checkRow(col);
    return matrix[row][col];
}
float& MFloatMatrix::operator()(unsigned row, unsigned col) {
    checkRow(row);
    checkRow(col);
    return matrix[row][col];
}
float* MFloatMatrix::operator[](unsigned row) {
    checkRow(row);
    // Only the row is checked here; the caller must keep the column within 0 to 3.
    return matrix[row];
}
const float* MFloatMatrix::operator[](unsigned row) const {
    checkRow(row);
    return matrix[row];
}
MStatus MFloatMatrix::get(float m[4][4]) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = matrix[r][c];
    return MS::kSuccess;
}
MMatrix MFloatMatrix::asMatrix() const { return MMatrix(matrix); }

MFloatMatrix MFloatMatrix::operator*(const MFloatMatrix& o) const {
    return MFloatMatrix(asMatrix() * o.asMatrix());
}
bool MFloatMatrix::operator==(const MFloatMatrix& o) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (matrix[r][c] != o.matrix[r][c]) return false;
    return true;
}
MFloatMatrix MFloatMatrix::transpose() const { return MFloatMatrix(asMatrix().transpose()); }
// A singular matrix yields identity, as MMatrix::inverse() does.
MFloatMatrix MFloatMatrix::inverse() const { return MFloatMatrix(asMatrix().inverse()); }
MFloatMatrix& MFloatMatrix::setToIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = r == c ? 1.0f : 0.0f;
    return *this;
}
