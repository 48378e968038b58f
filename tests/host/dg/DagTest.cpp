/*
 * Checks how the scene names, places, renames and deletes nodes, and how DAG paths and dynamic
 * attributes follow. Nodes are made or changed through the scene calls and then read back through
 * function sets, paths and name look-ups, so the different views of one node have to agree.
 * Expected names such as transform1 and the node counts hold only if each test begins without
 * nodes left by another. The last test also records hook calls, to fix the order of messages and
 * destruction when a connected node is deleted.
 */
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MNodeMessage.h>

#include <random>
#include <string>
#include <vector>

#include "TestNodes.h"
#include "dg/Scene.h"

namespace dgtest {
namespace {

class DagTest : public GraphTest {};

TEST_F(DagTest, NamesFollowTheHostRules) {
    struct Row {
        const char* type;
        const char* requested;
        const char* given;  // empty: refused
    };
    // These two names are in use before the rows run. The rows then build on each other, since
    // every node made stays: the first unnamed transform gets 1 and the next gets 2.
    make("transform", "taken");
    make("transform", "item7");
    for (Row r :
         {Row{"transform", "", "transform1"}, Row{"transform", "", "transform2"},
          Row{"transform", "taken", "taken1"}, Row{"transform", "taken", "taken2"},
          Row{"transform", "item7", "item1"}, Row{"transform", "ball#", "ball1"},
          Row{"countingNode", "ns:node", "ns:node"}, Row{"countingNode", ":rooted", "rooted"},
          Row{"countingNode", "_ok9", "_ok9"}, Row{"countingNode", "9lives", ""},
          Row{"countingNode", "has space", ""}, Row{"countingNode", "a|b", ""},
          Row{"countingNode", "ns:", ""}, Row{"countingNode", "a.b", ""}, Row{"noSuchType", "x", ""}}) {
        MStatus st;
        std::string err;
        MObject n = hostsim::scene::createNode(r.type, r.requested, MObject(), &st, &err);
        if (*r.given) {
            ASSERT_TRUE(st) << r.requested << ": " << err;
            EXPECT_STREQ(MFnDependencyNode(n).name().asChar(), r.given);
        } else {
            EXPECT_FALSE(st) << r.requested;
            // A refusal has to show in all three ways: a failed status, a null object and a
            // message.
            EXPECT_TRUE(n.isNull());
            EXPECT_FALSE(err.empty());
        }
    }
    std::string err;
    // The message is still filled in when the caller passes no status.
    hostsim::scene::createNode("noSuchType", "x", MObject(), nullptr, &err);
    EXPECT_EQ(err, "Unknown object type: noSuchType");
}

// Numbered names take the lowest number no node uses, whatever was made, renamed and deleted before:
// checked against a plain count from 1 over the scene's names.
TEST_F(DagTest, NumberedNamesTakeTheLowestFreeNumber) {
    // The fixed seed gives the same 400 steps on every run.
    std::mt19937 random(7);
    std::vector<MObject> made;
    auto lowestFree = [](const std::string& base) {
        for (unsigned long n = 1;; ++n)
            if (hostsim::scene::findNode(base + std::to_string(n)).isNull()) return base + std::to_string(n);
    };
    for (int step = 0; step < 400; ++step) {
        const int action = static_cast<int>(random() % 4);
        // About half the steps make a node, and the first always does, because there is nothing
        // yet to delete or rename.
        if (action < 2 || made.empty()) {
            const std::string base = random() % 2 ? "ball" : "cube";
            // The expected name is worked out before the node exists; afterwards its number would
            // already be taken.
            const std::string expected = lowestFree(base);
            // Both spellings must give the same result. If ball1 is free it is the lowest number
            // anyway, and if it is taken the request falls back to the lowest free one, just as
            // ball# does.
            MObject n = make("transform", random() % 2 ? base + "#" : base + "1");
            ASSERT_EQ(MFnDependencyNode(n).name().asChar(), expected) << "step " << step;
            made.push_back(n);
        } else {
            const size_t k = random() % made.size();
            if (action == 2) {
                ASSERT_TRUE(hostsim::scene::deleteNode(made[k]));
                made.erase(made.begin() + static_cast<long>(k));
            } else {
                // Renaming frees the old number without deleting the node. The step number makes
                // each new name unique, and the node stays in the list, so it may be renamed again
                // or deleted later.
                ASSERT_TRUE(hostsim::scene::rename(made[k], "other" + std::to_string(step)));
            }
        }
    }
}

TEST_F(DagTest, PathsAndSiblingUniqueness) {
    MObject a = make("transform", "a");
    MObject b = make("transform", "b");
    MObject ca = make("transform", "child", a);
    MObject cb = make("transform", "child", b);  // unique among its siblings only
    MObject deep = make("transform", "leaf", ca);
    EXPECT_STREQ(MFnDependencyNode(cb).name().asChar(), "child");
    // A second child under b clashes with its sibling, so it gets a number, while the child under
    // a played no part.
    EXPECT_STREQ(MFnDependencyNode(make("transform", "child", b)).name().asChar(), "child1");
    // Numbered names are unique in the whole scene, so they never need a path.
    EXPECT_STREQ(MFnDependencyNode(make("transform", "", a)).name().asChar(), "transform1");
    EXPECT_STREQ(MFnDependencyNode(make("transform", "", b)).name().asChar(), "transform2");
    struct Row {
        MObject node;
        const char *full, *partial;
    };
    // The partial path is the shortest one that names a single node. Two nodes are called child,
    // so each needs its parent in front; there is one leaf, so its bare name is enough, however
    // deep it lies.
    for (const Row& r : {Row{a, "|a", "a"}, Row{ca, "|a|child", "a|child"}, Row{cb, "|b|child", "b|child"},
                         Row{deep, "|a|child|leaf", "leaf"}}) {
        MDagPath p;
        ASSERT_TRUE(MDagPath::getAPathTo(r.node, p));
        EXPECT_STREQ(p.fullPathName().asChar(), r.full);
        EXPECT_STREQ(p.partialPathName().asChar(), r.partial);
        EXPECT_EQ(hostsim::scene::findNode(r.full), r.node);
        EXPECT_EQ(hostsim::scene::findNode(r.partial), r.node);
    }
    // The leading bar ties the name to the top level, where no child exists. The bare name matches
    // the nodes under a and b, but not child1.
    EXPECT_TRUE(hostsim::scene::findNode("|child").isNull());
    EXPECT_EQ(hostsim::dg::findNodes("child").size(), 2u);
    MDagPath p;
    MDagPath::getAPathTo(deep, p);
    // The path holds a, child and leaf. Popping leaves it at child, and pushing leaf again must
    // make it equal to a path taken afresh.
    EXPECT_EQ(p.length(), 3u);
    ASSERT_TRUE(p.pop());
    EXPECT_EQ(p.node(), ca);
    EXPECT_EQ(p.childCount(), 1u);
    ASSERT_TRUE(p.push(deep));
    MDagPath q;
    MDagPath::getAPathTo(deep, q);
    EXPECT_TRUE(p == q);
}

TEST_F(DagTest, ParentsShapesAndFunctionSets) {
    MObject t = make("transform", "t");
    MObject orig = make("mesh", "tOrig", t);
    MObject shape = make("mesh", "tShape", t);
    // Both meshes stay children of t, but extendToShape passes over the intermediate one. The path
    // can therefore be extended without ambiguity and ends at tShape.
    MFnDagNode(orig).setIntermediateObject(true);
    MStatus st;
    MFnDagNode top(t);
    // A transform at the top level has no parent to report, so even index 0 is out of range.
    top.parent(0, &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_EQ(top.childCount(), 2u);
    EXPECT_EQ(MFnDagNode(shape).parent(0), t);
    MDagPath p;
    MDagPath::getAPathTo(t, p);
    ASSERT_TRUE(p.extendToShape());
    EXPECT_EQ(p.node(), shape);
    EXPECT_EQ(p.apiType(), MFn::kMesh);
    EXPECT_EQ(p.transform(), t);
    // Attaching the DAG function set to a plain dependency node fails, and no path can be had for
    // one either.
    MFnDagNode notDag(make("countingNode", "c"), &st);
    EXPECT_FALSE(st);
    MDagPath none;
    EXPECT_FALSE(MDagPath::getAPathTo(make("countingNode"), none));
    EXPECT_FALSE(none.isValid());
    // A shape made alone gets a transform.
    MObject lone = make("nurbsCurve");
    // The transform and its shape are numbered separately, and the name comes back as a full path
    // here.
    EXPECT_STREQ(hostsim::scene::nameOf(lone).c_str(), "|nurbsCurve1|nurbsCurveShape1");
    EXPECT_EQ(make("transform", "j").apiType(), MFn::kTransform);
    EXPECT_EQ(make("joint").apiType(), MFn::kJoint);
    EXPECT_STREQ(MFnDependencyNode(shape).typeName().asChar(), "mesh");
    // A built-in mesh has no plug-in object behind it.
    EXPECT_EQ(MFnDependencyNode(shape).userNode(), nullptr);
}

TEST_F(DagTest, RenameReparentAndDelete) {
    MObject a = make("transform", "a");
    MObject b = make("transform", "b");
    MObject c = make("countingNode", "c");
    std::string err;
    EXPECT_FALSE(hostsim::scene::rename(c, "1bad", &err));
    EXPECT_EQ(err, "Invalid name '1bad'.");
    ASSERT_TRUE(hostsim::scene::rename(c, "a"));  // a DG node and a top-level DAG node share names
    EXPECT_STREQ(MFnDependencyNode(c).name().asChar(), "a1");
    ASSERT_TRUE(hostsim::scene::parent(b, a));
    EXPECT_STREQ(MFnDagNode(b).fullPathName().asChar(), "|a|b");
    // b already lies under a, so this would close a loop; it is refused and the hierarchy stays as
    // it was.
    EXPECT_FALSE(hostsim::scene::parent(a, b, &err));
    EXPECT_EQ(err, "Cannot parent 'a' under itself or its descendant.");
    int before = CountingNode::destroyed;
    MDagPath path;
    // The path is taken before the deletion to show that a held path turns invalid when its node
    // goes, even though only the parent was named.
    MDagPath::getAPathTo(b, path);
    ASSERT_TRUE(hostsim::scene::deleteNode(a));  // the child goes with it
    EXPECT_FALSE(path.isValid());
    EXPECT_TRUE(hostsim::scene::findNode("b").isNull());
    // A new scene holds time1 and the four startup cameras with their shapes.
    const size_t newScene = 9;
    // The extra node is c, now called a1; both transforms are gone.
    EXPECT_EQ(hostsim::scene::nodes().size(), newScene + 1);
    EXPECT_FALSE(hostsim::scene::deleteNode(a));
    hostsim::Session::reset();
    // c outlived the deletion, so the reset is what destroys it. The transforms do not add to this
    // count.
    EXPECT_EQ(CountingNode::destroyed, before + 1);
    EXPECT_EQ(hostsim::scene::nodes().size(), newScene);
}

TEST_F(DagTest, DynamicAttributesAreFoundByName) {
    MObject t = make("transform", "infl");
    MFnNumericAttribute fn;
    MObject liw = fn.create("lockInfluenceWeights", "liw", MFnNumericData::kBoolean, 0);
    MFnDependencyNode dep(t);
    ASSERT_TRUE(dep.addAttribute(liw));
    // One attribute can be added to a node only once.
    EXPECT_EQ(dep.addAttribute(liw), MS::kFailure);
    EXPECT_EQ(dep.attribute("liw"), liw);
    EXPECT_EQ(dep.attribute("lockInfluenceWeights"), liw);
    MStatus st;
    EXPECT_TRUE(dep.attribute("reposition", &st).isNull());
    EXPECT_FALSE(st);
    // The value is set by the short name and read by the long one, so both must lead to the same
    // plug.
    ASSERT_TRUE(plug("infl.liw").setValue(true));
    EXPECT_TRUE(dep.findPlug("lockInfluenceWeights", false).asBool());
    // The attribute belongs to the one node it was added to, not to the transform type.
    EXPECT_TRUE(MFnDependencyNode(make("transform", "other")).attribute("liw").isNull());
    ASSERT_TRUE(dep.removeAttribute(liw));
    EXPECT_FALSE(dep.hasAttribute("liw"));
}

}  // namespace
}  // namespace dgtest

namespace dgtest {
namespace {

TEST_F(DagTest, DeletionSendsItsMessageBeforeTheDestructor) {
    MObject a = make("countingNode", "a");
    make("countingNode", "b");
    ASSERT_TRUE(hostsim::scene::connect(plug("a.sum"), plug("b.inA")));
    std::vector<std::string> log;
    int destroyedBefore = CountingNode::destroyed;
    {
        // The hooks are set after the nodes are made and connected, so the log holds only what the
        // deletion sends. The number logged counts the destructors run since the start, and 0
        // means that the node still exists at its message.
        ScopedHook<hostsim::dg::NodeHook> deleting(
            hostsim::dg::setNodeAboutToDeleteHook, [&](const MObject& n) {
                log.push_back("delete " + std::string(MFnDependencyNode(n).name().asChar()) + " " +
                              std::to_string(CountingNode::destroyed - destroyedBefore));
            });
        ScopedHook<hostsim::dg::AttributeChangedHook> changed(
            hostsim::dg::setAttributeChangedHook, [&](const MObject& n, int msg, const MPlug&, const MPlug&) {
                log.push_back(std::string(MFnDependencyNode(n).name().asChar()) + " " + std::to_string(msg));
            });
        ASSERT_TRUE(hostsim::scene::deleteNode(a));
    }
    int broken = MNodeMessage::kConnectionBroken | MNodeMessage::kOtherPlugSet;
    // The deletion message comes first, then the broken connection, reported on the source a and
    // after that on the destination b, where the incoming bit is added.
    EXPECT_EQ(log,
              (std::vector<std::string>{"delete a 0", "a " + std::to_string(broken),
                                        "b " + std::to_string(broken | MNodeMessage::kIncomingDirection)}));
    EXPECT_EQ(CountingNode::destroyed, destroyedBefore + 1);
    // A held MObject does not become null when its node is deleted, so isNull() cannot tell
    // whether the node still exists; its name, however, reads as empty.
    EXPECT_FALSE(a.isNull());
    EXPECT_TRUE(MFnDependencyNode(a).name().length() == 0);
}

}  // namespace
}  // namespace dgtest
