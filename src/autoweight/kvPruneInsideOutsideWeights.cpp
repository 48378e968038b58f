/*
 * Casts two rays from each point of a mesh, along and against its normal, and collects the points
 * where both strike a triangle they do not belong to. The command checks its arguments and the
 * shape type, derives the ray length from two vectors, runs the search and clears the selection.
 * One set of acceleration parameters is shared by all casts, so the search structure need not be
 * set up anew for each ray.
 */
#include "autoweight/kvPruneInsideOutsideWeights.h"

#include <maya/MFloatArray.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVector.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MGlobal.h>
#include <maya/MItGeometry.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include <cstdio>

#include "util/NameUtils.h"

namespace {

// Hits of one ray on triangles that do not hold the vertex: a ray leaving a vertex always touches the
// vertex's own faces at its source.
int countForeignHits(const MFnMesh& mesh, const MFloatPoint& source, const MFloatVector& direction,
                     float maxParam, MMeshIsectAccelParams& accelParams, int vertex) {
    MFloatPointArray hitPoints;
    MIntArray hitFaces, hitTriangles;
    MStatus status;
    // The flag after `maxParam` keeps the ray to one direction. If it ran both ways, a surface on
    // one side alone could satisfy both of the caller's tests. `maxParam` counts lengths of
    // `direction`, so it is a distance only for a unit vector.
    mesh.allIntersections(source, direction, nullptr, nullptr, true, MSpace::kWorld, maxParam, false,
                          &accelParams, false, hitPoints, nullptr, &hitFaces, &hitTriangles, nullptr, nullptr,
                          1e-6f, &status);
    // A failed cast is printed but does not end the search.
    if (status != MS::kSuccess) {
        std::printf("allIntersections error: %s\n", status.errorString().asChar());
        std::fflush(stdout);
    }
    int count = 0;
    // The two arrays run in parallel, face and triangle of the same hit, and the shorter one sets
    // the limit.
    for (unsigned h = 0; h < hitFaces.length() && h < hitTriangles.length(); ++h) {
        int triangle[3] = {-1, -1, -1};
        if (mesh.getPolygonTriangleVertices(hitFaces[h], hitTriangles[h], triangle) != MS::kSuccess) continue;
        if (triangle[0] != vertex && triangle[1] != vertex && triangle[2] != vertex) ++count;
    }
    return count;
}

}  // namespace

void* kvPruneInsideOutsideWeights::creator() { return new kvPruneInsideOutsideWeights(); }

kvPruneInsideOutsideWeights::~kvPruneInsideOutsideWeights() = default;

MIntArray kvPruneInsideOutsideWeights::findEnclosedVertices(const MFnMesh& mesh, const MDagPath& path,
                                                            float maxParam,
                                                            MMeshIsectAccelParams& accelParams) {
    MIntArray enclosed;
    for (MItGeometry points(path); !points.isDone(); points.next()) {
        // The iterator's index serves as the mesh vertex id, both for the normal and for telling
        // the vertex's own triangles from foreign ones.
        const int v = points.index();
        const MPoint position = points.position(MSpace::kWorld);
        MVector normal;
        mesh.getVertexNormal(v, normal, MSpace::kWorld);
        const MFloatPoint source(position);
        const MFloatVector direction(normal);
        // The second ray is cast only when the first has hit, which spares a cast for points that
        // are open along their normal.
        if (countForeignHits(mesh, source, direction, maxParam, accelParams, v) > 0 &&
            countForeignHits(mesh, source, -direction, maxParam, accelParams, v) > 0)
            enclosed.append(v);
    }
    return enclosed;
}

MStatus kvPruneInsideOutsideWeights::doIt(const MArgList& args) {
    // Printed before the count is checked, so a call with the wrong number of arguments shows its
    // count too.
    std::printf("argcount = %d\n", static_cast<int>(args.length()));
    std::fflush(stdout);
    if (args.length() != 10) {
        MGlobal::displayError("Wrong number of arguments");
        return MS::kSuccess;
    }
    MString meshName;
    args.get(0, meshName);
    MVector p3, p4;
    // The vector form of get takes its index by reference and may move it on, so each read has its
    // own variable.
    unsigned index3 = 3, index4 = 4;
    // Reading anything else as the ray's reach would make it up.
    if (args.get(index3, p3) != MS::kSuccess || args.get(index4, p4) != MS::kSuccess) {
        MGlobal::displayError("kvPruneInsideOutsideWeights failed!  Arguments 3 and 4 must be vectors.");
        return MS::kSuccess;
    }

    const MString type = getShapeTypeName(meshName);
    const bool isMesh = type == "mesh";
    // Any other shape type ends the command without a message and leaves the selection alone.
    if (!isMesh && type != "nurbsSurface") return MS::kSuccess;

    MDagPath path;
    MObject node;
    if (!getDagPathAndObjectByName(meshName, path, node) ||
        MDagPath::getAPathTo(node, path) != MS::kSuccess) {
        MGlobal::displayError("kvPruneDumbWeights failed!  Couldn't get an MDagPath for the mesh.");
        // The only problem reported through the status; the other early exits return kSuccess.
        return MS::kFailure;
    }

    // A NURBS surface gets its own function set, but the ray tests ask the mesh set, which then has
    // nothing attached: every cast fails and no vertex is found.
    MFnMesh mesh;
    MFnNurbsSurface surface;
    MMeshIsectAccelParams accelParams;
    if (isMesh) {
        mesh.setObject(path);
        // The grid parameters are set up only for a mesh, the one case in which the casts have
        // something to work on.
        accelParams = MFnMesh::autoUniformGridParams();
    } else {
        surface.setObject(path);
    }
    // The vectors are taken as points and only their separation counts: (0, 0, 0) and (3, 4, 0)
    // give a reach of 5 and rays of length 3. Equal vectors give rays of length 0.
    const float reach = static_cast<float>(MPoint(p3).distanceTo(MPoint(p4)));
    const float maxParam = static_cast<float>(reach * 0.6);
    const MIntArray enclosed = findEnclosedVertices(mesh, path, maxParam, accelParams);
    (void)enclosed;  // what the vertices are for is not decided yet

    // Runs whether or not a vertex was found, and is kept off the undo queue by the last argument.
    MGlobal::executeCommand("select -cl;", false, false);
    return MS::kSuccess;
}
