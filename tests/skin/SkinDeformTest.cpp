// The deform pass on plain point geometry: what passes through unchanged, what is never written, and the
// removal of weights set to 0.
#include <maya/MFnMatrixData.h>

#include "SkinTestSupport.h"

namespace {

using namespace skintest;

const std::vector<MPoint> kPoints = {MPoint(1, 2, 3), MPoint(-4, 5, 0.5), MPoint(0, 0, 7)};

void setOffsetTranslation(double x) {
    MMatrix m;
    // Points are row vectors in Maya, so the translation sits in the last row of the matrix.
    m[3][0] = x;
    MFnMatrixData data;
    EXPECT_TRUE(SkinTest::plug("skin1.offsetMatrix").setValue(data.create(m)));
}

void expectPoints(const std::vector<MPoint>& got, const std::vector<MPoint>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    // The comparison is exact on purpose: a point that passes through must keep its very value,
    // with no rounding from a trip through matrices.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == expected[i]) << "point " << i;
}

TEST_F(SkinTest, EvaluateOffOrNoEnvelopePassesTheGeometryThrough) {
    setType(0, 3);
    // The weight is on a null influence, which gives no displacement. The points therefore stay
    // the same in the three steps below, and deformedOnce() is what tells a skipped pass from one
    // that ran.
    setWeight(0, 0, 0.5);
    setInput(kPoints);
    EXPECT_TRUE(plug("skin1.evaluate").setValue(false));
    expectPoints(output(), kPoints);
    EXPECT_FALSE(skin->deformedOnce());

    EXPECT_TRUE(plug("skin1.evaluate").setValue(true));
    EXPECT_TRUE(plug("skin1.envelope").setValue(0.0f));
    expectPoints(output(), kPoints);
    EXPECT_FALSE(skin->deformedOnce());

    // Any envelope above 0 is enough for the pass to run, so the flag turns true here although no
    // point moves.
    EXPECT_TRUE(plug("skin1.envelope").setValue(0.5f));
    expectPoints(output(), kPoints);
    EXPECT_TRUE(skin->deformedOnce());
}

TEST_F(SkinTest, AVertexWithOnlyNullInfluencesKeepsItsPosition) {
    setType(0, 3);
    setType(1, 3);
    setWeight(0, 0, 0.5);
    setWeight(1, 0, 0.25);
    setWeight(1, 1, 0.25);
    setOffsetTranslation(10.0);
    setInput(kPoints);
    expectPoints(output(), kPoints);
    // Equal points alone would not show this: the count proves that the vertices were skipped and
    // not written back with the same values.
    EXPECT_EQ(skin->lastPassCounts().verticesWritten, 0u);
}

// An influence that cannot bind (no geometry, kind 4, or an invalid kind) adds nothing and never stands
// in as a reused zero displacement: its vertices keep their incoming positions on every pass, even with
// an offset matrix whose inverse would carry a zero sum away.
TEST_F(SkinTest, AVertexWhoseInfluencesCannotBindKeepsItsPositionOnEveryPass) {
    setType(0, 3);
    setType(1, 1);  // a curve without rest geometry
    setType(2, 4);
    // Vertex 0 is shared by a null influence and the curve that cannot bind, and vertex 1 hangs on
    // kind 4 alone. Only the curve prints a message; kind 4 contributes nothing in silence.
    setWeight(0, 0, 0.5);
    setWeight(0, 1, 0.5);
    setWeight(1, 2, 1.0);
    setOffsetTranslation(10.0);
    setInput(kPoints);
    std::string first = stdoutOf([] { expectPoints(output(), kPoints); });
    EXPECT_EQ(first, "kvSkinCluster deform error in CalculateSampleIndices: bad baseInfluence curve data\n");
    for (int pass = 0; pass < 2; ++pass) {
        // Setting the plug to the value it already has still asks for a new pass, so output()
        // computes again and does not hand back the earlier result. The failed binding is tried
        // and reported again.
        EXPECT_TRUE(plug("skin1.evaluate").setValue(true));
        std::string again = stdoutOf([] { expectPoints(output(), kPoints); });
        EXPECT_EQ(again, first) << "pass " << pass + 2;
        EXPECT_EQ(skin->lastPassCounts().verticesWritten, 0u);
    }
}

TEST_F(SkinTest, AnInvalidInfluenceKindIsReportedAtEveryPass) {
    setType(0, 0);
    setWeight(0, 0, 1.0);
    setInput(kPoints);
    const std::string line = "kvSkinCluster deform error in CalculateSampleIndices: invalid influence type\n";
    EXPECT_EQ(stdoutOf([] { output(); }), line);
    EXPECT_TRUE(plug("skin1.evaluate").setValue(true));
    EXPECT_EQ(stdoutOf([] { output(); }), line);
}

TEST_F(SkinTest, AZeroWeightIsGoneFromTheDataBlockAfterTheNextPass) {
    setType(0, 3);
    setType(1, 3);
    setWeight(0, 0, 0.5);
    setWeight(0, 1, 0.5);
    setWeight(1, 0, 1.0);
    setInput(kPoints);
    // This pass takes in the first weights, so that the zero set below is the one change the next
    // pass has to deal with.
    output();
    setWeight(0, 1, 0.0);
    // Setting a weight to 0 does not remove its element at once. It stays in the array until the
    // next pass, which brings the count from 2 to 1.
    EXPECT_EQ(plug("skin1.userWeightList[0].userWeights").numElements(), 2u);
    output();
    EXPECT_EQ(plug("skin1.userWeightList[0].userWeights").numElements(), 1u);
    EXPECT_EQ(plug("skin1.userWeightList[0].userWeights").elementByPhysicalIndex(0).logicalIndex(), 0u);
}

TEST_F(SkinTest, AWeightSetToZeroAndBackBeforeThePassKeepsItsValue) {
    setType(0, 3);
    setType(1, 3);
    setWeight(0, 0, 0.5);
    setInput(kPoints);
    output();
    setWeight(0, 1, 0.0);
    setWeight(0, 1, 0.5);
    // The second edit has to take back the removal asked for by the first. If it stayed pending,
    // the next pass would delete the element that now holds 0.5.
    EXPECT_TRUE(skin->weightTable().removals(0).empty());
    output();
    double value = 0.0;
    EXPECT_EQ(plug("skin1.userWeightList[0].userWeights").numElements(), 2u);
    EXPECT_TRUE(plug(weightPlugName(0, 1)).getValue(value));
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(skin->weightTable().weight(0, 1), 0.5);
}

TEST_F(SkinTest, WeightsForInfluencesWithoutElementsDoNotReachOutsideTheTables) {
    setType(0, 3);
    setWeight(0, 0, 0.5);
    setWeight(0, 60, 0.5);  // no influences[60], and beyond the forty slots of a fixed row
    setInput(kPoints);
    std::string out = stdoutOf([] { expectPoints(output(), kPoints); });
    EXPECT_EQ(out, "kvSkinCluster deform error in CalculateSampleIndices: invalid influence type\n");
    // The type table grows to the highest influence index plus one, 60 + 1 = 61. The new entries
    // have type 0, which is why the pass reports an invalid influence type and does not read out
    // of range.
    EXPECT_EQ(skin->influenceTypeTable().size(), 61u);
    EXPECT_EQ(skin->weightTable().weight(0, 60), 0.5);
}

TEST_F(SkinTest, APassWithoutInfluencesFailsWithItsMessageAndLeavesTheGeometry) {
    setWeight(0, 0, 1.0);  // a weight, but no influences element
    setInput(kPoints);
    std::string out = stdoutOf([] { expectPoints(output(), kPoints); });
    // The failure shows in two places: the status text goes to standard output, while the message
    // that names the cause goes to the host's error log.
    EXPECT_EQ(out, "kelvane internal error!  Error message = 'Failure'\n");
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "kvSkinCluster::premultiplyWeights: couldn't get element count of influences."});
}

TEST_F(SkinTest, AnAbsurdSampleGridIsRefusedRatherThanAllocated) {
    setType(0, 2);
    // Either count fits a short, but a surface needs their product, 32000 * 32000 = 1024000000
    // samples, far above the limit of 1048576. The check must come before the allocation, and the
    // geometry then comes out as it went in.
    EXPECT_TRUE(plug("skin1.influences[0].sampleU").setValue(static_cast<short>(32000)));
    EXPECT_TRUE(plug("skin1.influences[0].sampleV").setValue(static_cast<short>(32000)));
    setWeight(0, 0, 1.0);
    setInput(kPoints);
    expectPoints(output(), kPoints);
    EXPECT_EQ(errors(), std::vector<std::string>{"kvSkinCluster::premultiplyWeights: too many samples on an "
                                                 "influence (more than 1048576)."});
}

}  // namespace
