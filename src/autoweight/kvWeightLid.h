// kvWeightLid: splits the weights of a host skin cluster between the upper and the lower lid of an
// eye or lip of a mouth, along the contour traced between and beyond the two corners.
//   kvWeightLid mesh leftGuide rightGuide cornerRadius regionPoints upAxis frameAxis leftAxis rightAxis
//               wedgeApex wedgePoint1 wedgePoint2 backDistance skinCluster upperInfluences
//               lowerInfluences
// Not undoable; always succeeds, showing what went wrong through the host's displays.
#pragma once

#include <maya/MArgList.h>
#include <maya/MIntArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MStringArray.h>

class kvWeightLid : public MPxCommand {
public:
    static void* creator();

    ~kvWeightLid() override;
    MStatus doIt(const MArgList& args) override;
};

// Saves each influence's lockInfluenceWeights into savedLocks (0 when it cannot be read) and sets it
// to `value` (1 locks, anything else unlocks). A name that breaks the host's name rules is treated as
// one that does not resolve: saved as 0, and never put into a MEL text.
void lockInfluences(const MStringArray& influences, int value, MIntArray& savedLocks);
// Puts the saved locks back, passing over names that break the host's name rules.
void restoreInfluenceLocks(const MStringArray& influences, const MIntArray& savedLocks);
