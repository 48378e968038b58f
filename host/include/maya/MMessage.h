#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>

#include <cstdint>

typedef std::uint64_t MCallbackId;
class MCallbackIdArray;

// The base of the message classes: callback ids and their removal. Ids of successful registrations
// are never 0.
class MMessage {
public:
    typedef void (*MBasicFunction)(void* clientData);
    typedef void (*MStringFunction)(const MString& str, void* clientData);

    // Removing an unknown id is harmless (kFailure).
    static MStatus removeCallback(MCallbackId id);
    static MStatus removeCallbacks(MCallbackIdArray& ids);
    // The id of the callback being dispatched now; 0 outside a dispatch.
    static MCallbackId currentCallbackId(MStatus* returnStatus = nullptr);
};
