#pragma once

#include <maya/MMessage.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

// Named host events: "idle", "SelectionChanged", "Undo", "Redo".
class MEventMessage : public MMessage {
public:
    // An event name the host does not know fails with kInvalidParameter and id 0.
    static MCallbackId addEventCallback(const MString& eventName, MMessage::MBasicFunction func,
                                        void* clientData = nullptr, MStatus* returnStatus = nullptr);
    static void getEventNames(MStringArray& names);
};
