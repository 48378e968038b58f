/*
 * Names double as the element type of the shared ValueArray template.
 */
#pragma once

#include <maya/detail/ValueArray.h>

// An array of doubles.
class MDoubleArray : public hostsim::ValueArray<double, MDoubleArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MDoubleArray";
};
