// Curve and surface influences through the node: rest samples, bindings, the displacement they give and
// the caches a pass reuses.
#include <hostsim/Script.h>
#include <maya/MDagPath.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnNurbsCurve.h>
#include <maya/MFnNurbsCurveData.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MFnNurbsSurfaceData.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MPointArray.h>

#include "SkinTestSupport.h"

namespace {

using namespace skintest;

// A straight degree-1 curve from a to b over the knot domain [0, 4].
MObject lineCurve(const MPoint& a, const MPoint& b) {
    // At degree 1 Maya wants CVs + degree - 1 knots, so two CVs take two knots. The domain is 4
    // long whatever the length of the line, so parameter and distance differ: on a line from x = 0
    // to x = 8, u = 1 lies at x = 2.
    MFnNurbsCurveData dataSet;
    MObject data = dataSet.create();
    MPointArray cvs;
    cvs.append(a);
    cvs.append(b);
    MDoubleArray knots;
    knots.append(0.0);
    knots.append(4.0);
    MFnNurbsCurve curve;
    MStatus status;
    curve.create(cvs, knots, 1, MFnNurbsCurve::kOpen, false, false, data, &status);
    EXPECT_TRUE(status);
    return data;
}

// A flat bilinear patch spanning 6 along x and 4 along y, lifted by z, over [0, 1] x [0, 1].
MObject flatSurface(double z) {
    // The CV list runs along v first: both CVs at x = 0, then both at x = 6. One knot array serves
    // both directions because each has two CVs of degree 1. A point on the patch has u = x / 6 and
    // v = y / 4, so (3, 2) lies at (0.5, 0.5).
    MFnNurbsSurfaceData dataSet;
    MObject data = dataSet.create();
    MPointArray cvs;
    cvs.append(MPoint(0, 0, z));
    cvs.append(MPoint(0, 4, z));
    cvs.append(MPoint(6, 0, z));
    cvs.append(MPoint(6, 4, z));
    MDoubleArray knots;
    knots.append(0.0);
    knots.append(1.0);
    MFnNurbsSurface surface;
    MStatus status;
    surface.create(cvs, knots, knots, 1, 1, MFnNurbsSurface::kOpen, MFnNurbsSurface::kOpen, false, data,
                   &status);
    EXPECT_TRUE(status);
    return data;
}

void setData(const std::string& name, const MObject& data) {
    EXPECT_TRUE(SkinTest::plug(name).setValue(data));
}

// The index is the logical one, so a test may leave gaps, as the one with influences 0 and 3 does.
std::string influencePlug(unsigned i, const std::string& child) {
    return "skin1.influences[" + std::to_string(i) + "]." + child;
}

// Rest and live curve start out equal, so the influence displaces nothing until a test replaces
// curveData. They come from two separate lineCurve calls and share no data object.
void curveInfluence(unsigned i, const MPoint& a, const MPoint& b, short samples) {
    SkinTest::setType(i, 1);
    // MPlug::setValue is overloaded by type, so the count stays a short here and is cast to short
    // in the tests that set it themselves.
    EXPECT_TRUE(SkinTest::plug(influencePlug(i, "sampleU")).setValue(samples));
    setData(influencePlug(i, "baseCurveData"), lineCurve(a, b));
    setData(influencePlug(i, "curveData"), lineCurve(a, b));
}

// Three vertices fully weighted to a curve influence whose live curve has been lifted by 2, after a
// first pass; the next pass shows what an edit makes it recompute.
std::vector<MPoint> threeVerticesOnALiftedCurve() {
    // Five samples over a length of 4 lie at x = 0, 1, 2, 3 and 4, so each vertex sits right above
    // one of them. The lift comes before the only output() call, so that pass already gives y = 1
    // + 2 = 3 and fills the caches. The caller gets the incoming points back, not the deformed
    // ones.
    SkinTest::setType(0, 3);
    curveInfluence(1, MPoint(0, 0, 0), MPoint(4, 0, 0), 5);
    std::vector<MPoint> points = {MPoint(0, 1, 0), MPoint(1, 1, 0), MPoint(2, 1, 0)};
    for (unsigned v = 0; v < 3; ++v) SkinTest::setWeight(v, 1, 1.0);
    SkinTest::setInput(points);
    setData(influencePlug(1, "curveData"), lineCurve(MPoint(0, 2, 0), MPoint(4, 2, 0)));
    SkinTest::output();
    return points;
}

// The tolerance absorbs rounding from curve evaluation and weighted sums. Tests that expect a
// point to be left alone, or a cached result to come back, compare with == instead.
void expectNear(const MPoint& got, const MPoint& expected, const std::string& label) {
    EXPECT_NEAR(got.x, expected.x, 1e-9) << label;
    EXPECT_NEAR(got.y, expected.y, 1e-9) << label;
    EXPECT_NEAR(got.z, expected.z, 1e-9) << label;
}

TEST_F(SkinTest, ACurveIsSampledEvenlyOverItsKnotDomain) {
    setType(0, 3);
    curveInfluence(1, MPoint(0, 0, 0), MPoint(8, 0, 0), 5);
    setWeight(0, 1, 1.0);
    setInput({MPoint(1, 1, 0)});
    // Samples are made during a pass and not when the plugs are set, so this pull has to come
    // before the table is read.
    output();
    const std::vector<InfluenceSample>& samples = skin->restSampleTable()[1];
    // ASSERT ends the test here if the table is short, before the loop could index past its end.
    ASSERT_EQ(samples.size(), 5u);
    for (unsigned k = 0; k < 5; ++k) {
        // The step is 4 / (5 - 1) = 1, so sample k has u = k exactly and needs no tolerance. Its
        // position is 8 * k / 4 = 2k along x.
        EXPECT_EQ(samples[k].u, static_cast<double>(k));
        expectNear(samples[k].position, MPoint(2.0 * k, 0, 0), "sample " + std::to_string(k));
    }
}

TEST_F(SkinTest, HalfANullAndHalfACurveMoveByHalfTheSampleOffset) {
    setType(0, 3);
    curveInfluence(1, MPoint(0, 0, 0), MPoint(4, 0, 0), 5);
    setWeight(0, 0, 0.5);
    setWeight(0, 1, 0.5);
    setInput({MPoint(0, 1, 0)});
    // The first pull sees equal rest and live curves. After the lift, the sample has moved by 2
    // and the curve's weight takes half of it: 1 + 0.5 * 2 = 2. The null's half adds no movement.
    expectNear(output()[0], MPoint(0, 1, 0), "at rest");
    setData(influencePlug(1, "curveData"), lineCurve(MPoint(0, 2, 0), MPoint(4, 2, 0)));
    expectNear(output()[0], MPoint(0, 2, 0), "moved");
}

TEST_F(SkinTest, TheEnvelopeBlendsWithTheIncomingPoint) {
    setType(0, 3);
    curveInfluence(1, MPoint(0, 0, 0), MPoint(4, 0, 0), 5);
    setWeight(0, 1, 1.0);
    setInput({MPoint(2, 1, 0)});
    setData(influencePlug(1, "curveData"), lineCurve(MPoint(0, 2, 0), MPoint(4, 2, 0)));
    expectNear(output()[0], MPoint(2, 3, 0), "envelope 1");
    EXPECT_TRUE(plug("skin1.envelope").setValue(0.5f));
    // Halfway between the incoming y = 1 and the fully deformed y = 3 lies 2. Nothing but the
    // envelope changes between the two pulls, so the envelope alone has to bring about a new
    // output.
    expectNear(output()[0], MPoint(2, 2, 0), "envelope 0.5");
}

TEST_F(SkinTest, AnOffsetMatrixWithUnmovedInfluencesKeepsEveryVertex) {
    setType(0, 3);
    curveInfluence(1, MPoint(0, 0, 0), MPoint(4, 0, 0), 5);
    const std::vector<MPoint> points = {MPoint(0.5, 1, 0), MPoint(1.25, -2, 3), MPoint(3, 0.5, -1)};
    for (unsigned v = 0; v < points.size(); ++v) {
        setWeight(v, 0, 0.25);
        setWeight(v, 1, 0.75);
    }
    // Maya multiplies row vectors, so the fourth row holds the translation: m moves points by 10
    // along x.
    MMatrix m;
    m[3][0] = 10.0;
    MFnMatrixData matrixData;
    EXPECT_TRUE(plug("skin1.offsetMatrix").setValue(matrixData.create(m)));
    setInput(points);
    std::vector<MPoint> out = output();
    // The comparison is exact because a point taken through the matrix and back could return with
    // a rounding error. The zero count below adds that the pass leaves such vertices unwritten
    // instead of writing equal values.
    for (unsigned v = 0; v < points.size(); ++v) EXPECT_TRUE(out[v] == points[v]) << v;
    EXPECT_EQ(skin->lastPassCounts().verticesWritten, 0u);
}

TEST_F(SkinTest, ASecondPassWithNothingChangedReusesEveryCache) {
    setType(0, 3);
    curveInfluence(1, MPoint(0, 0, 0), MPoint(4, 0, 0), 5);
    // The fourth point gets no weights, so the counts below stop at 3 although the geometry has
    // four vertices.
    const std::vector<MPoint> points = {MPoint(0.5, 1, 0), MPoint(1.25, -2, 3), MPoint(3, 0.5, -1),
                                        MPoint(9, 9, 9)};
    for (unsigned v = 0; v < 3; ++v) {
        setWeight(v, 0, 0.5);
        setWeight(v, 1, 0.5);
    }
    setInput(points);
    // Without this lift the displacements would be zero and, as with unmoved influences under an
    // offset matrix, no vertex would be written. The expected count of three writes depends on it.
    setData(influencePlug(1, "curveData"), lineCurve(MPoint(0, 2, 0), MPoint(4, 2, 0)));
    std::vector<MPoint> first = output();
    EXPECT_EQ(skin->lastPassCounts().bindingsMade, 3u);
    EXPECT_GT(skin->lastPassCounts().samplesRefreshed, 0u);

    EXPECT_TRUE(plug("skin1.evaluate").setValue(true));  // asks for a pass without changing anything
    std::vector<MPoint> second = output();
    const kvSkinCluster::PassCounts& counts = skin->lastPassCounts();
    EXPECT_EQ(counts.samplesRefreshed, 0u);
    EXPECT_EQ(counts.bindingsMade, 0u);
    EXPECT_EQ(counts.displacementsRecomputed, 0u);
    EXPECT_EQ(counts.displacementsReused, 3u);
    EXPECT_EQ(counts.outputsFromCache, 3u);
    EXPECT_EQ(counts.verticesWritten, 3u);
    // Exact equality holds for the unweighted fourth point as well: reused results must not drift
    // from one pass to the next.
    for (unsigned v = 0; v < points.size(); ++v) EXPECT_TRUE(first[v] == second[v]) << v;
}

TEST_F(SkinTest, MovingOneInfluenceRecomputesOnlyTheVerticesBoundToIt) {
    setType(0, 3);
    curveInfluence(1, MPoint(0, 0, 0), MPoint(4, 0, 0), 5);
    // This curve lies 10 higher, as do its vertices, so both groups bind to samples 0, 1 and 2 of
    // their own curve and differ only in which influence moves them.
    curveInfluence(2, MPoint(0, 10, 0), MPoint(4, 10, 0), 5);
    std::vector<MPoint> points;
    for (unsigned v = 0; v < 3; ++v) {
        points.push_back(MPoint(v, 1, 0));
        setWeight(v, 1, 1.0);
    }
    for (unsigned v = 3; v < 6; ++v) {
        points.push_back(MPoint(v - 3, 11, 0));
        setWeight(v, 2, 1.0);
    }
    setInput(points);
    output();
    setData(influencePlug(2, "curveData"), lineCurve(MPoint(0, 11, 0), MPoint(4, 11, 0)));
    std::vector<MPoint> out = output();
    const kvSkinCluster::PassCounts& counts = skin->lastPassCounts();
    // Vertices 3 to 5 follow the moved curve and are recomputed, while 0 to 2 keep their
    // displacements. Samples 3 and 4 of the moved curve have no vertex bound to them, so they are
    // not refreshed either.
    EXPECT_EQ(counts.displacementsRecomputed, 3u);
    EXPECT_EQ(counts.displacementsReused, 3u);
    EXPECT_EQ(counts.samplesRefreshed, 3u);  // samples 0, 1 and 2 of the moved curve
    for (unsigned v = 0; v < 3; ++v) EXPECT_TRUE(out[v] == points[v]) << v;
    for (unsigned v = 3; v < 6; ++v)
        expectNear(out[v], points[v] + MVector(0, 1, 0), "vertex " + std::to_string(v));
}

TEST_F(SkinTest, AWeightEditRecomputesThatVertexOnly) {
    std::vector<MPoint> points = threeVerticesOnALiftedCurve();
    // Until now vertex 1 hung on the curve alone and stood at y = 3. With half its weight on the
    // null it gets half the lift: 1 + 0.5 * 2 = 2.
    setWeight(1, 0, 0.5);
    setWeight(1, 1, 0.5);
    std::vector<MPoint> out = output();
    EXPECT_EQ(skin->lastPassCounts().displacementsRecomputed, 1u);
    EXPECT_EQ(skin->lastPassCounts().displacementsReused, 2u);
    expectNear(out[1], MPoint(1, 2, 0), "edited vertex");
    expectNear(out[0], MPoint(0, 3, 0), "vertex 0");
}

TEST_F(SkinTest, AMovedIncomingVertexIsRecomputedFromItsNewPosition) {
    std::vector<MPoint> points = threeVerticesOnALiftedCurve();
    points[1] = MPoint(1, 1, 5);  // moved upstream, along the curve's unchanged binding
    setInput(points);
    std::vector<MPoint> out = output();
    EXPECT_EQ(skin->lastPassCounts().displacementsRecomputed, 1u);
    EXPECT_EQ(skin->lastPassCounts().displacementsReused, 2u);
    // Moving along z leaves x = 1 the nearest place on the curve, so the displacement is again 2
    // upwards, now added to the new point. A displacement added to the old incoming point would
    // give z = 0.
    expectNear(out[1], MPoint(1, 3, 5), "moved vertex");
    expectNear(out[2], MPoint(2, 3, 0), "vertex 2");
}

TEST_F(SkinTest, ASurfaceMovesAVertexThroughItsFourNearestSamples) {
    setType(0, 3);
    setType(1, 2);
    EXPECT_TRUE(plug(influencePlug(1, "sampleU")).setValue(static_cast<short>(4)));
    EXPECT_TRUE(plug(influencePlug(1, "sampleV")).setValue(static_cast<short>(3)));
    setData(influencePlug(1, "baseSurfaceData"), flatSurface(0.0));
    setData(influencePlug(1, "surfaceData"), flatSurface(0.0));
    setWeight(0, 1, 1.0);
    setInput({MPoint(1, 1, 0.5)});  // (u, v) = (1/6, 1/4): between samples 0, 1, 4 and 5
    // Setting plugs builds no samples; the table stays empty until the first pass.
    EXPECT_EQ(skin->restSampleTable().size(), 0u);
    expectNear(output()[0], MPoint(1, 1, 0.5), "at rest");
    // Four columns by three rows make 12 samples, numbered along u first. Sample 5 is row 1,
    // column 1, since 1 * 4 + 1 = 5, which puts it at u = 1/3 and v = 1/2.
    ASSERT_EQ(skin->restSampleTable()[1].size(), 12u);
    EXPECT_EQ(skin->restSampleTable()[1][5].u, 1.0 / 3.0);
    EXPECT_EQ(skin->restSampleTable()[1][5].v, 0.5);
    setData(influencePlug(1, "surfaceData"), flatSurface(1.0));
    expectNear(output()[0], MPoint(1, 1, 1.5), "moved");
    // Only the four samples that the vertex is bound to are evaluated on the moved surface, not
    // all 12.
    EXPECT_EQ(skin->lastPassCounts().samplesRefreshed, 4u);
}

TEST_F(SkinTest, ASampleCountBelowTwoGivesOneSampleAtTheStart) {
    setType(0, 3);
    curveInfluence(1, MPoint(0, 0, 0), MPoint(4, 0, 0), 1);
    setWeight(0, 1, 1.0);
    setInput({MPoint(3, 1, 0)});
    setData(influencePlug(1, "curveData"), lineCurve(MPoint(0, 2, 0), MPoint(4, 2, 0)));
    // A single sample sits at u = 0, that is at x = 0, yet the vertex at x = 3 still takes it with
    // weight 1. The curve rises evenly, so the result is 1 + 2 = 3, as it would be with more
    // samples.
    expectNear(output()[0], MPoint(3, 3, 0), "one sample");
    ASSERT_EQ(skin->restSampleTable()[1].size(), 1u);
    EXPECT_EQ(skin->restSampleTable()[1][0].u, 0.0);
}

TEST_F(SkinTest, ASurfaceGridBeyondSixteenBitsIsAllocatedWhole) {
    setType(0, 2);
    // Each count fits a short, but 200 * 200 = 40000 exceeds 32767, the largest signed 16-bit
    // value, so the product needs a wider type.
    EXPECT_TRUE(plug(influencePlug(0, "sampleU")).setValue(static_cast<short>(200)));
    EXPECT_TRUE(plug(influencePlug(0, "sampleV")).setValue(static_cast<short>(200)));
    setData(influencePlug(0, "baseSurfaceData"), flatSurface(0.0));
    setData(influencePlug(0, "surfaceData"), flatSurface(1.0));
    setWeight(0, 0, 1.0);
    // The vertex lies on the far corner of the patch, so it binds to the last sample, index 39999.
    // Its movement shows that the end of the table is filled and not merely allocated.
    setInput({MPoint(6, 4, 0)});
    expectNear(output()[0], MPoint(6, 4, 1), "corner sample");
    EXPECT_EQ(skin->restSampleTable()[0].size(), 40000u);
}

// The two lists run in parallel: weights[j] belongs to sample indices[j], and both are in the
// order in which the binding stores them.
struct BindCase {
    MPoint point;
    std::vector<unsigned> indices;
    std::vector<double> weights;
};

void expectBindings(const BindCase& c, const VertexBinding& b, const std::string& label) {
    // The loop indexes the expected lists by b.count, so a larger count would read past their
    // ends. ASSERT leaves only this helper; the caller goes on to its next case.
    ASSERT_EQ(b.count, c.indices.size()) << label;
    for (unsigned j = 0; j < b.count; ++j) {
        EXPECT_EQ(b.index[j], c.indices[j]) << label << " sample " << j;
        EXPECT_NEAR(b.weight[j], c.weights[j], 1e-9) << label << " sample " << j;
    }
}

std::string text(const MPoint& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

TEST_F(SkinTest, PointsBindToTheNearestSamplesOfACurve) {
    // Three samples along x = 0, 2 and 4; the inverse bind matrix moves points by -10 along x first.
    MObject curve = lineCurve(MPoint(0, 0, 0), MPoint(4, 0, 0));
    // After the shift by -10, the case at x = 13.5 stands at 3.5. That is three quarters of the
    // way from sample 1 at x = 2 to sample 2 at x = 4, hence the weights 0.25 and 0.75. A point
    // that falls on a sample or beyond an end gets one entry of weight 1, not a second entry of
    // weight 0.
    MMatrix inverse;
    inverse[3][0] = -10.0;
    const BindCase cases[] = {
        {MPoint(9, 1, 0), {0}, {1.0}},            // before the start
        {MPoint(10, 5, 0), {0}, {1.0}},           // on the start
        {MPoint(15, 0, 2), {2}, {1.0}},           // beyond the end
        {MPoint(11, -1, 0), {0, 1}, {0.5, 0.5}},  // halfway between samples 0 and 1
        {MPoint(12, 3, 0), {1}, {1.0}},           // on sample 1
        {MPoint(13.5, 0, -1), {1, 2}, {0.25, 0.75}},
    };
    for (const BindCase& c : cases) {
        VertexBinding b;
        // The geometry goes straight into the call, so neither plugs nor a deform pass take part
        // and a fresh binding shows just what this call stores.
        skin->CalculateSampleIndices(b, curve, 1, 3, 1, inverse, c.point);
        expectBindings(c, b, text(c.point));
    }
}

TEST_F(SkinTest, PointsBindToTheNearestSamplesOfASurface) {
    // Four by three samples over a 6 by 4 patch: columns at x = 0, 2, 4, 6, rows at y = 0, 2, 4.
    MObject surface = flatSurface(0.0);
    // Weights are products of the shares along u and v. For (1.5, 0.5) the shares are 0.75 towards
    // column 1 and 0.25 towards row 1: sample 0 gets 0.25 * 0.75 = 0.1875, sample 1 gets 0.75 *
    // 0.75 = 0.5625, sample 4 gets 0.0625 and sample 5 gets 0.1875. A point on a grid line drops
    // the samples of weight 0, which leaves two entries, or one at a crossing.
    const BindCase cases[] = {
        {MPoint(-1, -1, 3), {0}, {1.0}},
        {MPoint(6, 4, -2), {11}, {1.0}},
        {MPoint(3, 0, 1), {1, 2}, {0.5, 0.5}},
        {MPoint(6, 1, 0), {3, 7}, {0.5, 0.5}},
        {MPoint(1, 1, 0.5), {0, 1, 4, 5}, {0.25, 0.25, 0.25, 0.25}},
        {MPoint(1.5, 0.5, 0), {0, 1, 4, 5}, {0.1875, 0.5625, 0.0625, 0.1875}},
        {MPoint(4, 2, 7), {6}, {1.0}},
    };
    for (const BindCase& c : cases) {
        VertexBinding b;
        skin->CalculateSampleIndices(b, surface, 2, 4, 3, MMatrix::identity, c.point);
        expectBindings(c, b, text(c.point));
    }
    // The same surface is passed first as type 1, which expects a curve, and then as type 3, which
    // has no geometry to bind to. Each call prints its own message, and the binding must still be
    // empty after both.
    VertexBinding b;
    std::string out =
        stdoutOf([&] { skin->CalculateSampleIndices(b, surface, 1, 4, 3, MMatrix::identity, MPoint()); });
    EXPECT_EQ(out, "kvSkinCluster deform error in CalculateSampleIndices: bad baseInfluence curve data\n");
    out = stdoutOf([&] { skin->CalculateSampleIndices(b, surface, 3, 4, 3, MMatrix::identity, MPoint()); });
    EXPECT_EQ(out, "kvSkinCluster deform error in CalculateSampleIndices: invalid influence type\n");
    EXPECT_EQ(b.count, 0u);
}

TEST_F(SkinTest, AGapInTheInfluencesLeavesEveryInfluenceItsStates) {
    setType(0, 3);
    // Logical index 3 is the second element that exists, so any state kept per influence has to
    // have room for index 3 and not just for two entries.
    curveInfluence(3, MPoint(0, 0, 0), MPoint(4, 0, 0), 5);  // no elements 1 and 2
    setWeight(0, 0, 0.5);
    setWeight(0, 3, 0.5);
    setInput({MPoint(2, 1, 0)});
    // This pass at rest fills the per-influence states, so the next one has to detect the moved
    // curve by comparing against the state of influence 3.
    output();
    setData(influencePlug(3, "curveData"), lineCurve(MPoint(0, 2, 0), MPoint(4, 2, 0)));
    expectNear(output()[0], MPoint(2, 2, 0), "moved by half the offset");
}

TEST_F(SkinTest, ChangingTheSampleCountOfABoundInfluenceRebuildsItsSamples) {
    setType(0, 3);
    curveInfluence(1, MPoint(0, 0, 0), MPoint(4, 0, 0), 9);
    setWeight(0, 1, 1.0);
    setInput({MPoint(4, 1, 0)});  // bound to the last sample, index 8
    setData(influencePlug(1, "curveData"), lineCurve(MPoint(0, 2, 0), MPoint(4, 2, 0)));
    expectNear(output()[0], MPoint(4, 3, 0), "nine samples");
    // With three samples the vertex at x = 4 belongs to index 2. A binding kept from before would
    // still point at index 8, past the end of the new table, so the bindings have to be remade
    // along with the samples.
    EXPECT_TRUE(plug(influencePlug(1, "sampleU")).setValue(static_cast<short>(3)));
    expectNear(output()[0], MPoint(4, 3, 0), "three samples");
    EXPECT_EQ(skin->restSampleTable()[1].size(), 3u);
}

TEST_F(SkinTest, AnIteratorOverPartOfTheGeometryGrowsTheTablesToItsIndices) {
    ASSERT_TRUE(hostsim::script::runAsUser("polyPlane -w 2 -h 2 -sx 2 -sy 2 -n part;"));
    setType(0, 3);
    curveInfluence(1, MPoint(-1, 0, -1), MPoint(1, 0, -1), 3);
    setWeight(0, 1, 1.0);
    // No geometry is set on the input plug here, so setInput, which would also turn evaluation on,
    // is not used.
    EXPECT_TRUE(plug("skin1.evaluate").setValue(true));
    setData(influencePlug(1, "curveData"), lineCurve(MPoint(-1, 1, -1), MPoint(1, 1, -1)));
    MDagPath path;
    ASSERT_TRUE(MDagPath::getAPathTo(hostsim::scene::findNode("part"), path));
    MFnSingleIndexedComponent componentSet;
    MObject components = componentSet.create(MFn::kMeshVertComponent);
    componentSet.addElement(5);
    componentSet.addElement(8);
    MItGeometry iter(path, components);
    ASSERT_EQ(iter.count(), 2);
    // The deform method is called directly so that it gets the partial iterator; the block stands
    // in for the one the host would hand over.
    MDataBlock block = skin->forceCache();
    EXPECT_TRUE(skin->deform(block, iter, MMatrix::identity, 0));
    // The tables are indexed by vertex number, so they reach to the highest index visited, 8 + 1 =
    // 9, although the iterator visits two vertices.
    EXPECT_EQ(skin->vertexCountOfTable(), 9u);
}

}  // namespace

namespace {

using namespace skintest;

TEST_F(SkinTest, AnInfluenceThatCannotBindKeepsItsShareOfTheUnmovedPoint) {
    setType(0, 3);
    setType(1, 1);  // a curve with live geometry but no rest geometry
    EXPECT_TRUE(plug(influencePlug(1, "sampleU")).setValue(static_cast<short>(3)));
    setData(influencePlug(1, "curveData"), lineCurve(MPoint(-2, 0, 0), MPoint(2, 0, 0)));
    curveInfluence(2, MPoint(-2, 0, 2), MPoint(2, 0, 2), 3);
    setWeight(0, 1, 0.5);
    setWeight(0, 2, 0.5);
    // The point lies on the start of the second rest curve, so that influence binds it to a single
    // sample with weight 1.
    setInput({MPoint(-2, 0, 2)});
    const std::string line =
        "kvSkinCluster deform error in CalculateSampleIndices: bad baseInfluence curve data\n";
    EXPECT_EQ(stdoutOf([] { expectNear(output()[0], MPoint(-2, 0, 2), "at rest"); }), line);
    setData(influencePlug(2, "curveData"), lineCurve(MPoint(-2, 2, 2), MPoint(2, 2, 2)));
    // The second curve rises by 2 and holds weight 0.5, so y = 0.5 * 2 = 1. Handing the unbound
    // half to the curve that did bind would give 2. The message comes again because the vertex
    // still has no binding to reuse.
    EXPECT_EQ(stdoutOf([] { expectNear(output()[0], MPoint(-2, 1, 2), "half the bound curve's lift"); }),
              line);
}

TEST_F(SkinTest, ARefusedSurfaceGridLeavesTheOtherInfluencesDeforming) {
    setType(0, 2);
    // 2000 * 2000 = 4000000 samples exceed the limit of 1048576 named in the error below.
    EXPECT_TRUE(plug(influencePlug(0, "sampleU")).setValue(static_cast<short>(2000)));
    EXPECT_TRUE(plug(influencePlug(0, "sampleV")).setValue(static_cast<short>(2000)));
    setData(influencePlug(0, "baseSurfaceData"), flatSurface(0.0));
    setData(influencePlug(0, "surfaceData"), flatSurface(1.0));
    curveInfluence(1, MPoint(0, 0, 0), MPoint(4, 0, 0), 5);
    setData(influencePlug(1, "curveData"), lineCurve(MPoint(0, 2, 0), MPoint(4, 2, 0)));
    setWeight(0, 1, 1.0);
    setWeight(1, 0, 0.5);
    setWeight(1, 1, 0.5);
    setInput({MPoint(1, 1, 0), MPoint(2, 1, 0)});
    std::vector<MPoint> out;
    std::string printed = stdoutOf([&] { out = output(); });
    expectNear(out[0], MPoint(1, 3, 0), "the curve's vertex");
    expectNear(out[1], MPoint(2, 2, 0), "half on the refused surface");
    // The two reports take different ways: the binding message goes to standard output, once for
    // the one vertex that weighs the surface, and the refusal of the grid goes to the host's error
    // log.
    EXPECT_EQ(printed,
              "kvSkinCluster deform error in CalculateSampleIndices: the influence has no samples\n");
    EXPECT_EQ(errors(), std::vector<std::string>{"kvSkinCluster::premultiplyWeights: too many samples on an "
                                                 "influence (more than 1048576)."});
}

TEST_F(SkinTest, AnUnsetSampleCountSaysTheInfluenceHasNoSamplesAtEveryPass) {
    setType(0, 1);
    setData(influencePlug(0, "baseCurveData"), lineCurve(MPoint(0, 0, 0), MPoint(4, 0, 0)));
    setData(influencePlug(0, "curveData"), lineCurve(MPoint(0, 2, 0), MPoint(4, 2, 0)));
    setWeight(0, 0, 1.0);
    setInput({MPoint(1, 1, 0)});
    const std::string line =
        "kvSkinCluster deform error in CalculateSampleIndices: the influence has no samples\n";
    EXPECT_EQ(stdoutOf([] { expectNear(output()[0], MPoint(1, 1, 0), "unset"); }), line);
    // Nothing changes but the request for a pass, so the second message shows that the failed
    // binding is tried again and not silently remembered.
    EXPECT_TRUE(plug("skin1.evaluate").setValue(true));
    EXPECT_EQ(stdoutOf([] { output(); }), line);
    // Setting the count that the cached table already held still makes the samples.
    EXPECT_TRUE(plug(influencePlug(0, "sampleU")).setValue(static_cast<short>(1)));
    // The empty text matters as much as the point: once there is a sample, the vertex binds and
    // the message stops.
    EXPECT_EQ(stdoutOf([] { expectNear(output()[0], MPoint(1, 3, 0), "one sample"); }), "");
}

TEST_F(SkinTest, ASecondGeometryPassesThroughAndTheNodeSaysSoOnce) {
    curveInfluence(0, MPoint(0, 0, 0), MPoint(4, 0, 0), 5);
    setData(influencePlug(0, "curveData"), lineCurve(MPoint(0, 2, 0), MPoint(4, 2, 0)));
    setWeight(0, 0, 1.0);
    // Vertices 0 and 1 have weights that would lift the second geometry's first two points by 2 as
    // well if it were deformed, so the unchanged points below are a real check.
    setWeight(1, 0, 1.0);
    setInput({MPoint(1, 1, 0), MPoint(2, 1, 0)});
    const std::vector<MPoint> second = {MPoint(3, 1, 0), MPoint(5, 5, 5), MPoint(0, 1, 0)};
    EXPECT_TRUE(plug("skin1.input[1].inputGeometry").setValue(MObject(std::make_shared<PointData>(second))));
    auto secondOutput = [] {
        MObject data;
        EXPECT_TRUE(plug("skin1.outputGeometry[1]").getValue(data));
        std::vector<MPoint> points;
        auto* g = dynamic_cast<hostsim::dg::GeometryData*>(hostsim::dg::dataOf(data));
        // Missing data yields an empty list, which the size check in the loop then reports.
        if (g != nullptr)
            for (unsigned i = 0; i < g->pointCount(); ++i) points.push_back(g->point(i));
        return points;
    };
    // The second round runs another pass, which must not repeat the warning that is counted at the
    // end.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<MPoint> got = secondOutput();
        ASSERT_EQ(got.size(), second.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == second[i]) << pass << " " << i;
        EXPECT_TRUE(plug("skin1.evaluate").setValue(true));
    }
    expectNear(output()[0], MPoint(1, 3, 0), "the first geometry deforms");
    EXPECT_EQ(warnings(),
              std::vector<std::string>{"kvSkinCluster skin1: only the first geometry (input[0]) is "
                                       "deformed; input[1] passes through unchanged."});
}

}  // namespace
