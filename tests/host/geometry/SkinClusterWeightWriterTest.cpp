// MFnSkinCluster::setWeights, which dirties once per call, against the plain set path (one plug set
// per changed weight) on twin scenes: the same weights bit for bit, the same attribute-changed
// messages in the same order, the same deformed points, the same refusal of a locked weight.
#include <hostsim/Script.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MIntArray.h>
#include <maya/MMessage.h>
#include <maya/MNodeMessage.h>
#include <maya/MPointArray.h>

#include <random>
#include <string>
#include <vector>

#include "GeometryFixture.h"
#include "dg/Node.h"
#include "geometry/HostSkinCluster.h"

namespace {

using namespace hostsim;

// Points to the list that onAttribute appends to. The test switches it between the twins around
// each call, and null makes the callback ignore messages.
std::vector<std::string>* heard = nullptr;

// Hears the weight sets, and now and then evaluates the deformed mesh in the middle of a call, so
// that later weights of the same call must dirty it again.
void onAttribute(MNodeMessage::AttributeMessage message, MPlug& plug, MPlug&, void* mesh) {
    // Other kinds of attribute message are ignored, so only sets are recorded.
    if (!heard || !(message & MNodeMessage::kAttributeSet)) return;
    heard->push_back(plug.name().asChar());
    // Counting the messages heard makes both twins evaluate at the same places in their sequences,
    // as long as those sequences agree.
    if (heard->size() % 5 == 0) {
        MDagPath path;
        MDagPath::getAPathTo(scene::findNode(static_cast<const char*>(mesh)), path);
        MPointArray points;
        MFnMesh(path).getPoints(points, MSpace::kWorld);
    }
}

// Builds two scenes that differ only in the suffix A or B of their node names. The function set
// under test writes to A and the plain path writes to B.
class SkinClusterWeightWriter : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        // 6 x 5 subdivisions give 7 x 6 = 42 points, and each mesh is bound to four joints. The
        // random ranges and the index sums in the tests depend on these numbers.
        for (const char* s : {"A", "B"})
            ASSERT_TRUE(script::runAsApi(
                std::string("polyPlane -sx 6 -sy 5 -w 6 -h 5 -n geo") + s + ";" + "createNode joint -n j1" +
                s + "; setAttr j1" + s + ".tx -3;" + "createNode joint -n j2" + s + "; setAttr j2" + s +
                ".ty 2;" + "createNode joint -n j3" + s + "; setAttr j3" + s + ".tx 3;" +
                "createNode joint -n j4" + s + "; setAttr j4" + s + ".tz 2;" + "skinCluster -n sc" + s +
                " -dr 2 j1" + s + " j2" + s + " j3" + s + " j4" + s + " geo" + s + ";"));
    }
    static dg::NodeImpl* cluster(const char* s) { return dg::nodeOf(scene::findNode(std::string("sc") + s)); }
    // The list runs point by point with all influences of a point together, so the weight of
    // influence j on point p is at p * 4 + j.
    static std::vector<double> allWeights(const char* s) {
        dg::NodeImpl* c = cluster(s);
        auto infl = geometry::skin::influences(c);
        std::vector<double> out;
        for (int p = 0; p < geometry::skin::pointCount(c); ++p)
            for (double w : geometry::skin::weightsOf(c, infl, p)) out.push_back(w);
        return out;
    }
    static std::vector<MPoint> deformed(const char* s) {
        MFnMesh fn(pathOf(std::string("geo") + s));
        MPointArray points;
        fn.getPoints(points, MSpace::kWorld);
        return std::vector<MPoint>(&points[0], &points[0] + points.length());
    }
    // What setWeights did before: each point normalised on its own and written plug by plug.
    static MStatus plainSetWeights(const std::vector<int>& points, const MIntArray& indices,
                                   const MDoubleArray& values, bool normalize) {
        dg::NodeImpl* c = cluster("B");
        auto infl = geometry::skin::influences(c);
        std::vector<bool> locked(infl.size());
        for (size_t j = 0; j < infl.size(); ++j) locked[j] = geometry::skin::isLocked(infl[j].node);
        // The length of values tells the two layouts apart: one value per index shared by all
        // points, or a separate row for each point. With a single point both layouts are the same.
        const bool perPoint = values.length() == indices.length() * points.size() && points.size() > 1;
        for (size_t pi = 0; pi < points.size(); ++pi) {
            // w starts as a copy of the old weights, so influences not named in indices keep
            // theirs unless normalising changes them.
            std::vector<double> old = geometry::skin::weightsOf(c, infl, points[pi]), w = old;
            std::vector<bool> targets(infl.size(), false);
            for (unsigned i = 0; i < indices.length(); ++i) {
                // With two indices and a row per point, index 1 of point 3 reads values[3 * 2 +
                // 1], which is values[7].
                w[static_cast<size_t>(indices[i])] =
                    values[perPoint ? static_cast<unsigned>(pi) * indices.length() + i : i];
                targets[static_cast<size_t>(indices[i])] = true;
            }
            if (normalize) geometry::skin::normalizeKeepingLocked(w, targets, locked);
            MStatus st = geometry::skin::writeWeights(c, infl, points[pi], w, old);
            // Stops at the first refusal and leaves the points before it written.
            if (!st) return st;
        }
        return MS::kSuccess;
    }
};

TEST_F(SkinClusterWeightWriter, GivesThePlainSetPathsWeightsMessagesAndPoints) {
    std::vector<std::string> heardA, heardB;
    MStatus st;
    MObject nodeA = scene::findNode("scA"), nodeB = scene::findNode("scB");
    // The callback receives its client data as a plain void pointer, so the names live in static,
    // writable arrays that outlast the registration.
    static char meshA[] = "geoA", meshB[] = "geoB";
    MCallbackId idA = MNodeMessage::addAttributeChangedCallback(nodeA, onAttribute, meshA, &st);
    MCallbackId idB = MNodeMessage::addAttributeChangedCallback(nodeB, onAttribute, meshB, &st);
    MFnSkinCluster fn(scene::findNode("scA"));
    // Locks the same joint on both sides, so normalising has to work around a weight it may not
    // change.
    script::runAsApi("setAttr j2A.liw 1; setAttr j2B.liw 1;");
    // The fixed seed repeats the same sequence in each run, so a failing round can be found again
    // by its number.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> point(0, 41), influence(0, 3), count(1, 3);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    for (int round = 0; round < 40; ++round) {
        std::vector<int> points;
        MFnSingleIndexedComponent c;
        MObject components = c.create(MFn::kMeshVertComponent);
        // Draws 4, 8 or 12 points and drops repeats. The list and the component are filled
        // together, so both paths get the same points.
        for (int i = 0, m = count(rng) * 4; i < m; ++i) {
            int p = point(rng);
            bool repeated = false;
            for (int q : points) repeated = repeated || q == p;
            if (repeated) continue;
            points.push_back(p);
            c.addElement(p);
        }
        MIntArray indices;
        MDoubleArray values;
        for (int i = 0, m = count(rng); i < m; ++i) {
            int j = influence(rng);
            bool repeated = false;
            for (unsigned k = 0; k < indices.length(); ++k) repeated = repeated || indices[k] == j;
            if (repeated) continue;
            indices.append(j);
        }
        const bool perPoint = round % 3 == 0;
        // Two indices and seven points need 14 values in the per-point layout and 2 in the shared
        // one. Each fifth round uses zeros, which leaves normalising with no weight on the chosen
        // influences.
        for (unsigned i = 0; i < (perPoint ? indices.length() * points.size() : indices.length()); ++i)
            values.append(round % 5 == 0 ? 0.0 : value(rng));
        const bool normalize = round % 4 != 1;
        // Evaluate the meshes between calls now and then, so that dirt must reach them again.
        if (round % 2) {
            // Reading the points evaluates both meshes, so the next write starts from clean ones.
            EXPECT_EQ(deformed("A").size(), deformed("B").size());
        }
        heard = &heardA;
        st = fn.setWeights(pathOf("geoA"), components, indices, values, normalize, nullptr);
        heard = &heardB;
        MStatus plain = plainSetWeights(points, indices, values, normalize);
        // Cleared before the comparisons below, so that nothing outside the two calls is recorded.
        heard = nullptr;
        ASSERT_EQ(st, plain) << round;
        // Exact equality is meant here. Both paths must do the same arithmetic in the same order,
        // not just come close.
        ASSERT_EQ(allWeights("A"), allWeights("B")) << round;
        const auto a = deformed("A"), b = deformed("B");
        for (size_t v = 0; v < a.size(); ++v) ASSERT_TRUE(a[v] == b[v]) << round << " " << v;
    }
    // Equal sizes are required first, because the loop below indexes heardB by positions in
    // heardA. The lower bound of 100 keeps two silent callbacks from passing.
    ASSERT_EQ(heardA.size(), heardB.size());
    EXPECT_GT(heardA.size(), 100u);
    for (size_t i = 0; i < heardA.size(); ++i) {
        std::string b = heardB[i];
        // The names differ only in the cluster's suffix, so replacing scB with scA makes them
        // comparable.
        b.replace(b.find("scB"), 3, "scA");
        EXPECT_EQ(heardA[i], b) << i;
    }
    MMessage::removeCallback(idA);
    MMessage::removeCallback(idB);
}

TEST_F(SkinClusterWeightWriter, ALockedWeightIsRefusedAsBefore) {
    // This locks a single weight plug, that of influence 1 on point 3, and not the joint.
    ASSERT_TRUE(script::runAsApi("setAttr -lock true scA.weightList[3].weights[1];"));
    MFnSkinCluster fn(scene::findNode("scA"));
    MFnSingleIndexedComponent c;
    MObject components = c.create(MFn::kMeshVertComponent);
    c.addElement(2);
    c.addElement(3);
    const std::vector<double> before = allWeights("A");
    MStatus st = fn.setWeights(pathOf("geoA"), components, 1, 0.0, true, nullptr);
    EXPECT_EQ(st, MS::kFailure);
    // The point before the locked one was written, the locked one was not.
    const std::vector<double> after = allWeights("A");
    // Point 2 comes first in the component and has its weight at 2 * 4 + 1 = 9. Point 3 has its at
    // 13, where the old value must remain.
    EXPECT_EQ(after[2 * 4 + 1], 0.0);
    EXPECT_EQ(after[3 * 4 + 1], before[3 * 4 + 1]);
}

}  // namespace
