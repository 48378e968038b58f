/*
 * Registers plain function pointers against one node and hands back a callback id for each
 * registration. That id is what the inherited removeCallback takes to end it, so callers need to
 * keep it. The clientData pointer is untyped and carries no ownership.
 */
#pragma once

#include <maya/MMessage.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>

// Messages about one node: attribute changes and connections, its deletion.
class MNodeMessage : public MMessage {
public:
    // A bit set: a message carries one event bit and direction bits.
    enum AttributeMessage {
        kConnectionMade = 0x01,
        kConnectionBroken = 0x02,
        kAttributeEval = 0x04,
        kAttributeSet = 0x08,
        kAttributeLocked = 0x10,
        kAttributeUnlocked = 0x20,
        kAttributeAdded = 0x40,
        kAttributeRemoved = 0x80,
        kAttributeRenamed = 0x100,
        kAttributeKeyable = 0x200,
        kAttributeUnkeyable = 0x400,
        // Combined with an event bit by OR: a connection made on the incoming side is 0x01 | 0x800
        // = 0x801. Test for an event with &, since == kConnectionMade fails on 0x801.
        kIncomingDirection = 0x800,
        kAttributeArrayAdded = 0x1000,
        kAttributeArrayRemoved = 0x2000,
        kOtherPlugSet = 0x4000,
        kLast = 0x8000
    };

    typedef void (*MAttr2PlugFunction)(AttributeMessage msg, MPlug& plug, MPlug& otherPlug, void* clientData);
    typedef void (*MNodeFunction)(MObject& node, void* clientData);

    static MCallbackId addAttributeChangedCallback(MObject& node, MAttr2PlugFunction func,
                                                   void* clientData = nullptr,
                                                   MStatus* returnStatus = nullptr);
    static MCallbackId addNodeAboutToDeleteCallback(MObject& node, MNodeFunction func,
                                                    void* clientData = nullptr,
                                                    MStatus* returnStatus = nullptr);
    static MCallbackId addNodePreRemovalCallback(MObject& node, MNodeFunction func,
                                                 void* clientData = nullptr, MStatus* returnStatus = nullptr);
};
