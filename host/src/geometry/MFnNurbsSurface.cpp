#include <maya/MFnNurbsSurface.h>

#include "geometry/FnState.h"
#include "geometry/kernel/GeometryError.h"

using namespace hostsim::geometry;
namespace geo = hostsim::geo;

namespace {

const geo::NurbsSurface* surfaceIn(const GeometryObject* g) {
    auto* s = dynamic_cast<const SurfaceObject*>(g);
    return s && s->surface ? &*s->surface : nullptr;
}

// There is no default case; the return after the switch covers a value outside the three
// enumerators.
MFnNurbsSurface::Form formOf(geo::Form f) {
    switch (f) {
        case geo::Form::Open:
            return MFnNurbsSurface::kOpen;
        case geo::Form::Closed:
            return MFnNurbsSurface::kClosed;
        case geo::Form::Periodic:
            return MFnNurbsSurface::kPeriodic;
    }
    return MFnNurbsSurface::kInvalid;
}

// Writes out only when it returns true. kInvalid, like any other value without a kernel
// counterpart, is refused rather than mapped to Open.
bool toForm(MFnNurbsSurface::Form f, geo::Form& out) {
    switch (f) {
        case MFnNurbsSurface::kOpen:
            out = geo::Form::Open;
            return true;
        case MFnNurbsSurface::kClosed:
            out = geo::Form::Closed;
            return true;
        case MFnNurbsSurface::kPeriodic:
            out = geo::Form::Periodic;
            return true;
        default:
            return false;
    }
}

}  // namespace

#define KV_SURFACE(space, st, fallback)                        \
    std::shared_ptr<GeometryObject> held_;                     \
    const GeometryObject* g_ = state_->geometry(space, held_); \
    const geo::NurbsSurface* s = surfaceIn(g_);                \
    if (!s) {                                                  \
        setStatus(st, MS::kInvalidParameter);                  \
        return fallback;                                       \
    }                                                          \
    setStatus(st, MS::kSuccess)

MFnNurbsSurface::MFnNurbsSurface() : state_(std::make_shared<FnState>()) {}
MFnNurbsSurface::MFnNurbsSurface(const MObject& object, MStatus* st) : MFnNurbsSurface() {
    setStatus(st, setObject(object));
}
MFnNurbsSurface::MFnNurbsSurface(const MDagPath& path, MStatus* st) : MFnNurbsSurface() {
    setStatus(st, setObject(path));
}
MFnNurbsSurface::~MFnNurbsSurface() = default;

// Starts from empty state, so after a failed call the previous surface is no longer bound.
MStatus MFnNurbsSurface::setObject(const MObject& object) {
    state_ = std::make_shared<FnState>();
    object_ = MObject();
    path_ = MDagPath();
    if (!resolveTarget(object, MFn::kNurbsSurface, state_->target)) return MS::kInvalidParameter;
    // Data objects are held by handle, as they have no DAG path; shapes go through the base class.
    if (state_->target.data) {
        object_ = object;
        return MS::kSuccess;
    }
    return MFnDagNode::setObject(state_->target.path);
}

MStatus MFnNurbsSurface::setObject(const MDagPath& path) {
    state_ = std::make_shared<FnState>();
    object_ = MObject();
    path_ = MDagPath();
    if (!resolveTarget(path, MFn::kNurbsSurface, state_->target)) return MS::kInvalidParameter;
    return MFnDagNode::setObject(state_->target.path);
}

MObject MFnNurbsSurface::create(const MPointArray& cvs, const MDoubleArray& uKnots,
                                const MDoubleArray& vKnots, unsigned degreeU, unsigned degreeV, Form formU,
                                Form formV, bool createRational, const MObject& parentOrOwner, MStatus* st) {
    geo::SurfaceData d;
    d.degreeU = static_cast<int>(degreeU);
    d.degreeV = static_cast<int>(degreeV);
    // The degrees are tested in their unsigned form, so a value too large for int is caught here,
    // before the converted copies enter the arithmetic below.
    if (!toForm(formU, d.formU) || !toForm(formV, d.formV) || degreeU < 1 || degreeV < 1 || degreeU > 7 ||
        degreeV > 7) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    for (unsigned i = 0; i < uKnots.length(); ++i) d.knotsU.push_back(uKnots[i]);
    for (unsigned i = 0; i < vKnots.length(); ++i) d.knotsV.push_back(vKnots[i]);
    // The CV counts follow from the knot counts: numCVs = numKnots - degree + 1.
    d.numCVsU = static_cast<int>(d.knotsU.size()) - d.degreeU + 1;
    d.numCVsV = static_cast<int>(d.knotsV.size()) - d.degreeV + 1;
    // Too few knots make a count zero or negative: no knots at degree 3 gives -2. The signs are
    // tested first because two negative counts multiply to a positive number, and -2 by -2 would
    // match an array of 4 points. With 8 knots at degree 3 in U and 5 at degree 1 in V, the counts
    // are 6 and 5, so 30 points are required.
    if (d.numCVsU <= 0 || d.numCVsV <= 0 ||
        static_cast<long>(cvs.length()) != static_cast<long>(d.numCVsU) * d.numCVsV) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    // Points are taken in the order given, so the caller must supply them with V running fastest.
    // Weights are filled only for a rational surface; otherwise w is ignored.
    for (unsigned i = 0; i < cvs.length(); ++i) {
        d.cvs.push_back({cvs[i].x, cvs[i].y, cvs[i].z});
        if (createRational) d.weights.push_back(cvs[i].w);
    }
    // Runs last because it needs the complete data, including the counts derived above; an empty
    // result means no complaint.
    if (!geo::NurbsSurface::validate(d).empty()) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    auto g = std::make_shared<SurfaceObject>();
    g->setSurface(geo::NurbsSurface(std::move(d)));
    MStatus s2;
    MObject out = createGeometry("nurbsSurface", parentOrOwner, g, &s2);
    setStatus(st, s2);
    // Binds to the new surface only if it was created; on failure the earlier target stays.
    if (s2) setObject(out);
    return out;
}

int MFnNurbsSurface::numCVsInU(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, 0);
    return s->numCVsU();
}
int MFnNurbsSurface::numCVsInV(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, 0);
    return s->numCVsV();
}
int MFnNurbsSurface::numSpansInU(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, 0);
    // Each span past the first needs one more control point, so 6 CVs at degree 3 make 3 spans.
    return s->numCVsU() - s->degreeU();
}
int MFnNurbsSurface::numSpansInV(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, 0);
    return s->numCVsV() - s->degreeV();
}
int MFnNurbsSurface::numKnotsInU(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, 0);
    return static_cast<int>(s->data().knotsU.size());
}
int MFnNurbsSurface::numKnotsInV(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, 0);
    return static_cast<int>(s->data().knotsV.size());
}
int MFnNurbsSurface::degreeU(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, 0);
    return s->degreeU();
}
int MFnNurbsSurface::degreeV(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, 0);
    return s->degreeV();
}
MFnNurbsSurface::Form MFnNurbsSurface::formInU(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, kInvalid);
    return formOf(s->data().formU);
}
MFnNurbsSurface::Form MFnNurbsSurface::formInV(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, kInvalid);
    return formOf(s->data().formV);
}

MStatus MFnNurbsSurface::getKnotsInU(MDoubleArray& knots) const {
    MStatus st;
    // On failure the macro sets st and returns it before the array is cleared, so the caller's
    // contents survive.
    KV_SURFACE(MSpace::kObject, &st, st);
    knots.clear();
    for (double k : s->data().knotsU) knots.append(k);
    return st;
}

MStatus MFnNurbsSurface::getKnotsInV(MDoubleArray& knots) const {
    MStatus st;
    KV_SURFACE(MSpace::kObject, &st, st);
    knots.clear();
    for (double k : s->data().knotsV) knots.append(k);
    return st;
}

MStatus MFnNurbsSurface::getKnotDomain(double& startU, double& endU, double& startV, double& endV) const {
    MStatus st;
    KV_SURFACE(MSpace::kObject, &st, st);
    startU = s->startU();
    endU = s->endU();
    startV = s->startV();
    endV = s->endV();
    return st;
}

// A bound surface is reported as untrimmed without further inspection. The failure value is false
// as well, so only st shows whether a surface was there.
bool MFnNurbsSurface::isTrimmedSurface(MStatus* st) const {
    KV_SURFACE(MSpace::kObject, st, false);
    return false;
}

MStatus MFnNurbsSurface::getCV(unsigned u, unsigned v, MPoint& point, MSpace::Space space) const {
    MStatus st;
    KV_SURFACE(space, &st, st);
    // Each index is checked against its own direction, as a check on the flat position alone would
    // let a too large v run into the next U row.
    if (u >= static_cast<unsigned>(s->numCVsU()) || v >= static_cast<unsigned>(s->numCVsV()))
        return MS::kInvalidParameter;
    point = toPoint(s->cv(static_cast<int>(u), static_cast<int>(v)));
    return st;
}

MStatus MFnNurbsSurface::getCVs(MPointArray& points, MSpace::Space space) const {
    MStatus st;
    KV_SURFACE(space, &st, st);
    points.clear();
    // Copied in stored order, so the point for (u, v) is at u * numCVsV + v.
    for (const auto& p : s->data().cvs) points.append(toPoint(p));
    return st;
}

// Replaces all positions and needs exactly as many points as the surface has, in the order getCVs
// returns them. Knots, degrees, forms and weights stay the same.
MStatus MFnNurbsSurface::setCVs(const MPointArray& points, MSpace::Space space) {
    std::shared_ptr<GeometryObject> g = currentGeometry(state_->target);
    auto* obj = dynamic_cast<SurfaceObject*>(g.get());
    if (!obj || !obj->surface) return MS::kInvalidParameter;
    if (points.length() != static_cast<unsigned>(obj->surface->numCVs())) return MS::kInvalidParameter;
    // World points are brought into local space by the inverse world matrix; other spaces use the
    // identity and pass through unchanged.
    MMatrix toLocal = space == MSpace::kWorld ? worldMatrix(state_->target).inverse() : MMatrix();
    // A data target is edited in place, so other holders of the same object see the change; a
    // shape's geometry is cloned first. The plain static casts rely on the dynamic_cast check
    // above.
    std::shared_ptr<SurfaceObject> edit = state_->target.data
                                              ? std::static_pointer_cast<SurfaceObject>(g)
                                              : std::static_pointer_cast<SurfaceObject>(g->clone());
    try {
        // Works on a copy, so if the constructor throws, setSurface is not reached and the old
        // surface remains.
        geo::SurfaceData d = edit->surface->data();
        for (unsigned i = 0; i < points.length(); ++i) d.cvs[i] = toVec3(points[i] * toLocal);
        edit->setSurface(geo::NurbsSurface(std::move(d)));
    } catch (const geo::GeometryError&) {
        return MS::kInvalidParameter;
    }
    return storeGeometry(state_->target, edit);
}

MStatus MFnNurbsSurface::setCV(unsigned u, unsigned v, const MPoint& point, MSpace::Space space) {
    MPointArray pts;
    MStatus st = getCVs(pts, MSpace::kObject);
    if (!st) return st;
    // No status is needed here, as the successful getCVs above has shown that a surface is bound.
    int nv = numCVsInV();
    if (u >= static_cast<unsigned>(numCVsInU()) || v >= static_cast<unsigned>(nv))
        return MS::kInvalidParameter;
    // V runs fastest: with 5 CVs in V, the point (2, 3) is at 2 * 5 + 3 = 13. Only this point is
    // converted from world space, since the rest were read in object space.
    pts[u * static_cast<unsigned>(nv) + v] =
        space == MSpace::kWorld ? point * worldMatrix(state_->target).inverse() : point;
    return setCVs(pts, MSpace::kObject);
}

// Triggers no rebuild, because edits are stored as they are made; the result says only whether the
// target has geometry.
MStatus MFnNurbsSurface::updateSurface() {
    return currentGeometry(state_->target) ? MS::kSuccess : MS::kInvalidParameter;
}

MStatus MFnNurbsSurface::getPointAtParam(double u, double v, MPoint& point, MSpace::Space space) const {
    MStatus st;
    KV_SURFACE(space, &st, st);
    // Both parameters must lie in their own domain. Nothing is clamped, and point is left alone on
    // failure.
    if (!inDomain(u, s->startU(), s->endU()) || !inDomain(v, s->startV(), s->endV()))
        return MS::kInvalidParameter;
    point = toPoint(s->pointAt(u, v));
    return st;
}

MVector MFnNurbsSurface::normal(double u, double v, MSpace::Space space, MStatus* st) const {
    KV_SURFACE(space, st, MVector());
    // The macro has already reported success, so the status must be overwritten here; the zero
    // vector alone would not tell the caller why.
    if (!inDomain(u, s->startU(), s->endU()) || !inDomain(v, s->startV(), s->endV())) {
        setStatus(st, MS::kInvalidParameter);
        return MVector();
    }
    return toVector(s->normalAt(u, v));
}

// Finds the nearest point in the given space, which applies to p and the result alike. u and v may
// each be null, and the unnamed bool and double have no effect.
MPoint MFnNurbsSurface::closestPoint(const MPoint& p, double* u, double* v, bool, double, MSpace::Space space,
                                     MStatus* st) const {
    KV_SURFACE(space, st, MPoint());
    geo::SurfaceClosestPoint r = s->closestPoint(toVec3(p));
    if (u) *u = r.u;
    if (v) *v = r.v;
    return toPoint(r.point);
}

// The distance is in units of the given space, so a scaled shape can give different values for
// world and object space. A result of 0.0 may also mean failure, which st tells apart.
double MFnNurbsSurface::distanceToPoint(const MPoint& p, MSpace::Space space, MStatus* st) const {
    KV_SURFACE(space, st, 0.0);
    return s->distanceTo(toVec3(p));
}
