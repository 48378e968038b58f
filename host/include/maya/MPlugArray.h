/*
 * Builds the plug array on ValueArray; its elements are handles, not values.
 */
#pragma once

#include <maya/MPlug.h>
#include <maya/detail/ValueArray.h>

// An array of plugs.
class MPlugArray : public hostsim::ValueArray<MPlug, MPlugArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MPlugArray";
};
