/*
 * Builds the matrix array on the shared ValueArray template, inheriting its constructors.
 */
#pragma once
#include <maya/MMatrix.h>
#include <maya/detail/ValueArray.h>

// An array of matrices.
class MMatrixArray : public hostsim::ValueArray<MMatrix, MMatrixArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MMatrixArray";
};
