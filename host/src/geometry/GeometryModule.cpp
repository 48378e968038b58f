// Installs the geometry module into the graph: the data classes behind MFnMeshData and its siblings,
// the component counts of meshes and the two-index CV texts of surfaces.
#include <cctype>
#include <string>

#include "dg/Component.h"
#include "dg/Node.h"
#include "dg/Selection.h"
#include "dg/StockShapes.h"
#include "geometry/GeometryObjects.h"
#include "geometry/HostSkinCluster.h"
#include "geometry/PolyCreators.h"

namespace hostsim::geometry {
namespace {

std::shared_ptr<GeometryObject> shapeData(dg::NodeImpl* shape) {
    return std::dynamic_pointer_cast<GeometryObject>(dg::shapeGeometry(shape, false).impl());
}

// Answers -1 when the shape has no geometry or a mesh is asked for another component type. Curves
// and surfaces ignore the type and give their point count.
int countOf(dg::NodeImpl* shape, MFn::Type type) {
    auto g = shapeData(shape);
    if (!g) return -1;
    if (auto* m = dynamic_cast<MeshObject*>(g.get())) {
        if (type == MFn::kMeshVertComponent) return m->mesh.numVertices();
        if (type == MFn::kMeshEdgeComponent) return m->mesh.numEdges();
        if (type == MFn::kMeshPolygonComponent) return m->mesh.numPolygons();
        return -1;
    }
    return static_cast<int>(g->pointCount());
}

// "a" or "a:b" of decimal digits.
bool parseRange(const std::string& s, long& lo, long& hi) {
    auto num = [](const std::string& t, long& v) {
        // Nine digits at most keep std::stol from overflowing even where long has 32 bits. The
        // digit test below also refuses signs and spaces.
        if (t.empty() || t.size() > 9) return false;
        for (char c : t)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = std::stol(t);
        return true;
    };
    size_t c = s.find(':');
    if (c == std::string::npos) {
        if (!num(s, lo)) return false;
        hi = lo;
        return true;
    }
    // Splits at the first colon, so "1:2:3" fails on its second part "2:3". A backward range such
    // as "5:2" is refused too, which the loops in parseTwoIndexText count on.
    return num(s.substr(0, c), lo) && num(s.substr(c + 1), hi) && lo <= hi;
}

// "cv[u][v]" (either index a range) on a surface: the flat indices u x numCVsInV + v.
MStatus parseTwoIndexText(dg::NodeImpl* shape, const std::string& text, MObject& component,
                          std::string* error) {
    // Text of another form gets kNotImplemented, kept apart from the kInvalidParameter given for a
    // two-index text that is wrong.
    if (!shape || shape->apiType() != MFn::kNurbsSurface || text.rfind("cv[", 0) != 0 ||
        text.find("][") == std::string::npos)
        return MS::kNotImplemented;
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return MStatus(MS::kInvalidParameter);
    };
    size_t mid = text.find("][");
    if (text.back() != ']') return fail("Invalid component '" + text + "'.");
    // For "cv[1:2][3]" mid is 6, so us takes 3 characters from position 3, "1:2", and vs takes 1
    // character from position 8, "3".
    std::string us = text.substr(3, mid - 3), vs = text.substr(mid + 2, text.size() - mid - 3);
    long u0, u1, v0, v1;
    if (!parseRange(us, u0, u1) || !parseRange(vs, v0, v1)) return fail("Invalid component '" + text + "'.");
    auto g = std::dynamic_pointer_cast<SurfaceObject>(shapeData(shape));
    if (!g || !g->surface) return fail("'" + shape->name + "' has no surface.");
    long nu = g->surface->numCVsU(), nv = g->surface->numCVsV();
    // Testing the upper ends is enough, because parseRange lets through only ranges that start at
    // 0 or more and do not run backward.
    if (u1 >= nu || v1 >= nv)
        return fail("The component '" + text + "' of '" + shape->name + "' does not exist (" +
                    std::to_string(nu) + " x " + std::to_string(nv) + " CVs).");
    std::vector<int> idx;
    // With 4 CVs in v, "cv[1:2][3]" gives 1 * 4 + 3 = 7 and 2 * 4 + 3 = 11.
    for (long u = u0; u <= u1; ++u)
        for (long v = v0; v <= v1; ++v) idx.push_back(static_cast<int>(u * nv + v));
    component = dg::makeComponent(MFn::kSurfaceCVComponent, idx);
    // The flat indices cannot be split back into u and v without the row length, so it travels
    // with the component.
    dg::componentOf(component)->numV = static_cast<int>(nv);
    return MS::kSuccess;
}

// Runs during static initialisation, so no other code has to call it; the returned value just
// gives the constant something to be initialised with.
const bool installed = [] {
    dg::setGeometryFactory(MFnData::kMesh, [] { return std::make_shared<MeshObject>(); });
    dg::setGeometryFactory(MFnData::kNurbsCurve, [] { return std::make_shared<CurveObject>(); });
    dg::setGeometryFactory(MFnData::kNurbsSurface, [] { return std::make_shared<SurfaceObject>(); });
    dg::setComponentCountHook(countOf);
    dg::setComponentTextHook(parseTwoIndexText);
    dg::addStockTypes(registerPolyCreators);
    dg::addStockTypes(skin::registerSkinClusterType);
    return true;
}();

}  // namespace
}  // namespace hostsim::geometry
