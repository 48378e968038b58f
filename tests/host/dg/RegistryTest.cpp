/*
 * Checks the rules for registering and removing node types, and that the stock types and their
 * usual attributes can be found. The main test is one long sequence on a single description: it
 * changes a field or two and registers again, so a step depends on what earlier steps left
 * registered.
 */
#include "TestNodes.h"
#include "dg/NodeTypes.h"

namespace dgtest {
namespace {

class RegistryTest : public GraphTest {};

// Adds an attribute before failing, so that the refused type has something half built to discard.
MStatus failingInit() {
    MFnNumericAttribute fn;
    MPxNode::addAttribute(fn.create("first", "f", MFnNumericData::kInt));
    return MS::kFailure;
}

// The two attributes share the long name but not the short one. Success means exactly that the
// first was taken and the second refused.
MStatus clashingInit() {
    MFnNumericAttribute fn;
    MStatus a = MPxNode::addAttribute(fn.create("twin", "tw", MFnNumericData::kInt));
    MStatus b = MPxNode::addAttribute(fn.create("twin", "tx2", MFnNumericData::kInt));
    return a && !b ? MS::kSuccess : MS::kFailure;
}

TEST_F(RegistryTest, RegistrationRulesAndStockTypes) {
    using hostsim::dg::NodeTypeDesc;
    NodeTypeDesc d;
    d.name = "failing";
    d.id = MTypeId(0x5000, 10);
    d.creator = CountingNode::creator;
    d.initialize = failingInit;
    EXPECT_EQ(hostsim::dg::registerNodeType(d), MS::kFailure);
    EXPECT_FALSE(hostsim::dg::isNodeTypeRegistered("failing"));
    // Keeps the id of the failed type; success here shows that the failure did not hold on to it.
    d.name = "clashing";
    d.initialize = clashingInit;
    EXPECT_TRUE(hostsim::dg::registerNodeType(d));  // a clashing name is refused, the rest stands
    d.name = "clashing2";                           // the id is taken
    EXPECT_EQ(hostsim::dg::registerNodeType(d), MS::kFailure);
    d.name = "countingNode";
    // A free id leaves the name as the single clash.
    d.id = MTypeId(0x5000, 11);
    EXPECT_EQ(hostsim::dg::registerNodeType(d), MS::kFailure);

    MObject n = make("clashing", "c");
    EXPECT_EQ(hostsim::dg::deregisterNodeType(MTypeId(0x5000, 10)), MS::kFailure);  // nodes exist
    hostsim::scene::deleteNode(n);
    EXPECT_TRUE(hostsim::dg::deregisterNodeType(MTypeId(0x5000, 10)));
    EXPECT_EQ(hostsim::dg::deregisterNodeType(MTypeId(0x5000, 10)), MS::kFailure);

    MFnNumericAttribute fn;
    // Outside an initialize function no type is being built, so there is nothing to add to.
    EXPECT_EQ(MPxNode::addAttribute(fn.create("late", "lt", MFnNumericData::kInt)), MS::kFailure);
    EXPECT_EQ(hostsim::dg::nodeTypesOwnedBy("dgTests"),
              (std::vector<std::string>{"countingNode", "offsetDeformer", "limitedTransform"}));
    for (const char* stock : {"transform", "joint", "mesh", "nurbsCurve", "nurbsSurface", "camera"}) {
        const NodeTypeDesc* t = hostsim::dg::findNodeType(stock);
        ASSERT_NE(t, nullptr) << stock;
        EXPECT_TRUE(t->stock);
        // Looking up by id and by name must give the same description object, not an equal copy.
        EXPECT_EQ(hostsim::dg::findNodeType(t->id), t);
    }
    MObject mesh = make("mesh", "m");
    for (const char* name :
         {"m.inMesh", "m.outMesh", "m.worldMesh[0]", "m.intermediateObject", "m.worldMatrix[0]"})
        plug(name);
    MObject curve = make("nurbsCurve", "k");
    for (const char* name : {"k.create", "k.local", "k.worldSpace[0]"}) plug(name);
    MObject def = make("offsetDeformer", "d");
    for (const char* name : {"d.input[0].inputGeometry", "d.ip[0].gi", "d.outputGeometry[0]", "d.envelope",
                             "d.weightList[0].weights[3]", "d.nodeState"})
        plug(name);
    EXPECT_EQ(plug("d.envelope").asFloat(), 1.0f);
    EXPECT_EQ(def.apiType(), MFn::kPluginDeformerNode);
    EXPECT_EQ(make("countingNode").apiType(), MFn::kPluginDependNode);
    (void)mesh;
    (void)curve;
}

}  // namespace
}  // namespace dgtest
