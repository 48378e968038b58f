// The history nodes of the polygon primitives (polyCube, polyPlane, polySphere): their attributes hold
// the creation flags and their `output` mesh feeds the shape's inMesh, so that editing them rebuilds
// the mesh and the shape has history upstream as the host's own primitives do.
#pragma once

#include <string>
#include <vector>

namespace hostsim::geometry {

struct CreatorParam {
    const char* longName;
    const char* shortName;
    double value;
};

// Node type names: "polyCube", "polyPlane", "polySphere". Params are given by long name; those not
// given keep the type's defaults.
void registerPolyCreators();
const std::vector<CreatorParam>& polyCreatorDefaults(const std::string& type);

}  // namespace hostsim::geometry
