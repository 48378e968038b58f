/*
 * Checks that the skin cluster function set and the skinPercent command see and change the same
 * weights. Each test starts from a plane freshly bound to three joints; fn works on the cluster
 * through the API, while melWeights reads it through a script, so a change made on one side can be
 * verified on the other. Weights come as one row per vertex, with a column each for j1, j2 and j3.
 * The tests also cover locked influences, the deformed mesh and refused arguments.
 */
#include <hostsim/Output.h>
#include <hostsim/Script.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnSkinCluster.h>

#include <numeric>

#include "GeometryFixture.h"

namespace {

// A 2 x 1 plane (vertices 0..5, x in {-1, 0, 1}) bound to three joints at x = -1, 0, 1.
class SkinCluster : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        ASSERT_TRUE(
            hostsim::script::runAsApi("polyPlane -sx 2 -sy 1 -w 2 -h 1;"
                                      "createNode joint -n j1; setAttr j1.tx -1; createNode joint -n j2; "
                                      "createNode joint -n j3; setAttr j3.tx 1;"
                                      "skinCluster -n sc j1 j2 j3 pPlane1;"));
        // Has to follow the script, which creates the node sc that fn is attached to.
        fn.setObject(hostsim::scene::findNode("sc"));
    }
    // Joins the queried weights into one string and splits it at single spaces, so "0 0.25 0.75"
    // gives three numbers. For the last number find returns npos, and substr then stops at the end
    // of the text.
    std::vector<double> melWeights(const std::string& components) {
        EXPECT_TRUE(hostsim::script::runAsApi("string $w[] = `skinPercent -q -v sc " + components +
                                              "`; stringArrayToString($w, \" \");"));
        std::vector<double> out;
        std::string text = hostsim::script::lastResult();
        for (size_t p = 0; p < text.size();) {
            size_t q = text.find(' ', p);
            out.push_back(std::stod(text.substr(p, q - p)));
            p = q == std::string::npos ? text.size() : q + 1;
        }
        return out;
    }
    // Builds the component that selects these vertex indices. It doesn't check them against a
    // mesh, so a test can pass an index out of range on purpose.
    static MObject vertices(std::initializer_list<int> ids) {
        MFnSingleIndexedComponent c;
        MObject o = c.create(MFn::kMeshVertComponent);
        for (int i : ids) c.addElement(i);
        return o;
    }
    MFnSkinCluster fn;
};

TEST_F(SkinCluster, InfluencesInIndexOrderAndInitialWeights) {
    MDagPathArray paths;
    // This order fixes the columns in the weight arrays: 0 is j1, 1 is j2 and 2 is j3.
    ASSERT_EQ(fn.influenceObjects(paths), 3u);
    EXPECT_EQ(paths[0].partialPathName(), "j1");
    EXPECT_EQ(paths[2].partialPathName(), "j3");
    EXPECT_EQ(fn.indexForInfluenceObject(paths[1]), 1u);
    EXPECT_TRUE(hostsim::script::runAsApi(
        "string $t[] = `skinPercent -q -t sc pPlane1.vtx[0:5]`; stringArrayToString($t, \" \");"));
    EXPECT_EQ(hostsim::script::lastResult(), "j1 j2 j3");
    EXPECT_TRUE(hostsim::script::runAsApi("getAttr j2.lockInfluenceWeights;"));
    EXPECT_EQ(hostsim::script::lastResult(), "0");

    MDoubleArray w;
    unsigned k = 0;
    ASSERT_TRUE(fn.getWeights(pathOf("pPlane1"), MObject::kNullObj, w, k));
    EXPECT_EQ(k, 3u);
    // The null component stands for the whole mesh: 6 vertices x 3 influences = 18 values, with
    // vertex v and influence i at v * 3 + i.
    ASSERT_EQ(w.length(), 18u);
    // Nearest joint: vertex 0 (x = -1) j1, vertex 1 (x = 0) j2, vertex 2 (x = 1) j3.
    EXPECT_EQ(w[0 * 3 + 0], 1.0);
    EXPECT_EQ(w[1 * 3 + 1], 1.0);
    EXPECT_EQ(w[2 * 3 + 2], 1.0);
    std::vector<double> mel = melWeights("pPlane1.vtx[0:5]");
    ASSERT_EQ(mel.size(), 18u);
    for (unsigned i = 0; i < 18; ++i) EXPECT_EQ(mel[i], w[i]) << i;
}

TEST_F(SkinCluster, SkinPercentAndTheFunctionSetAgree) {
    ASSERT_TRUE(hostsim::script::runAsApi("skinPercent -tv j1 0.5 -tv j3 0.25 sc pPlane1.vtx[1];"));
    MDoubleArray w;
    unsigned k = 0;
    ASSERT_TRUE(fn.getWeights(pathOf("pPlane1"), vertices({1}), w, k));
    ASSERT_EQ(w.length(), 3u);
    EXPECT_DOUBLE_EQ(w[0], 0.5);
    EXPECT_DOUBLE_EQ(w[1], 0.25);  // the rest goes to j2
    EXPECT_DOUBLE_EQ(w[2], 0.25);
    // Vertex 4 lies at x = 0 and starts wholly on j2. Giving j3 0.75 leaves 0.25, which goes to j2
    // because j1 has no weight there.
    ASSERT_TRUE(fn.setWeights(pathOf("pPlane1"), vertices({4}), 2, 0.75));
    EXPECT_EQ(melWeights("pPlane1.vtx[4]"), (std::vector<double>{0, 0.25, 0.75}));
    EXPECT_TRUE(hostsim::script::runAsApi("skinPercent -q -v -t j3 sc pPlane1.vtx[4];"));
    EXPECT_EQ(hostsim::script::lastResult(), "0.75");
    // Without normalising only the value changes.
    ASSERT_TRUE(fn.setWeights(pathOf("pPlane1"), vertices({4}), 0, 0.5, false));
    EXPECT_EQ(melWeights("pPlane1.vtx[4]"), (std::vector<double>{0.5, 0.25, 0.75}));
    ASSERT_TRUE(hostsim::script::runAsApi("skinPercent -normalize true sc pPlane1;"));
    // The weights add up to 0.5 + 0.25 + 0.75 = 1.5, and normalising divides each by that sum.
    std::vector<double> n = melWeights("pPlane1.vtx[4]");
    EXPECT_DOUBLE_EQ(n[0] + n[1] + n[2], 1.0);
    EXPECT_DOUBLE_EQ(n[0], 0.5 / 1.5);
}

TEST_F(SkinCluster, NormalisationKeepsLockedInfluences) {
    // Normalising is off here so that the three values are stored as given, without one adjusting
    // the others. They already add up to 1.
    ASSERT_TRUE(hostsim::script::runAsApi(
        "skinPercent -tv j1 0.2 -tv j2 0.3 -tv j3 0.5 -normalize false sc pPlane1.vtx[3];"
        "setAttr j3.lockInfluenceWeights 1;"));
    // Zeroing j2 hands its share to j1 alone: j3 is locked.
    ASSERT_TRUE(fn.setWeights(pathOf("pPlane1"), vertices({3}), 1, 0.0));
    // j3 keeps its 0.5, so j1 grows from 0.2 to the remaining 1 - 0.5 = 0.5.
    std::vector<double> w = melWeights("pPlane1.vtx[3]");
    EXPECT_DOUBLE_EQ(w[0], 0.5);
    EXPECT_EQ(w[1], 0.0);
    EXPECT_EQ(w[2], 0.5);
    // With j1 locked too, nothing is free: the value is held to what the locked ones leave.
    ASSERT_TRUE(hostsim::script::runAsApi(
        "setAttr j1.lockInfluenceWeights 1; skinPercent -t j2 -v 0.9 sc pPlane1.vtx[3];"));
    // The locked j1 and j3 hold 0.5 + 0.5 = 1, so the requested 0.9 for j2 becomes 0, and the
    // command still succeeds.
    w = melWeights("pPlane1.vtx[3]");
    EXPECT_DOUBLE_EQ(w[0], 0.5);
    EXPECT_DOUBLE_EQ(w[1], 0.0);
    EXPECT_DOUBLE_EQ(w[2], 0.5);
}

TEST_F(SkinCluster, JointsDeformTheMeshAndListHistoryFindsTheCluster) {
    // Vertex 2 is weighted wholly to j3 and moves up by the full 2, while vertex 0 belongs to j1
    // and stays. Their z of 0.5 is half the plane's height of 1.
    ASSERT_TRUE(hostsim::script::runAsApi("setAttr j3.ty 2;"));
    MPoint p;
    MFnMesh(pathOf("pPlane1")).getPoint(2, p);
    EXPECT_EQ(p, MPoint(1, 2, 0.5));
    MFnMesh(pathOf("pPlane1")).getPoint(0, p);
    EXPECT_EQ(p, MPoint(-1, 0, 0.5));
    ASSERT_TRUE(hostsim::script::runAsApi(
        "string $h[] = `listHistory -pdo true pPlane1`; stringArrayToString($h, \" \");"));
    EXPECT_NE(hostsim::script::lastResult().find("sc"), std::string::npos) << hostsim::script::lastResult();
}

TEST_F(SkinCluster, BadArgumentsAreClearErrorsAndChangeNothing) {
    // Taken before the refused commands, to show afterwards that none of them altered a weight.
    std::vector<double> before = melWeights("pPlane1.vtx[0:5]");
    hostsim::output::clearLog();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"skinPercent -t j1 -v 0.5 sc pPlane1.vtx[6];",
         "skinPercent: The component 'pPlane1.vtx[6]' does not exist ('pPlane1' has 6 'vtx' components)."},
        {"skinPercent -t pPlane1 -v 0.5 sc pPlane1.vtx[0];",
         "skinPercent: 'pPlane1' is not an influence of 'sc'."},
        {"skinPercent -t j1 -v 1.5 sc pPlane1.vtx[0];", "skinPercent: weights lie in [0, 1], not 1.5."},
        {"skinPercent -q -t j1 pPlane1.vtx[0];", "skinPercent: 'j1' is not a skinCluster."},
        {"skinCluster j1 pPlane1;", "skinCluster: 'pPlane1' is already bound to 'sc'."},
    };
    for (const auto& [text, message] : cases) {
        // Cleared for each case, so the single error counted below belongs to this command.
        hostsim::output::clearLog();
        EXPECT_FALSE(hostsim::script::runAsApi(text)) << text;
        auto errors = hostsim::output::texts(hostsim::output::Kind::Error);
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(errors[0], message);
    }
    EXPECT_EQ(melWeights("pPlane1.vtx[0:5]"), before);
    MDoubleArray w;
    unsigned k;
    // The same rules through the API: a joint is not geometry of this cluster, vertices end at 5
    // and influence indices at 2. Each call returns a status instead of logging a script error.
    EXPECT_EQ(fn.getWeights(pathOf("j1"), MObject::kNullObj, w, k), MS::kInvalidParameter);
    EXPECT_EQ(fn.getWeights(pathOf("pPlane1"), vertices({9}), w, k), MS::kInvalidParameter);
    EXPECT_EQ(fn.setWeights(pathOf("pPlane1"), vertices({0}), 3, 0.5), MS::kInvalidParameter);
}

}  // namespace
