/*
 * Builds small graphs of counting nodes and transforms, sets and reads their plugs, and checks
 * both the values and how much work the evaluation did. A set marks dependent plugs dirty and a
 * later read pulls the value, so the tests depend on the order of sets, connections and reads. The
 * nodes record their computes, dirty calls and connection calls, and hooks record the attribute
 * messages. These records accumulate, so a test either clears them or counts from the node's
 * creation.
 */
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMatrixData.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlugArray.h>

#include "TestNodes.h"

namespace dgtest {
namespace {

class EvalTest : public GraphTest {};

// The compute counter shows caching that the values alone can't: 2 + 3 gives 5 on each of the
// first three reads with one compute, and only the set of inB to 4 brings a second compute and 6.
TEST_F(EvalTest, CleanOutputsAreNotRecomputed) {
    MObject n = make("countingNode", "c");
    CountingNode* node = user<CountingNode>(n);
    plug("c.inA").setValue(2.0);
    plug("c.inB").setValue(3.0);
    EXPECT_EQ(plug("c.sum").asDouble(), 5.0);
    EXPECT_EQ(plug("c.sum").asDouble(), 5.0);
    EXPECT_EQ(node->sumComputes, 1);
    plug("c.echo").setValue(1.0);  // affects nothing
    EXPECT_EQ(plug("c.sum").asDouble(), 5.0);
    EXPECT_EQ(node->sumComputes, 1);
    plug("c.inB").setValue(4.0);
    EXPECT_EQ(plug("c.sum").asDouble(), 6.0);
    EXPECT_EQ(node->sumComputes, 2);
}

// A read of pairY first asks compute for the child and then, when that doesn't deliver, for its
// parent pair. The parent's compute fills both children, so the later read of pairX finds a clean
// value and pairComputes stays at 1.
TEST_F(EvalTest, ChildReadsAreRetriedWithTheParent) {
    MObject n = make("countingNode", "c");
    CountingNode* node = user<CountingNode>(n);
    plug("c.inA").setValue(1.0);
    plug("c.inB").setValue(2.0);
    EXPECT_EQ(plug("c.pairY").asDouble(), 2.0);
    EXPECT_EQ(node->computeRequests, (std::vector<std::string>{"pairY", "pair"}));
    EXPECT_EQ(plug("c.pairX").asDouble(), 1.0);
    EXPECT_EQ(node->pairComputes, 1);
}

// Covers one connection from start to end: the calls made on both nodes, dirt crossing it, the
// refusals while it exists, and the value left after it is cut.
TEST_F(EvalTest, DirtFollowsConnectionsAndCallsSetDependentsDirty) {
    MObject a = make("countingNode", "a");
    MObject b = make("countingNode", "b");
    ASSERT_TRUE(hostsim::scene::connect(plug("a.sum"), plug("b.inA")));
    CountingNode* nb = user<CountingNode>(b);
    EXPECT_EQ(nb->connections, (std::vector<std::string>{"made dst b.inA a.sum"}));
    EXPECT_EQ(user<CountingNode>(a)->connections, (std::vector<std::string>{"made src a.sum b.inA"}));
    plug("b.inB").setValue(10.0);
    plug("a.inA").setValue(1.0);
    // Drops what the connection and the earlier sets recorded, so that the next check sees the set
    // of a.inB alone. The records of node a are not cleared, which is why they list both inA and
    // inB.
    nb->dirtied.clear();
    plug("a.inB").setValue(2.0);
    // Only the plug that dirt enters through, not what it affects inside the node.
    EXPECT_EQ(nb->dirtied, std::vector<std::string>{"inA"});
    EXPECT_EQ(user<CountingNode>(a)->dirtied, (std::vector<std::string>{"inA", "inB"}));
    // a.sum is 1 + 2 = 3, and b adds its own inB of 10, giving 13.
    EXPECT_EQ(plug("b.sum").asDouble(), 13.0);
    int before = nb->sumComputes;
    EXPECT_EQ(plug("b.sum").asDouble(), 13.0);
    EXPECT_EQ(nb->sumComputes, before);
    std::string err;
    // A connected destination refuses a direct set as well as a second source; both work again
    // only after the disconnect below.
    EXPECT_FALSE(plug("b.inA").setValue(4.0));
    EXPECT_FALSE(hostsim::scene::connect(plug("a.inA"), plug("b.inA"), false, &err));
    EXPECT_EQ(err, "'b.inA' already has an incoming connection from 'a.sum'.");
    ASSERT_TRUE(hostsim::scene::disconnect(plug("a.sum"), plug("b.inA")));
    EXPECT_EQ(plug("b.inA").asDouble(), 3.0);  // the last value stays
    EXPECT_TRUE(plug("b.inA").setValue(4.0));
}

// A set whose dependents are dirty already still calls setDependentsDirty for the set plug and for
// each plug dirt enters through downstream, and still sends its message; the value read at the end
// of the chain is the one of the last set.
TEST_F(EvalTest, SetsOnDirtyDependentsReachEveryNodeAgain) {
    MObject a = make("countingNode", "a");
    MObject b = make("countingNode", "b");
    MObject c = make("countingNode", "c");
    ASSERT_TRUE(hostsim::scene::connect(plug("a.sum"), plug("b.inA")));
    ASSERT_TRUE(hostsim::scene::connect(plug("b.sum"), plug("c.inA")));
    // Gives c a second way in from a, past b, so one set of a.inA has to reach c through two
    // plugs.
    ASSERT_TRUE(hostsim::scene::connect(plug("a.pairY"), plug("c.inB")));
    CountingNode* nodes[] = {user<CountingNode>(a), user<CountingNode>(b), user<CountingNode>(c)};
    std::vector<std::string> messages;
    ScopedHook<hostsim::dg::AttributeChangedHook> hook(
        hostsim::dg::setAttributeChangedHook, [&](const MObject&, int msg, const MPlug& p, const MPlug&) {
            if (msg & MNodeMessage::kAttributeSet) messages.push_back(p.name().asChar());
        });
    // Indexed like nodes: a and b are entered through inA, c through inA from b and through inB
    // from a.pairY.
    const std::vector<std::string> once[] = {{"inA"}, {"inA"}, {"inA", "inB"}};
    double expected = 0.0;
    for (int round = 0; round < 2; ++round) {
        // Three sets without a read: after the first, everything downstream is dirty already.
        for (double v : {1.0, 2.0, 3.0}) {
            // Cleared before each set, so a plug missed on an already dirty graph can't hide
            // behind a record of the set before.
            for (CountingNode* n : nodes) n->dirtied.clear();
            messages.clear();
            // Adding round makes the last sets 3 and 4, so a stale value from the first round
            // would fail the second read. The other inputs are left alone, so c.sum equals a.inA.
            ASSERT_TRUE(plug("a.inA").setValue(v + round));
            for (int i = 0; i < 3; ++i) EXPECT_EQ(nodes[i]->dirtied, once[i]) << "node " << i << " set " << v;
            EXPECT_EQ(messages, std::vector<std::string>{"a.inA"});
            expected = v + round;
        }
        EXPECT_EQ(plug("c.sum").asDouble(), expected);
    }
    // Six sets but two reads, so c.sum is computed once per round.
    EXPECT_EQ(nodes[2]->sumComputes, 2);
}

TEST_F(EvalTest, ConnectionsCarryDataObjects) {
    make("transform", "t");
    MObject c = make("countingNode", "c");
    MFnMatrixAttribute fm;
    MObject m = fm.create("inMatrix", "imx");
    // The attribute is added to this node alone, which gives the test a matrix input that can take
    // the transform's world matrix.
    MFnDependencyNode(c).addAttribute(m);
    ASSERT_TRUE(hostsim::scene::connect(plug("t.worldMatrix[0]"), plug("c.inMatrix")));
    // Set after connecting, so the read below has to pull the new matrix through the connection.
    // Translation sits in the fourth row, hence 4 at [3][0].
    plug("t.tx").setValue(4.0);
    MFnMatrixData md(plug("c.inMatrix").asMObject());
    EXPECT_EQ(md.matrix()[3][0], 4.0);
    MPlugArray src;
    // The flags ask for the source side only: the plug that feeds this one, not those it feeds.
    EXPECT_TRUE(plug("c.inMatrix").connectedTo(src, true, false));
    ASSERT_EQ(src.length(), 1u);
    EXPECT_STREQ(src[0].name().asChar(), "t.worldMatrix[0]");
    std::string err;
    EXPECT_FALSE(hostsim::scene::connect(plug("t.worldMatrix[0]"), plug("c.inB"), false, &err));
    EXPECT_EQ(err,
              "The attribute 't.worldMatrix[0]' cannot be connected to 'c.inB': the types do not match.");
}

TEST_F(EvalTest, MessagesForSetsAndConnections) {
    MObject a = make("countingNode", "a");
    make("countingNode", "b");
    std::vector<std::string> log;
    {
        // Each entry holds the node, the message bits, the plug and, for connections only, the
        // plug at the other end.
        ScopedHook<hostsim::dg::AttributeChangedHook> hook(
            hostsim::dg::setAttributeChangedHook,
            [&](const MObject& node, int msg, const MPlug& p, const MPlug& o) {
                std::string s = MFnDependencyNode(node).name().asChar();
                s += " " + std::to_string(msg) + " " + p.name().asChar();
                if (!o.isNull()) s += std::string(" ") + o.name().asChar();
                log.push_back(s);
            });
        plug("a.inA").setValue(1.0);
        plug("a.sum").asDouble();  // evaluation sends nothing
        hostsim::scene::connect(plug("a.sum"), plug("b.inA"));
    }
    // One connection sends two messages with the ends swapped. The destination's also carries
    // kIncomingDirection, which tells the two sides apart.
    int made = MNodeMessage::kConnectionMade | MNodeMessage::kOtherPlugSet;
    EXPECT_EQ(log, (std::vector<std::string>{
                       "a 8 a.inA", "a " + std::to_string(made) + " a.sum b.inA",
                       "b " + std::to_string(made | MNodeMessage::kIncomingDirection) + " b.inA a.sum"}));
    (void)a;
}

TEST_F(EvalTest, DgDirtyRecomputes) {
    MObject n = make("countingNode", "c");
    CountingNode* node = user<CountingNode>(n);
    plug("c.sum").asDouble();
    // Dirties the output itself though no input has changed, so the second compute can only come
    // from this call.
    hostsim::dg::propagateDirty(hostsim::dg::nodeOf(n), hostsim::dg::plugOf(plug("c.sum"))->path, true, true);
    plug("c.sum").asDouble();
    EXPECT_EQ(node->sumComputes, 2);
}

}  // namespace
}  // namespace dgtest
