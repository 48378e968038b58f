// kvFindPointsToExclude: checks a geometry and its host skinCluster and resolves the cluster's curve
// and surface influences, then ends without changing anything. Built but not registered.
//   kvFindPointsToExclude GEOMETRY SKINCLUSTER DISTANCE   (DISTANCE is read and not used)
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

class kvFindPointsToExclude : public MPxCommand {
public:
    static void* creator();

    ~kvFindPointsToExclude() override;
    MStatus doIt(const MArgList& args) override;
};
