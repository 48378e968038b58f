/*
 * Builds the point array on ValueArray, with four doubles per element.
 */
#pragma once
#include <maya/MPoint.h>
#include <maya/detail/ValueArray.h>

// An array of points.
class MPointArray : public hostsim::ValueArray<MPoint, MPointArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MPointArray";
};
