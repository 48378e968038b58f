/*
 * Lets a plug-in add and remove its commands, control commands and node types. A registering call
 * finds the PluginImpl behind the held object, refuses if it is not loaded or a fault key is set,
 * and hands the request to the command or node registry. Only when that succeeds is the plug-in's
 * own list updated. Deregistering consults that list first, so a plug-in can remove only what is
 * recorded as its own. Both macros must stand before the MFnPlugin.h include, as they keep the
 * version string and entry point out of this unit.
 */
#define MNoVersionString
#define MNoPluginEntry
#include <maya/MFnPlugin.h>

#include <hostsim/Faults.h>
#include <maya/MGlobal.h>

#include <algorithm>

#include "dg/NodeTypes.h"
#include "script/PluginCommands.h"
#include "session/PluginImpl.h"
#include "session/PluginRegistry.h"

using hostsim::session::PluginImpl;

namespace {

// The plug-in a set works on, when it is still loaded.
PluginImpl* pluginOf(const MObject& object) {
    // The cast gives null for an empty object or one of another kind, so callers need a single
    // null test. Registrations made during loading pass through here too, so loaded must already
    // be set by then.
    auto* p = dynamic_cast<PluginImpl*>(object.impl().get());
    return p && p->loaded ? p : nullptr;
}

void setStatus(MStatus* st, MStatus value) {
    if (st) *st = value;
}

// Fault keys checked here: "registerCommand:NAME", "deregisterCommand:NAME", "registerNode:NAME"
// (node types and transforms alike), "deregisterNode:NAME", "registerControlCommand:NAME",
// "deregisterControlCommand:NAME". While one is set the call is refused with kFailure.
bool refused(const char* operation, const std::string& name) {
    return hostsim::faults::active(std::string(operation) + ":" + name);
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void erase(std::vector<std::string>& names, const std::string& name) {
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// Shared end of registerNode and registerTransform. desc is a copy, so the owner can be filled in
// here. Name and id are recorded only after the registry accepts the type; deregisterNode later
// searches that record.
MStatus registerNodeType(PluginImpl* p, hostsim::dg::NodeTypeDesc desc) {
    if (!p) return MStatus::kFailure;
    if (refused("registerNode", desc.name)) return MStatus::kFailure;
    desc.owner = p->name;
    const std::string name = desc.name;
    const MTypeId id = desc.id;
    MStatus st = hostsim::dg::registerNodeType(desc);
    if (st) p->nodeTypes.push_back({name, id});
    return st;
}

}  // namespace

MFnPlugin::MFnPlugin() = default;

// Casts directly and does not use pluginOf, so a set can also be built on a plug-in that is not
// loaded; its registering calls and text getters then fail.
MFnPlugin::MFnPlugin(MObject& plugin, const char* vendor, const char* version, const char* requiredApiVersion,
                     MStatus* returnStatus)
    : plugin_(plugin) {
    auto* p = dynamic_cast<PluginImpl*>(plugin.impl().get());
    if (!p) {
        setStatus(returnStatus, MStatus::kInvalidParameter);
        return;
    }
    // Only the plug-in's own sets, while it loads, declare what it is; sets built later (at unload, or by
    // another plug-in working on this one) keep what was declared.
    if (p->initializing) {
        // A std::string must not be assigned a null pointer, so absent texts get a default.
        p->vendor = vendor ? vendor : "Unknown";
        p->version = version ? version : "Unknown";
        p->requiredApiVersion = requiredApiVersion ? requiredApiVersion : "Any";
    }
    setStatus(returnStatus, MStatus::kSuccess);
}

MFnPlugin::~MFnPlugin() = default;

// A null creator is refused here, while the syntax function is passed on as it is. The test of p
// comes first because p->name is read below.
MStatus MFnPlugin::registerCommand(const MString& commandName, MCreatorFunction creatorFunction,
                                   MCreateSyntaxFunction createSyntaxFunction) {
    PluginImpl* p = pluginOf(plugin_);
    const std::string name = commandName.asChar();
    if (!p || !creatorFunction || refused("registerCommand", name)) return MStatus::kFailure;
    MStatus st = hostsim::mel::registerPluginCommand(name, creatorFunction, createSyntaxFunction, p->name);
    if (st) p->commands.push_back(name);
    return st;
}

// The kind is settled before the plug-in is looked at, so an unsupported one gives kNotImplemented
// even on a set whose plug-in is gone. Transforms have their own call, registerTransform.
MStatus MFnPlugin::registerNode(const MString& typeName, const MTypeId& typeId,
                                MCreatorFunction creatorFunction, MInitializeFunction initFunction,
                                MPxNode::Type type, const MString* classification) {
    hostsim::dg::NodeTypeDesc desc;
    switch (type) {
        case MPxNode::kDependNode:
            desc.kind = hostsim::dg::NodeKind::Depend;
            break;
        case MPxNode::kDeformerNode:
            desc.kind = hostsim::dg::NodeKind::Deformer;
            break;
        default:
            MGlobal::displayError(MString("registerNode: the host does not implement the node kind of '") +
                                  typeName + "'.");
            return MStatus::kNotImplemented;
    }
    desc.name = typeName.asChar();
    desc.id = typeId;
    desc.creator = creatorFunction;
    desc.initialize = initFunction;
    // Optional: a null pointer leaves the description's default.
    if (classification) desc.classification = classification->asChar();
    return registerNodeType(pluginOf(plugin_), desc);
}

// Needs no switch, as the kind is fixed. Beyond what registerNode passes, it carries the creator
// and id of the transformation matrix.
MStatus MFnPlugin::registerTransform(const MString& typeName, const MTypeId& typeId,
                                     MCreatorFunction creatorFunction, MInitializeFunction initFunction,
                                     MCreateXformMatrixFunction xformCreatorFunction, const MTypeId& xformId,
                                     const MString* classification) {
    hostsim::dg::NodeTypeDesc desc;
    desc.kind = hostsim::dg::NodeKind::Transform;
    desc.name = typeName.asChar();
    desc.id = typeId;
    desc.creator = creatorFunction;
    desc.initialize = initFunction;
    desc.xformCreator = xformCreatorFunction;
    desc.xformId = xformId;
    if (classification) desc.classification = classification->asChar();
    return registerNodeType(pluginOf(plugin_), desc);
}

// Recorded in a list apart from commands, so deregisterCommand does not find a control command,
// nor the other way round.
MStatus MFnPlugin::registerControlCommand(const MString& commandName, MCreatorFunction creatorFunction) {
    PluginImpl* p = pluginOf(plugin_);
    const std::string name = commandName.asChar();
    if (!p || !creatorFunction || refused("registerControlCommand", name)) return MStatus::kFailure;
    MStatus st = hostsim::mel::registerControlCommand(name, creatorFunction, p->name);
    if (st) p->controlCommands.push_back(name);
    return st;
}

// A name that another plug-in registered is not in this list and gives kFailure. If the registry
// refuses, the name stays listed and the call can be repeated.
MStatus MFnPlugin::deregisterCommand(const MString& commandName) {
    PluginImpl* p = pluginOf(plugin_);
    const std::string name = commandName.asChar();
    if (!p || !contains(p->commands, name) || refused("deregisterCommand", name)) return MStatus::kFailure;
    MStatus st = hostsim::mel::deregisterPluginCommand(name);
    if (st) erase(p->commands, name);
    return st;
}

// Matches by id; the recorded name serves only the fault key, and the end test must come before it
// is read.
MStatus MFnPlugin::deregisterNode(const MTypeId& typeId) {
    PluginImpl* p = pluginOf(plugin_);
    if (!p) return MStatus::kFailure;
    auto it = std::find_if(p->nodeTypes.begin(), p->nodeTypes.end(),
                           [&](const hostsim::session::RegisteredNodeType& t) { return t.id == typeId; });
    if (it == p->nodeTypes.end() || refused("deregisterNode", it->name)) return MStatus::kFailure;
    MStatus st = hostsim::dg::deregisterNodeType(typeId);
    // The iterator from the search is still in use here, so the registry call above must not
    // change p->nodeTypes.
    if (st) p->nodeTypes.erase(it);
    return st;
}

MStatus MFnPlugin::deregisterControlCommand(const MString& commandName) {
    PluginImpl* p = pluginOf(plugin_);
    const std::string name = commandName.asChar();
    if (!p || !contains(p->controlCommands, name) || refused("deregisterControlCommand", name))
        return MStatus::kFailure;
    MStatus st = hostsim::mel::deregisterControlCommand(name);
    if (st) erase(p->controlCommands, name);
    return st;
}

// Asks the node registry and not one plug-in's list, so types from any owner count.
bool MFnPlugin::isNodeRegistered(const MString& typeName) {
    return hostsim::dg::isNodeTypeRegistered(typeName.asChar());
}

// Looks among loaded plug-ins only, by exact name; no match gives the null object.
MObject MFnPlugin::findPlugin(const MString& pluginName) {
    for (const auto& p : hostsim::session::loaded())
        if (p->name == pluginName.asChar()) return MObject(p);
    return MObject::kNullObj;
}

namespace {
// The member pointer picks which text to read, so the getters below share one rule: once the
// plug-in is unloaded they give an empty text and kFailure.
MString field(const MObject& plugin, MStatus* st, std::string PluginImpl::*member) {
    PluginImpl* p = pluginOf(plugin);
    setStatus(st, p ? MStatus::kSuccess : MStatus::kFailure);
    return p ? MString((p->*member).c_str()) : MString();
}
}  // namespace

MString MFnPlugin::name(MStatus* returnStatus) const {
    return field(plugin_, returnStatus, &PluginImpl::name);
}
MString MFnPlugin::loadPath(MStatus* returnStatus) const {
    return field(plugin_, returnStatus, &PluginImpl::loadPath);
}
MString MFnPlugin::vendor(MStatus* returnStatus) const {
    return field(plugin_, returnStatus, &PluginImpl::vendor);
}
MString MFnPlugin::version(MStatus* returnStatus) const {
    return field(plugin_, returnStatus, &PluginImpl::version);
}
MString MFnPlugin::apiVersion(MStatus* returnStatus) const {
    return field(plugin_, returnStatus, &PluginImpl::apiVersion);
}

// Unlike the text getters, this tests only that the handle is not null, so it still succeeds after
// an unload.
MObject MFnPlugin::object(MStatus* returnStatus) const {
    setStatus(returnStatus, plugin_.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return plugin_;
}
