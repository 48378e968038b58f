/*
 * Names MDagPath as the element type of the shared ValueArray template, whose constructors it
 * inherits.
 */
#pragma once

#include <maya/MDagPath.h>
#include <maya/detail/ValueArray.h>

// An array of DAG paths.
class MDagPathArray : public hostsim::ValueArray<MDagPath, MDagPathArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MDagPathArray";
};
