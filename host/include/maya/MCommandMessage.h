#pragma once

#include <maya/MMessage.h>
#include <maya/MString.h>

// Messages of the command engine: a command about to run, and the output of commands.
class MCommandMessage : public MMessage {
public:
    enum MessageType { kHistory = 0, kDisplay, kInfo, kWarning, kError, kResult, kStackTrace };

    typedef void (*MMessageFunction)(const MString& message, MCommandMessage::MessageType messageType,
                                     void* clientData);

    // Called before each command the engine runs, with the command's text.
    static MCallbackId addCommandCallback(MMessage::MStringFunction func, void* clientData = nullptr,
                                          MStatus* returnStatus = nullptr);
    // Called with each output message: the history echo of a text run with display on, and each
    // display (info, warning, error) as it happens.
    static MCallbackId addCommandOutputCallback(MCommandMessage::MMessageFunction func,
                                                void* clientData = nullptr, MStatus* returnStatus = nullptr);
};
