// Puts a deformer node on a shape as the host's deformer commands do: the shape's original geometry
// moves to an intermediate shape "<shape>Orig" under the same transform, whose output feeds
// input[k].inputGeometry; outputGeometry[k] feeds the visible shape's input. A shape already deformed
// gets the new deformer between its upstream geometry and its input.
#pragma once

#include <string>

#include "dg/Node.h"

namespace hostsim::geometry {

// The visible shape's geometry input index used on the deformer (-1 and `error` set on failure; nothing
// is changed then).
int wireDeformer(dg::NodeImpl* deformer, dg::NodeImpl* shape, std::string* error);

// The shape a deformer's outputGeometry[index] ends at (following further deformers), or null.
dg::NodeImpl* deformedShape(dg::NodeImpl* deformer, unsigned index);
// The deformers upstream of a shape's geometry input, nearest first.
std::vector<dg::NodeImpl*> deformersOf(dg::NodeImpl* shape);

}  // namespace hostsim::geometry
