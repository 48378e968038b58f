#pragma once
#include <maya/MString.h>
#include <maya/detail/ValueArray.h>

// An array of texts.
class MStringArray : public hostsim::ValueArray<MString, MStringArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MStringArray";
};
