#pragma once

#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#if defined(_WIN32)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

// The function set of a plug-in: registers and deregisters its commands and node types. The host
// builds the plug-in object and passes it to initializePlugin and uninitializePlugin.
class MFnPlugin {
public:
    MFnPlugin();
    // Built during the plug-in's own initializePlugin, the set records the vendor, version and required
    // host API version that the plug-in declares.
    MFnPlugin(MObject& plugin, const char* vendor = "Unknown", const char* version = "Unknown",
              const char* requiredApiVersion = "Any", MStatus* returnStatus = nullptr);
    ~MFnPlugin();

    // Each fails (kFailure) when the name, or a node type's id, is already registered by anyone.
    MStatus registerCommand(const MString& commandName, MCreatorFunction creatorFunction,
                            MCreateSyntaxFunction createSyntaxFunction = nullptr);
    MStatus registerNode(const MString& typeName, const MTypeId& typeId, MCreatorFunction creatorFunction,
                         MInitializeFunction initFunction, MPxNode::Type type = MPxNode::kDependNode,
                         const MString* classification = nullptr);
    MStatus registerTransform(const MString& typeName, const MTypeId& typeId,
                              MCreatorFunction creatorFunction, MInitializeFunction initFunction,
                              MCreateXformMatrixFunction xformCreatorFunction, const MTypeId& xformId,
                              const MString* classification = nullptr);
    MStatus registerControlCommand(const MString& commandName, MCreatorFunction creatorFunction);

    // Each fails (kFailure) unless this plug-in registered the name or id.
    MStatus deregisterCommand(const MString& commandName);
    MStatus deregisterNode(const MTypeId& typeId);
    MStatus deregisterControlCommand(const MString& commandName);

    static bool isNodeRegistered(const MString& typeName);
    // The plug-in object of a loaded plug-in, by the name `pluginInfo -q -listPlugins` lists; a null
    // object when none is loaded under that name.
    static MObject findPlugin(const MString& pluginName);

    MString name(MStatus* returnStatus = nullptr) const;
    // The folder the plug-in was loaded from, without a trailing slash.
    MString loadPath(MStatus* returnStatus = nullptr) const;
    MString vendor(MStatus* returnStatus = nullptr) const;
    MString version(MStatus* returnStatus = nullptr) const;
    // The host API version the plug-in was built with (its exported MApiVersion).
    MString apiVersion(MStatus* returnStatus = nullptr) const;

    MObject object(MStatus* returnStatus = nullptr) const;

private:
    MObject plugin_;
};

// The library exports. A plug-in includes this header plainly in exactly one source unit; every other
// unit that includes it defines MNoVersionString and MNoPluginEntry first.
#ifndef MNoVersionString
extern "C" PLUGIN_EXPORT const char MApiVersion[] = "201507";
#endif

// C linkage keeps the names plain for the host's symbol lookup; only C++ calls them, so the class return
// type is fine.
#ifndef MNoPluginEntry
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" PLUGIN_EXPORT MStatus initializePlugin(MObject obj);
extern "C" PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#endif
