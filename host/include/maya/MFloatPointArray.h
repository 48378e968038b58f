/*
 * Binds the shared array template to MFloatPoint, passing itself as second argument and inheriting
 * constructors.
 */
#pragma once
#include <maya/MFloatPoint.h>
#include <maya/detail/ValueArray.h>

// An array of single-precision points.
class MFloatPointArray : public hostsim::ValueArray<MFloatPoint, MFloatPointArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MFloatPointArray";
};
