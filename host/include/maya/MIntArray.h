/*
 * Instantiates the shared value-array template for int and inherits its constructors.
 */
#pragma once

#include <maya/detail/ValueArray.h>

// An array of ints.
class MIntArray : public hostsim::ValueArray<int, MIntArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MIntArray";
};
