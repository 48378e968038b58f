// kvMirrorWeights: mirrors the weights of a kvSkinCluster across a plane within one mesh.
//   kvMirrorWeights MESH SKIN AXIS PLANE SOURCE_SIDE MAX_DISTANCE VERTICES
// AXIS "z" or "y" (any other text: x); SOURCE_SIDE -1, 0 or 1, the sign of (coordinate - PLANE) of the
// source vertices; VERTICES an int array, empty for every vertex. Each vertex off the source side takes
// the weights of the nearest source vertex reflected across the plane (or of the source triangle that a
// ray from the reflected point's closest surface point meets), with the weights of the influences
// named L_... and R_... exchanged. Not undoable.
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class kvMirrorWeights : public MPxCommand {
public:
    static void* creator();

    kvMirrorWeights();
    ~kvMirrorWeights() override;
    MStatus doIt(const MArgList& args) override;
};
