#include "dg/Component.h"

#include <algorithm>

#include "dg/Data.h"
#include "dg/Graph.h"
#include "dg/Node.h"
#include "dg/StockShapes.h"

namespace hostsim::dg {

void ComponentImpl::add(int index) {
    if (!has(index)) indices.push_back(index);
}

void ComponentImpl::remove(int index) {
    indices.erase(std::remove(indices.begin(), indices.end(), index), indices.end());
}

bool ComponentImpl::has(int index) const {
    return std::find(indices.begin(), indices.end(), index) != indices.end();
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
    static auto* h = new ComponentCountHook();
    return *h;
}
}  // namespace

void setComponentCountHook(ComponentCountHook hook) { countHook() = std::move(hook); }

int componentCount(NodeImpl* shape, MFn::Type type) {
    if (!shape) return -1;
    if (countHook()) {
        int n = countHook()(shape, type);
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
