/*
 * Registers callbacks for named events and sends those events. Both sides build the same key from
 * the name, so a callback is found only by an exact, case-sensitive match.
 */
#include <maya/MEventMessage.h>

#include "events/Callbacks.h"
#include "events/Messages.h"

namespace hostsim::events {

const std::vector<std::string>& eventNames() {
    static const std::vector<std::string> names = {"idle", "SelectionChanged", "Undo", "Redo"};
    return names;
}

bool isEventName(const std::string& name) {
    for (const auto& n : eventNames())
        if (n == name) return true;
    return false;
}

// With watermark 0, dispatch takes the next id when it starts. The idle moment passes one taken
// earlier, so that callbacks registered by its texts wait.
void sendEvent(const std::string& name, MCallbackId watermark) {
    dispatch(
        ChannelKey{Channel::Event, nullptr, name},
        [](const CallbackEntry& e) { reinterpret_cast<MMessage::MBasicFunction>(e.function)(e.clientData); },
        watermark);
}

}  // namespace hostsim::events

MCallbackId MEventMessage::addEventCallback(const MString& eventName, MMessage::MBasicFunction func,
                                            void* clientData, MStatus* returnStatus) {
    const std::string name = eventName.asChar();
    // Refuses a name such as "undo" for "Undo" with id 0, before anything is stored.
    if (!hostsim::events::isEventName(name)) {
        if (returnStatus) *returnStatus = MS::kInvalidParameter;
        return 0;
    }
    return hostsim::events::addCallback({hostsim::events::Channel::Event, nullptr, name},
                                        reinterpret_cast<void (*)()>(func), clientData, returnStatus);
}

void MEventMessage::getEventNames(MStringArray& names) {
    names.clear();
    for (const auto& n : hostsim::events::eventNames()) names.append(MString(n.c_str()));
}
