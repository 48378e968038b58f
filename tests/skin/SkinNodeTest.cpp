// The kvSkinCluster node as the host drives it: internal values, dirt, saving and influence lookups.
#include <hostsim/Scene.h>
#include <maya/MPlugArray.h>

#include "SkinTestSupport.h"

namespace {

using namespace skintest;
using Set = WeightTable::IndexSet;

TEST_F(SkinTest, AWeightReachesTheTableAndTheDataBlock) {
    setWeight(7, 3, 0.25);
    // The table grows to the highest index plus one in both directions, so vertex 7 and influence
    // 3 give 8 and 4. Rows 0 to 6 exist without weights.
    EXPECT_EQ(skin->vertexCountOfTable(), 8u);
    EXPECT_EQ(skin->influenceCountOfTable(), 4u);
    EXPECT_EQ(skin->weightTable().weight(7, 3), 0.25);
    EXPECT_EQ(skin->weightTable().nonZero(7), Set{3});
    EXPECT_EQ(skin->dirtyVertexSet(), std::set<int32_t>{7});
    EXPECT_EQ(skin->changedSinceSnapshotSet(), std::set<int32_t>{7});
    // The value must also arrive in the data block, since the plug, and with it a saved scene, is
    // read from there and not from the table.
    double stored = 0.0;
    EXPECT_TRUE(plug(weightPlugName(7, 3)).getValue(stored));
    EXPECT_EQ(stored, 0.25);
    // Nothing is recorded for normalisation before the first deform pass.
    EXPECT_TRUE(skin->editedThisCommandMap().empty());
}

TEST_F(SkinTest, AnInfluenceTypeGrowsThePerInfluenceTables) {
    setType(5, 2);
    EXPECT_EQ(skin->influenceCountOfTable(), 6u);
    // Influences 0 to 4 are filled in with defaults along the way: type 0, one sample in each
    // direction, an identity matrix and a dirty mark of 1, so that a first pass treats them as
    // changed.
    EXPECT_EQ(skin->influenceTypeTable(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(skin->sampleCountUTable(), (std::vector<int16_t>(6, 1)));
    EXPECT_EQ(skin->sampleCountVTable(), (std::vector<int16_t>(6, 1)));
    ASSERT_EQ(skin->baseInverseMatrixTable().size(), 6u);
    for (const MMatrix& m : skin->baseInverseMatrixTable()) EXPECT_TRUE(m == MMatrix::identity);
    EXPECT_EQ(skin->influenceDirtyTable(), (std::vector<uint16_t>(6, 1)));

    EXPECT_TRUE(plug("skin1.influences[5].sampleU").setValue(static_cast<short>(7)));
    // Sample counts have tables of their own. Setting one at index 8 makes that table 9 long but
    // leaves the number of influences at 6, so code that indexes one table must not rely on the
    // length of another.
    EXPECT_TRUE(plug("skin1.influences[8].sampleV").setValue(static_cast<short>(3)));
    EXPECT_EQ(skin->sampleCountUTable()[5], 7);
    EXPECT_EQ(skin->sampleCountVTable().size(), 9u);
    EXPECT_EQ(skin->sampleCountVTable()[8], 3);
    EXPECT_EQ(skin->influenceCountOfTable(), 6u);
}

TEST_F(SkinTest, ANullInfluenceEmptiesTheSetsItAloneHeld) {
    setWeight(0, 2, 1.0);
    setWeight(1, 2, 0.5);
    setWeight(1, 4, 0.5);
    // The type is set after the weights, so the sets that exist by then have to be revised. Vertex
    // 0 hangs fully on the null and needs no work, while vertex 1 shares its weight with influence
    // 4 and keeps both entries.
    setType(2, 3);
    EXPECT_EQ(skin->weightTable().nonZero(0), Set{});
    EXPECT_EQ(skin->weightTable().nonZero(1), (Set{2, 4}));
    // One on a null influence empties the set; one on a curve just joins it.
    setType(4, 1);
    setWeight(3, 4, 0.5);
    setWeight(3, 2, 1.0);
    EXPECT_EQ(skin->weightTable().nonZero(3), Set{});
    setWeight(5, 4, 1.0);
    EXPECT_EQ(skin->weightTable().nonZero(5), Set{4});
}

TEST_F(SkinTest, ZeroWeightsAreSaved) {
    setWeight(2, 1, 0.0);
    // The flag starts as false, so a true afterwards can only come from shouldSave itself. It is
    // reset before the second question for the same reason.
    bool saving = false;
    EXPECT_TRUE(skin->shouldSave(plug(weightPlugName(2, 1)), saving));
    EXPECT_TRUE(saving);
    EXPECT_TRUE(plug("skin1.defaultWeightList[2].defaultWeights[1]").setValue(0.0));
    saving = false;
    EXPECT_TRUE(skin->shouldSave(plug("skin1.defaultWeightList[2].defaultWeights[1]"), saving));
    EXPECT_TRUE(saving);
}

TEST_F(SkinTest, AnInfluenceIsFoundFromItsNodeAndItsParent) {
    MObject nullNode = hostsim::scene::createNode("transform", "nullInfluence");
    MObject other = hostsim::scene::createNode("transform", "other");
    setType(3, 3);
    // This connection is the link between node and influence. The lookup in one direction returns
    // the logical index 3, or -1 for a node that is not connected, and the other direction returns
    // the node.
    connect("nullInfluence.message", "skin1.influences[3].otherData");
    EXPECT_EQ(skin->influenceIndexOfNode(nullNode), 3);
    EXPECT_EQ(skin->influenceIndexOfNode(other), -1);

    MObject found;
    EXPECT_TRUE(kvSkinCluster::getObjectForUserInfluenceIndex(skinObject, 3, found));
    EXPECT_TRUE(found == nullNode);
}

struct LookupFailure {
    int type;
    bool connected;
    // Tells the two ways to fail apart. The known kinds in the table log an error because their
    // connection is absent; kinds 0 and 7 return a failed status without a message.
    bool reported;
};

TEST_F(SkinTest, TheNodeOfAnInfluenceFailsForUnconnectedAndUnknownKinds) {
    const std::string unexpected =
        "getObjectForUserInfluenceIndex: Unexpected number of source connections to geometry data for "
        "influence.  It shouldn't be possible to see this error message, by the way.";
    const LookupFailure cases[] = {
        {4, false, true}, {3, false, true}, {1, false, true}, {0, false, false}, {7, false, false}};
    for (const LookupFailure& c : cases) {
        // The log is cleared for each case, since errors() would otherwise still hold the message
        // of the case before.
        hostsim::output::clearLog();
        setType(1, c.type);
        // The object starts out as a real node, so a null afterwards proves that the failing call
        // has reset it and left no stale result for the caller.
        MObject found = hostsim::scene::createNode("transform");
        MStatus status;
        std::string out =
            stdoutOf([&] { status = kvSkinCluster::getObjectForUserInfluenceIndex(skinObject, 1, found); });
        EXPECT_FALSE(status) << c.type;
        EXPECT_TRUE(found.isNull()) << c.type;
        if (c.reported) {
            EXPECT_EQ(errors(), std::vector<std::string>{unexpected}) << c.type;
            EXPECT_EQ(out, "kelvane internal error!  Error message = 'Failure'\n") << c.type;
        } else {
            EXPECT_TRUE(errors().empty()) << c.type;
            EXPECT_EQ(out, "") << c.type;
        }
    }
}

TEST_F(SkinTest, CurveDataMovingMarksItsInfluenceDirty) {
    setType(0, 1);
    setType(1, 1);
    setInput({MPoint(0, 0, 0)});
    // New influences start out dirty, so a pass is needed first to bring both marks to 0. Only
    // then can the mark set below be told from the initial one.
    output();
    EXPECT_EQ(skin->influenceDirtyTable(), (std::vector<uint16_t>{0, 0}));
    MPlugArray affected;
    // The host's hook is called directly, without changing the curve. It must mark influence 1
    // alone and add no plugs of its own to the affected list.
    skin->setDependentsDirty(plug("skin1.influences[1].curveData"), affected);
    EXPECT_EQ(skin->influenceDirtyTable(), (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(affected.length(), 0u);
}

}  // namespace
