#include <maya/MSceneMessage.h>

#include <string>

#include "events/Callbacks.h"
#include "events/Messages.h"

namespace hostsim::events {

void sendSceneMessage(int code) {
    dispatch({Channel::Scene, nullptr, std::to_string(code)}, [](const CallbackEntry& e) {
        reinterpret_cast<MMessage::MBasicFunction>(e.function)(e.clientData);
    });
}

// This host's codes whatever API version a test sets: the version changes what plug-ins decide,
// not how the host numbers its messages.
void sceneCleared() { sendSceneMessage(MSceneMessage::kAfterNew); }
void sceneOpened() { sendSceneMessage(MSceneMessage::kAfterOpen); }

}  // namespace hostsim::events

MCallbackId MSceneMessage::addCallback(Message message, MMessage::MBasicFunction func, void* clientData,
                                       MStatus* returnStatus) {
    const int code = static_cast<int>(message);
    if (code < 0 || code >= kLast) {
        if (returnStatus) *returnStatus = MS::kInvalidParameter;
        return 0;
    }
    return hostsim::events::addCallback({hostsim::events::Channel::Scene, nullptr, std::to_string(code)},
                                        reinterpret_cast<void (*)()>(func), clientData, returnStatus);
}
