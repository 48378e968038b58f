/*
 * Wraps the host's register and deregister calls so that a name already held by a plug-in is
 * either left alone or taken over. The owner is found by a MEL query over the listed plug-ins, and
 * a take-over deregisters the name through the owner's function set before registering it for the
 * caller. A failed release is returned and stops the registration that would follow. No state is
 * kept here between calls.
 */
#include "plugin/SafeRegistration.h"

#define MNoVersionString
#define MNoPluginEntry
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MObject.h>

namespace {

// The owner query, defined anew on every call; a failing query leaves the owner empty.
MString runOwnerQuery(const char* procHeader, const char* listLine, const char* testLine, const char* call,
                      const MString& name) {
    // The braces opened by procHeader and testLine are closed by the lines added here, and the
    // loop stops at the first plug-in that lists the name. For kvWeightLid the text ends in
    // findPluginForCommand("kvWeightLid");
    MString script;
    script += procHeader;
    script += "string $result = \"\";\n";
    script += "string $plugins[] = `pluginInfo -q -listPlugins`;\n";
    script += "for($plugin in $plugins) {\n";
    script += listLine;
    script += testLine;
    script += "        $result = $plugin;\n";
    script += "        break;\n";
    script += "    }\n";
    script += "}\n";
    script += "return $result;\n";
    script += "}\n";
    script += call;
    script += name;
    script += "\");";
    MString result("");
    MGlobal::executeCommand(script, result, false, false);
    return result;
}

// Runs `deregister` on the owner's function set; a refusal is reported, naming the kind of name.
template <typename Deregister>
MStatus deregisterFromOwner(const char* kind, const MString& name, const MString& owner,
                            Deregister deregister) {
    // Deregistration has to go through the plug-in that made the registration, so a function set
    // is attached to the owner instead of using the caller's.
    MObject ownerObject = MFnPlugin::findPlugin(owner);
    MFnPlugin ownerPlugin(ownerObject);
    MStatus status = deregister(ownerPlugin);
    if (!status) {
        MGlobal::displayError(MString("Cannot reregister ") + kind + " '" + name +
                              "' because unregistering it from the plugin '" + owner + "' failed.");
        return status;
    }
    return MStatus::kSuccess;
}

}  // namespace

MString findPluginForCommand(const MString& name) {
    return runOwnerQuery("proc string findPluginForCommand(string $target) {\n",
                         "    string $commands[] = `pluginInfo -q -command $plugin`;\n",
                         "    if (stringArrayContains($target, $commands)) {\n", "findPluginForCommand(\"",
                         name);
}

MString findPluginForNode(const MString& typeName) {
    return runOwnerQuery("proc string findPluginForNode(string $target) {\n",
                         "    string $nodes[] = `pluginInfo -q -dependNode $plugin`;\n",
                         "    if (stringArrayContains($target, $nodes)) {\n", "findPluginForNode(\"",
                         typeName);
}

// Sees plug-in commands only: a command built into the host, such as ls, has no owner and gives
// false.
bool isCommandRegistered(const MString& name) { return findPluginForCommand(name).length() > 0; }

MStatus releaseCommandFromOwner(const MString& name) {
    const MString owner = findPluginForCommand(name);
    if (owner.length() == 0) return MStatus::kSuccess;
    return deregisterFromOwner("command", name, owner,
                               [&](MFnPlugin& ownerPlugin) { return ownerPlugin.deregisterCommand(name); });
}

MStatus releaseNodeFromOwner(const MString& typeName, const MTypeId& id) {
    const MString owner = findPluginForNode(typeName);
    if (owner.length() == 0) return MStatus::kSuccess;
    // Counted before the release, so that the type is not removed while nodes of it exist. Three
    // such nodes give 3, and the owner keeps its type.
    int count = 0;
    MGlobal::executeCommand(MString("size(`ls -type \"") + typeName + "\"`)", count, false, false);
    if (count > 0) {
        MGlobal::displayError(MString("Cannot reregister node '") + typeName + "' because " + typeName +
                              " nodes already exist in the current scene.");
        return MStatus::kFailure;
    }
    // The owner is found by type name but the type is removed by id, so id has to be the one the
    // owner registered it under.
    return deregisterFromOwner("node", typeName, owner,
                               [&](MFnPlugin& ownerPlugin) { return ownerPlugin.deregisterNode(id); });
}

namespace {

// A node type held already is kept, or taken over from its holder, before `registerType` runs.
template <typename Register>
MStatus registerTakingNodeName(bool keepExisting, const MString& typeName, const MTypeId& id,
                               Register registerType) {
    // Asks the host about the type name directly instead of running the owner query; a free name
    // falls through to registerType.
    if (keepExisting && MFnPlugin::isNodeRegistered(typeName)) return MStatus::kSuccess;
    if (!keepExisting) {
        MStatus status = releaseNodeFromOwner(typeName, id);
        if (!status) return status;
    }
    return registerType();
}

}  // namespace

// With keepExisting true, a held command counts as success and creator is not installed, so the
// other plug-in's command goes on answering. With false, a name without an owner passes straight
// through to registerCommand.
MStatus registerCommandSafe(MFnPlugin& plugin, bool keepExisting, const MString& name,
                            MCreatorFunction creator, MCreateSyntaxFunction syntaxCreator) {
    if (keepExisting && isCommandRegistered(name)) return MStatus::kSuccess;
    if (!keepExisting) {
        MStatus status = releaseCommandFromOwner(name);
        if (!status) return status;
    }
    return plugin.registerCommand(name, creator, syntaxCreator);
}

MStatus registerNodeSafe(MFnPlugin& plugin, bool keepExisting, const MString& typeName, const MTypeId& id,
                         MCreatorFunction creator, MInitializeFunction initialize, MPxNode::Type type,
                         const MString* classification) {
    // Capturing by reference works because registerTakingNodeName calls the lambda before it
    // returns, and at most once.
    return registerTakingNodeName(keepExisting, typeName, id, [&] {
        return plugin.registerNode(typeName, id, creator, initialize, type, classification);
    });
}

MStatus registerTransformSafe(MFnPlugin& plugin, bool keepExisting, const MString& typeName,
                              const MTypeId& id, MCreatorFunction creator, MInitializeFunction initialize,
                              MCreateXformMatrixFunction matrixCreator, const MTypeId& matrixId,
                              const MString* classification) {
    return registerTakingNodeName(keepExisting, typeName, id, [&] {
        return plugin.registerTransform(typeName, id, creator, initialize, matrixCreator, matrixId,
                                        classification);
    });
}

MStatus deregisterCommandSafe(MFnPlugin& plugin, bool onlyOwn, const MString& name) {
    // An empty owner also differs from plugin.name(), so a command that no plug-in lists is
    // skipped as success too. With onlyOwn false no query is run.
    if (onlyOwn && findPluginForCommand(name) != plugin.name()) return MStatus::kSuccess;
    return plugin.deregisterCommand(name);
}

MStatus deregisterNodeSafe(MFnPlugin& plugin, bool onlyOwn, const MString& typeName, const MTypeId& id) {
    // Ownership is tested by name and removal goes by id, so both must describe the same type.
    if (onlyOwn && findPluginForNode(typeName) != plugin.name()) return MStatus::kSuccess;
    return plugin.deregisterNode(id);
}
