// Weight edits through the node: normalisation after the next command, holds and default weights read
// from the node, painting through paintTrans and paintWeights.
#include <hostsim/Scene.h>
#include <hostsim/Script.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDoubleArrayData.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>

#include "SkinTestSupport.h"

namespace {

using namespace skintest;

// Three points give the mesh vertices 0 to 2; tests may still store weights on higher vertices,
// which then have no geometry.
const std::vector<MPoint> kPoints = {MPoint(1, 2, 3), MPoint(-4, 5, 0.5), MPoint(0, 0, 7)};

// Compares logical indices while walking the elements that exist, because the weight array can be
// sparse. An influence without an element gives 0.0, so a caller cannot tell a missing weight from
// a stored zero.
double storedWeight(unsigned v, unsigned i) {
    MPlug weights = SkinTest::plug("skin1.userWeightList[" + std::to_string(v) + "].userWeights");
    for (unsigned p = 0; p < weights.numElements(); ++p) {
        MPlug e = weights.elementByPhysicalIndex(p);
        if (e.logicalIndex() == i) return e.asDouble();
    }
    return 0.0;
}

// The numbers are labels for this test alone, used in the case table below; 5 reaches the default
// branch. Tests compare the full text, so a change of wording in the node has to be repeated here.
std::string warning(int n, unsigned v) {
    std::string vs = std::to_string(v);
    switch (n) {
        case 1:
            return "Couldn't normalize the weights for vertex " + vs +
                   " because the new total weight would have been greater than 1, and there are no unheld "
                   "influences with weights to scale down.";
        case 3:
            return "All the unheld weights were just removed for vertex " + vs +
                   " - attempting to fill in with the original default weights so it stays normalized.";
        case 4:
            return "Vertex " + vs +
                   " has no weights on any influences after that last edit - the null influence has been "
                   "assigned a value of 1.0.";
        default:
            return "Couldn't normalize the weights for vertex " + vs +
                   " either because there are no other weights, or all other influences with a non-zero "
                   "weight value are held or being edited.";
    }
}

class SkinWeightsTest : public SkinTest {
protected:
    // A null influence 0 and two influences 1 and 2 that never bind; the scene's weights arrive before
    // the first pass, as a scene file gives them.
    void build(const std::vector<double>& loaded) {
        setType(0, 3);
        setType(1, 4);
        setType(2, 4);
        // The position in the list is the influence index, and the row goes to vertex 1, the one
        // these tests edit and read back.
        for (unsigned i = 0; i < loaded.size(); ++i) setWeight(1, i, loaded[i]);
        setInput(kPoints);
        // This first pass separates loading from editing: weights set after it count as edits to
        // normalise.
        output();
        // Drops whatever the setup logged, so that warnings() later holds just what the edits
        // caused.
        hostsim::output::clearLog();
    }
};

// One row of the table: the weights of vertex 1 before and after, indexed by influence, with edits
// as pairs of influence and new weight. Empty defaults leave the default weights unset, and
// warnings holds numbers for warning() in the order they must appear.
struct NormalisationCase {
    const char* label;
    std::vector<double> loaded;
    std::vector<std::pair<unsigned, double>> edits;
    int heldInfluence;  // -1: none
    std::vector<double> defaults;
    std::vector<double> expected;
    std::vector<int> warnings;
};

// An edited weight is kept and the free ones share what is left in their old proportion. Editing
// influence 1 to 0.7 leaves 0.3 for 0.5 and 0.3, a factor of 0.3 / 0.8 = 0.375, hence 0.1875 and
// 0.1125. With 0.6 held, an edit to 0.5 is cut to 0.4 and the free weight drops to 0.
TEST_F(SkinWeightsTest, EditsAreNormalisedAtTheNextCommand) {
    // When no other weight is left to scale, the defaults fill the gap: 0.6 is split evenly into
    // 0.3 and 0.3. Without defaults the null influence takes the 0.6, and if it is itself the
    // edited one it rises from 0.4 to 1.
    const NormalisationCase cases[] = {
        {"free weights scaled", {0.5, 0.2, 0.3}, {{1, 0.7}}, -1, {}, {0.1875, 0.7, 0.1125}, {}},
        {"edit above 1", {0, 0.2, 0.3}, {{1, 1.2}}, -1, {}, {0, 1, 0}, {1}},
        {"held weight and edit above 1", {0.2, 0.1, 0.6}, {{1, 0.5}}, 2, {}, {0, 0.4, 0.6}, {1}},
        {"refilled from defaults", {0, 0.1, 0}, {{1, 0.4}}, -1, {0.5, 0.5, 0.5}, {0.3, 0.4, 0.3}, {3}},
        {"null influence takes the rest", {0, 0.1, 0}, {{1, 0.4}}, -1, {}, {0.6, 0.4, 0}, {3, 4}},
        {"null influence edited", {0.1, 0, 0}, {{0, 0.4}}, -1, {}, {1, 0, 0}, {3, 5}},
        {"two edits in one command", {0.5, 0.2, 0.3}, {{1, 0.6}, {2, 0.2}}, -1, {}, {0.2, 0.6, 0.2}, {}},
    };
    for (const NormalisationCase& c : cases) {
        // A fresh scene per case keeps holds and default weights from leaking into the next one.
        // These calls come on top of those gtest makes around the test body, so SetUp and TearDown
        // must bear being repeated.
        SetUp();
        if (c.heldInfluence >= 0) {
            EXPECT_TRUE(plug("skin1.lockWeights[" + std::to_string(c.heldInfluence) + "]").setValue(true));
        }
        for (unsigned i = 0; i < c.defaults.size(); ++i) {
            EXPECT_TRUE(plug("skin1.defaultWeightList[1].defaultWeights[" + std::to_string(i) + "]")
                            .setValue(c.defaults[i]));
        }
        build(c.loaded);
        // The whole list is set before the single nextCommand(), so the edits are normalised
        // together: 0.6 and 0.2 both stand and influence 0 gets the remaining 0.2.
        for (const auto& [i, w] : c.edits) setWeight(1, i, w);
        nextCommand();
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_NEAR(storedWeight(1, i), c.expected[i], 1e-12) << c.label << " " << i;
        std::vector<std::string> expectedWarnings;
        for (int w : c.warnings) expectedWarnings.push_back(warning(w, 1));
        // Compares the entire list, so an extra, missing or reordered warning fails, and a case
        // with no numbers demands silence.
        EXPECT_EQ(warnings(), expectedWarnings) << c.label;
        EXPECT_TRUE(skin->editedThisCommandMap().empty()) << c.label;
        TearDown();
    }
}

// Edits in every order (ascending runs, repeats, descending, scattered) are recorded as plain set and
// map inserts record them: the vertex sets and the edited influences of each vertex.
TEST_F(SkinWeightsTest, EditsInAnyOrderAreRecordedAsInserted) {
    build({0.5, 0.2, 0.3});
    EXPECT_TRUE(plug("skin1.normalizeWeights").setValue(false));  // the edits stay recorded
    std::mt19937 random(12);
    std::vector<std::pair<unsigned, unsigned>> edits;
    // Vertices ascend with three edits each, while the influence order rotates: 0 1 2 for vertex
    // 0, 1 2 0 for vertex 1, 2 0 1 for vertex 2.
    for (unsigned v = 0; v < 30; ++v)
        for (unsigned i = 0; i < 3; ++i) edits.push_back({v, (v + i) % 3});
    // The decrement happens in the condition, so this runs from 39 down to 31 and leaves vertex 30
    // to the random edits.
    for (unsigned v = 40; v-- > 31;) edits.push_back({v, v % 3});
    // The fixed seed repeats the same edits in every run. They fall on vertices 0 to 44, mixing
    // revisits with vertices not seen before.
    for (int k = 0; k < 60; ++k) edits.push_back({random() % 45, static_cast<unsigned>(random() % 3)});
    // The two vertex sets start as copies of the node's own, so vertices that build() left in them
    // are expected as well.
    std::set<int32_t> vertices(skin->dirtyVertexSet());
    std::set<int32_t> changed(skin->changedSinceSnapshotSet());
    std::map<int32_t, InfluenceSet> edited;
    for (const auto& [v, i] : edits) {
        // The value depends on vertex and influence alone, so a repeated pair writes the same
        // weight again: vertex 5 on influence 0 gets 0.75 each time.
        setWeight(v, i, 0.125 * (1 + (v + i) % 7));
        vertices.insert(static_cast<int32_t>(v));
        changed.insert(static_cast<int32_t>(v));
        edited[static_cast<int32_t>(v)].insert(static_cast<int32_t>(i));
    }
    EXPECT_EQ(skin->dirtyVertexSet(), vertices);
    EXPECT_EQ(skin->changedSinceSnapshotSet(), changed);
    EXPECT_EQ(skin->editedThisCommandMap(), edited);
}

// The edit puts the total 4e-12 above 1, close enough to be left alone. Scaling would move the
// neighbours slightly off 0.25, which is why the comparisons are exact rather than within a
// tolerance.
TEST_F(SkinWeightsTest, AVertexThatSumsToOneIsLeftBitForBit) {
    build({0.25, 0.5, 0.25});
    const double edited = 0.5 + 4e-12;
    setWeight(1, 1, edited);
    nextCommand();
    EXPECT_EQ(storedWeight(1, 0), 0.25);
    EXPECT_EQ(storedWeight(1, 1), edited);
    EXPECT_EQ(storedWeight(1, 2), 0.25);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SkinWeightsTest, WithNormalisationOffEditsWaitUntilItIsOnAgain) {
    build({0.5, 0.2, 0.3});
    EXPECT_TRUE(plug("skin1.normalizeWeights").setValue(false));
    setWeight(1, 1, 0.7);
    nextCommand();
    // The total is now 0.5 + 0.7 + 0.3 = 1.5, yet the other weights stay put and the edit remains
    // on record.
    EXPECT_EQ(storedWeight(1, 0), 0.5);
    EXPECT_EQ(skin->editedThisCommandMap().size(), 1u);
    EXPECT_TRUE(plug("skin1.normalizeWeights").setValue(true));
    // No weight is edited after switching back on; the recorded edit alone makes this command
    // scale the others by 0.375.
    nextCommand();
    EXPECT_NEAR(storedWeight(1, 0), 0.1875, 1e-12);
    EXPECT_NEAR(storedWeight(1, 2), 0.1125, 1e-12);
    EXPECT_TRUE(skin->editedThisCommandMap().empty());
}

TEST_F(SkinWeightsTest, APaintStrokeChangesOnlyTheVerticesItPaints) {
    MObject painted = hostsim::scene::createNode("transform", "nullInfluence");
    (void)painted;
    setType(0, 3);
    setType(1, 4);
    setWeight(0, 0, 0.5);
    setWeight(0, 1, 0.5);
    setWeight(1, 0, 0.2);
    setWeight(1, 1, 0.8);
    setInput(kPoints);
    output();
    // Ties the transform to influence 0. It has to precede the paintTrans connection, since a
    // painted node that feeds no influence loads nothing.
    connect("nullInfluence.message", "skin1.influences[0].otherData");
    connect("nullInfluence.message", "skin1.paintTrans");

    MObject loadedData;
    ASSERT_TRUE(plug("skin1.paintWeights").getValue(loadedData));
    MDoubleArray loaded = MFnDoubleArrayData(loadedData).array();
    // The cache ends at the last vertex with weights, so it covers two vertices although the mesh
    // has three.
    ASSERT_EQ(loaded.length(), 2u);
    EXPECT_EQ(loaded[0], 0.5);
    EXPECT_NEAR(loaded[1], 0.2, 1e-7);  // read in single precision

    // Vertex 0 changes behind the painter's back; a stroke that paints it with its last painted value
    // leaves it alone.
    setWeight(0, 0, 0.3);
    hostsim::output::clearLog();
    MDoubleArray stroke;
    stroke.append(0.5);
    stroke.append(0.6);
    stroke.append(0.9);  // a vertex the cache did not cover yet
    MFnDoubleArrayData strokeData;
    ASSERT_TRUE(plug("skin1.paintWeights").setValue(strokeData.create(stroke)));

    EXPECT_EQ(storedWeight(0, 0), 0.3);
    // The cache held 0.2 here, so 0.6 counts as painted and the other influence is scaled from 0.8
    // to the remaining 0.4.
    EXPECT_NEAR(storedWeight(1, 0), 0.6, 1e-12);
    EXPECT_NEAR(storedWeight(1, 1), 0.4, 1e-12);
    // Alone on its vertex, the painted influence takes it whole.
    EXPECT_EQ(storedWeight(2, 0), 1.0);
    // The warnings concern vertex 2 alone: nothing else there could be scaled, no defaults filled
    // it, and the painted influence went from 0.9 to 1.
    EXPECT_EQ(warnings(), (std::vector<std::string>{warning(3, 2), warning(5, 2)}));
    // The stroke's own write-backs are not edits to normalise again.
    EXPECT_EQ(skin->editedThisCommandMap().count(1), 0u);
    EXPECT_EQ(skin->editedThisCommandMap().count(2), 0u);
}

TEST_F(SkinWeightsTest, AStrokeRepaintingTheStoredWeightLeavesTheVertexAlone) {
    hostsim::scene::createNode("transform", "nullInfluence");
    setType(0, 3);
    setType(1, 4);
    setWeight(0, 0, 0.2);  // a vertex that does not sum to 1
    setWeight(0, 1, 0.3);
    setInput(kPoints);
    output();
    connect("nullInfluence.message", "skin1.influences[0].otherData");
    connect("nullInfluence.message", "skin1.paintTrans");  // the cache holds 0.2 in single precision

    MDoubleArray stroke;
    stroke.append(0.2);  // differs from the cache, not from the stored weight
    MFnDoubleArrayData strokeData;
    ASSERT_TRUE(plug("skin1.paintWeights").setValue(strokeData.create(stroke)));
    EXPECT_EQ(storedWeight(0, 0), 0.2);
    EXPECT_EQ(storedWeight(0, 1), 0.3);
}

TEST_F(SkinWeightsTest, WeightsOpenedFromAFileAreTheSceneOwnAndNotNormalised) {
    setType(0, 3);
    setType(1, 4);
    // Neither value has a short decimal form, so they survive the text file only if it is written
    // with full double precision. Their total of about 0.633 would also reveal any normalisation.
    const double third = 1.0 / 3.0, odd = 0.1 + 0.2;
    setWeight(2, 0, third);
    setWeight(2, 1, odd);
    // A file of this run's own: other builds run the same test at the same time.
    char dir[] = "/tmp/kv_skin_XXXXXX";
    // mkdtemp writes the final name over the X characters, so dir must be a writable array and is
    // read only after this call.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/opened.ma";
    const bool opened = hostsim::script::runAsUser(
        "file -rename \"" + path + "\"; file -save; file -new -f; file -open \"" + path + "\";");
    // Cleanup comes before the check on opened so that a failed open leaves nothing behind. The
    // file goes first because rmdir removes only an empty directory.
    std::remove(path.c_str());
    rmdir(dir);
    ASSERT_TRUE(opened);
    // file -new destroyed the node the fixture pointed to, so both members must be looked up again
    // before use.
    skinObject = hostsim::scene::findNode("skin1");
    skin = static_cast<kvSkinCluster*>(MFnDependencyNode(skinObject).userNode());
    ASSERT_NE(skin, nullptr);
    // Read before the first pass, so these are the values as the file delivered them.
    EXPECT_EQ(skin->weightTable().weight(2, 0), third);
    EXPECT_EQ(skin->weightTable().weight(2, 1), odd);
    setInput(kPoints);
    output();
    // A user command after the pass is the moment at which recorded edits would be normalised; the
    // loaded weights must come through it unchanged.
    ASSERT_TRUE(hostsim::script::runAsUser("getAttr skin1.evaluate"));
    EXPECT_TRUE(skin->editedThisCommandMap().empty());
    EXPECT_EQ(storedWeight(2, 0), third);
    EXPECT_EQ(storedWeight(2, 1), odd);
}

TEST_F(SkinWeightsTest, APaintConnectionFromACurveTransformLoadsThatInfluence) {
    MObject shape = hostsim::scene::createNode("nurbsCurve", "brushCurveShape");
    ASSERT_FALSE(shape.isNull());
    MObject unrelated = hostsim::scene::createNode("transform", "unrelated");
    (void)unrelated;
    // The influence is fed by the shape, but painting is connected from its parent transform, so
    // the node has to find the influence through the shape below.
    const std::string transform = hostsim::scene::nameOf(MFnDagNode(shape).parent(0));
    setType(3, 1);
    setWeight(0, 3, 0.25);
    setWeight(2, 3, 0.75);
    connect("brushCurveShape.local", "skin1.influences[3].curveData");
    EXPECT_EQ(skin->influenceIndexOfNode(shape), 3);

    connect("unrelated.message", "skin1.paintTrans");
    MObject data;
    ASSERT_TRUE(plug("skin1.paintWeights").getValue(data));
    EXPECT_EQ(MFnDoubleArrayData(data).array().length(), 0u);  // a node that feeds no influence: nothing
    // paintTrans takes one source at a time, so the unrelated node must be released before the
    // transform is connected.
    hostsim::scene::disconnect(plug("unrelated.message"), plug("skin1.paintTrans"));

    connect(transform + ".message", "skin1.paintTrans");
    ASSERT_TRUE(plug("skin1.paintWeights").getValue(data));
    MDoubleArray loaded = MFnDoubleArrayData(data).array();
    // The highest vertex with weights is 2, so three values come back, and vertex 1, which has
    // none, reads as 0.
    ASSERT_EQ(loaded.length(), 3u);
    EXPECT_EQ(loaded[0], 0.25);
    EXPECT_EQ(loaded[1], 0.0);
    EXPECT_EQ(loaded[2], 0.75);
    // The node's own write is not a stroke: nothing was normalised or recorded.
    EXPECT_EQ(storedWeight(2, 3), 0.75);
    EXPECT_TRUE(warnings().empty());

    // A stroke on influence 3 while `influences` has a single element: the rows cover index 3 all the same.
    setInput({MPoint(), MPoint(), MPoint()});
    const std::string noRest =
        "kvSkinCluster deform error in CalculateSampleIndices: bad baseInfluence curve data\n";
    EXPECT_EQ(stdoutOf([] { output(); }), noRest + noRest);  // the curve has no rest geometry
    MDoubleArray stroke = loaded;
    // Only vertex 0 differs from the loaded values. The 0.75 of vertex 2 is exact in single
    // precision, so it matches the cache and that vertex keeps its total of 0.75.
    stroke[0] = 0.5;
    MFnDoubleArrayData strokeData;
    ASSERT_TRUE(plug("skin1.paintWeights").setValue(strokeData.create(stroke)));
    EXPECT_EQ(storedWeight(0, 3), 0.5);
    EXPECT_EQ(storedWeight(0, 0), 0.5);  // the null influence takes the rest
    EXPECT_EQ(warnings(), (std::vector<std::string>{warning(3, 0), warning(4, 0)}));
    EXPECT_EQ(storedWeight(2, 3), 0.75);
}

TEST_F(SkinWeightsTest, VertexWeightsAreIndexedByInfluence) {
    setWeight(4, 0, 0.25);
    setWeight(4, 5, 0.75);
    MDoubleArray w;
    kvSkinCluster::getVertexWeights(skinObject, 4, w);
    // The length is the highest influence index plus one, with zeros in the gaps between 0 and 5.
    ASSERT_EQ(w.length(), 6u);
    EXPECT_EQ(w[0], 0.25);
    for (unsigned i = 1; i < 5; ++i) EXPECT_EQ(w[i], 0.0);
    EXPECT_EQ(w[5], 0.75);
    // The array still holds six values from the call before, so a length of 0 shows that a vertex
    // without weights empties it.
    kvSkinCluster::getVertexWeights(skinObject, 9, w);
    EXPECT_EQ(w.length(), 0u);
    EXPECT_EQ(plug("skin1.userWeightList").numElements(), 1u);  // reading made no element
}

TEST_F(SkinWeightsTest, EditsBeyondTheSupportedIndicesAreRefusedWithAWarning) {
    setWeight(3, 70000, 0.5);
    EXPECT_EQ(warnings(),
              std::vector<std::string>{"kvSkinCluster: the weight of vertex 3 on influence 70000 is "
                                       "beyond the indices the deformer supports and is not recorded."});
    // The refused edit leaves no trace in the table, not even an empty row for vertex 3.
    EXPECT_EQ(skin->influenceCountOfTable(), 0u);
    EXPECT_EQ(skin->weightTable().rowCount(), 0u);
    // Without this the weight warning would still be in the log when the influence warning is
    // compared.
    hostsim::output::clearLog();
    setType(70000, 1);
    EXPECT_EQ(warnings(), std::vector<std::string>{"kvSkinCluster: influence 70000 is beyond the indices the "
                                                   "deformer supports and is ignored."});
    EXPECT_EQ(skin->influenceTypeTable().size(), 0u);
}

}  // namespace
