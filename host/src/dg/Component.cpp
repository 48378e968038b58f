/*
 * Keeps component objects' element numbers in a plain list that callers may also change directly,
 * with a hash set beside it for membership tests. has() brings the set up to date before it
 * answers, and add() and remove() ask has() first, so they always start from a matching pair. The
 * other functions translate between component types and their short texts, and count a shape's
 * elements through an installed hook first and the shape's point data second.
 */
#include "dg/Component.h"

#include <algorithm>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Node.h"
#include "dg/StockShapes.h"

namespace hostsim::dg {

// With {4, 7} taken and 9 appended, only 9 is inserted. If the list becomes {5}, its size 1 is
// below synced_ (2), so the set is emptied and refilled.
void ComponentImpl::sync() const {
    // A list that shrank was rebuilt: start again. One that grew was appended to: take the new ones.
    if (indices.size() < synced_ || (synced_ > 0 && !lookup_.count(indices[synced_ - 1]))) {
        lookup_.clear();
        synced_ = 0;
    }
    for (; synced_ < indices.size(); ++synced_) lookup_.insert(indices[synced_]);
}

void ComponentImpl::add(int index) {
    if (has(index)) return;
    indices.push_back(index);
    lookup_.insert(index);
    synced_ = indices.size();
}

void ComponentImpl::remove(int index) {
    if (!has(index)) return;
    // An index appended directly may stand in the list twice but in the set once, so every
    // occurrence is erased.
    indices.erase(std::remove(indices.begin(), indices.end(), index), indices.end());
    lookup_.erase(index);
    synced_ = indices.size();
}

bool ComponentImpl::has(int index) const {
    sync();
    return lookup_.count(index) > 0;
}

ComponentImpl* componentOf(const MObject& object) {
    if (object.isNull() || !object.hasFn(MFn::kComponent)) return nullptr;
    return dynamic_cast<ComponentImpl*>(object.impl().get());
}

MObject makeComponent(MFn::Type type, const std::vector<int>& indices) {
    auto c = std::make_shared<ComponentImpl>(type);
    for (int i : indices) c->add(i);
    return MObject(c);
}

MFn::Type componentType(const std::string& kind, MFn::Type shapeType) {
    if (shapeType == MFn::kMesh) {
        if (kind == "vtx") return MFn::kMeshVertComponent;
        if (kind == "e") return MFn::kMeshEdgeComponent;
        if (kind == "f") return MFn::kMeshPolygonComponent;
    }
    if (kind == "cv" && shapeType == MFn::kNurbsCurve) return MFn::kCurveCVComponent;
    if (kind == "cv" && shapeType == MFn::kNurbsSurface) return MFn::kSurfaceCVComponent;
    return MFn::kInvalid;
}

const char* componentText(MFn::Type type) {
    switch (type) {
        case MFn::kMeshVertComponent:
            return "vtx";
        case MFn::kMeshEdgeComponent:
            return "e";
        case MFn::kMeshPolygonComponent:
            return "f";
        case MFn::kCurveCVComponent:
        case MFn::kSurfaceCVComponent:
            return "cv";
        default:
            return "";
    }
}

namespace {
ComponentCountHook& countHook() {
    // Never deleted, so the hook stays usable while static objects are destroyed at exit.
    static auto* h = new ComponentCountHook();
    return *h;
}
}  // namespace

void setComponentCountHook(ComponentCountHook hook) { countHook() = std::move(hook); }

int componentCount(NodeImpl* shape, MFn::Type type) {
    if (!shape) return -1;
    if (countHook()) {
        int n = countHook()(shape, type);
        // A negative answer means the hook doesn't know, and the point count below is tried.
        if (n >= 0) return n;
    }
    if (type == MFn::kMeshVertComponent || type == MFn::kCurveCVComponent ||
        type == MFn::kSurfaceCVComponent) {
        MObject data = shapeGeometry(shape, false);
        if (auto* g = dynamic_cast<GeometryData*>(dataOf(data))) return static_cast<int>(g->pointCount());
    }
    return -1;
}

}  // namespace hostsim::dg
