// The small records of the skin deformer: rest samples, live sample states, vertex bindings and the
// per-vertex output cache.
#pragma once

#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>

#include <cstdint>

// One sample of an influence's rest geometry, in the rest geometry's object space.
struct InfluenceSample {
    double u = 0.0;
    double v = 0.0;  // surfaces only
    MPoint position;
    MVector normal;  // surfaces only
};

// The live state of one sample, refreshed at most once per deform pass.
struct SampleState {
    uint32_t stamp = 0;  // never current: the pass stamp starts at 1 and is raised before use
    MQuaternion rotation;
    MPoint point;
    bool isSurface = false;
    MVector offset;  // live point minus rest position
};

// A vertex bound to up to four samples of one influence, with deform's cache of what they gave it.
struct VertexBinding {
    uint16_t count = 0;  // 0 (not bound), 1, 2 or 4
    uint32_t index[4] = {0, 0, 0, 0};
    double weight[4] = {0.0, 0.0, 0.0, 0.0};
    MPoint displacement;
    double weightSum = 0.0;
    bool valid = false;
    MPoint lastInput;
};

struct OutputCacheEntry {
    MPoint point;
    bool valid = false;
    // The vertex point (after the offset matrix) that produced `point`, whether every curve and surface
    // influence of the vertex was bound then, and how many were: with the same point, no weight edit and
    // no influence moved, the output can be reused without visiting the bindings.
    bool complete = false;
    uint16_t bound = 0;
    MPoint input;
    // Bit (i mod 64) for each curve and surface influence i of the vertex, so that a moved influence is
    // found without reading the vertex's influence set.
    uint64_t influenceBits = 0;
};
