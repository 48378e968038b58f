#pragma once

#include <maya/MMessage.h>

// Messages about the scene as a whole.
class MSceneMessage : public MMessage {
public:
    // The codes of this host (API 201507). `file -new` sends kAfterNew, `file -open` kAfterOpen.
    // Earlier hosts numbered the same messages differently; their codes are kept below so that builds
    // for them can name them.
    enum Message {
        kAfterImport = 15,
        kAfterNew = 17,
        kAfterOpen = 23,
        kAfterCreateReference = 37,

        kAfterImport201400 = 14,
        kAfterNew201400 = 16,
        kAfterOpen201400 = 22,
        kAfterCreateReference201400 = 36,

        kAfterImport201200 = 12,
        kAfterNew201200 = 14,
        kAfterOpen201200 = 20,
        kAfterCreateReference201200 = 34,

        kLast = 64
    };

    // Any code below kLast may be registered; the host sends the ones its operations make.
    static MCallbackId addCallback(Message message, MMessage::MBasicFunction func, void* clientData = nullptr,
                                   MStatus* returnStatus = nullptr);
};
