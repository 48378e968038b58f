/*
 * Implements the curve function set on a kernel NURBS curve held by a data object or a shape.
 * Queries open with KV_CURVE, which fetches the geometry in the wanted space and leaves early with
 * a failure status when there is no curve. CV edits end in setCVs, which builds a new kernel curve
 * from changed data and passes it to storeGeometry. Each setObject starts a new FnState, dropping
 * the old target together with its cached world copy.
 */
#include <maya/MFnNurbsCurve.h>

#include "dg/Graph.h"
#include "dg/Node.h"
#include "geometry/FnState.h"
#include "geometry/kernel/GeometryError.h"

using namespace hostsim::geometry;
namespace geo = hostsim::geo;

namespace {

// Null for no geometry, geometry of another type, or a CurveObject still without a curve. The
// result points into `g` and must not outlive it.
const geo::NurbsCurve* curveIn(const GeometryObject* g) {
    auto* c = dynamic_cast<const CurveObject*>(g);
    return c && c->curve ? &*c->curve : nullptr;
}

}  // namespace

// Declares held_, g_ and c in the calling function, so it fits only once per scope. held_ keeps a
// shape's geometry alive while c points into it. The status is set before the return, so passing
// `st` as the fallback returns the failure.
#define KV_CURVE(space, st, fallback)                          \
    std::shared_ptr<GeometryObject> held_;                     \
    const GeometryObject* g_ = state_->geometry(space, held_); \
    const geo::NurbsCurve* c = curveIn(g_);                    \
    if (!c) {                                                  \
        setStatus(st, MS::kInvalidParameter);                  \
        return fallback;                                       \
    }                                                          \
    setStatus(st, MS::kSuccess)

MFnNurbsCurve::MFnNurbsCurve() : state_(std::make_shared<FnState>()) {}
MFnNurbsCurve::MFnNurbsCurve(const MObject& object, MStatus* st) : MFnNurbsCurve() {
    setStatus(st, setObject(object));
}
MFnNurbsCurve::MFnNurbsCurve(const MDagPath& path, MStatus* st) : MFnNurbsCurve() {
    setStatus(st, setObject(path));
}
MFnNurbsCurve::~MFnNurbsCurve() = default;

MStatus MFnNurbsCurve::setObject(const MObject& object) {
    state_ = std::make_shared<FnState>();
    object_ = MObject();
    path_ = MDagPath();
    if (!resolveTarget(object, MFn::kNurbsCurve, state_->target)) return MS::kInvalidParameter;
    // A data object has no DAG path, so the base class is left out and the object is kept
    // directly. For a shape, the base gets the resolved path, which can lie below the transform
    // that was passed in.
    if (state_->target.data) {
        object_ = object;
        return MS::kSuccess;
    }
    return MFnDagNode::setObject(state_->target.path);
}

MStatus MFnNurbsCurve::setObject(const MDagPath& path) {
    state_ = std::make_shared<FnState>();
    object_ = MObject();
    path_ = MDagPath();
    if (!resolveTarget(path, MFn::kNurbsCurve, state_->target)) return MS::kInvalidParameter;
    return MFnDagNode::setObject(state_->target.path);
}

MObject MFnNurbsCurve::create(const MPointArray& cvs, const MDoubleArray& knots, unsigned degree, Form form,
                              bool, bool createRational, const MObject& parentOrOwner, MStatus* st) {
    geo::CurveData d;
    d.degree = static_cast<int>(degree);
    // Any form other than closed or periodic maps to open here, even kInvalid and kLast, which is
    // why those are refused just after.
    d.form = form == kClosed ? geo::Form::Closed : form == kPeriodic ? geo::Form::Periodic : geo::Form::Open;
    if (form == kInvalid || form == kLast) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    for (unsigned i = 0; i < knots.length(); ++i) d.knots.push_back(knots[i]);
    for (unsigned i = 0; i < cvs.length(); ++i) {
        // Coordinates are taken as given, not divided by w; for a rational curve w goes into the
        // separate weights.
        d.cvs.push_back({cvs[i].x, cvs[i].y, cvs[i].z});
        if (createRational) d.weights.push_back(cvs[i].w);
    }
    // An empty result from validate means the data is acceptable. The check precedes construction,
    // so bad input ends in a status.
    if (!geo::NurbsCurve::validate(d).empty() || degree > 7) {
        setStatus(st, MS::kInvalidParameter);
        return MObject();
    }
    auto g = std::make_shared<CurveObject>();
    g->setCurve(geo::NurbsCurve(std::move(d)));
    MStatus s;
    MObject out = createGeometry("nurbsCurve", parentOrOwner, g, &s);
    setStatus(st, s);
    // Attaches this function set to the new curve, so later calls work on it. For a transform,
    // setObject finds the shape below it.
    if (s) setObject(out);
    return out;
}

int MFnNurbsCurve::numCVs(MStatus* st) const {
    KV_CURVE(MSpace::kObject, st, 0);
    return c->numCVs();
}

int MFnNurbsCurve::numSpans(MStatus* st) const {
    KV_CURVE(MSpace::kObject, st, 0);
    return c->numSpans();
}

int MFnNurbsCurve::numKnots(MStatus* st) const {
    KV_CURVE(MSpace::kObject, st, 0);
    return static_cast<int>(c->knots().size());
}

int MFnNurbsCurve::degree(MStatus* st) const {
    KV_CURVE(MSpace::kObject, st, 0);
    return c->degree();
}

MFnNurbsCurve::Form MFnNurbsCurve::form(MStatus* st) const {
    KV_CURVE(MSpace::kObject, st, kInvalid);
    switch (c->form()) {
        case geo::Form::Open:
            return kOpen;
        case geo::Form::Closed:
            return kClosed;
        case geo::Form::Periodic:
            return kPeriodic;
    }
    return kInvalid;
}

double MFnNurbsCurve::knot(unsigned index, MStatus* st) const {
    KV_CURVE(MSpace::kObject, st, 0.0);
    if (index >= c->knots().size()) {
        setStatus(st, MS::kInvalidParameter);
        return 0.0;
    }
    return c->knots()[index];
}

MStatus MFnNurbsCurve::getKnots(MDoubleArray& knots) const {
    MStatus st;
    KV_CURVE(MSpace::kObject, &st, st);
    knots.clear();
    for (double k : c->knots()) knots.append(k);
    return st;
}

MStatus MFnNurbsCurve::getKnotDomain(double& start, double& end) const {
    MStatus st;
    KV_CURVE(MSpace::kObject, &st, st);
    start = c->domainStart();
    end = c->domainEnd();
    return st;
}

MStatus MFnNurbsCurve::getCV(unsigned index, MPoint& point, MSpace::Space space) const {
    MStatus st;
    KV_CURVE(space, &st, st);
    if (index >= static_cast<unsigned>(c->numCVs())) return MS::kInvalidParameter;
    point = toPoint(c->cvs()[index]);
    return st;
}

MStatus MFnNurbsCurve::getCVs(MPointArray& points, MSpace::Space space) const {
    MStatus st;
    KV_CURVE(space, &st, st);
    points.clear();
    for (const auto& p : c->cvs()) points.append(toPoint(p));
    return st;
}

MStatus MFnNurbsCurve::setCVs(const MPointArray& points, MSpace::Space space) {
    std::shared_ptr<GeometryObject> g = currentGeometry(state_->target);
    auto* obj = dynamic_cast<CurveObject*>(g.get());
    if (!obj || !obj->curve) return MS::kInvalidParameter;
    // CVs can be moved but not added or removed here, since the knots are kept and have to fit
    // their number.
    if (points.length() != static_cast<unsigned>(obj->curve->numCVs())) return MS::kInvalidParameter;
    MMatrix toLocal = space == MSpace::kWorld ? worldMatrix(state_->target).inverse() : MMatrix();
    // Shapes get a new data object, so that values already handed out stay as they were.
    std::shared_ptr<CurveObject> edit = state_->target.data
                                            ? std::static_pointer_cast<CurveObject>(g)
                                            : std::static_pointer_cast<CurveObject>(g->clone());
    // The new curve is built completely before setCurve replaces the old one. For a data target
    // `edit` is the live object, so a GeometryError leaves it unchanged. setCurve also bumps the
    // version, which makes a cached world copy out of date.
    try {
        geo::CurveData d = edit->curve->data();
        for (unsigned i = 0; i < points.length(); ++i) d.cvs[i] = toVec3(points[i] * toLocal);
        edit->setCurve(geo::NurbsCurve(std::move(d)));
    } catch (const geo::GeometryError&) {
        return MS::kInvalidParameter;
    }
    return storeGeometry(state_->target, edit);
}

MStatus MFnNurbsCurve::setCV(unsigned index, const MPoint& point, MSpace::Space space) {
    MPointArray pts;
    MStatus st = getCVs(pts, MSpace::kObject);
    if (!st) return st;
    if (index >= pts.length()) return MS::kInvalidParameter;
    // Only the changed point is converted. Reading and writing the rest in object space spares
    // them the rounding of a trip through world space.
    pts[index] = space == MSpace::kWorld ? point * worldMatrix(state_->target).inverse() : point;
    return setCVs(pts, MSpace::kObject);
}

MStatus MFnNurbsCurve::updateCurve() {
    // setCVs stores its result at once, so there is nothing to flush, only a check that geometry
    // exists.
    return currentGeometry(state_->target) ? MS::kSuccess : MS::kInvalidParameter;
}

MStatus MFnNurbsCurve::getPointAtParam(double param, MPoint& point, MSpace::Space space) const {
    MStatus st;
    KV_CURVE(space, &st, st);
    // The tolerance grows with the domain: for [0, 4] it is 5e-9, so 4.000000004 is accepted and
    // 4.00000001 refused.
    if (!inDomain(param, c->domainStart(), c->domainEnd())) return MS::kInvalidParameter;
    point = toPoint(c->pointAt(param));
    return st;
}

MVector MFnNurbsCurve::tangent(double param, MSpace::Space space, MStatus* st) const {
    KV_CURVE(space, st, MVector());
    if (!inDomain(param, c->domainStart(), c->domainEnd())) {
        setStatus(st, MS::kInvalidParameter);
        return MVector();
    }
    // For world space the curve is already the transformed copy, so the derivative needs no matrix
    // of its own.
    return toVector(geo::normalized(c->derivativeAt(param)));
}

// The tolerance argument is ignored, and the length is in object space, so a scale on the
// transform does not change it.
double MFnNurbsCurve::length(double, MStatus* st) const {
    KV_CURVE(MSpace::kObject, st, 0.0);
    return c->length();
}

double MFnNurbsCurve::findLengthFromParam(double param, MStatus* st) const {
    KV_CURVE(MSpace::kObject, st, 0.0);
    if (!inDomain(param, c->domainStart(), c->domainEnd())) {
        setStatus(st, MS::kInvalidParameter);
        return 0.0;
    }
    return c->lengthBetween(c->domainStart(), param);
}

MPoint MFnNurbsCurve::closestPoint(const MPoint& p, double* param, double, MSpace::Space space,
                                   MStatus* st) const {
    KV_CURVE(space, st, MPoint());
    // `p` has to be in the same space as `space`. The search runs on the curve carried into that
    // space, because a nonuniform scale can change which point is closest.
    geo::CurveClosestPoint r = c->closestPoint(toVec3(p));
    if (param) *param = r.param;
    return toPoint(r.point);
}

double MFnNurbsCurve::distanceToPoint(const MPoint& p, MSpace::Space space, MStatus* st) const {
    KV_CURVE(space, st, 0.0);
    return c->distanceTo(toVec3(p));
}

bool MFnNurbsCurve::isPointOnCurve(const MPoint& p, double tolerance, MSpace::Space space,
                                   MStatus* st) const {
    KV_CURVE(space, st, false);
    // The limit is inclusive and measured in the chosen space: under a uniform scale of 2, a world
    // tolerance of 0.1 equals 0.05 in object space.
    return c->distanceTo(toVec3(p)) <= tolerance;
}
