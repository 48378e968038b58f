#pragma once

#include <maya/MArrayDataBuilder.h>
#include <maya/MDataHandle.h>
#include <maya/MStatus.h>

#include <memory>

// A handle onto an array value of a data block. It stands on its first element when made, and views the
// array's elements as they are: a count, a position and a physical jump cost constant time, a jump to a
// logical index log time.
class MArrayDataHandle {
public:
    // The array view of a plain handle onto an array value (an empty handle gives an empty view).
    MArrayDataHandle(const MDataHandle& handle, MStatus* returnStatus = nullptr);
    MArrayDataHandle(const MArrayDataHandle&) = default;
    MArrayDataHandle& operator=(const MArrayDataHandle&) = default;

    unsigned elementCount(MStatus* returnStatus = nullptr);
    // The logical index of the current element; fails when there is none.
    unsigned elementIndex(MStatus* returnStatus = nullptr);
    MStatus next();
    // Fails (kInvalidParameter) when no element has that logical index, and then leaves the position.
    MStatus jumpToElement(unsigned logicalIndex);
    MStatus jumpToArrayElement(unsigned physicalIndex);
    MDataHandle inputValue(MStatus* returnStatus = nullptr);
    MDataHandle outputValue(MStatus* returnStatus = nullptr);
    MArrayDataHandle inputArrayValue(MStatus* returnStatus = nullptr);
    MArrayDataHandle outputArrayValue(MStatus* returnStatus = nullptr);
    // A builder holding the current elements; `set` hands it back.
    MArrayDataBuilder builder(MStatus* returnStatus = nullptr);
    MStatus set(const MArrayDataBuilder& builder);
    MStatus setAllClean();
    MStatus setClean();

private:
    MDataHandle array_;
    unsigned position_ = 0;
};
