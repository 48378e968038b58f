/*
 * These tests drive the curve and surface function sets over two kinds of target: shapes in the
 * scene, reached by path or node, and free data objects that belong to no node. Shapes come from
 * the fixture's lineCurve and gridSurface, whose parameters equal their coordinates, so expected
 * values can be read off directly. The fixture resets the session around each test, which is why
 * fixed names such as curve1 and surface1 can be relied on. The last test has several threads read
 * shared data objects and compares their results with those of a single reader.
 */
#include <maya/MFnDependencyNode.h>
#include <maya/MFnNurbsCurveData.h>
#include <maya/MFnNurbsSurfaceData.h>

#include <cmath>
#include <thread>
#include <vector>

#include "GeometryFixture.h"

namespace {

using NurbsFn = GeometryTest;

// Five CVs at x = 0 to 4 with knots 0 to 4 make the parameter equal to x, so the domain is [0, 4]
// and the length is 4.
TEST_F(NurbsFn, CurveCreatedUnderANewTransformAnswersOnItsPath) {
    MStatus st;
    MObject xf = lineCurve(5, &st);
    ASSERT_TRUE(st);
    EXPECT_EQ(xf.apiType(), MFn::kTransform);
    EXPECT_EQ(MFnDependencyNode(xf).name(), "curve1");
    MFnNurbsCurve fn(pathOf("curve1"), &st);  // the transform's path reaches its shape
    ASSERT_TRUE(st);
    EXPECT_EQ(fn.name(), "curveShape1");
    double a = -1, b = -1;
    ASSERT_TRUE(fn.getKnotDomain(a, b));
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 4.0);
    EXPECT_EQ(fn.numCVs(), 5);
    EXPECT_EQ(fn.degree(), 1);
    EXPECT_EQ(fn.form(), MFnNurbsCurve::kOpen);

    // The transform moves after fn was attached. World queries must pick up the new matrix, while
    // object queries must keep answering as if nothing had moved.
    plug("curve1.translateY").setValue(2.0);
    MPoint p;
    ASSERT_TRUE(fn.getPointAtParam(2.5, p, MSpace::kWorld));
    EXPECT_EQ(p, MPoint(2.5, 2, 0));
    ASSERT_TRUE(fn.getPointAtParam(2.5, p, MSpace::kObject));
    EXPECT_EQ(p, MPoint(2.5, 0, 0));
    double t = -1;
    // In world space the curve now runs along y = 2, so the nearest point to x = -3 is its start,
    // (0, 2, 0).
    EXPECT_EQ(fn.closestPoint(MPoint(-3, 5, 0), &t, 0.001, MSpace::kWorld), MPoint(0, 2, 0));
    EXPECT_EQ(t, 0.0);  // beyond the start: the start exactly
    fn.closestPoint(MPoint(9, 0, 0), &t);
    EXPECT_EQ(t, 4.0);
    // The same point gives 5 - 2 = 3 against the moved curve and 5 against the unmoved one, so a
    // mix-up of the spaces shows in the number.
    EXPECT_EQ(fn.distanceToPoint(MPoint(1, 5, 0), MSpace::kWorld), 3.0);
    EXPECT_EQ(fn.distanceToPoint(MPoint(1, 5, 0), MSpace::kObject), 5.0);
    EXPECT_EQ(fn.tangent(1.5), MVector(1, 0, 0));
    EXPECT_DOUBLE_EQ(fn.length(), 4.0);
}

TEST_F(NurbsFn, ParametersOutsideTheDomainFail) {
    lineCurve(3);
    MFnNurbsCurve fn(pathOf("curve1"));
    // The odd starting value shows whether a failed call writes to its output: p must still be (7,
    // 7, 7) afterwards.
    MPoint p(7, 7, 7);
    EXPECT_EQ(fn.getPointAtParam(2.5, p), MS::kInvalidParameter);
    EXPECT_EQ(p, MPoint(7, 7, 7));
    EXPECT_TRUE(fn.getPointAtParam(2.0 + 1e-12, p));  // rounding of a computed end is accepted
    gridSurface();
    MFnNurbsSurface sf(pathOf("surface1"));
    EXPECT_EQ(sf.getPointAtParam(1, -0.5, p), MS::kInvalidParameter);
    MStatus st;
    // The grid's u domain is [0, 3], so u = 4 fails although v = 1 is valid.
    sf.normal(4, 1, MSpace::kObject, &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
}

TEST_F(NurbsFn, SurfaceOnItsPathAndClampedClosestPoint) {
    MStatus st;
    gridSurface(&st);
    ASSERT_TRUE(st);
    MFnNurbsSurface fn(pathOf("surface1"), &st);
    ASSERT_TRUE(st);
    EXPECT_EQ(fn.numCVsInU(), 4);
    EXPECT_EQ(fn.numCVsInV(), 3);
    double u0, u1, v0, v1;
    ASSERT_TRUE(fn.getKnotDomain(u0, u1, v0, v1));
    EXPECT_EQ(u1, 3.0);
    EXPECT_EQ(v1, 2.0);
    // Both start outside the domain, so a result that was never written cannot pass for a
    // parameter.
    double u = -1, v = -1;
    // A corner beyond both edges, an edge, and an interior point at (1/6, 1/4) of the domain.
    fn.closestPoint(MPoint(-1, 9, 4), &u, &v);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 2.0);
    fn.closestPoint(MPoint(1.5, -3, 1), &u, &v);
    EXPECT_EQ(u, 1.5);
    EXPECT_EQ(v, 0.0);
    fn.closestPoint(MPoint(0.5, 0.5, -2), &u, &v);
    EXPECT_EQ(u, 0.5);
    EXPECT_EQ(v, 0.5);
    // S(u, v) = (u, v, 0) has the x axis as its u derivative and the y axis as its v derivative,
    // and their cross product points along +z.
    EXPECT_EQ(fn.normal(1, 1).normal(), MVector(0, 0, 1));
    MPoint cv;
    // The builder appends CVs with v running fastest, so CV (2, 1) is element 2 * 3 + 1 = 7 of the
    // array.
    ASSERT_TRUE(fn.getCV(2, 1, cv));
    EXPECT_EQ(cv, MPoint(2, 1, 0));

    plug("surface1.translateZ").setValue(3.0);
    EXPECT_EQ(fn.distanceToPoint(MPoint(1, 1, 0), MSpace::kWorld), 3.0);
    EXPECT_EQ(fn.closestPoint(MPoint(1, 1, 0), &u, &v, false, 0.001, MSpace::kWorld), MPoint(1, 1, 3));
}

// With a null parent a successful create makes nodes, so the node count taken first must be
// unchanged after both refusals.
TEST_F(NurbsFn, BadDataIsRefusedAndMakesNothing) {
    size_t before = hostsim::scene::nodes().size();
    MStatus st;
    MFnNurbsCurve fn;
    MPointArray cvs;
    MDoubleArray knots;
    for (int i = 0; i < 3; ++i) cvs.append(MPoint(i, 0, 0));
    for (double k : {0, 0, 1, 1}) knots.append(k);
    // Three CVs for degree 3: fewer than degree + 1.
    EXPECT_TRUE(
        fn.create(cvs, knots, 3, MFnNurbsCurve::kOpen, false, false, MObject::kNullObj, &st).isNull());
    EXPECT_EQ(st, MS::kInvalidParameter);
    // Decreasing surface knots.
    MFnNurbsSurface sf;
    // Nine CVs fit a 3 x 3 grid, which is what three knots at degree 1 ask for in each direction.
    // That leaves the step from 2 down to 1 in ku as the only fault.
    MPointArray scv(9, MPoint());
    MDoubleArray ku, kv;
    for (double k : {0, 2, 1}) ku.append(k);
    for (double k : {0, 1, 2}) kv.append(k);
    EXPECT_TRUE(sf.create(scv, ku, kv, 1, 1, MFnNurbsSurface::kOpen, MFnNurbsSurface::kOpen, false,
                          MObject::kNullObj, &st)
                    .isNull());
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_EQ(hostsim::scene::nodes().size(), before);
    // Unattached sets fail their queries.
    EXPECT_EQ(fn.numCVs(&st), 0);
    // The refused create left fn without a curve, so a query returns 0 together with an error
    // status.
    EXPECT_EQ(st, MS::kInvalidParameter);
    double a, b;
    EXPECT_FALSE(fn.getKnotDomain(a, b));
}

TEST_F(NurbsFn, AttachingToTheWrongTypeFails) {
    lineCurve(3);
    gridSurface();
    MStatus st;
    // The path names a transform, so the check has to look at the shape below it, which is a
    // curve.
    MFnNurbsSurface onCurve(pathOf("curve1"), &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    MFnNurbsCurve onSurface(hostsim::scene::findNode("surfaceShape1"), &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    MFnNurbsCurve onNull(MObject(), &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
}

TEST_F(NurbsFn, DataObjectsReceiveCurvesAndTravelToShapes) {
    MFnNurbsCurveData dataFn;
    MObject data = dataFn.create();
    MPointArray cvs;
    MDoubleArray knots;
    for (int i = 0; i < 4; ++i) cvs.append(MPoint(0, i, 0));
    for (double k : {0, 0, 0, 1, 1, 1}) knots.append(k);
    MStatus st;
    MFnNurbsCurve fn;
    // Given a data object as parent, create fills that object and returns it instead of making a
    // transform and a shape.
    EXPECT_EQ(fn.create(cvs, knots, 3, MFnNurbsCurve::kOpen, false, false, data, &st), data);
    ASSERT_TRUE(st);
    EXPECT_EQ(MFnNurbsCurve(data).numCVs(), 4);
    // Set as a shape's own geometry, the shape's outputs carry it, the world one moved with the transform.
    lineCurve(2);
    plug("curve1.translateX").setValue(10.0);
    // This replaces the two-CV line with the four-CV cubic.
    ASSERT_TRUE(plug("curveShape1.local").setValue(data));
    MFnNurbsCurve local(plug("curveShape1.local").asMObject(), &st);
    ASSERT_TRUE(st);
    MPoint p;
    // The end knots are repeated three times for degree 3, so parameter 1 lands exactly on the
    // last CV, (0, 3, 0). The world output adds the translation of 10 in x.
    local.getPointAtParam(1, p);
    EXPECT_EQ(p, MPoint(0, 3, 0));
    MFnNurbsCurve world(plug("curveShape1.worldSpace[0]").asMObject(), &st);
    ASSERT_TRUE(st);
    world.getPointAtParam(1, p);
    EXPECT_EQ(p, MPoint(10, 3, 0));
}

// What one thread reads of a curve and a surface data object, each through function sets of its own.
struct Readings {
    // One flat list lets a whole run be compared with a single exact equality, and the order of
    // the add calls is part of that comparison.
    std::vector<double> values;
    void add(const MPoint& p) { values.insert(values.end(), {p.x, p.y, p.z}); }
    void add(const MVector& v) { values.insert(values.end(), {v.x, v.y, v.z}); }
};

Readings readAll(const MObject& curveData, const MObject& surfaceData) {
    Readings r;
    MFnNurbsCurve curve(curveData);
    MFnNurbsSurface surface(surfaceData);
    double s = 0, e = 0, su = 0, eu = 0, sv = 0, ev = 0;
    curve.getKnotDomain(s, e);
    surface.getKnotDomain(su, eu, sv, ev);
    r.values.insert(r.values.end(), {s, e, su, eu, sv, ev});
    for (int k = 0; k < 300; ++k) {
        // The queries range over -2 to 6 in x and z and -3 to 3 in y, so some fall beyond the
        // edges and are clamped while others land inside.
        const MPoint q(std::sin(k * 0.7) * 4 + 2, std::cos(k * 1.3) * 3, std::sin(k * 0.31) * 4 + 2);
        double t = -1, u = -1, v = -1;
        r.add(curve.closestPoint(q, &t));
        r.add(surface.closestPoint(q, &u, &v));
        r.values.insert(r.values.end(), {t, u, v});
        MPoint p;
        // The parameter just found is fed back in, so a wrong t also shows up in the point and the
        // tangent.
        curve.getPointAtParam(t, p);
        r.add(p);
        surface.getPointAtParam(u, v, p);
        r.add(p);
        r.add(surface.normal(u, v));
        r.add(curve.tangent(t));
    }
    return r;
}

TEST_F(NurbsFn, DataObjectsAnswerReadersOnSeveralThreadsAtOnce) {
    MObject curveData = MFnNurbsCurveData().create();
    MPointArray cvs;
    for (int k = 0; k < 7; ++k) cvs.append(MPoint(k, std::sin(k), 0.5 * k));
    MDoubleArray knots;
    // Seven CVs at degree 3 need 7 + 3 - 1 = 9 knots. Each direction of the surface has four CVs
    // and needs six.
    for (double k : {0, 0, 0, 1, 2, 3, 4, 4, 4}) knots.append(k);
    MStatus st;
    MFnNurbsCurve().create(cvs, knots, 3, MFnNurbsCurve::kOpen, false, false, curveData, &st);
    ASSERT_TRUE(st);
    MObject surfaceData = MFnNurbsSurfaceData().create();
    MPointArray grid;
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 4; ++v) grid.append(MPoint(u * 1.5, std::sin(u + v), v * 1.5));
    MDoubleArray k2;
    for (double k : {0, 0, 0, 1, 1, 1}) k2.append(k);
    MFnNurbsSurface().create(grid, k2, k2, 3, 3, MFnNurbsSurface::kOpen, MFnNurbsSurface::kOpen, false,
                             surfaceData, &st);
    ASSERT_TRUE(st);

    const Readings alone = readAll(curveData, surfaceData);
    // Six domain ends come first, then 21 numbers a round: six points or vectors of three, plus t,
    // u and v, make only 21 when all seven add calls...
    ASSERT_EQ(alone.values.size(), 6u + 300u * 21u);
    // The vector gets its full size before any thread starts, so each thread writes to an element
    // of its own and nothing is reallocated under it.
    std::vector<Readings> together(6);
    std::vector<std::thread> threads;
    for (Readings& r : together) threads.emplace_back([&] { r = readAll(curveData, surfaceData); });
    // All threads must be joined before the results are read.
    for (std::thread& t : threads) t.join();
    // The comparison is exact, with no tolerance, so a reader disturbed by another in even the
    // last bit fails.
    for (const Readings& r : together) EXPECT_EQ(r.values, alone.values);
}

}  // namespace
