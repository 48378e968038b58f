#pragma once

#include <maya/MMessage.h>
#include <maya/detail/ValueArray.h>

// An array of callback ids, as MMessage::removeCallbacks takes them.
class MCallbackIdArray : public hostsim::ValueArray<MCallbackId, MCallbackIdArray> {
public:
    using ValueArray::ValueArray;
    static constexpr const char* kTypeName = "MCallbackIdArray";
};
