/*
 * Binds the shared array template to MFloatVector, passing itself as second argument and
 * inheriting constructors.
 */
#pragma once
#include <maya/MFloatVector.h>
#include <maya/detail/ValueArray.h>

// An array of single-precision vectors.
class MFloatVectorArray : public hostsim::ValueArray<MFloatVector, MFloatVectorArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MFloatVectorArray";
};
