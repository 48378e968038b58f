/*
 * Passes callback registration and removal on to Maya, or to stubs that register nothing when
 * MEventMessage.h cannot be found at build time. Callers use the same functions either way: the id
 * that an add function returns is later given to remove, and the stubs' id 0 is ignored there.
 */
#include "skin/SkinCallbacks.h"

#include <maya/MGlobal.h>

#if __has_include(<maya/MEventMessage.h>)
#include <maya/MCommandMessage.h>
#include <maya/MEventMessage.h>
#define KV_HOST_HAS_MESSAGES 1
#else
#define KV_HOST_HAS_MESSAGES 0
#endif

namespace skincallbacks {

#if KV_HOST_HAS_MESSAGES
MCallbackId addAttributeChanged(MObject& node, MNodeMessage::MAttr2PlugFunction function, void* clientData) {
    return MNodeMessage::addAttributeChangedCallback(node, function, clientData);
}
// Maya raises idle repeatedly, so a callback meant to run once has to be removed by its id.
MCallbackId addIdle(MMessage::MBasicFunction function, void* clientData) {
    return MEventMessage::addEventCallback("idle", function, clientData);
}
MCallbackId addCommand(MMessage::MStringFunction function, void* clientData) {
    return MCommandMessage::addCommandCallback(function, clientData);
}
void remove(MCallbackId id) { MMessage::removeCallback(id); }
bool hostIsUndoing() { return MGlobal::isUndoing(); }
#else
// A host without messages: nothing is registered, so painting, the post-command normalisation and the
// undo snapshots do not run.
MCallbackId addAttributeChanged(MObject&, MNodeMessage::MAttr2PlugFunction, void*) { return 0; }
MCallbackId addIdle(MMessage::MBasicFunction, void*) { return 0; }
MCallbackId addCommand(MMessage::MStringFunction, void*) { return 0; }
void remove(MCallbackId) {}
bool hostIsUndoing() { return false; }
#endif

}  // namespace skincallbacks
