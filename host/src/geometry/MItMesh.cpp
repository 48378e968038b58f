// The mesh vertex and polygon iterators.
#include <maya/MItMeshPolygon.h>
#include <maya/MItMeshVertex.h>

#include <set>

#include "dg/Component.h"
#include "geometry/FnState.h"

using namespace hostsim::geometry;
namespace geo = hostsim::geo;

namespace {

// The returned pointer leads into the object that hold owns, so hold must stay alive as long as
// the mesh is used. Gives null when the geometry is absent or is not a mesh.
const geo::PolyMesh* meshOf(const FnState& s, MSpace::Space space, std::shared_ptr<GeometryObject>& hold) {
    hold = s.geometry(space);
    auto* m = dynamic_cast<MeshObject*>(hold.get());
    return m ? &m->mesh : nullptr;
}

// Every element, or the component's elements of the right kind that exist.
std::vector<int> elementsOf(const FnState& s, const MObject& component, MFn::Type kind, bool vertices) {
    std::shared_ptr<GeometryObject> hold;
    const geo::PolyMesh* m = meshOf(s, MSpace::kObject, hold);
    std::vector<int> out;
    if (!m) return out;
    int n = vertices ? m->numVertices() : m->numPolygons();
    hostsim::dg::ComponentImpl* c = hostsim::dg::componentOf(component);
    // Only an incomplete component of the wanted kind narrows the list. A null component, one of
    // another kind and one marked complete select every element.
    if (c && c->type == kind && !c->complete) {
        // Ids outside the mesh are dropped without an error, and the component's order is kept.
        for (int i : c->indices)
            if (i >= 0 && i < n) out.push_back(i);
    } else {
        for (int i = 0; i < n; ++i) out.push_back(i);
    }
    return out;
}

MIntArray toArray(const int* row, int n) {
    MIntArray a;
    for (int i = 0; i < n; ++i) a.append(row[i]);
    return a;
}

}  // namespace

// Opens a query on the current element: it declares m, the mesh in the asked space, and hold_,
// which keeps that mesh alive until the method returns. Without a mesh or a current element it
// sets failure and returns the fallback. It holds declarations and a return, so it must stand at
// the top level of a method body and only once there.
#define KV_ITER_MESH(space, st, fallback)                   \
    std::shared_ptr<GeometryObject> hold_;                  \
    const geo::PolyMesh* m = meshOf(*state_, space, hold_); \
    if (!m || current_ < 0) {                               \
        setStatus(st, MS::kFailure);                        \
        return fallback;                                    \
    }                                                       \
    setStatus(st, MS::kSuccess)

// ---- Vertices

MItMeshVertex::MItMeshVertex(const MObject& meshOrData, MStatus* st) : state_(std::make_shared<FnState>()) {
    bool ok = resolveTarget(meshOrData, MFn::kMesh, state_->target);
    // The target must be resolved first, since elementsOf reads the mesh through it. The list is
    // built once here; later steps walk it without building it again.
    if (ok) indices_ = elementsOf(*state_, MObject(), MFn::kMeshVertComponent, true);
    // Also needed after a failure: the list is then empty, so the iterator starts out done.
    reset();
    setStatus(st, ok ? MS::kSuccess : MS::kInvalidParameter);
}

MItMeshVertex::MItMeshVertex(const MDagPath& path, const MObject& component, MStatus* st)
    : state_(std::make_shared<FnState>()) {
    bool ok = resolveTarget(path, MFn::kMesh, state_->target);
    if (ok) indices_ = elementsOf(*state_, component, MFn::kMeshVertComponent, true);
    reset();
    setStatus(st, ok ? MS::kSuccess : MS::kInvalidParameter);
}

MItMeshVertex::~MItMeshVertex() = default;

// A current index of -1 is the end mark, shared by next, reset and the query macro.
bool MItMeshVertex::isDone(MStatus* st) const {
    setStatus(st, MS::kSuccess);
    return current_ < 0;
}

// Stepping past the last element still succeeds and sets the end mark; only a further call fails.
// With the list {4, 7}, the first call moves to 7, the second ends the walk and the third returns
// failure.
MStatus MItMeshVertex::next() {
    if (current_ < 0) return MS::kFailure;
    ++position_;
    current_ = position_ < indices_.size() ? indices_[position_] : -1;
    return MS::kSuccess;
}

MStatus MItMeshVertex::reset() {
    position_ = 0;
    current_ = indices_.empty() ? -1 : indices_[0];
    return state_->target.valid() ? MS::kSuccess : MS::kFailure;
}

// Counts the elements selected at construction, which may be fewer than the mesh has.
int MItMeshVertex::count(MStatus* st) const {
    setStatus(st, state_->target.valid() ? MS::kSuccess : MS::kFailure);
    return static_cast<int>(indices_.size());
}

int MItMeshVertex::index(MStatus* st) const {
    setStatus(st, current_ >= 0 ? MS::kSuccess : MS::kFailure);
    return current_;
}

// The index is checked against the whole mesh, so it may name a vertex outside the component being
// walked. The previous index is handed back only on success.
MStatus MItMeshVertex::setIndex(int index, int& prev) {
    std::shared_ptr<GeometryObject> hold;
    const geo::PolyMesh* m = meshOf(*state_, MSpace::kObject, hold);
    if (!m || index < 0 || index >= m->numVertices()) return MS::kInvalidParameter;
    prev = current_;
    current_ = index;
    return MS::kSuccess;
}

MPoint MItMeshVertex::position(MSpace::Space space, MStatus* st) const {
    KV_ITER_MESH(space, st, MPoint());
    return toPoint(m->point(current_));
}

MStatus MItMeshVertex::getNormal(MVector& normal, MSpace::Space space) const {
    MStatus st;
    // The local status is both the place the macro writes to and its fallback. It is set to
    // failure before the return, so the early exit reports that failure.
    KV_ITER_MESH(space, &st, st);
    normal = toVector(m->vertexNormal(current_));
    return st;
}

MStatus MItMeshVertex::getConnectedVertices(MIntArray& vertices) const {
    MStatus st;
    KV_ITER_MESH(MSpace::kObject, &st, st);
    int n = 0;
    const int* edges = m->topology().vertexEdges(current_, &n);
    vertices.clear();
    for (int i = 0; i < n; ++i) {
        const auto& ev = m->topology().edgeVertices(edges[i]);
        // An edge holds its two vertices in either order, so the neighbour is whichever end is not
        // the current vertex. For vertex 5, the edges {5, 8} and {2, 5} give 8 and 2.
        vertices.append(ev[0] == current_ ? ev[1] : ev[0]);
    }
    return st;
}

MStatus MItMeshVertex::getConnectedEdges(MIntArray& edges) const {
    MStatus st;
    KV_ITER_MESH(MSpace::kObject, &st, st);
    int n = 0;
    const int* row = m->topology().vertexEdges(current_, &n);
    edges = toArray(row, n);
    return st;
}

MStatus MItMeshVertex::getConnectedFaces(MIntArray& faces) const {
    MStatus st;
    KV_ITER_MESH(MSpace::kObject, &st, st);
    int n = 0;
    const int* row = m->topology().vertexFaces(current_, &n);
    faces = toArray(row, n);
    return st;
}

MStatus MItMeshVertex::numConnectedEdges(int& count) const {
    MStatus st;
    KV_ITER_MESH(MSpace::kObject, &st, st);
    // Only the count is wanted, so the returned row is ignored.
    m->topology().vertexEdges(current_, &count);
    return st;
}

MStatus MItMeshVertex::numConnectedFaces(int& count) const {
    MStatus st;
    KV_ITER_MESH(MSpace::kObject, &st, st);
    m->topology().vertexFaces(current_, &count);
    return st;
}

bool MItMeshVertex::onBoundary(MStatus* st) const {
    KV_ITER_MESH(MSpace::kObject, st, false);
    int e = 0, f = 0;
    m->topology().vertexEdges(current_, &e);
    m->topology().vertexFaces(current_, &f);
    // Around an interior vertex edges and faces alternate in a closed ring, so their counts match;
    // an open fan has one edge more. A corner of a lone quad has 2 edges and 1 face, while the
    // middle of a 2 x 2 grid has 4 of both.
    return e > f;
}

MObject MItMeshVertex::currentItem(MStatus* st) const {
    setStatus(st, current_ >= 0 ? MS::kSuccess : MS::kFailure);
    // The component holds just this one vertex, and a finished iterator gives a null object.
    return current_ >= 0 ? hostsim::dg::makeComponent(MFn::kMeshVertComponent, {current_}) : MObject();
}

// ---- Polygons

MItMeshPolygon::MItMeshPolygon(const MObject& meshOrData, MStatus* st) : state_(std::make_shared<FnState>()) {
    bool ok = resolveTarget(meshOrData, MFn::kMesh, state_->target);
    // The final false makes elementsOf take its limit from the polygon count instead of the vertex
    // count.
    if (ok) indices_ = elementsOf(*state_, MObject(), MFn::kMeshPolygonComponent, false);
    reset();
    setStatus(st, ok ? MS::kSuccess : MS::kInvalidParameter);
}

MItMeshPolygon::MItMeshPolygon(const MDagPath& path, const MObject& component, MStatus* st)
    : state_(std::make_shared<FnState>()) {
    bool ok = resolveTarget(path, MFn::kMesh, state_->target);
    if (ok) indices_ = elementsOf(*state_, component, MFn::kMeshPolygonComponent, false);
    reset();
    setStatus(st, ok ? MS::kSuccess : MS::kInvalidParameter);
}

MItMeshPolygon::~MItMeshPolygon() = default;

bool MItMeshPolygon::isDone(MStatus* st) const {
    setStatus(st, MS::kSuccess);
    return current_ < 0;
}

// Follows the same rules as the vertex iterator: reaching the end is a success, and moving on from
// the end is a failure.
MStatus MItMeshPolygon::next() {
    if (current_ < 0) return MS::kFailure;
    ++position_;
    current_ = position_ < indices_.size() ? indices_[position_] : -1;
    return MS::kSuccess;
}

MStatus MItMeshPolygon::reset() {
    position_ = 0;
    current_ = indices_.empty() ? -1 : indices_[0];
    return state_->target.valid() ? MS::kSuccess : MS::kFailure;
}

int MItMeshPolygon::count(MStatus* st) const {
    setStatus(st, state_->target.valid() ? MS::kSuccess : MS::kFailure);
    return static_cast<int>(indices_.size());
}

int MItMeshPolygon::index(MStatus* st) const {
    setStatus(st, current_ >= 0 ? MS::kSuccess : MS::kFailure);
    return current_;
}

// Accepts any polygon of the mesh, whether or not it is in the walked list, and leaves prev alone
// when it fails.
MStatus MItMeshPolygon::setIndex(int index, int& prev) {
    std::shared_ptr<GeometryObject> hold;
    const geo::PolyMesh* m = meshOf(*state_, MSpace::kObject, hold);
    if (!m || index < 0 || index >= m->numPolygons()) return MS::kInvalidParameter;
    prev = current_;
    current_ = index;
    return MS::kSuccess;
}

unsigned MItMeshPolygon::polygonVertexCount(MStatus* st) const {
    KV_ITER_MESH(MSpace::kObject, st, 0u);
    return static_cast<unsigned>(m->polygonVertexCount(current_));
}

MStatus MItMeshPolygon::getVertices(MIntArray& vertices) const {
    MStatus st;
    KV_ITER_MESH(MSpace::kObject, &st, st);
    std::vector<int> v = m->polygonVertices(current_);
    vertices = toArray(v.data(), static_cast<int>(v.size()));
    return st;
}

int MItMeshPolygon::vertexIndex(int local, MStatus* st) const {
    KV_ITER_MESH(MSpace::kObject, st, -1);
    // The macro has already reported success, so a local index out of range must overwrite the
    // status. For a quad the valid range is 0 to 3.
    if (local < 0 || local >= m->polygonVertexCount(current_)) {
        setStatus(st, MS::kInvalidParameter);
        return -1;
    }
    return m->polygonVertices(current_)[static_cast<size_t>(local)];
}

MStatus MItMeshPolygon::getEdges(MIntArray& edges) const {
    MStatus st;
    KV_ITER_MESH(MSpace::kObject, &st, st);
    int n = 0;
    const int* row = m->topology().faceEdges(current_, &n);
    edges = toArray(row, n);
    return st;
}

MStatus MItMeshPolygon::getConnectedFaces(MIntArray& faces) const {
    MStatus st;
    KV_ITER_MESH(MSpace::kObject, &st, st);
    // Neighbours are found across shared edges, so a face that touches only at a corner is not
    // listed. The set keeps a face that shares two edges from appearing twice, and makes the
    // result ascending.
    std::set<int> found;
    int n = 0;
    const int* edges = m->topology().faceEdges(current_, &n);
    for (int i = 0; i < n; ++i) {
        int k = 0;
        const int* fs = m->topology().edgeFaces(edges[i], &k);
        for (int j = 0; j < k; ++j)
            if (fs[j] != current_) found.insert(fs[j]);
    }
    faces.clear();
    for (int f : found) faces.append(f);
    return st;
}

MStatus MItMeshPolygon::numTriangles(int& triangles) const {
    MStatus st;
    KV_ITER_MESH(MSpace::kObject, &st, st);
    // A polygon with n corners splits into n - 2 triangles, so a quad gives 2 and a pentagon 3.
    triangles = m->polygonVertexCount(current_) - 2;
    return st;
}

// The centre is the plain average of the corner points in the asked space, not an area-weighted
// centroid.
MPoint MItMeshPolygon::center(MSpace::Space space, MStatus* st) const {
    KV_ITER_MESH(space, st, MPoint());
    geo::Vec3 sum;
    std::vector<int> v = m->polygonVertices(current_);
    for (int i : v) sum += m->point(i);
    return toPoint(sum / static_cast<double>(v.size()));
}

MStatus MItMeshPolygon::getNormal(MVector& normal, MSpace::Space space) const {
    MStatus st;
    KV_ITER_MESH(space, &st, st);
    normal = toVector(m->faceNormal(current_));
    return st;
}

bool MItMeshPolygon::onBoundary(MStatus* st) const {
    KV_ITER_MESH(MSpace::kObject, st, false);
    int n = 0;
    const int* edges = m->topology().faceEdges(current_, &n);
    for (int i = 0; i < n; ++i) {
        int k = 0;
        m->topology().edgeFaces(edges[i], &k);
        // An edge with fewer than two faces is open, and one such edge is enough to put the
        // polygon on the boundary.
        if (k < 2) return true;
    }
    return false;
}

MObject MItMeshPolygon::currentItem(MStatus* st) const {
    setStatus(st, current_ >= 0 ? MS::kSuccess : MS::kFailure);
    return current_ >= 0 ? hostsim::dg::makeComponent(MFn::kMeshPolygonComponent, {current_}) : MObject();
}
