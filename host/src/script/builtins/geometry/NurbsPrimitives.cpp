// curve, circle, nurbsPlane, nurbsSphere: a transform with a NURBS shape holding the geometry (no
// history node: -ch is accepted and ignored).
//   curve -d DEGREE -p x y z ... [-k knot ...] [-n NAME]  -> "curve1"; without -k uniform clamped knots
//   circle [-c x y z] [-nr x y z] [-r R] [-s SECTIONS] [-d DEGREE] [-n NAME] -> {"nurbsCircle1"}
//   nurbsPlane [-p x y z] [-ax x y z] [-w W] [-lr RATIO] [-u PATCHES] [-v PATCHES] [-d DEGREE] [-n NAME]
//       -> {"nurbsPlane1"}: u along the width, v along width x ratio, normal along the axis
//   nurbsSphere [-p x y z] [-ax x y z] [-r R] [-s SECTIONS] [-nsp SPANS] [-d DEGREE] [-n NAME]
//       -> {"nurbsSphere1"}
#include "dg/Scene.h"
#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/NurbsBuilders.h"
#include "script/builtins/geometry/GeometryArgs.h"

namespace hostsim::mel {
namespace {
using namespace geometrycmd;

// The kernel's text, prefixed by the command unless it already names it.
MelError kernelError(const std::string& cmd, const geo::GeometryError& e) {
    // rfind with position 0 tests only the start of the text: for circle, "circle: bad" stays as
    // it is and "bad" becomes "circle: bad".
    std::string m = e.what();
    return MelError(m.rfind(cmd + ":", 0) == 0 ? m : cmd + ": " + m);
}

// The handlers call this while building the arguments of makeShape, so data the kernel refuses
// throws before any node exists and nothing needs cleaning up. The kernel's exception is turned
// into a MelError here, which is what the command layer expects from a handler.
std::shared_ptr<geometry::CurveObject> curveObject(const std::string& cmd, geo::CurveData d) {
    auto g = std::make_shared<geometry::CurveObject>();
    try {
        g->setCurve(geo::NurbsCurve(std::move(d)));
    } catch (const geo::GeometryError& e) {
        throw kernelError(cmd, e);
    }
    return g;
}

// The surface counterpart of curveObject, with the same rule: a refusal comes before the scene is
// touched.
std::shared_ptr<geometry::SurfaceObject> surfaceObject(const std::string& cmd, geo::SurfaceData d) {
    auto g = std::make_shared<geometry::SurfaceObject>();
    try {
        g->setSurface(geo::NurbsSurface(std::move(d)));
    } catch (const geo::GeometryError& e) {
        throw kernelError(cmd, e);
    }
    return g;
}

// The fallback goes through the same test, so a default below the minimum would make the command
// fail when the flag is left out.
int positiveInt(const CommandCall& call, const std::string& flag, int fallback, int minimum) {
    int v = intFlag(call, flag, fallback);
    if (v < minimum)
        throw MelError(call.name + ": -" + flag + " must be at least " + std::to_string(minimum) + ".");
    return v;
}

double positive(const CommandCall& call, const std::string& flag, double fallback) {
    double v = numberFlag(call, flag, fallback);
    // Written as a negation so that NaN is refused too; `v <= 0` would let it through.
    if (!(v > 0)) throw MelError(call.name + ": -" + flag + " must be positive.");
    return v;
}

geo::Vec3 unitAxis(const CommandCall& call, const std::string& flag, const geo::Vec3& fallback) {
    // The zero test reads the normalized vector, so it counts on geo::normalized giving zero
    // length for a zero input.
    geo::Vec3 a = geo::normalized(vec3Flag(call, flag, fallback));
    if (geo::length(a) == 0) throw MelError(call.name + ": -" + flag + " must not be the zero vector.");
    return a;
}

void curve(CommandCall& call) {
    int degree = positiveInt(call, "degree", 3, 1);
    std::vector<geo::Vec3> pts;
    // Each use of -point adds one control point, in the order written; the flag's definition asks
    // for three floats per use.
    for (size_t i = 0; i < call.uses("point"); ++i) {
        const auto& a = call.flag("point", i);
        pts.push_back({a[0].toFloat(), a[1].toFloat(), a[2].toFloat()});
    }
    std::vector<double> knots;
    for (size_t i = 0; i < call.uses("knot"); ++i) knots.push_back(call.flag("knot", i).at(0).toFloat());
    // Declared outside the try block because the shape is made from it afterwards.
    geo::CurveData d;
    try {
        d = geo::curveFromPoints(pts, degree, knots);
    } catch (const geo::GeometryError& e) {
        throw kernelError("curve", e);
    }
    dg::NodeImpl* xf =
        makeShape("curve", "nurbsCurve", stringFlag(call, "name"), "curve", curveObject("curve", d));
    // A plain string, unlike the other three commands, which return an array of one name.
    call.result = Value::ofString(dg::partialPathName(xf));
    // selectMade is evaluated as an argument, so the new transform is selected even when undo is
    // not being recorded and recordUndoable returns at once.
    recordUndoable(call, curve, selectMade(xf, deleteNodesLater({xf})));
}

void circle(CommandCall& call) {
    // Three sections is the least accepted. C++ leaves the order of these argument checks open, so
    // with two bad flags either one may be the one reported.
    geo::CurveData d = geo::circle(vec3Flag(call, "center", {0, 0, 0}), unitAxis(call, "normal", {0, 0, 1}),
                                   positive(call, "radius", 1), positiveInt(call, "sections", 8, 3),
                                   positiveInt(call, "degree", 3, 1));
    dg::NodeImpl* xf =
        makeShape("circle", "nurbsCurve", stringFlag(call, "name"), "nurbsCircle", curveObject("circle", d));
    call.result = Value::ofStringArray({dg::partialPathName(xf)});
    recordUndoable(call, circle, selectMade(xf, deleteNodesLater({xf})));
}

void nurbsPlane(CommandCall& call) {
    geo::Vec3 n = unitAxis(call, "axis", {0, 1, 0});
    // The reference must not be nearly parallel to the axis, or the projection below would shrink
    // towards zero and lose its direction. An axis of (1, 0, 0) therefore takes Y as reference,
    // the default (0, 1, 0) takes X.
    geo::Vec3 ref = std::abs(n.x) < 0.9 ? geo::Vec3{1, 0, 0} : geo::Vec3{0, 1, 0};
    // Removing the part of ref along n leaves u perpendicular to the axis.
    geo::Vec3 u = geo::normalized(ref - n * geo::dot(ref, n));
    // The order n x u makes u x v point along the axis. For the default axis u is (1, 0, 0), v is
    // (0, 0, -1) and u x v is (0, 1, 0) again; swapping the operands would flip the normal.
    geo::Vec3 v = geo::cross(n, u);
    // The length is a ratio of the width, so l needs w set first: a width of 2 and a ratio of 3
    // give a length of 6.
    double w = positive(call, "width", 1), l = w * positive(call, "lengthRatio", 1);
    // The pivot is the centre, while planeSurface starts from a corner, hence half of each side is
    // taken off. With the default axis and pivot, width 2 and length 6, the corner is (-1, 0, 3).
    geo::Vec3 origin = vec3Flag(call, "pivot", {0, 0, 0}) - u * (w / 2) - v * (l / 2);
    int degree = positiveInt(call, "degree", 3, 1);
    geo::SurfaceData d = geo::planeSurface(origin, u * w, v * l, positiveInt(call, "patchesU", 1, 1),
                                           positiveInt(call, "patchesV", 1, 1), degree, degree);
    dg::NodeImpl* xf = makeShape("nurbsPlane", "nurbsSurface", stringFlag(call, "name"), "nurbsPlane",
                                 surfaceObject("nurbsPlane", d));
    call.result = Value::ofStringArray({dg::partialPathName(xf)});
    recordUndoable(call, nurbsPlane, selectMade(xf, deleteNodesLater({xf})));
}

void nurbsSphere(CommandCall& call) {
    // At least 4 sections and 2 spans are required here, before the kernel sees the numbers; one
    // degree serves the whole surface.
    geo::SurfaceData d =
        geo::sphereSurface(vec3Flag(call, "pivot", {0, 0, 0}), unitAxis(call, "axis", {0, 1, 0}),
                           positive(call, "radius", 1), positiveInt(call, "sections", 8, 4),
                           positiveInt(call, "spans", 4, 2), positiveInt(call, "degree", 3, 1));
    dg::NodeImpl* xf = makeShape("nurbsSphere", "nurbsSurface", stringFlag(call, "name"), "nurbsSphere",
                                 surfaceObject("nurbsSphere", d));
    call.result = Value::ofStringArray({dg::partialPathName(xf)});
    recordUndoable(call, nurbsSphere, selectMade(xf, deleteNodesLater({xf})));
}

// These shared definitions must stay above `registered`: statics of one source file are
// initialized from top to bottom, and the registration copies them while it is being initialized.
const FlagDef kName{"name", "n", {ArgKind::String}};
const FlagDef kHistory{"constructionHistory", "ch", {ArgKind::Bool}};
const FlagDef kDegree{"degree", "d", {ArgKind::Int}};
const std::vector<ArgKind> k3{ArgKind::Float, ArgKind::Float, ArgKind::Float};

const bool registered = [] {
    // The trailing true marks the flags that the handler reads once per use, -point and -knot.
    registerBuiltin(
        {"curve", {kDegree, {"point", "p", k3, true}, {"knot", "k", {ArgKind::Float}, true}, kName}}, curve);
    // kHistory is listed so that scripts passing -ch still parse; no handler reads it.
    registerBuiltin({"circle",
                     {{"center", "c", k3},
                      {"normal", "nr", k3},
                      {"radius", "r", {ArgKind::Float}},
                      {"sections", "s", {ArgKind::Int}},
                      kDegree,
                      kName,
                      kHistory}},
                    circle);
    registerBuiltin({"nurbsPlane",
                     {{"pivot", "p", k3},
                      {"axis", "ax", k3},
                      {"width", "w", {ArgKind::Float}},
                      {"lengthRatio", "lr", {ArgKind::Float}},
                      {"patchesU", "u", {ArgKind::Int}},
                      {"patchesV", "v", {ArgKind::Int}},
                      kDegree,
                      kName,
                      kHistory}},
                    nurbsPlane);
    registerBuiltin({"nurbsSphere",
                     {{"pivot", "p", k3},
                      {"axis", "ax", k3},
                      {"radius", "r", {ArgKind::Float}},
                      {"sections", "s", {ArgKind::Int}},
                      {"spans", "nsp", {ArgKind::Int}},
                      kDegree,
                      kName,
                      kHistory}},
                    nurbsSphere);
    return true;
}();

}  // namespace
}  // namespace hostsim::mel
