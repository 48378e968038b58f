// The deform pass on a random rig gives the same points, bit for bit, whatever the number of threads
// that share its vertices.
#include <maya/MFnMatrixData.h>
#include <maya/MFnNurbsCurve.h>
#include <maya/MFnNurbsCurveData.h>
#include <maya/MFnNurbsSurface.h>
#include <maya/MFnNurbsSurfaceData.h>
#include <maya/MPointArray.h>

#include <random>

#include "SkinTestSupport.h"
#include "skin/SkinThreads.h"

namespace {

using namespace skintest;

// The points are control points, so the clamped curve touches only the first and the last. There
// must be at least three, since the span count is their number minus 2. Five points give 3 spans
// and the knots 0, 0, 1, 2, 3, 3, which is the CVs + degree - 1 = 6 that Maya expects.
MObject curveThrough(const std::vector<MPoint>& points) {
    MFnNurbsCurveData dataSet;
    MObject data = dataSet.create();
    MPointArray cvs;
    for (const MPoint& p : points) cvs.append(p);
    MDoubleArray knots;
    // Degree 2, clamped.
    const unsigned spans = static_cast<unsigned>(points.size()) - 2;
    knots.append(0.0);
    for (unsigned k = 0; k <= spans; ++k) knots.append(k);
    knots.append(spans);
    MStatus status;
    MFnNurbsCurve().create(cvs, knots, 2, MFnNurbsCurve::kOpen, false, false, data, &status);
    EXPECT_TRUE(status);
    return data;
}

// A 10 by 10 patch over the xz plane, with v along z. The tilt raises one corner at z = 10 and
// lowers the other, so the samples of a tilted patch move by different amounts: patch(0.5, 0.25)
// has corner heights 0.5, 0.75, 0.5 and 0.25.
MObject patch(double lift, double tilt) {
    MFnNurbsSurfaceData dataSet;
    MObject data = dataSet.create();
    MPointArray cvs;
    cvs.append(MPoint(0, lift, 0));
    cvs.append(MPoint(0, lift + tilt, 10));
    cvs.append(MPoint(10, lift, 0));
    cvs.append(MPoint(10, lift - tilt, 10));
    MDoubleArray knots;
    knots.append(0.0);
    knots.append(1.0);
    MStatus status;
    MFnNurbsSurface().create(cvs, knots, knots, 1, 1, MFnNurbsSurface::kOpen, MFnNurbsSurface::kOpen, false,
                             data, &status);
    EXPECT_TRUE(status);
    return data;
}

// Each call advances the generator it is given, so adding, dropping or moving a call changes every
// random value drawn after it.
std::vector<MPoint> randomCurvePoints(std::mt19937& random, double z) {
    std::uniform_real_distribution<double> jitter(-0.5, 0.5);
    std::vector<MPoint> points;
    for (int k = 0; k < 5; ++k) points.push_back(MPoint(2.5 * k, jitter(random), z + jitter(random)));
    return points;
}

void setCurve(const std::string& name, const MObject& data) {
    EXPECT_TRUE(SkinTest::plug(name).setValue(data));
}

// Entry k of both lists belongs to the same pass. The test reads passes by position, so it depends
// on the order in which passes() runs them.
struct Passes {
    std::vector<std::vector<MPoint>> points;
    std::vector<std::string> printed;  // what each pass printed
};

// Every pass of the same edits on a random rig, with `threads` threads.
Passes passes(unsigned threads) {
    // The reset gives an empty host, so the node type is registered and the node created again.
    // From here on the rig is reached by plug name and not through the fixture's pointer.
    skinthreads::setThreadCount(threads);
    hostsim::Session::reset();
    EXPECT_TRUE(kvtest::registerSkinClusterType());
    hostsim::scene::createNode("kvSkinCluster", "skin1");
    // The fixed seed makes every call build the same rig and the same edits, which leaves the
    // thread count as the only difference between runs.
    std::mt19937 random(20261231);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    SkinTest::setType(0, 3);
    for (unsigned i = 1; i <= 4; ++i) {
        const std::string element = "skin1.influences[" + std::to_string(i) + "].";
        SkinTest::setType(i, 1);
        EXPECT_TRUE(SkinTest::plug(element + "sampleU").setValue(static_cast<short>(4 + i)));
        std::vector<MPoint> rest = randomCurvePoints(random, 2.0 * i);
        setCurve(element + "baseCurveData", curveThrough(rest));
        // Live and rest curves are equal at first, so the first pass returns the incoming points
        // and serves as the baseline for the check that the rig moved.
        setCurve(element + "curveData", curveThrough(rest));
    }
    SkinTest::setType(5, 2);
    EXPECT_TRUE(SkinTest::plug("skin1.influences[5].sampleU").setValue(static_cast<short>(6)));
    EXPECT_TRUE(SkinTest::plug("skin1.influences[5].sampleV").setValue(static_cast<short>(5)));
    setCurve("skin1.influences[5].baseSurfaceData", patch(0.0, 0.0));
    setCurve("skin1.influences[5].surfaceData", patch(0.0, 0.0));
    // A curve without samples and one without rest geometry: each vertex that one of them weighs is
    // reported at every pass that works on it.
    SkinTest::setType(6, 1);
    SkinTest::setType(7, 1);
    EXPECT_TRUE(SkinTest::plug("skin1.influences[7].sampleU").setValue(static_cast<short>(4)));
    {
        std::vector<MPoint> rest = randomCurvePoints(random, 5.0);
        setCurve("skin1.influences[6].baseCurveData", curveThrough(rest));
        setCurve("skin1.influences[6].curveData", curveThrough(rest));
        setCurve("skin1.influences[7].curveData", curveThrough(rest));
    }

    const unsigned n = 8192;
    std::vector<MPoint> points;
    MPlug list = SkinTest::plug("skin1.userWeightList");
    for (unsigned v = 0; v < n; ++v) {
        points.push_back(MPoint(10 * unit(random), unit(random) - 0.5, 10 * unit(random)));
        MPlug row = list.elementByLogicalIndex(v).child(kvSkinCluster::userWeights);
        double left = 1.0;
        // Each influence is skipped with a chance of 0.4, otherwise it takes a random part of what
        // is left; influence 5 takes all of it. With 0.5 drawn for influence 0 and again for
        // influence 1, they get 0.5 and 0.25, and 0.25 remains. If influence 5 is skipped, the
        // weights total less than 1.
        for (unsigned i = 0; i < 6 && left > 0.0; ++i) {
            if (unit(random) < 0.4) continue;
            double w = i == 5 ? left : left * unit(random);
            row.elementByLogicalIndex(i).setValue(w);
            left -= w;
        }
        // These come on top of the other weights. A chance of 0.05 over 8192 vertices gives about
        // 410 for each of the two influences, well above the 200 messages that the test asks for.
        if (unit(random) < 0.05) row.elementByLogicalIndex(6).setValue(0.125);
        if (unit(random) < 0.05) row.elementByLogicalIndex(7).setValue(0.125);
    }
    SkinTest::setInput(points);

    Passes out;
    // Points and printed text are taken from the same pull, which keeps the two lists in step.
    auto pass = [&out] {
        out.printed.push_back(kvtest::stdoutOf([&out] { out.points.push_back(SkinTest::output()); }));
    };
    pass();  // first pass
    setCurve("skin1.influences[2].curveData", curveThrough(randomCurvePoints(random, 4.0)));
    pass();  // one influence moved
    // A step of 97 edits 85 vertices scattered over the whole range, so the recomputed ones lie
    // among many that can be reused.
    for (unsigned v = 0; v < n; v += 97)
        list.elementByLogicalIndex(v)
            .child(kvSkinCluster::userWeights)
            .elementByLogicalIndex(1)
            .setValue(unit(random));
    pass();  // weights edited
    for (unsigned i = 1; i <= 4; ++i)
        setCurve("skin1.influences[" + std::to_string(i) + "].curveData",
                 curveThrough(randomCurvePoints(random, 2.0 * i)));
    setCurve("skin1.influences[5].surfaceData", patch(0.5, 0.25));
    pass();  // every influence moved
    EXPECT_TRUE(SkinTest::plug("skin1.envelope").setValue(0.5f));
    pass();  // nothing moved, another envelope
    for (MPoint& p : points) p.y += 0.25 * unit(random);
    SkinTest::setInput(points);
    pass();  // the incoming geometry moved: every vertex binds again
    // The matrix scales x by 2 and then adds 1.5, so unlike a plain translation it also changes
    // lengths along x.
    MMatrix offset;
    offset[3][0] = 1.5;
    offset[0][0] = 2.0;
    EXPECT_TRUE(SkinTest::plug("skin1.offsetMatrix").setValue(MFnMatrixData().create(offset)));
    pass();
    // The thread count is set apart from the session, so it is put back to 0 here and does not
    // stay at this run's value for later tests.
    skinthreads::setThreadCount(0);
    return out;
}

TEST_F(SkinTest, ThreadCountsGiveTheSameOutputBitForBit) {
    const Passes onePass = passes(1);
    const std::vector<std::vector<MPoint>>& one = onePass.points;
    ASSERT_EQ(one.size(), 7u);
    ASSERT_EQ(one[0].size(), 8192u);
    ASSERT_EQ(onePass.printed.size(), one.size());
    // Both curves that cannot bind are reported, once per vertex that they weigh, in vertex order.
    const std::string prefix = "kvSkinCluster deform error in CalculateSampleIndices: ";
    const std::string noSamples = prefix + "the influence has no samples\n";
    const std::string noRest = prefix + "bad baseInfluence curve data\n";
    size_t lines[2] = {0, 0};
    const std::string& first = onePass.printed[0];
    // Each message must begin exactly where the one before it ended, so a torn or interleaved line
    // fails the ASSERT. The step by the length of the matched message also makes sure that the
    // loop ends.
    for (size_t at = 0; at < first.size();) {
        const bool isNoSamples = first.compare(at, noSamples.size(), noSamples) == 0;
        const bool isNoRest = first.compare(at, noRest.size(), noRest) == 0;
        ASSERT_TRUE(isNoSamples || isNoRest) << first.substr(at, 100);
        ++lines[isNoSamples ? 0 : 1];
        at += isNoSamples ? noSamples.size() : noRest.size();
    }
    EXPECT_GT(lines[0], 200u);
    EXPECT_GT(lines[1], 200u);
    for (unsigned threads : {2u, 7u}) {
        const Passes manyPass = passes(threads);
        const std::vector<std::vector<MPoint>>& many = manyPass.points;
        ASSERT_EQ(many.size(), one.size());
        // Comparing whole texts checks the order of the messages as well as their number, so
        // threads must not let it depend on which of them finishes first.
        EXPECT_EQ(manyPass.printed, onePass.printed) << threads << " threads";
        for (size_t pass = 0; pass < one.size(); ++pass) {
            ASSERT_EQ(many[pass].size(), one[pass].size());
            // Differences are counted and reported once per pass, which keeps a broken run from
            // printing a failure for each of its vertices.
            size_t differing = 0;
            for (size_t v = 0; v < one[pass].size(); ++v) {
                const MPoint& a = one[pass][v];
                const MPoint& b = many[pass][v];
                if (!(a.x == b.x && a.y == b.y && a.z == b.z)) ++differing;
            }
            EXPECT_EQ(differing, 0u) << threads << " threads, pass " << pass;
        }
    }
    // The passes did deform: the rig moved its vertices.
    size_t moved = 0;
    // Pass 3 is the one after every curve and the surface moved, and pass 0 returned the points at
    // rest. Without this check, a rig that never deforms would satisfy all the comparisons above.
    for (size_t v = 0; v < one[3].size(); ++v) moved += one[3][v] == one[0][v] ? 0 : 1;
    EXPECT_GT(moved, 4000u);
}

}  // namespace
