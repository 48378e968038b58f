#pragma once

#include <maya/detail/ValueArray.h>

// An array of unsigned ints.
class MUintArray : public hostsim::ValueArray<unsigned, MUintArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MUintArray";
};
