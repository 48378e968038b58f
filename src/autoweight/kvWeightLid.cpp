/*
 * Divides the vertices around a mouth or eye into an upper and a lower half and removes the
 * weights each half should not have. Control runs straight through doIt: it reads the arguments,
 * finds the two corners, traces contours between and outward from them, joins these into dividing
 * contours, and floods one half up to the contours, the rest becoming the other half. The halves
 * then become selections on which the opposite half's influences are zeroed. The outer traces
 * depend on the process-wide stop values, and a step that fails ends the command before any weight
 * is touched.
 */
#include "autoweight/kvWeightLid.h"

#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include <cmath>
#include <set>
#include <vector>

#include "autoweight/ContourTrace.h"
#include "autoweight/CornerFinding.h"
#include "autoweight/DividingContours.h"
#include "autoweight/LidMeshCache.h"
#include "autoweight/RegionFill.h"
#include "autoweight/StopPredicates.h"
#include "autoweight/TargetedTrace.h"
#include "util/MeshTopology.h"
#include "util/NameUtils.h"

namespace {

const char* const kNote =
    "Note: this doesn't mean that the Kelvane has failed to rig your face.  It just means that you'll have "
    "to "
    "do some extra weight painting, because it couldn't determine which contour on your mesh separates the "
    "top "
    "and bottom of the lip or eye and weight appropriately.";

MString failed(const char* what) { return MString("Smart face weighting script failed!  ") + what; }

void warnWithNote(const char* what) {
    MGlobal::displayWarning(failed(what));
    MGlobal::displayInfo(kNote);
}

// The command's arguments after reading. q1 and q2 are opposite corners of the region around the
// mouth or eye, taken from the six numbers of regionPoints.
struct Arguments {
    MString meshName;
    MPoint leftGuide, rightGuide;
    double cornerRadius = 0.0;
    MPoint q1, q2;
    MVector upAxis, frameAxis, leftAxis, rightAxis;
    MPoint wedgeApex, wedgePoint1, wedgePoint2;
    double backDistance = 0.0;
    MString skinClusterName;
    MStringArray upperInfluences, lowerInfluences;
};

// Reads the sixteen arguments at their fixed places; on a value of the wrong kind shows which one
// and answers false.
bool readArguments(const MArgList& args, Arguments& a) {
    static const char* const names[16] = {
        "meshName",     "leftGuide",       "rightGuide",      "cornerRadius",   "regionPoints", "upAxis",
        "frameAxis",    "leftAxis",        "rightAxis",       "wedgeApex",      "wedgePoint1",  "wedgePoint2",
        "backDistance", "skinClusterName", "upperInfluences", "lowerInfluences"};
    int bad = -1;
    const char* kind = "";
    // Keeps the first failure alone, so the message names the earliest bad argument although
    // reading goes on to the end.
    auto check = [&](const MStatus& st, int position, const char* expected) {
        if (!st && bad < 0) {
            bad = position;
            kind = expected;
        }
    };
    auto vectorAt = [&](int position) {
        unsigned index = static_cast<unsigned>(position);
        MStatus st;
        MVector v = args.asVector(index, 3, &st);
        check(st, position, "a vector");
        return v;
    };
    MStatus st;
    a.meshName = args.asString(0, &st);
    check(st, 0, "a string");
    a.leftGuide = MPoint(vectorAt(1));
    a.rightGuide = MPoint(vectorAt(2));
    a.cornerRadius = args.asDouble(3, &st);
    check(st, 3, "a number");
    // The array readers take the index by reference and may move it, so it is a variable that is
    // set again before each of them.
    unsigned index = 4;
    MDoubleArray region = args.asDoubleArray(index, &st);
    // Values after the sixth are not used.
    check(st ? (region.length() >= 6 ? MStatus(MS::kSuccess) : MStatus(MS::kInvalidParameter)) : st, 4,
          "an array of six numbers");
    // Guards the element access: a failed or short array has already been noted by check, and the
    // corners then stay at their defaults.
    if (region.length() >= 6) {
        a.q1 = MPoint(region[0], region[1], region[2]);
        a.q2 = MPoint(region[3], region[4], region[5]);
    }
    a.upAxis = vectorAt(5);
    a.frameAxis = vectorAt(6);
    a.leftAxis = vectorAt(7);
    a.rightAxis = vectorAt(8);
    a.wedgeApex = MPoint(vectorAt(9));
    a.wedgePoint1 = MPoint(vectorAt(10));
    a.wedgePoint2 = MPoint(vectorAt(11));
    a.backDistance = args.asDouble(12, &st);
    check(st, 12, "a number");
    a.skinClusterName = args.asString(13, &st);
    check(st, 13, "a string");
    index = 14;
    a.upperInfluences = args.asStringArray(index, &st);
    check(st, 14, "a string array");
    index = 15;
    a.lowerInfluences = args.asStringArray(index, &st);
    check(st, 15, "a string array");
    if (bad < 0) return true;
    // Positions count from 0: a short region array reads "Argument 4 (regionPoints) must be an
    // array of six numbers."
    MGlobal::displayError(failed("Argument ") + bad + " (" + names[bad] + ") must be " + kind + ".");
    return false;
}

// The candidates that no flood reached and that lie inside the box.
void collectUnreached(const std::set<int>& candidates, const ContourVertexTable& table,
                      const MPointArray& positions, const RegionBox& region, VertexList& out) {
    // A flag of 0 also excludes vertices on a dividing contour, which carry 2, so these are not
    // added to the remaining half. Appends to out without clearing it.
    for (int c : candidates)
        if (static_cast<size_t>(c) < table.size() && table[static_cast<size_t>(c)].flag == 0 &&
            isInsideRegionBox(region, positions[static_cast<unsigned>(c)]))
            out.push_back(c);
}

void selectFlagged(const MDagPath& meshPath, const VertexFlagTable& flags, MItGeometry& it,
                   MSelectionList& out) {
    // Goes on from wherever the iterator stands and leaves it at the end, so a second call needs a
    // reset first.
    for (; !it.isDone(); it.next()) {
        int v = it.index();
        if (v >= 0 && static_cast<size_t>(v) < flags.size() && flags[static_cast<size_t>(v)])
            out.add(meshPath, it.component(), true);
    }
}

// Zeroes the listed influences' weights on the selected points, the host's normalisation handing
// their share to the influences left unlocked.
void zeroInfluences(MFnSkinCluster& skin, const MDagPathArray& influencePaths, const MStringArray& names,
                    const MSelectionList& points) {
    MIntArray saved;
    // All the listed influences are locked before the first is zeroed. Otherwise normalising could
    // hand the weight taken from one listed influence to another that is still waiting its turn.
    lockInfluences(names, 1, saved);
    for (unsigned k = 0; k < names.length(); ++k) {
        // A name that breaks the rules, does not resolve or belongs to no influence of this
        // cluster is passed over silently, and the remaining names are still handled.
        if (!followsHostNameRules(names[k])) continue;
        MDagPath resolved, path;
        MObject node;
        if (!getDagPathAndObjectByName(names[k], resolved, node)) continue;
        if (!MDagPath::getAPathTo(node, path)) continue;
        // setWeights wants the influence's index, not its name, so the node's path is looked up in
        // the cluster's own list.
        int j = -1;
        for (unsigned i = 0; i < influencePaths.length(); ++i) {
            if (influencePaths[i] == path) {
                j = static_cast<int>(i);
                break;
            }
        }
        if (j < 0) continue;
        for (unsigned i = 0; i < points.length(); ++i) {
            MDagPath shape;
            MObject components;
            points.getDagPath(i, shape, components);
            // The normalising flag is on here: a point weighted 0.4 on this influence gets 0
            // there, and the 0.4 goes to the unlocked influences.
            skin.setWeights(shape, components, static_cast<unsigned>(j), 0.0, true, nullptr);
        }
    }
    // No return lies between locking and this line, so the scene's locks come back even when names
    // were skipped.
    restoreInfluenceLocks(names, saved);
}

}  // namespace

void* kvWeightLid::creator() { return new kvWeightLid(); }

kvWeightLid::~kvWeightLid() = default;

void lockInfluences(const MStringArray& influences, int value, MIntArray& savedLocks) {
    savedLocks.clear();
    savedLocks.setLength(influences.length());
    // An influence named twice (by the same or another name of its node) would read, the second time,
    // the lock just set: every entry of one influence keeps the lock it had before the first.
    std::vector<MObject> nodes(influences.length());
    // Gives the earliest entry for the same influence, by equal name or equal node, or k itself
    // when there is none. Refused names are skipped because their saved value of 0 was never read
    // from the scene.
    auto firstEntryOf = [&](unsigned k) {
        for (unsigned e = 0; e < k; ++e) {
            if (!followsHostNameRules(influences[e])) continue;
            if (influences[e] == influences[k] || (!nodes[k].isNull() && nodes[e] == nodes[k])) return e;
        }
        return k;
    };
    for (unsigned k = 0; k < influences.length(); ++k) {
        savedLocks[k] = 0;
        if (!followsHostNameRules(influences[k])) continue;
        getObjectByName(influences[k], nodes[k]);
        // A lock that cannot be read counts as unlocked.
        int locked = 0;
        if (!MGlobal::executeCommand(MString("getAttr ") + influences[k] + ".lockInfluenceWeights;", locked,
                                     false, false))
            locked = 0;
        const unsigned first = firstEntryOf(k);
        // For the names a, b, a with a unlocked at first, the third query already reads 1. Entry 2
        // therefore copies the 0 of entry 0, and restoring leaves a unlocked.
        savedLocks[k] = first < k ? savedLocks[first] : locked;
        MGlobal::executeCommand(
            MString("setAttr ") + influences[k] + ".lockInfluenceWeights " + (value == 1 ? "1;" : "0;"),
            false, false);
    }
}

void restoreInfluenceLocks(const MStringArray& influences, const MIntArray& savedLocks) {
    for (unsigned k = 0; k < influences.length(); ++k) {
        if (!followsHostNameRules(influences[k])) continue;
        // Names beyond the end of savedLocks are unlocked. Repeated names carry the same saved
        // value, so the order of restoring does not matter.
        bool locked = k < savedLocks.length() && savedLocks[k] != 0;
        MGlobal::executeCommand(
            MString("setAttr ") + influences[k] + ".lockInfluenceWeights " + (locked ? "1;" : "0;"), false,
            false);
    }
}

// Failures are reported through the host's display and still return kSuccess, so a calling script
// is not stopped.
MStatus kvWeightLid::doIt(const MArgList& args) {
    if (args.length() != 16) {
        MGlobal::displayError("Wrong number of arguments");
        return MS::kSuccess;
    }
    Arguments a;
    if (!readArguments(args, a)) return MS::kSuccess;

    // The mesh name goes into the topology queries' MEL texts: one that breaks the host's name rules
    // is treated as one that does not resolve.
    MDagPath resolved, meshPath;
    MObject meshNode;
    if (!followsHostNameRules(a.meshName) || !getDagPathAndObjectByName(a.meshName, resolved, meshNode) ||
        !MDagPath::getAPathTo(meshNode, meshPath)) {
        MGlobal::displayError(failed("Couldn't get an MDagPath for the mesh."));
        return MS::kSuccess;
    }
    MFnMesh mesh(meshPath);
    MPointArray positions;
    if (!mesh.getPoints(positions, MSpace::kWorld)) {
        MGlobal::displayError(failed("Couldn't get the vertices for the mesh."));
        return MS::kSuccess;
    }
    const int n = static_cast<int>(positions.length());
    MString meshName = a.meshName;

    EdgeNeighbourLists edgeNeighbours;
    buildEdgeNeighbourLists(mesh, edgeNeighbours);
    LidMeshCache cache(mesh, positions);
    const VertexFaceSets& faceSets = cache.faceSets();

    const MPoint centre((a.q1.x + a.q2.x) * 0.5, (a.q1.y + a.q2.y) * 0.5, (a.q1.z + a.q2.z) * 0.5);
    const MVector d = a.q2 - a.q1;
    // The absolute values let q1 and q2 be given in either order. For q1 (-3, -1, 0), q2 (3, 1,
    // 0), rightAxis along x and upAxis along y, hu is 6 and hv is 2, so the box runs from -3 to 3
    // and from -1 to 1 about the centre.
    const double hu = std::fabs(d * a.rightAxis), hv = std::fabs(d * a.upAxis);
    RegionBox region;
    region.uMin = -0.5 * hu;
    region.vMin = -0.5 * hv;
    region.uMax = 0.5 * hu;
    region.vMax = 0.5 * hv;
    region.axisU = a.rightAxis;
    region.axisV = a.upAxis;
    region.origin = centre;
    region.enabled = true;

    int right = -1, left = -1;
    if (!findLipCorner(meshName, mesh, positions, edgeNeighbours, faceSets, a.rightGuide, a.cornerRadius,
                       a.leftGuide, a.cornerRadius, a.wedgeApex, a.wedgePoint1, a.wedgePoint2, a.backDistance,
                       region, a.frameAxis, a.rightAxis, a.upAxis, right, &cache)) {
        warnWithNote("Couldn't locate the (stage) right corner of the lip / eye.");
        return MS::kSuccess;
    }
    // The same search mirrored: the guides change places and leftAxis replaces rightAxis.
    if (!findLipCorner(meshName, mesh, positions, edgeNeighbours, faceSets, a.leftGuide, a.cornerRadius,
                       a.rightGuide, a.cornerRadius, a.wedgeApex, a.wedgePoint1, a.wedgePoint2,
                       a.backDistance, region, a.frameAxis, a.leftAxis, a.upAxis, left, &cache)) {
        MGlobal::displayError(failed("Couldn't locate the (stage) left corner of the lip / eye."));
        MGlobal::displayInfo(kNote);
        return MS::kSuccess;
    }

    // When both corners lie on the mesh border no inner contour is traced; the inner lists stay
    // empty and their statuses stay 0.
    const bool needInner = !(isBorderVertexByMel(meshName, right) && isBorderVertexByMel(meshName, left));
    const char* const innerFailure =
        "findLipsDividerTargeted() couldn't trace an adequate contour around the inside of the mouth / eye.";
    // One side: the contour inside the mouth / eye (when one is needed) from its corner towards the other
    // corner, then the outer contour away from the other side, stopped at the box's half width (the box's
    // width along rightAxis on both sides). False when the inner contour could not be traced.
    auto traceSide = [&](int corner, int otherCorner, const MVector& outward, const MVector& inward,
                         bool rightSide, VertexList& inner, int& innerStop, VertexList& outer) {
        if (needInner) {
            // Fresh marks for each side: dead ends found from one corner must not bar the search
            // from the other.
            MIntArray vertexState;
            vertexState.setLength(static_cast<unsigned>(n));
            // rightSide serves as the exploring switch, so the right side compares several paths
            // while the left takes the first that ends. No predicate is passed, which leaves the
            // other corner, the border or the step limit to end the walk.
            innerStop = findLipsDividerTargeted(meshName, mesh, positions, faceSets, edgeNeighbours,
                                                a.frameAxis, inward, a.upAxis, corner, inner, region,
                                                a.wedgeApex, a.wedgePoint1, a.wedgePoint2, a.backDistance,
                                                otherCorner, vertexState, rightSide, nullptr, &cache);
            if (innerStop < 0) return false;
        }
        // The stop values are shared by the whole process and must be set again before each outer
        // trace. With hu 6 the plane stands 3 along outward from the centre, and the trace ends at
        // the first vertex beyond it.
        stopPoint = centre + outward * (0.5 * hu);
        stopDirection = outward;
        findLipsDivider(meshName, mesh, positions, a.frameAxis, outward, a.upAxis, corner, outer, false,
                        false, isOnPlaneSide);
        return true;
    };
    VertexList rightInner, leftInner, rightOuter, leftOuter;
    int sR = 0, sL = 0;
    // If the right side fails, the left is not traced at all.
    if (!traceSide(right, left, a.rightAxis, a.leftAxis, true, rightInner, sR, rightOuter) ||
        !traceSide(left, right, a.leftAxis, a.rightAxis, false, leftInner, sL, leftOuter)) {
        warnWithNote(innerFailure);
        return MS::kSuccess;
    }

    VertexList first, second;
    // The stop statuses go along with the inner contours because a trace can have ended at the
    // opposite corner (3) or at the mesh border (1).
    joinDividingContours(mesh, faceSets, n, rightInner, sR, leftInner, sL, rightOuter, leftOuter, first,
                         second);

    for (VertexList* contour : {&first, &second}) {
        // An empty contour has no gaps to repair and is not an error.
        if (contour->empty()) continue;
        if (!repairContourGaps(mesh, faceSets, positions, *contour)) {
            warnWithNote("Process created an invalid dividing contour.");
            return MS::kSuccess;
        }
    }

    ContourVertexTable table;
    // The records hold positions, lengths and iterators of the two contours. Both lists must
    // therefore be final by now, after joining and repair, and must outlive the table.
    buildContourTable(first, second, n, table);

    std::set<int> candidates;
    collectRegionVertices(cache, region, right, candidates);

    int topSeed = -1, bottomSeed = -1;
    double top = -9999999.0, bottom = 9999999.0;
    // The vertices highest and lowest along upAxis are the surest members of their halves, so the
    // floods start there. Of equal heights the lowest id is taken, as the set is ascending and the
    // comparisons are strict.
    for (int c : candidates) {
        double s = (positions[static_cast<unsigned>(c)] - centre) * a.upAxis;
        if (s > top) {
            top = s;
            topSeed = c;
        }
        if (s < bottom) {
            bottom = s;
            bottomSeed = c;
        }
    }

    const char* const rejected =
        "Unable to divide vertices of the mouth/eye using the found contour, or result found was obviously "
        "wrong.";
    VertexList upper, lower;
    // Flooding writes into the flags, so it works on a copy and the table stays clean for a second
    // attempt.
    ContourVertexTable work = table;
    floodFillHalf(meshName, positions, work, region, topSeed, upper);
    if (halfPasses(upper.size(), candidates.size())) {
        // With the upper half accepted, the lower is whatever the flood left untouched, so no
        // second flood is needed.
        collectUnreached(candidates, work, positions, region, lower);
    } else {
        // The flags of the rejected flood must go: they would stop the second flood and hide
        // vertices from collectUnreached.
        work = table;
        MGlobal::executeCommand("select -cl;", false, false);
        floodFillHalf(meshName, positions, work, region, bottomSeed, lower);
        if (!halfPasses(lower.size(), candidates.size())) {
            warnWithNote(rejected);
            return MS::kSuccess;
        }
        // upper still holds the rejected flood, and collectUnreached appends.
        upper.clear();
        collectUnreached(candidates, work, positions, region, upper);
    }
    // The checks above judged just the flooded half; this one weighs both sizes, including the
    // half gathered as the remainder.
    if (!halvesAreSane(upper.size(), lower.size())) {
        warnWithNote(rejected);
        return MS::kSuccess;
    }

    // Flags per vertex let a single pass of the iterator pick out a half, without searching the
    // list for each vertex.
    VertexFlagTable upperFlags, lowerFlags;
    buildVertexFlagTable(lower, lowerFlags, n);
    buildVertexFlagTable(upper, upperFlags, n);
    MSelectionList upperPoints, lowerPoints;
    MItGeometry it(meshPath);
    selectFlagged(meshPath, upperFlags, it, upperPoints);
    it.reset();
    selectFlagged(meshPath, lowerFlags, it, lowerPoints);

    // A node that is not a skin cluster is refused like a name that does not resolve: nothing could be
    // weighted through it.
    MDagPath clusterPath;
    MObject clusterNode;
    MStatus st;
    if (!getDagPathAndObjectByName(a.skinClusterName, clusterPath, clusterNode)) {
        MGlobal::displayError(failed("Couldn't get an MObject for the skinCluster."));
        return MS::kSuccess;
    }
    // Attaching is the last check. No influence lock or weight has been changed up to here, so a
    // refusal leaves the skinning as it was.
    MFnSkinCluster skin(clusterNode, &st);
    if (!st) {
        MGlobal::displayError(failed("Couldn't get an MObject for the skinCluster."));
        return MS::kSuccess;
    }
    MDagPathArray influencePaths;
    // The order of these paths supplies the indices that zeroInfluences passes to setWeights.
    skin.influenceObjects(influencePaths);

    // Crosswise on purpose: upper influences lose their weight on the lower points and lower
    // influences on the upper ones. Vertices in neither half keep their weights, and an influence
    // named in both arrays is zeroed on both halves.
    zeroInfluences(skin, influencePaths, a.upperInfluences, lowerPoints);
    zeroInfluences(skin, influencePaths, a.lowerInfluences, upperPoints);
    return MS::kSuccess;
}
