#include <maya/MCallbackIdArray.h>
#include <maya/MMessage.h>

#include "events/Callbacks.h"

MStatus MMessage::removeCallback(MCallbackId id) {
    return hostsim::events::removeCallback(id) ? MS::kSuccess : MS::kFailure;
}

// Every id is removed that can be; the status is kFailure when one of them was not registered.
MStatus MMessage::removeCallbacks(MCallbackIdArray& ids) {
    MStatus status = MS::kSuccess;
    for (unsigned i = 0; i < ids.length(); ++i)
        if (!hostsim::events::removeCallback(ids[i])) status = MS::kFailure;
    return status;
}

MCallbackId MMessage::currentCallbackId(MStatus* returnStatus) {
    const MCallbackId id = hostsim::events::currentCallback();
    if (returnStatus) *returnStatus = id ? MS::kSuccess : MS::kFailure;
    return id;
}
