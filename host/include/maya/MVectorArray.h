/*
 * Supplies the shared array body with MVector elements and the name used in out-of-range errors.
 */
#pragma once
#include <maya/MVector.h>
#include <maya/detail/ValueArray.h>

// An array of vectors.
class MVectorArray : public hostsim::ValueArray<MVector, MVectorArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MVectorArray";
};
