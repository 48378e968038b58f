// The host skin cluster's influences as the weight-pruning commands ask for them: through skinPercent,
// whose text takes the cluster's and the geometry's names as the caller gave them.
#pragma once

#include <maya/MString.h>
#include <maya/MStringArray.h>

// The influence names, in the cluster's index order, that "skinPercent -q -t CLUSTER
// GEOMETRY<componentWord><range>];" answers (display and undo off); empty when either name breaks
// the host's name rules (followsHostNameRules), in which case nothing is run.
MStringArray queryInfluenceNames(const MString& skinClusterName, const MString& geometryName,
                                 const MString& componentWord, const MString& range);

// Runs "skinPercent -normalize true CLUSTER GEOMETRY;" (display and undo off) when both names follow
// the name rules.
void normalizeSkinWeights(const MString& skinClusterName, const MString& geometryName);
