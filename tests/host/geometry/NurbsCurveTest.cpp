/*
 * Checks evaluation, length and closest-point search on NURBS curves, and the refusal of bad curve
 * data. The search is compared with dense sampling on wavy, circular and random curves, while
 * straight lines test results that must be exact. Knot vectors have numCVs + degree - 1 entries,
 * and several tests depend on this count. Bad data must give the same message from validation and
 * from the constructor's exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/NurbsBuilders.h"
#include "geometry/kernel/NurbsCurve.h"

using namespace hostsim::geo;

namespace {

// The smallest distance over a dense even sampling of the domain, with its parameter.
std::pair<double, double> denseClosest(const NurbsCurve& c, const Vec3& q, int n = 20000) {
    // The smallest sampled distance cannot lie below the true minimum beyond rounding, so a
    // correct search must do at least as well. Sampling includes both ends of the domain.
    double bestD = 1e300, bestT = 0;
    for (int i = 0; i <= n; ++i) {
        double t = c.domainStart() + (c.domainEnd() - c.domainStart()) * i / n;
        double d = distance(c.pointAt(t), q);
        if (d < bestD) bestD = d, bestT = t;
    }
    return {bestD, bestT};
}

// An S-shaped cubic with several local minima for points between its bends.
NurbsCurve wavyCurve() {
    return NurbsCurve(
        curveFromPoints({{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 2, 0}, {4, -2, 0}, {5, 0, 0}}, 3));
}

}  // namespace

TEST(NurbsCurve, HostKnotConventionAndDomain) {
    NurbsCurve line(curveFromPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 1));
    EXPECT_EQ(line.knots(), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(line.domainStart(), 0.0);
    EXPECT_EQ(line.domainEnd(), 4.0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(line.pointAt(k), (Vec3{double(k), 0, 0}));
    NurbsCurve cubic = wavyCurve();
    // Six CVs of degree 3 need 6 + 3 - 1 = 8 knots. The end knots are repeated three times, as
    // often as the degree, so the curve starts and ends on its outer CVs, and 6 - 3 = 3 spans
    // remain.
    EXPECT_EQ(cubic.knots(), (std::vector<double>{0, 0, 0, 1, 2, 3, 3, 3}));
    EXPECT_EQ(cubic.numSpans(), 3);
    EXPECT_EQ(cubic.pointAt(0), (Vec3{0, 0, 0}));
    EXPECT_EQ(cubic.pointAt(3), (Vec3{5, 0, 0}));
}

TEST(NurbsCurve, DerivativeMatchesDifferenceQuotient) {
    NurbsCurve c = wavyCurve();
    for (double t : {0.0, 0.4, 1.0, 1.7, 3.0}) {
        // The interval is cut at the domain ends, where the quotient becomes one-sided; dividing
        // by b - a keeps it right in both cases. The tolerance leaves room for the larger
        // one-sided error.
        double h = 1e-6, a = std::max(0.0, t - h), b = std::min(3.0, t + h);
        Vec3 fd = (c.pointAt(b) - c.pointAt(a)) / (b - a);
        EXPECT_NEAR(distance(fd, c.derivativeAt(t)), 0.0, 1e-4) << t;
    }
}

TEST(NurbsCurve, LengthOfLineAndCircle) {
    NurbsCurve line(curveFromPoints({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, 3));
    EXPECT_NEAR(line.length(), 3 * std::sqrt(2.0), 1e-12);
    // Reversed limits give the same positive length.
    EXPECT_NEAR(line.lengthBetween(1.0, 0.0), line.length(), 1e-12);
    NurbsCurve circ(circle({0, 0, 0}, {0, 0, 1}, 2.0, 8, 3));
    // The non-rational cubic merely approximates a circle, so the length may differ from 4π by up
    // to 0.05.
    EXPECT_NEAR(circ.length(), 4 * M_PI, 0.05);
}

TEST(NurbsCurve, CircleIsPeriodicAndOnTheRadiusAtKnots) {
    CurveData d = circle({1, 2, 3}, {0, 1, 0}, 2.0, 8, 3);
    NurbsCurve c(d);
    EXPECT_EQ(c.form(), Form::Periodic);
    // Eight spans plus three overlapping CVs make 11, and 11 + 3 - 1 gives 13 knots.
    EXPECT_EQ(c.numCVs(), 11);
    EXPECT_EQ(c.knots().size(), 13u);
    EXPECT_EQ(c.domainStart(), 0.0);
    EXPECT_EQ(c.domainEnd(), 8.0);
    for (int k = 0; k <= 8; ++k) {
        Vec3 p = c.pointAt(k) - Vec3{1, 2, 3};
        EXPECT_NEAR(length(p), 2.0, 1e-12) << k;
        EXPECT_NEAR(p.y, 0.0, 1e-12);
    }
    EXPECT_NEAR(distance(c.pointAt(0), c.pointAt(8)), 0.0, 1e-12);
    // Halfway between knots the curve leaves the true circle slightly, hence the wider tolerance
    // than at the knots.
    EXPECT_NEAR(length(c.pointAt(0.5) - Vec3{1, 2, 3}), 2.0, 0.02);
}

TEST(NurbsCurve, ClosestPointIsGlobalAgainstDenseSampling) {
    NurbsCurve c = wavyCurve();
    NurbsCurve circ(circle({0, 0, 0}, {0, 0, 1}, 1.0));
    struct Case {
        const NurbsCurve* curve;
        Vec3 q;
        const char* what;
    } cases[] = {
        {&c, {1.2, 0.9, 0}, "near, between bends"},
        {&c, {2.5, 0.05, 0.3}, "several local minima"},
        {&c, {40, -30, 12}, "far"},
        {&c, {-3, 1, 0}, "beyond the start"},
        {&c, {8, 0.5, 0}, "beyond the end"},
        {&c, c.pointAt(1.3), "on the curve"},
        {&c, {2.5, 0, 5}, "equidistant to two spans"},
        {&circ, {0.3, 0.2, 0}, "inside a circle"},
        {&circ, {3, -2, 1}, "outside a circle"},
    };
    for (const Case& k : cases) {
        CurveClosestPoint r = k.curve->closestPoint(k.q);
        auto [dense, denseT] = denseClosest(*k.curve, k.q);
        // The upper bound catches a search that stops in a local minimum. The lower bound catches
        // a reported distance smaller than the curve allows, with 1e-3 for the gaps between
        // samples.
        EXPECT_LE(r.distance, dense + 1e-12) << k.what;
        EXPECT_GE(r.distance, dense - 1e-3) << k.what;
        // The point must be the curve evaluated at the returned parameter, bit for bit, so callers
        // can use either one.
        EXPECT_EQ(r.point, k.curve->pointAt(r.param)) << k.what;
        EXPECT_DOUBLE_EQ(r.distance, distance(r.point, k.q)) << k.what;
        (void)denseT;
    }
    EXPECT_NEAR(c.closestPoint(c.pointAt(1.3)).param, 1.3, 1e-12);
    EXPECT_EQ(c.closestPoint(c.pointAt(1.3)).distance, 0.0);
}

TEST(NurbsCurve, ClosestParameterClampsExactlyAtTheEnds) {
    NurbsCurve cubic = wavyCurve();
    // This line's domain runs from 2 to 6, so a clamp that assumed a domain starting at 0 would
    // fail.
    NurbsCurve line(curveFromPoints({{0, 0, 0}, {4, 0, 0}}, 1, {2, 6}));
    struct Case {
        const NurbsCurve* curve;
        Vec3 q;
        double param;
    } cases[] = {
        {&cubic, {-1, 0, 0}, 0.0},  {&cubic, {-0.5, -3, 0}, 0.0}, {&cubic, {0, 0, 0}, 0.0},
        {&cubic, {7, 0.1, 0}, 3.0}, {&cubic, {5, 0, 0}, 3.0},     {&line, {-2, 1, 0}, 2.0},
        {&line, {0, 0, 0}, 2.0},    {&line, {9, -1, 3}, 6.0},     {&line, {4, 0, 0}, 6.0},
    };
    // Compared without tolerance, since a caller may test whether the parameter equals the end of
    // the domain.
    for (const Case& k : cases) EXPECT_EQ(k.curve->closestPoint(k.q).param, k.param) << k.q.x << " " << k.q.y;
}

TEST(NurbsCurve, SymmetricMidpointsGiveExactParameters) {
    NurbsCurve line1(curveFromPoints({{0, 0, 0}, {2, 0, 0}}, 1));
    NurbsCurve line3(curveFromPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 3));
    NurbsCurve long3(curveFromPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 3));
    NurbsCurve five(curveFromPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 1));
    EXPECT_EQ(line1.closestPoint({1, 1, 0}).param, 0.5);
    EXPECT_EQ(line1.closestPoint({0.5, -2, 0}).param, 0.25);
    // Evenly spaced collinear CVs make the single cubic span linear, x = 3t, so x = 1.5 gives
    // exactly 0.5.
    EXPECT_EQ(line3.closestPoint({1.5, 2, 0}).param, 0.5);
    EXPECT_EQ(line3.closestPoint({1.5, 0, -7}).param, 0.5);
    // Five CVs of degree 3 give the domain 0 to 2, and its middle is the knot at 1 where two spans
    // join.
    EXPECT_EQ(long3.closestPoint({2, 1, 1}).param, 1.0);
    EXPECT_EQ(five.closestPoint({2, 3, 0}).param, 2.0);
}

TEST(NurbsCurve, DistanceIsExactOnAxisAlignedLines) {
    NurbsCurve line(curveFromPoints({{0, 0, 0}, {10, 0, 0}}, 1));
    EXPECT_EQ(line.distanceTo({3.7, 2, 0}), 2.0);
    EXPECT_EQ(line.distanceTo({3.7, 0, -0.5}), 0.5);
    EXPECT_EQ(line.distanceTo({12, 0, 0}), 2.0);
    // The nearest point is the start, 3 away in x and 4 in y, hence 5.
    EXPECT_EQ(line.distanceTo({-3, 4, 0}), 5.0);
}

TEST(NurbsCurve, RationalCircleIsExact) {
    // The quarter circle as a rational quadratic.
    double w = std::sqrt(0.5);
    CurveData d;
    d.degree = 2;
    d.knots = {0, 0, 1, 1};
    d.cvs = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The middle weight is the cosine of 45 degrees, half the arc's angle; with it the points lie
    // on the unit circle throughout, not just at the ends.
    d.weights = {1, w, 1};
    NurbsCurve c(d);
    for (double t : {0.0, 0.3, 0.5, 0.9, 1.0}) EXPECT_NEAR(length(c.pointAt(t)), 1.0, 1e-15);
    CurveClosestPoint r = c.closestPoint({2, 2, 0});
    // The query lies on the diagonal at 2√2 from the centre, so one radius less remains, and
    // symmetry puts the parameter at the middle.
    EXPECT_NEAR(r.distance, 2 * std::sqrt(2.0) - 1, 1e-12);
    EXPECT_NEAR(r.param, 0.5, 1e-12);
}

TEST(NurbsCurve, BadDataIsRefusedWithTheReason) {
    // The fields are degree, form, knots, CVs and weights. Order of checks matters: knots {0, 0}
    // of degree 1 also leave an empty domain, yet the multiplicity must be reported. In the case
    // with 0, 1, 1, 1, 2, 2 the triple knot is allowed for degree 3, but the domain then runs from
    // 1 to 1.
    struct Case {
        CurveData data;
        const char* message;
    } cases[] = {
        {{3, Form::Open, {0, 0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {}},
         "curve: 3 CVs are fewer than degree + 1 (4)"},
        {{3, Form::Open, {0, 0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {}},
         "curve: 5 knots given, 6 expected (numCVs + degree - 1)"},
        {{1, Form::Open, {0, 2, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {}},
         "curve: knot 2 is smaller than knot 1"},
        {{0, Form::Open, {}, {{0, 0, 0}}, {}}, "curve: degree 0 is not at least 1"},
        {{1, Form::Open, {0, 0}, {{0, 0, 0}, {1, 0, 0}}, {}},
         "curve: knot 1 has multiplicity 2, more than the degree"},
        {{3, Form::Open, {0, 1, 1, 1, 2, 2}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {}},
         "curve: the knot domain is empty"},
        {{1, Form::Open, {0, 1}, {{0, 0, 0}, {1, 0, 0}}, {1}}, "curve: 1 weights given for 2 CVs"},
        {{1, Form::Closed, {0, 1, 2}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {}},
         "curve: a closed curve must end on its first CV"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(NurbsCurve::validate(k.data), k.message);
        try {
            NurbsCurve c(k.data);
            // Reached if the constructor accepts the data.
            ADD_FAILURE() << "accepted: " << k.message;
        } catch (const GeometryError& e) {
            EXPECT_EQ(std::string(e.what()), k.message);
        }
    }
    NurbsCurve c = wavyCurve();
    // The wavy curve has CVs 0 to 5, so index 6 is just past the end.
    EXPECT_THROW(c.setCV(6, {0, 0, 0}), GeometryError);
    EXPECT_THROW(curveFromPoints({{0, 0, 0}, {1, 0, 0}}, 3), GeometryError);
}

TEST(NurbsCurve, ClosestPointOnRandomCurves) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> r(-3, 3);
    for (int c = 0; c < 12; ++c) {
        // Degrees run from 1 to 4. Curve 9, for example, has degree 2 and 2 + 1 + 2 = 5 CVs.
        int degree = 1 + c % 4, n = degree + 1 + c % 7;
        std::vector<Vec3> cvs;
        for (int i = 0; i < n; ++i) cvs.push_back({r(rng), r(rng), 0.3 * r(rng)});
        std::vector<double> knots = uniformClampedKnots(n, degree);
        // Degree 1 does not allow a double knot. With n = degree + 2 there is one inner knot, and
        // moving it onto the end knot would exceed the permitted multiplicity. For curve 9 the
        // knots 0, 0, 1, 2, 3, 3 become 0, 0, 2, 2, 3, 3.
        if (degree > 1 && n > degree + 2)
            knots[degree] = knots[degree + 1];  // a double knot: a kink for degree 2
        NurbsCurve curve(curveFromPoints(cvs, degree, knots));
        for (int k = 0; k < 20; ++k) {
            Vec3 q{r(rng), r(rng), r(rng)};
            EXPECT_LE(curve.closestPoint(q).distance, denseClosest(curve, q).first + 1e-12) << c << " " << k;
        }
    }
}
