// Registration that takes a name over from another loaded plug-in that holds it, and the owner queries
// behind it. A node type is only taken over while no node of it exists in the scene.
#pragma once

#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

class MFnPlugin;

// With keepExisting a name that is registered already is left to its holder.
MStatus registerCommandSafe(MFnPlugin& plugin, bool keepExisting, const MString& name,
                            MCreatorFunction creator, MCreateSyntaxFunction syntaxCreator);
MStatus registerNodeSafe(MFnPlugin& plugin, bool keepExisting, const MString& typeName, const MTypeId& id,
                         MCreatorFunction creator, MInitializeFunction initialize, MPxNode::Type type,
                         const MString* classification);
MStatus registerTransformSafe(MFnPlugin& plugin, bool keepExisting, const MString& typeName,
                              const MTypeId& id, MCreatorFunction creator, MInitializeFunction initialize,
                              MCreateXformMatrixFunction matrixCreator, const MTypeId& matrixId,
                              const MString* classification);

// With onlyOwn a name held by another plug-in is left alone.
MStatus deregisterCommandSafe(MFnPlugin& plugin, bool onlyOwn, const MString& name);
MStatus deregisterNodeSafe(MFnPlugin& plugin, bool onlyOwn, const MString& typeName, const MTypeId& id);

// The first loaded plug-in that registered the name, or the empty text.
MString findPluginForCommand(const MString& name);
MString findPluginForNode(const MString& typeName);
bool isCommandRegistered(const MString& name);

// Deregister the name from the plug-in that holds it, if any.
MStatus releaseCommandFromOwner(const MString& name);
MStatus releaseNodeFromOwner(const MString& typeName, const MTypeId& id);
