/*
 * An array of MString built on the shared value-array template, which can also be filled from C
 * strings.
 */
#pragma once

#include <maya/MString.h>
#include <maya/detail/ValueArray.h>

// An array of texts.
class MStringArray : public hostsim::ValueArray<MString, MStringArray> {
public:
    using ValueArray::ValueArray;
    // A null table gives an empty array, whatever the count.
    MStringArray(const char* const* strings, unsigned count) {
        for (unsigned i = 0; strings && i < count; ++i) append(MString(strings[i]));
    }
    static constexpr const char* kTypeName = "MStringArray";
};
