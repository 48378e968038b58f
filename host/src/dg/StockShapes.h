// The stock node types: transform, joint, and the mesh, nurbsCurve, nurbsSurface and camera shapes.
#pragma once

#include <maya/MObject.h>

#include <functional>

#include "dg/Node.h"

namespace hostsim::dg {

// The geometry attributes of a stock shape type (null for other nodes): the input ("inMesh",
// "create"), the object-space output ("outMesh", "local") and the world-space array ("worldMesh",
// "worldSpace").
struct ShapeAttrs {
    AttrPtr in, out, world;
    MFnData::Type dataType = MFnData::kInvalid;
};
const ShapeAttrs* shapeAttrs(const NodeImpl* node);
// The shape's geometry data: its object-space output, or its world-space output (element 0). Evaluates.
MObject shapeGeometry(NodeImpl* shape, bool world);

// Higher modules add their own stock node types (the host's skinCluster, the polygon creators): the
// registrar runs when the stock types are first needed (at once if they already are).
void addStockTypes(std::function<void()> registrar);

}  // namespace hostsim::dg
