/*
 * Names float as the element type of the shared ValueArray template.
 */
#pragma once

#include <maya/detail/ValueArray.h>

// An array of floats.
class MFloatArray : public hostsim::ValueArray<float, MFloatArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MFloatArray";
};
