/*
 * Runs a chain of checks on the arguments, the geometry, its path, the skinCluster and the
 * influences, each of which ends the command with a displayed error when it fails. Those exits
 * still return kSuccess, so a calling script sees no failure status. No weight is read or written
 * on the way.
 */
#include "autoweight/kvFindPointsToExclude.h"

#include <maya/MDagPath.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MObject.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include "autoweight/PruneTargets.h"
#include "autoweight/SkinInfluenceQuery.h"
#include "util/NameUtils.h"

void* kvFindPointsToExclude::creator() { return new kvFindPointsToExclude(); }

kvFindPointsToExclude::~kvFindPointsToExclude() = default;

MStatus kvFindPointsToExclude::doIt(const MArgList& args) {
    if (args.length() != 3) {
        MGlobal::displayError("Wrong number of arguments");
        return MS::kSuccess;
    }
    MString geometryName, skinClusterName;
    args.get(0, geometryName);
    args.get(1, skinClusterName);
    double unusedDistance = 0.0;
    // The result of this read is not looked at, so a third argument that is not a number does not
    // stop the command.
    args.get(2, unusedDistance);

    MString componentWord;
    if (!prunableComponentWord(geometryName, componentWord)) {
        MGlobal::displayError(
            "kvFindPointsToExclude failed! Invalid geometry passed into the function - smart weight "
            "pruning only works on polygon and nurbs surfaces.");
        return MS::kSuccess;
    }

    MDagPath geometryPath;
    if (!findDagPath(geometryName, geometryPath)) {
        MGlobal::displayError("kvFindPointsToExclude failed!  Couldn't get an MDagPath for the surface.");
        return MS::kSuccess;
    }
    MItGeometry points(geometryPath);

    MFnSkinCluster skin;
    if (!attachSkinCluster(skinClusterName, skin)) {
        MGlobal::displayError("kvFindPointsToExclude failed!  Couldn't get an MObject for the skinCluster.");
        return MS::kSuccess;
    }

    // Names the single component "0", in contrast to a query over the full range of points.
    const MStringArray influenceNames =
        queryInfluenceNames(skinClusterName, geometryName, componentWord, "0");
    for (unsigned i = 0; i < influenceNames.length(); ++i) {
        const MString type = getShapeTypeName(influenceNames[i]);
        // Influences of other types, meshes among them, are passed over without a path lookup.
        if (type != "nurbsCurve" && type != "nurbsSurface") continue;
        MDagPath influencePath;
        // Only the success of the lookup matters here; the path is dropped at the end of the
        // round.
        if (!findDagPath(influenceNames[i], influencePath)) {
            MGlobal::displayError("kvFindPointsToExclude failed!  Couldn't get an MDagPath for a curve.");
            return MS::kSuccess;
        }
    }

    // Nothing is excluded yet: the walk visits every point and keeps nothing.
    for (; !points.isDone(); points.next()) {
    }
    return MS::kSuccess;
}
