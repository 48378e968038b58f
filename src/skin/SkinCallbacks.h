// The host message callbacks the deformer owns, in one place: its attribute-changed callback, the
// one-shot idle callback of the undo snapshots and the one-shot command callback.
#pragma once

#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MObject.h>
#include <maya/MString.h>

namespace skincallbacks {

MCallbackId addAttributeChanged(MObject& node, MNodeMessage::MAttr2PlugFunction function, void* clientData);
MCallbackId addIdle(MMessage::MBasicFunction function, void* clientData);
MCallbackId addCommand(MMessage::MStringFunction function, void* clientData);
void remove(MCallbackId id);
// True while the host performs an undo.
bool hostIsUndoing();

}  // namespace skincallbacks
