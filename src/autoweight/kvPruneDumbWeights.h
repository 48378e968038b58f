// kvPruneDumbWeights: removes implausible weights from a host skinCluster.
//   kvPruneDumbWeights GEOMETRY SKINCLUSTER MAXDISTANCE
// Every weight that a NURBS curve, NURBS surface or mesh influence holds on a point of GEOMETRY (a
// polygon mesh or a NURBS surface) farther than MAXDISTANCE from that influence in world space is set
// to 0; points left without any weight go to the influence "kv_null_influence", and the cluster's
// weights on the geometry are then normalised. Not undoable; problems go to the error display.
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class kvPruneDumbWeights : public MPxCommand {
public:
    static void* creator();

    ~kvPruneDumbWeights() override;
    MStatus doIt(const MArgList& args) override;
};
