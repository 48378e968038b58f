/*
 * Resolves names to Maya nodes through the shared name lookup and reports failure as false,
 * leaving any message to the caller.
 */
#include "autoweight/PruneTargets.h"

#include <maya/MObject.h>

#include "util/NameUtils.h"

bool prunableComponentWord(const MString& geometryName, MString& componentWord) {
    const MString geometryType = getShapeTypeName(geometryName);
    if (geometryType == "mesh") {
        // The bracket stays open: the caller appends the range and the closing bracket.
        componentWord = ".vtx[";
        return true;
    }
    if (geometryType == "nurbsSurface") {
        componentWord = ".cv[";
        return true;
    }
    return false;
}

bool findDagPath(const MString& name, MDagPath& path) {
    MObject node;
    // getAPathTo fails for a node outside the DAG, which is how such a name is refused.
    return getDagPathAndObjectByName(name, path, node) && MDagPath::getAPathTo(node, path) == MS::kSuccess;
}

bool attachSkinCluster(const MString& skinClusterName, MFnSkinCluster& skin) {
    if (!followsHostNameRules(skinClusterName)) return false;
    MDagPath skinPath;
    MObject skinNode;
    if (!getDagPathAndObjectByName(skinClusterName, skinPath, skinNode)) return false;
    return skin.setObject(skinNode) == MS::kSuccess;
}
