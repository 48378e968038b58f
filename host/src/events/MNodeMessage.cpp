/*
 * Registers the callbacks that are bound to one node. The public methods differ only in channel
 * and function type and share one helper, which turns the MObject into the node's address and
 * makes that part of the key.
 */
#include <maya/MNodeMessage.h>

#include "dg/Node.h"
#include "events/Callbacks.h"

namespace {

using hostsim::events::Channel;

MCallbackId addNodeCallback(Channel channel, MObject& node, void (*function)(), void* clientData,
                            MStatus* returnStatus) {
    hostsim::dg::NodeImpl* n = hostsim::dg::nodeOf(node);
    // The key is a bare address and does not keep the node alive. An entry added after
    // removeNodeCallbacks had run for the node would stay behind under that address, so a dead
    // node is refused.
    if (!n || !n->alive) {
        if (returnStatus) *returnStatus = MS::kInvalidParameter;
        return 0;
    }
    return hostsim::events::addCallback({channel, n, ""}, function, clientData, returnStatus);
}

}  // namespace

MCallbackId MNodeMessage::addAttributeChangedCallback(MObject& node, MAttr2PlugFunction func,
                                                      void* clientData, MStatus* returnStatus) {
    return addNodeCallback(Channel::AttributeChanged, node, reinterpret_cast<void (*)()>(func), clientData,
                           returnStatus);
}

// Uses the same function type as the pre-removal messages, which lets one loop in
// nodeAboutToDelete serve both channels.
MCallbackId MNodeMessage::addNodeAboutToDeleteCallback(MObject& node, MNodeFunction func, void* clientData,
                                                       MStatus* returnStatus) {
    return addNodeCallback(Channel::NodeAboutToDelete, node, reinterpret_cast<void (*)()>(func), clientData,
                           returnStatus);
}

MCallbackId MNodeMessage::addNodePreRemovalCallback(MObject& node, MNodeFunction func, void* clientData,
                                                    MStatus* returnStatus) {
    return addNodeCallback(Channel::NodePreRemoval, node, reinterpret_cast<void (*)()>(func), clientData,
                           returnStatus);
}
