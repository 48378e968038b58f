/*
 * Serves a target's geometry in object or world space, keeping one world copy until the source
 * object, its version or the matrix changes.
 */
#include "geometry/FnState.h"

namespace hostsim::geometry {

std::shared_ptr<GeometryObject> FnState::geometry(MSpace::Space space) const {
    std::shared_ptr<GeometryObject> g = currentGeometry(target);
    if (!g || space != MSpace::kWorld || !target.onShape) return g;
    MMatrix m = worldMatrix(target);
    if (m == MMatrix::identity) return g;
    if (world && worldSource == g && worldVersion == g->version() && worldMatrixUsed == m) return world;
    auto copy = std::static_pointer_cast<GeometryObject>(g->clone());
    copy->transform(m);
    worldSource = g;
    worldVersion = g->version();
    worldMatrixUsed = m;
    world = copy;
    return world;
}

const GeometryObject* FnState::geometry(MSpace::Space space, std::shared_ptr<GeometryObject>& holder) const {
    // Data ignores `space` and leaves `holder` untouched; the pointer lives as long as the target
    // keeps the object.
    if (target.data) return target.data.get();
    holder = geometry(space);
    return holder.get();
}

}  // namespace hostsim::geometry
