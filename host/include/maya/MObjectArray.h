/*
 * Builds the object array on ValueArray; copying an element shares its host object.
 */
#pragma once

#include <maya/MObject.h>
#include <maya/detail/ValueArray.h>

// An array of object handles.
class MObjectArray : public hostsim::ValueArray<MObject, MObjectArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MObjectArray";
};
