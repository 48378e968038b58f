// Puts a deformer node on a shape as the host's deformer commands do: the shape's original geometry
// moves to an intermediate shape "<shape>Orig" under the same transform, whose output feeds
// input[k].inputGeometry; outputGeometry[k] feeds the visible shape's input. A shape already deformed
// gets the new deformer between its upstream geometry and its input.
#pragma once

#include <maya/MObject.h>

#include <string>
#include <vector>

#include "dg/Node.h"

namespace hostsim::geometry {

// What a wiring changed, by names, so that it can be taken back after other edits.
struct WiringRecord {
    std::string shape;         // full path of the visible shape
    std::string orig;          // full path of the original made, empty when the shape had one
    std::string upstreamNode;  // the source that fed the shape's input, if any
    dg::Path upstreamPath;
    MObject ownData;  // the shape's own geometry when nothing fed it
};

// The deformer's input index used for the shape (-1 and `error` set on failure; nothing is changed
// then).
int wireDeformer(dg::NodeImpl* deformer, dg::NodeImpl* shape, std::string* error,
                 WiringRecord* record = nullptr);
// Deletes the deformer (when it still exists) and puts the shape's geometry back as it was.
void unwireDeformer(const std::string& deformerName, const WiringRecord& record);

// The shape a deformer's outputGeometry[index] ends at (following further deformers), or null.
dg::NodeImpl* deformedShape(dg::NodeImpl* deformer, unsigned index);
// The deformers upstream of a shape's geometry input, nearest first.
std::vector<dg::NodeImpl*> deformersOf(dg::NodeImpl* shape);

}  // namespace hostsim::geometry
