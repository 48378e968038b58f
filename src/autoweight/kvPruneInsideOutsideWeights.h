// kvPruneInsideOutsideWeights: finds the vertices of a mesh that see the mesh's own surface both along
// and against their normal, then empties the active selection; the vertices found are not used yet.
// Built but not registered.
//   kvPruneInsideOutsideWeights MESH TEXT DOUBLES P3 P4 VECTOR POINT NAMES NAMES INT
// Only MESH and the vectors P3 and P4 are read: the rays reach 0.6 |P4 - P3|.
#pragma once

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MMeshIsectAccelParams.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class kvPruneInsideOutsideWeights : public MPxCommand {
public:
    static void* creator();

    ~kvPruneInsideOutsideWeights() override;
    MStatus doIt(const MArgList& args) override;

    // The points of `path` (in its iterator's order) whose world-space rays along and against their
    // vertex normal of `mesh` both hit, within `maxParam`, a triangle that does not hold the vertex
    // itself. A cast that fails prints "allIntersections error: STATUS" and counts no hit, so a
    // function set attached to no mesh finds nothing.
    static MIntArray findEnclosedVertices(const MFnMesh& mesh, const MDagPath& path, float maxParam,
                                          MMeshIsectAccelParams& accelParams);
};
