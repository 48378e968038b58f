// The undo road of a weight edit, interactively: snapshots at idle moments, the host's undo of a setAttr,
// and the restore of the snapshot beneath at the next command.
#include <hostsim/Events.h>
#include <hostsim/Idle.h>
#include <hostsim/Script.h>
#include <hostsim/Session.h>
#include <maya/MFnDoubleArrayData.h>

#include "SkinTestSupport.h"

namespace {

using namespace skintest;

// Drives weight edits on a kvSkinCluster in a simulated host and compares its stored weights,
// snapshot stack and callback counts with what the edits should leave. Weights are set either
// through plugs or through user commands. An idle flush lets the deformer take its snapshot, and
// the command after an undo lets it restore one. The order of flush, edit, undo and next command
// is therefore the real subject of the undo tests.
const std::vector<MPoint> kPoints(6, MPoint(1, 2, 3));
const char* const kNoMoreData =
    "Undo for skin weights may not have worked properly, since there is no more data in the internal undo "
    "stack for this kvSkinCluster.";

// Vertex v's weights on influences 0, 1 and 2 as loaded: each row sums to 1.
double loadedWeight(unsigned v, unsigned i) {
    // Rows repeat by v % 3, so vertex 4 uses row 1 (0.2, 0.3, 0.5) and vertex 5 uses row 2 (0.1,
    // 0.6, 0.3).
    static const double rows[3][3] = {{0.5, 0.25, 0.25}, {0.2, 0.3, 0.5}, {0.1, 0.6, 0.3}};
    return rows[v % 3][i];
}

double stored(unsigned v, unsigned i) {
    // Walks the elements that exist and matches on the logical index, because physical positions
    // shift when the array is sparse; an influence without an element reads as 0.
    MPlug weights = SkinTest::plug("skin1.userWeightList[" + std::to_string(v) + "].userWeights");
    for (unsigned p = 0; p < weights.numElements(); ++p) {
        MPlug e = weights.elementByPhysicalIndex(p);
        if (e.logicalIndex() == i) return e.asDouble();
    }
    return 0.0;
}

bool user(const std::string& text) { return hostsim::script::runAsUser(text); }

class SkinUndoTest : public SkinTest {
protected:
    // A scene as a file gives it, in an interactive host: weights, kinds, geometry, then the first pass.
    void load() {
        // The state comes before the first weight, since in batch a weight change registers no
        // idle callback and no snapshot would follow.
        hostsim::Session::setState(hostsim::HostState::Interactive);
        setType(0, 3);
        setType(1, 4);
        setType(2, 4);
        for (unsigned v = 0; v < kPoints.size(); ++v)
            for (unsigned i = 0; i < 3; ++i) setWeight(v, i, loadedWeight(v, i));
        setInput(kPoints);
        // The points are dropped; the pull is there for the first deform pass, after which edits
        // count as ones to normalise.
        output();
        hostsim::output::clearLog();
    }
    // Compares with EXPECT_EQ, so a restore has to put back the same doubles; normalising again
    // and landing close is not enough.
    void expectLoadedWeights() {
        for (unsigned v = 0; v < kPoints.size(); ++v)
            for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(stored(v, i), loadedWeight(v, i)) << v << " " << i;
    }
};

TEST_F(SkinUndoTest, UndoingAnEditRestoresEveryWeightOfTheSnapshotBeneath) {
    load();
    // This flush stores the loaded weights as the bottom snapshot, the one the undo below must
    // come back to.
    hostsim::idle::flush();
    EXPECT_EQ(skin->undoStackSize(), 1u);

    ASSERT_TRUE(user("setAttr skin1.userWeightList[4].userWeights[1] 0.7"));
    ASSERT_TRUE(user("getAttr skin1.evaluate"));  // the next command normalises vertex 4
    // The edit leaves 0.3 for influences 0 and 2, which held 0.2 + 0.5 = 0.7, so both are scaled
    // by 0.3 / 0.7 to about 0.0857 and 0.2143.
    EXPECT_NEAR(stored(4, 0), 0.2 * 0.3 / 0.7, 1e-12);
    EXPECT_NEAR(stored(4, 2), 0.5 * 0.3 / 0.7, 1e-12);
    hostsim::idle::flush();
    EXPECT_EQ(skin->undoStackSize(), 2u);

    // The host's undo reverts the setAttr on influence 1 alone; the scaled weights of influences 0
    // and 2 return when the next command restores the snapshot.
    ASSERT_TRUE(user("undo"));
    ASSERT_TRUE(user("getAttr skin1.evaluate"));
    expectLoadedWeights();
    EXPECT_EQ(skin->undoStackSize(), 1u);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SkinUndoTest, TwoEditsBeforeOneIdleMomentUndoTogether) {
    load();
    hostsim::idle::flush();
    // No flush separates the two edits, so one snapshot holds both, and undoing the second setAttr
    // also takes vertex 1 back.
    ASSERT_TRUE(user("setAttr skin1.userWeightList[1].userWeights[2] 0.9"));
    ASSERT_TRUE(user("setAttr skin1.userWeightList[5].userWeights[0] 0.9"));
    ASSERT_TRUE(user("getAttr skin1.evaluate"));
    hostsim::idle::flush();
    EXPECT_EQ(skin->undoStackSize(), 2u);
    ASSERT_TRUE(user("undo"));
    ASSERT_TRUE(user("getAttr skin1.evaluate"));
    expectLoadedWeights();
}

TEST_F(SkinUndoTest, WithOneSnapshotTheWarningAppearsAndTheStackKeepsIt) {
    load();
    hostsim::idle::flush();
    // Without a flush after the edit the stack still holds just the loaded weights, so there is
    // nothing beneath to restore. Influence 1 is back at 0.3 through the host's own undo.
    ASSERT_TRUE(user("setAttr skin1.userWeightList[4].userWeights[1] 0.7"));
    ASSERT_TRUE(user("undo"));
    ASSERT_TRUE(user("getAttr skin1.evaluate"));
    EXPECT_EQ(warnings(), std::vector<std::string>{kNoMoreData});
    EXPECT_EQ(skin->undoStackSize(), 1u);
    EXPECT_EQ(stored(4, 1), loadedWeight(4, 1));
}

TEST_F(SkinUndoTest, AnUndoBeforeTheFirstPassDoesNotRevertLaterEdits) {
    hostsim::Session::setState(hostsim::HostState::Interactive);
    setType(0, 3);
    setType(1, 4);
    setType(2, 4);
    for (unsigned v = 0; v < kPoints.size(); ++v)
        for (unsigned i = 0; i < 3; ++i) setWeight(v, i, loadedWeight(v, i));
    // No geometry has been set or pulled yet, so the snapshots and the undo here happen before the
    // node has deformed once.
    hostsim::idle::flush();
    ASSERT_TRUE(user("setAttr skin1.userWeightList[1].userWeights[2] 0.9"));
    hostsim::idle::flush();
    ASSERT_TRUE(user("undo"));
    ASSERT_TRUE(user("getAttr skin1.evaluate"));
    expectLoadedWeights();
    EXPECT_EQ(skin->undoStackSize(), 1u);

    // Later edits are ordinary ones: snapshotted, and normalised once the node deforms.
    ASSERT_TRUE(user("setAttr skin1.userWeightList[3].userWeights[0] 0.9"));
    hostsim::idle::flush();
    EXPECT_EQ(skin->undoStackSize(), 2u);
    setInput(kPoints);
    output();
    ASSERT_TRUE(user("setAttr skin1.userWeightList[5].userWeights[0] 0.9"));
    ASSERT_TRUE(user("getAttr skin1.evaluate"));
    // Vertex 3 keeps its edit instead of falling back to the loaded 0.5, which shows that no
    // restore from the earlier undo is still pending.
    EXPECT_EQ(stored(3, 0), 0.9);
    EXPECT_EQ(stored(5, 0), 0.9);
    // Vertex 5 held 0.6 and 0.3 on the other two influences; they now share the 0.1 left by 0.9.
    EXPECT_NEAR(stored(5, 1) + stored(5, 2), 0.1, 1e-12);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SkinUndoTest, AStrokeWhileAnUndoAwaitsItsRestoreIsNotNormalised) {
    load();
    hostsim::scene::createNode("transform", "nullInfluence");
    connect("nullInfluence.message", "skin1.influences[0].otherData");
    connect("nullInfluence.message", "skin1.paintTrans");
    hostsim::idle::flush();
    ASSERT_TRUE(user("setAttr skin1.userWeightList[4].userWeights[1] 0.7"));
    // No command follows the undo, so its restore is still waiting when the stroke arrives.
    ASSERT_TRUE(user("undo"));

    MDoubleArray stroke;
    // Entry v of a stroke is the painted influence's weight on vertex v. Vertex 0 repeats its
    // loaded 0.5, so vertex 1 is the one that changes.
    stroke.append(loadedWeight(0, 0));
    stroke.append(0.9);
    MFnDoubleArrayData strokeData;
    ASSERT_TRUE(plug("skin1.paintWeights").setValue(strokeData.create(stroke)));
    EXPECT_EQ(stored(1, 0), 0.9);
    // Normalising would have scaled 0.3 and 0.5 to 0.0375 and 0.0625; both must stay as loaded.
    EXPECT_EQ(stored(1, 1), loadedWeight(1, 1));
    EXPECT_EQ(stored(1, 2), loadedWeight(1, 2));
}

TEST_F(SkinUndoTest, InBatchNoIdleCallbackIsArmedAndNoSnapshotTaken) {
    hostsim::Session::setState(hostsim::HostState::Batch);
    setWeight(0, 0, 0.5);
    // The armed flag is set even though no callback is registered, so the flag alone doesn't prove
    // that a snapshot will come.
    EXPECT_TRUE(skin->idleArmed());
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 0u);
    hostsim::idle::flush();
    EXPECT_EQ(skin->undoStackSize(), 0u);
    setWeight(1, 0, 0.5);
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 0u);
}

TEST_F(SkinUndoTest, InteractivelyOneIdleCallbackServesABurstOfChanges) {
    hostsim::Session::setState(hostsim::HostState::Interactive);
    setWeight(0, 0, 0.5);
    setWeight(1, 0, 0.5);
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 1u);
    hostsim::idle::pump();
    EXPECT_EQ(skin->undoStackSize(), 1u);
    // The callback removes itself and clears the flag once it has run, so that a later change can
    // arm it again.
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 0u);
    EXPECT_FALSE(skin->idleArmed());
}

TEST_F(SkinUndoTest, TurningNormalisationOnTwiceArmsOneCommandCallback) {
    // Counts are taken relative to this one, as other command callbacks may already be registered.
    const size_t before = hostsim::events::callbackCount("command");
    EXPECT_TRUE(plug("skin1.normalizeWeights").setValue(true));
    EXPECT_TRUE(plug("skin1.normalizeWeights").setValue(true));
    EXPECT_EQ(hostsim::events::callbackCount("command"), before + 1);
    ASSERT_TRUE(user("getAttr skin1.evaluate"));
    EXPECT_EQ(hostsim::events::callbackCount("command"), before);
    EXPECT_EQ(skin->commandCallback(), 0u);
}

TEST_F(SkinUndoTest, DeletingTheNodeRemovesItsCallbacks) {
    load();
    ASSERT_TRUE(user("setAttr skin1.userWeightList[4].userWeights[1] 0.7"));
    EXPECT_GT(hostsim::events::callbackCount(""), 0u);
    ASSERT_TRUE(user("delete skin1"));
    EXPECT_EQ(hostsim::events::callbackCount(""), 0u);
    // Runs an idle moment after the delete, when a leftover callback would reach a node that is
    // gone.
    hostsim::idle::flush();
    EXPECT_TRUE(user("getAttr skin1.nw") == false);
}

TEST_F(SkinUndoTest, DeletingTheNodeWithItsCommandCallbackArmedRemovesIt) {
    load();
    setWeight(4, 1, 0.7);  // set through a plug: no command message runs the callback before the delete
    EXPECT_EQ(hostsim::events::callbackCount("command"), 1u);
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 1u);
    ASSERT_TRUE(hostsim::scene::deleteNode(skinObject));
    // The node has left the scene, so the fixture gives up its handle and raw pointer to it.
    skinObject = MObject();
    skin = nullptr;
    EXPECT_EQ(hostsim::events::callbackCount(""), 0u);
}

}  // namespace
