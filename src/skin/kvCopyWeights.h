// kvCopyWeights: copies the weights of a kvSkinCluster on one mesh to a kvSkinCluster on another mesh.
//   kvCopyWeights SOURCE_MESH SOURCE_SKIN DESTINATION_MESH DESTINATION_SKIN MAX_DISTANCE
// Each destination vertex takes the weights of the nearest source vertex closer than MAX_DISTANCE
// (each mesh in its own object space), or else weights blended from the source triangle that a ray
// from the closest source surface point meets. Influences are matched by index. Not undoable.
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class kvCopyWeights : public MPxCommand {
public:
    static void* creator();

    kvCopyWeights();
    ~kvCopyWeights() override;
    MStatus doIt(const MArgList& args) override;
};
