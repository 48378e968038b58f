// The distance tests of kvPruneDumbWeights: which points lie farther than a limit from one curve,
// surface or mesh influence in world space.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MPointArray.h>

#include <cstdint>
#include <vector>

enum InfluenceKind : int32_t {
    kOtherInfluence = 0,
    kCurveInfluence = 1,
    kSurfaceInfluence = 2,
    kMeshInfluence = 3,
};

// For every point whose weight for `influence` (weights[v * influenceCount + influence]) is above 0,
// whether its measured distance to the influence is greater than maxDistance; a distance the host
// cannot measure keeps the weight. With `bounded`, a point that lies farther than maxDistance from
// the box around the influence's control points or vertices (which holds the whole influence) is
// far without being measured: the answers are the same, only fewer distances are asked for.
std::vector<char> findFarPoints(InfluenceKind kind, const MDagPath& influencePath,
                                const MPointArray& positions, const MDoubleArray& weights,
                                unsigned influenceCount, unsigned influence, double maxDistance,
                                bool bounded);
