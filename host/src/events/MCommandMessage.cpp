/*
 * Registers callbacks for commands and for output text, and passes them what the host reports.
 * Each of the two kinds has a single key without node or name, so its callbacks share one list.
 * Functions are stored under a generic pointer type and cast back when called, so a channel must
 * hold functions of one signature only.
 */
#include <maya/MCommandMessage.h>

#include "events/Callbacks.h"
#include "events/Messages.h"

namespace hostsim::events {

void sendCommandMessage(const std::string& text) {
    ChannelKey key{Channel::Command, nullptr, ""};
    // Saves building the MString for each command when nobody listens.
    if (!detail::anyEntry(key)) return;
    const MString message(text.c_str());
    dispatch(key, [&](const CallbackEntry& e) {
        reinterpret_cast<MMessage::MStringFunction>(e.function)(message, e.clientData);
    });
}

bool commandCallbacksRegistered() { return detail::anyEntry({Channel::Command, nullptr, ""}); }

namespace {
int outputDispatches = 0;
}

// What an output callback shows is not sent to the output callbacks again: a callback that reports
// what it sees would otherwise never return.
void sendOutputMessage(const std::string& text, int type) {
    ChannelKey key{Channel::CommandOutput, nullptr, ""};
    // The guard covers the whole channel: text shown by one output callback reaches neither itself
    // nor the others.
    if (outputDispatches > 0 || !detail::anyEntry(key)) return;
    ++outputDispatches;
    // Restores the count also when a callback throws, as output would otherwise stay cut off from
    // the callbacks.
    struct Leave {
        ~Leave() { --outputDispatches; }
    } leave;
    const MString message(text.c_str());
    dispatch(key, [&](const CallbackEntry& e) {
        reinterpret_cast<MCommandMessage::MMessageFunction>(e.function)(
            message, static_cast<MCommandMessage::MessageType>(type), e.clientData);
    });
}

}  // namespace hostsim::events

MCallbackId MCommandMessage::addCommandCallback(MMessage::MStringFunction func, void* clientData,
                                                MStatus* returnStatus) {
    return hostsim::events::addCallback({hostsim::events::Channel::Command, nullptr, ""},
                                        reinterpret_cast<void (*)()>(func), clientData, returnStatus);
}

MCallbackId MCommandMessage::addCommandOutputCallback(MCommandMessage::MMessageFunction func,
                                                      void* clientData, MStatus* returnStatus) {
    return hostsim::events::addCallback({hostsim::events::Channel::CommandOutput, nullptr, ""},
                                        reinterpret_cast<void (*)()>(func), clientData, returnStatus);
}
