// The state behind the geometry function sets: what they are attached to, and a cached world-space
// copy of the geometry for queries that need the whole object carried (closest points under scale).
#pragma once

#include <maya/MStatus.h>

#include <memory>

#include "geometry/GeometryObjects.h"

namespace hostsim::geometry {

struct FnState {
    GeometryTarget target;
    // The world copy and what it was made from.
    mutable std::shared_ptr<GeometryObject> worldSource;
    mutable unsigned worldVersion = 0;
    mutable MMatrix worldMatrixUsed;
    mutable std::shared_ptr<GeometryObject> world;

    // The geometry in the space asked for: object space as it is, world space as a cached copy
    // carried by the path's inclusive matrix. Null when attached to nothing.
    std::shared_ptr<GeometryObject> geometry(MSpace::Space space) const;
    // The same for the queries of one call. A data object is returned as it is, kept alive by the
    // function set: readers on several threads then write nothing they share, not even a reference
    // count. A shape's geometry is held in `holder` for the call.
    const GeometryObject* geometry(MSpace::Space space, std::shared_ptr<GeometryObject>& holder) const;
};

inline void setStatus(MStatus* st, MStatus v) {
    if (st) *st = v;
}

// Whether a parameter lies in [start, end], allowing for the rounding of a computed end.
inline bool inDomain(double t, double start, double end) {
    double tol = 1e-9 * (1.0 + (end - start));
    return t >= start - tol && t <= end + tol;
}

}  // namespace hostsim::geometry
