/*
 * Answers mesh queries and applies mesh edits for a shape or a data object by handing them to the
 * kernel's PolyMesh. setObject, or create through it, resolves the target into the state that the
 * other methods work from. Queries fetch the geometry again on each call, check their ids and
 * convert the results to host types. Edits of a shape are made on a clone that is then stored as
 * its output, while a data object is changed itself. Kernel exceptions from the guarded calls
 * become kInvalidParameter.
 */
#include <maya/MFnMesh.h>

#include "geometry/FnState.h"
#include "geometry/kernel/GeometryError.h"

using namespace hostsim::geometry;
namespace geo = hostsim::geo;

namespace {

// Returns null for a null pointer or for geometry of another kind. The result points into the
// object, so the caller must keep its shared pointer alive.
const geo::PolyMesh* meshIn(const std::shared_ptr<GeometryObject>& g) {
    auto* m = dynamic_cast<MeshObject*>(g.get());
    return m ? &m->mesh : nullptr;
}

// Normals of object space carried into world space by the inverse transpose.
MVector carryNormal(const geo::Vec3& n, const GeometryTarget& target, MSpace::Space space) {
    // The inverse transpose keeps a normal perpendicular under uneven scaling: with x scaled by 2,
    // the direction (1, 1, 0) becomes (0.5, 1, 0), not (2, 1, 0). Data objects have no world
    // matrix, so their normals pass unchanged.
    if (space != MSpace::kWorld || !target.onShape) return toVector(n);
    double nm[3][3];
    geo::normalMatrix(toMat4(worldMatrix(target)), nm);
    return toVector(geo::transformNormal(n, nm));
}

// A null array gives an empty list, so callers that must tell the two apart have to test the
// pointer themselves.
std::vector<int> idsOf(const MIntArray* a) {
    std::vector<int> out;
    if (a)
        for (unsigned i = 0; i < a->length(); ++i) out.push_back((*a)[i]);
    return out;
}

// A ray query with the id filters it points into; not copied, so that the pointers stay its own.
struct RayRequest {
    RayRequest(const MFloatPoint& src, const MFloatVector& dir, const MIntArray* faceIds,
               const MIntArray* triIds, float maxParam, bool bothDirections, float tolerance)
        : faces(idsOf(faceIds)), triangles(idsOf(triIds)) {
        query.source = {src.x, src.y, src.z};
        query.direction = {dir.x, dir.y, dir.z};
        // A null filter stays null, while an empty one becomes a pointer to an empty list, so the
        // kernel can tell "no filter" from "no ids".
        query.faceIds = faceIds ? &faces : nullptr;
        query.triangleIds = triIds ? &triangles : nullptr;
        query.maxParam = maxParam;
        query.bothDirections = bothDirections;
        query.tolerance = tolerance;
    }
    RayRequest(const RayRequest&) = delete;
    RayRequest& operator=(const RayRequest&) = delete;

    std::vector<int> faces, triangles;
    geo::RayQuery query;
};

}  // namespace

// Opens a query: fetches the geometry in the given space and leaves the mesh in m, or sets the
// status and returns the fallback. g_ holds the geometry alive while m points into it. The
// fallback is evaluated after the status is set, so passing the local st as both returns the error
// code. Success is set here already, so a later failure has to overwrite it.
#define KV_MESH(space, st, fallback)                              \
    std::shared_ptr<GeometryObject> g_ = state_->geometry(space); \
    const geo::PolyMesh* m = meshIn(g_);                          \
    if (!m) {                                                     \
        setStatus(st, MS::kInvalidParameter);                     \
        return fallback;                                          \
    }                                                             \
    setStatus(st, MS::kSuccess)

// The other constructors delegate here, so the state exists before setObject runs.
MFnMesh::MFnMesh() : state_(std::make_shared<FnState>()) {}
MFnMesh::MFnMesh(const MObject& object, MStatus* st) : MFnMesh() { setStatus(st, setObject(object)); }
MFnMesh::MFnMesh(const MDagPath& path, MStatus* st) : MFnMesh() { setStatus(st, setObject(path)); }
MFnMesh::~MFnMesh() = default;

// The old target is dropped first, so after a failed call the function set no longer points at the
// previous mesh.
MStatus MFnMesh::setObject(const MObject& object) {
    state_ = std::make_shared<FnState>();
    object_ = MObject();
    path_ = MDagPath();
    if (!resolveTarget(object, MFn::kMesh, state_->target)) return MS::kInvalidParameter;
    // Data has no DAG path, so the base class is not involved. A shape or transform goes on with
    // the resolved path, which ends at the shape.
    if (state_->target.data) {
        object_ = object;
        return MS::kSuccess;
    }
    return MFnDagNode::setObject(state_->target.path);
}

MStatus MFnMesh::setObject(const MDagPath& path) {
    state_ = std::make_shared<FnState>();
    object_ = MObject();
    path_ = MDagPath();
    if (!resolveTarget(path, MFn::kMesh, state_->target)) return MS::kInvalidParameter;
    return MFnDagNode::setObject(state_->target.path);
}

// Builds and validates the mesh before anything is created in the scene, so bad input leaves no
// empty node behind.
MObject MFnMesh::create(int numVertices, int numPolygons, const MPointArray& points, const MIntArray& counts,
                        const MIntArray& connects, const MObject& parentOrOwner, MStatus* st) {
    // points may be longer than numVertices and the surplus is ignored, but counts must match
    // numPolygons exactly.
    if (numVertices < 0 || static_cast<unsigned>(numVertices) > points.length() || numPolygons < 0 ||
        static_cast<unsigned>(numPolygons) != counts.length()) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    geo::MeshData d;
    for (int i = 0; i < numVertices; ++i) d.points.push_back(toVec3(points[static_cast<unsigned>(i)]));
    d.counts = idsOf(&counts);
    d.connects = idsOf(&connects);
    // validate returns a message, and an empty one means the data is good. It has to run before d
    // is moved into the mesh.
    if (!geo::PolyMesh::validate(d).empty()) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    auto g = std::make_shared<MeshObject>(geo::PolyMesh(std::move(d)));
    MStatus s;
    MObject out = createGeometry("mesh", parentOrOwner, g, &s);
    setStatus(st, s);
    // The returned object may be a new transform; setObject then finds the mesh shape below it.
    if (s) setObject(out);
    return out;
}

int MFnMesh::numVertices(MStatus* st) const {
    KV_MESH(MSpace::kObject, st, 0);
    return m->numVertices();
}
int MFnMesh::numEdges(MStatus* st) const {
    KV_MESH(MSpace::kObject, st, 0);
    return m->numEdges();
}
int MFnMesh::numPolygons(MStatus* st) const {
    KV_MESH(MSpace::kObject, st, 0);
    return m->numPolygons();
}
int MFnMesh::numFaceVertices(MStatus* st) const {
    KV_MESH(MSpace::kObject, st, 0);
    return m->numFaceVertices();
}

// The geometry already comes in the asked space, so no matrix is applied here.
MStatus MFnMesh::getPoints(MPointArray& out, MSpace::Space space) const {
    MStatus st;
    KV_MESH(space, &st, st);
    out.setLength(static_cast<unsigned>(m->numVertices()));
    for (int i = 0; i < m->numVertices(); ++i) out[static_cast<unsigned>(i)] = toPoint(m->point(i));
    return st;
}

// Replaces the positions only: the count must equal the present number of vertices, and the
// polygons stay as they are.
MStatus MFnMesh::setPoints(const MPointArray& points, MSpace::Space space) {
    std::shared_ptr<GeometryObject> g = currentGeometry(state_->target);
    auto* obj = dynamic_cast<MeshObject*>(g.get());
    if (!obj || points.length() != static_cast<unsigned>(obj->mesh.numVertices()))
        return MS::kInvalidParameter;
    // Points are stored in object space, so world positions go through the inverse world matrix.
    // For a data object that matrix is the identity, and both spaces mean the same.
    MMatrix toLocal = space == MSpace::kWorld ? worldMatrix(state_->target).inverse() : MMatrix();
    std::vector<geo::Vec3> pts(points.length());
    for (unsigned i = 0; i < points.length(); ++i) pts[i] = toVec3(points[i] * toLocal);
    // Shapes get a new data object, so that values already handed out stay as they were.
    auto edit = state_->target.data ? std::static_pointer_cast<MeshObject>(g)
                                    : std::static_pointer_cast<MeshObject>(g->clone());
    // When the kernel refuses the points, the method returns before anything is stored.
    try {
        edit->mesh.setPoints(std::move(pts));
    } catch (const geo::GeometryError&) {
        return MS::kInvalidParameter;
    }
    // The points were written straight into the mesh, so the version must be raised here for
    // cached world-space copies to be rebuilt.
    edit->changed();
    return storeGeometry(state_->target, edit);
}

MStatus MFnMesh::getPoint(int v, MPoint& pos, MSpace::Space space) const {
    MStatus st;
    KV_MESH(space, &st, st);
    // A bad index returns before pos is written, so the caller's value survives.
    if (v < 0 || v >= m->numVertices()) return MS::kInvalidParameter;
    pos = toPoint(m->point(v));
    return st;
}

// Reads all points, replaces one and writes them all back, so the cost grows with the size of the
// mesh. To move many points, one setPoints call is much cheaper.
MStatus MFnMesh::setPoint(int v, const MPoint& pos, MSpace::Space space) {
    MPointArray pts;
    MStatus st = getPoints(pts, MSpace::kObject);
    if (!st) return st;
    if (v < 0 || static_cast<unsigned>(v) >= pts.length()) return MS::kInvalidParameter;
    // Only the new position needs converting; the others were read in object space and are written
    // back in it.
    pts[static_cast<unsigned>(v)] =
        space == MSpace::kWorld ? pos * worldMatrix(state_->target).inverse() : pos;
    return setPoints(pts, MSpace::kObject);
}

// counts holds the number of vertices per polygon, and list the vertex ids of the polygons one
// after another.
MStatus MFnMesh::getVertices(MIntArray& counts, MIntArray& list) const {
    MStatus st;
    KV_MESH(MSpace::kObject, &st, st);
    counts.clear();
    list.clear();
    for (int c : m->data().counts) counts.append(c);
    for (int v : m->data().connects) list.append(v);
    return st;
}

MStatus MFnMesh::getPolygonVertices(int f, MIntArray& list) const {
    MStatus st;
    KV_MESH(MSpace::kObject, &st, st);
    if (f < 0 || f >= m->numPolygons()) return MS::kInvalidParameter;
    list.clear();
    // The offset is where polygon f starts in the flat connects list: with counts 4 and 3, polygon
    // 1 starts at 4 and uses entries 4 to 6.
    int off = m->topology().offset(f);
    for (int k = 0; k < m->polygonVertexCount(f); ++k)
        list.append(m->data().connects[static_cast<size_t>(off + k)]);
    return st;
}

int MFnMesh::polygonVertexCount(int f, MStatus* st) const {
    KV_MESH(MSpace::kObject, st, 0);
    // The macro has already reported success, so the status is set again for a bad index.
    if (f < 0 || f >= m->numPolygons()) {
        setStatus(st, MS::kInvalidParameter);
        return 0;
    }
    return m->polygonVertexCount(f);
}

MStatus MFnMesh::getEdgeVertices(int e, int2& list) const {
    MStatus st;
    KV_MESH(MSpace::kObject, &st, st);
    if (e < 0 || e >= m->numEdges()) return MS::kInvalidParameter;
    const auto& ev = m->topology().edgeVertices(e);
    list[0] = ev[0];
    list[1] = ev[1];
    return st;
}

MStatus MFnMesh::getPolygonTriangleVertices(int f, int t, int list[3]) const {
    MStatus st;
    KV_MESH(MSpace::kObject, &st, st);
    // A polygon with n corners splits into n - 2 triangles, so t runs from 0 to n - 3: a quad
    // accepts 0 and 1.
    if (f < 0 || f >= m->numPolygons() || t < 0 || t > m->polygonVertexCount(f) - 3)
        return MS::kInvalidParameter;
    auto tri = m->triangleVertices(f, t);
    for (int i = 0; i < 3; ++i) list[i] = tri[static_cast<size_t>(i)];
    return st;
}

// The normal is taken from the object-space mesh and carried into world space afterwards, so the
// mesh must not be fetched in the asked space here, or the matrix would apply twice.
MStatus MFnMesh::getVertexNormal(int v, MVector& normal, MSpace::Space space) const {
    MStatus st;
    KV_MESH(MSpace::kObject, &st, st);
    if (v < 0 || v >= m->numVertices()) return MS::kInvalidParameter;
    normal = carryNormal(m->vertexNormal(v), state_->target, space);
    return st;
}

MStatus MFnMesh::getVertexNormal(int v, bool angleWeighted, MVector& normal, MSpace::Space space) const {
    // Angle weighting is refused outright, so a caller does not get the plain normal by mistake.
    if (angleWeighted) return MS::kNotImplemented;
    return getVertexNormal(v, normal, space);
}

MStatus MFnMesh::getPolygonNormal(int f, MVector& normal, MSpace::Space space) const {
    MStatus st;
    KV_MESH(MSpace::kObject, &st, st);
    if (f < 0 || f >= m->numPolygons()) return MS::kInvalidParameter;
    normal = carryNormal(m->faceNormal(f), state_->target, space);
    return st;
}

// Same search as getClosestPointAndNormal, with the normal thrown away.
MStatus MFnMesh::getClosestPoint(const MPoint& p, MPoint& closest, MSpace::Space space, int* polygon,
                                 MMeshIsectAccelParams*) const {
    MVector n;
    return getClosestPointAndNormal(p, closest, n, space, polygon, nullptr);
}

MStatus MFnMesh::getClosestPointAndNormal(const MPoint& p, MPoint& closest, MVector& normal,
                                          MSpace::Space space, int* polygon, MMeshIsectAccelParams*) const {
    MStatus st;
    KV_MESH(space, &st, st);
    // Without polygons there is no surface to be near, so the query fails and leaves the outputs
    // alone.
    if (m->numPolygons() == 0) return MS::kInvalidParameter;
    // p is compared with geometry fetched in the same space, so distances, point and normal all
    // belong to that space.
    geo::MeshClosestPoint r = m->closestPoint(toVec3(p));
    closest = toPoint(r.point);
    normal = toVector(r.normal);
    if (polygon) *polygon = r.polygon;
    return st;
}

// Returns false both for a miss and for a refused query; the status tells them apart, being
// success for a miss. The outputs are written only on a hit, and each one passed by pointer may be
// null. The sorted flag and the acceleration parameters play no part in the search.
bool MFnMesh::closestIntersection(const MFloatPoint& src, const MFloatVector& dir, const MIntArray* faceIds,
                                  const MIntArray* triIds, bool, MSpace::Space space, float maxParam,
                                  bool bothDirections, MMeshIsectAccelParams*, MFloatPoint& hitPoint,
                                  float* hitRayParam, int* hitFace, int* hitTriangle, float* hitBary1,
                                  float* hitBary2, float tolerance, MStatus* st) const {
    KV_MESH(space, st, false);
    const RayRequest r(src, dir, faceIds, triIds, maxParam, bothDirections, tolerance);
    std::optional<geo::RayHit> hit;
    try {
        hit = m->closestIntersection(r.query);
    } catch (const geo::GeometryError&) {
        setStatus(st, MS::kInvalidParameter);
        return false;
    }
    if (!hit) return false;
    hitPoint = MFloatPoint(hit->point.x, hit->point.y, hit->point.z);
    if (hitRayParam) *hitRayParam = hit->param;
    if (hitFace) *hitFace = hit->face;
    if (hitTriangle) *hitTriangle = hit->triangle;
    if (hitBary1) *hitBary1 = hit->bary1;
    if (hitBary2) *hitBary2 = hit->bary2;
    return true;
}

// The closest hit is a valid answer to "any hit", so the two calls share one search and give the
// same result.
bool MFnMesh::anyIntersection(const MFloatPoint& src, const MFloatVector& dir, const MIntArray* faceIds,
                              const MIntArray* triIds, bool idsSorted, MSpace::Space space, float maxParam,
                              bool bothDirections, MMeshIsectAccelParams* accel, MFloatPoint& hitPoint,
                              float* hitRayParam, int* hitFace, int* hitTriangle, float* hitBary1,
                              float* hitBary2, float tolerance, MStatus* st) const {
    return closestIntersection(src, dir, faceIds, triIds, idsSorted, space, maxParam, bothDirections, accel,
                               hitPoint, hitRayParam, hitFace, hitTriangle, hitBary1, hitBary2, tolerance,
                               st);
}

// The output arrays run in parallel: entry i of each one passed describes hit i.
bool MFnMesh::allIntersections(const MFloatPoint& src, const MFloatVector& dir, const MIntArray* faceIds,
                               const MIntArray* triIds, bool, MSpace::Space space, float maxParam,
                               bool bothDirections, MMeshIsectAccelParams*, bool sortHits,
                               MFloatPointArray& hitPoints, MFloatArray* hitRayParams, MIntArray* hitFaces,
                               MIntArray* hitTriangles, MFloatArray* hitBary1s, MFloatArray* hitBary2s,
                               float tolerance, MStatus* st) const {
    KV_MESH(space, st, false);
    const RayRequest r(src, dir, faceIds, triIds, maxParam, bothDirections, tolerance);
    std::vector<geo::RayHit> hits;
    try {
        hits = m->allIntersections(r.query, sortHits);
    } catch (const geo::GeometryError&) {
        setStatus(st, MS::kInvalidParameter);
        return false;
    }
    // Cleared only after the query went through, so a refused query leaves the arrays as they
    // were, while a miss empties them.
    hitPoints.clear();
    if (hitRayParams) hitRayParams->clear();
    if (hitFaces) hitFaces->clear();
    if (hitTriangles) hitTriangles->clear();
    if (hitBary1s) hitBary1s->clear();
    if (hitBary2s) hitBary2s->clear();
    for (const auto& h : hits) {
        hitPoints.append(MFloatPoint(h.point.x, h.point.y, h.point.z));
        if (hitRayParams) hitRayParams->append(h.param);
        if (hitFaces) hitFaces->append(h.face);
        if (hitTriangles) hitTriangles->append(h.triangle);
        if (hitBary1s) hitBary1s->append(h.bary1);
        if (hitBary2s) hitBary2s->append(h.bary2);
    }
    // False with a success status means that the ray hit nothing.
    return !hits.empty();
}

MMeshIsectAccelParams MFnMesh::autoUniformGridParams() { return MMeshIsectAccelParams(); }
MMeshIsectAccelParams MFnMesh::uniformGridParams(int x, int y, int z) {
    return MMeshIsectAccelParams(x, y, z);
}

namespace {

// Runs an edit of the colour sets on a copy (shapes) or in place (data); a refused edit changes nothing.
template <typename Edit>
MStatus editColorSets(const GeometryTarget& target, Edit edit) {
    std::shared_ptr<GeometryObject> g = currentGeometry(target);
    auto* obj = dynamic_cast<MeshObject*>(g.get());
    if (!obj) return MS::kInvalidParameter;
    // The edit runs on a clone for both kinds of target, so an exception halfway through cannot
    // leave the real mesh partly changed.
    auto copy = std::static_pointer_cast<MeshObject>(g->clone());
    try {
        edit(copy->mesh.colorSets());
    } catch (const geo::GeometryError&) {
        return MS::kInvalidParameter;
    }
    if (target.data) {
        // Only the colour sets are copied back, into the same object, so whoever holds this data
        // object sees the edit.
        obj->mesh.colorSets() = copy->mesh.colorSets();
        obj->changed();
        return MS::kSuccess;
    }
    copy->changed();
    return storeGeometry(target, copy);
}

}  // namespace

// The kernel decides whether the name is acceptable; its refusal comes back as kInvalidParameter
// through editColorSets.
MStatus MFnMesh::createColorSet(const MString& name, MDGModifier*, const MIntArray*) {
    std::string n = name.asChar();
    return editColorSets(state_->target, [&](geo::ColorSets& sets) { sets.create(n); });
}

// Returns the name exactly as given, or an empty string when the set could not be created.
MString MFnMesh::createColorSetWithName(const MString& name, MDGModifier* modifier, MIntArray*, MStatus* st) {
    MStatus s = createColorSet(name, modifier, nullptr);
    setStatus(st, s);
    return s ? name : MString();
}

MStatus MFnMesh::deleteColorSet(const MString& name, MDGModifier*, MIntArray*) {
    std::string n = name.asChar();
    return editColorSets(state_->target, [&](geo::ColorSets& sets) { sets.remove(n); });
}

int MFnMesh::numColorSets(MStatus* st) const {
    KV_MESH(MSpace::kObject, st, 0);
    return static_cast<int>(m->colorSets().names().size());
}

MStatus MFnMesh::getColorSetNames(MStringArray& names) const {
    MStatus st;
    KV_MESH(MSpace::kObject, &st, st);
    names.clear();
    for (const auto& n : m->colorSets().names()) names.append(MString(n.c_str()));
    return st;
}

// A failed lookup also returns an empty string, so check the status before relying on the name.
MString MFnMesh::currentColorSetName(int, MStatus* st) const {
    KV_MESH(MSpace::kObject, st, MString());
    return MString(m->colorSets().current().c_str());
}

// Goes through the same path as creating a set, so switching the current one also raises the
// version and, for a shape, stores a new data object.
MStatus MFnMesh::setCurrentColorSetName(const MString& name, MDGModifier*, MIntArray*) {
    std::string n = name.asChar();
    return editColorSets(state_->target, [&](geo::ColorSets& sets) { sets.setCurrent(n); });
}
