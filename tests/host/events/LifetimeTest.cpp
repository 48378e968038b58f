// Callbacks bound to a node go with the node: none reaches it after its deletion (the sanitizer
// build turns a call on the freed node into a failure of its own).
#include <maya/MFnNumericAttribute.h>
#include <maya/MNodeMessage.h>

#include <set>

#include "EventsTest.h"
#include "dg/NodeTypes.h"

namespace eventstest {
namespace {

int callsAfterDeletion = 0;
std::set<const void*> live;  // Careless nodes not destroyed yet

// Registers callbacks on itself with itself as client data and, unlike a careful plug-in, never
// removes them.
class Careless : public MPxNode {
public:
    static MTypeId id;
    static void* creator() { return new Careless(); }
    static MStatus initialize() {
        MFnNumericAttribute n;
        MObject a = n.create("value", "v", MFnNumericData::kDouble, 0.0);
        return addAttribute(a);
    }
    void postConstructor() override {
        live.insert(this);
        MObject self = thisMObject();
        MNodeMessage::addAttributeChangedCallback(self, &onAttribute, this);
        MNodeMessage::addNodeAboutToDeleteCallback(self, &onDelete, this);
    }
    static void onAttribute(MNodeMessage::AttributeMessage msg, MPlug&, MPlug&, void* self) {
        if (!live.count(self)) ++callsAfterDeletion;
        static_cast<Careless*>(self)->messages.push_back(msg);
    }
    static void onDelete(MObject&, void* self) {
        if (!live.count(self)) ++callsAfterDeletion;
        static_cast<Careless*>(self)->messages.push_back(-1);
    }
    ~Careless() override {
        live.erase(this);
        lastMessages = messages;
    }
    std::vector<int> messages;
    static std::vector<int> lastMessages;  // what the node had heard when it was destroyed
};
std::vector<int> Careless::lastMessages;
MTypeId Careless::id(0x5100, 2);

class Lifetime : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        if (!hostsim::dg::isNodeTypeRegistered("carelessNode")) {
            hostsim::dg::NodeTypeDesc d;
            d.name = "carelessNode";
            d.id = Careless::id;
            d.creator = Careless::creator;
            d.initialize = Careless::initialize;
            d.owner = "eventsTests";
            ASSERT_TRUE(hostsim::dg::registerNodeType(d));
        }
        callsAfterDeletion = 0;
    }
};

TEST_F(Lifetime, ADeletedNodesCallbacksAreNeverCalledAgain) {
    mel("createNode carelessNode -n c; createNode probeNode -n src;");
    auto* c = dynamic_cast<Careless*>(MFnDependencyNode(hostsim::scene::findNode("c")).userNode());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(hostsim::scene::connect(plug("src.plain"), plug("c.value")), MS::kSuccess);
    c->messages.clear();
    EXPECT_EQ(hostsim::events::callbackCount("attributeChanged"), 1u);
    mel("delete c;");
    // Nothing was left to reach the freed node.
    EXPECT_EQ(hostsim::events::callbackCount("attributeChanged"), 0u);
    EXPECT_EQ(hostsim::events::callbackCount("nodeAboutToDelete"), 0u);
    // New nodes of the type, which may take the freed node's place in memory, get their own callbacks
    // only: the old ones would reach freed client data.
    for (int i = 0; i < 20; ++i) {
        std::string n = "n" + std::to_string(i);
        mel("createNode carelessNode -n " + n + "; setAttr " + n + ".value 1; delete " + n + ";");
    }
    mel("setAttr src.plain 3;");
    EXPECT_EQ(callsAfterDeletion, 0);
}

TEST_F(Lifetime, TheNodeHearsItsDeletionThenItsConnectionsBreakingBeforeItGoes) {
    mel("createNode carelessNode -n c; createNode probeNode -n src;");
    auto* c = dynamic_cast<Careless*>(MFnDependencyNode(hostsim::scene::findNode("c")).userNode());
    ASSERT_EQ(hostsim::scene::connect(plug("src.plain"), plug("c.value")), MS::kSuccess);
    c->messages.clear();
    mel("delete c;");
    EXPECT_EQ(Careless::lastMessages,
              (std::vector<int>{-1, MNodeMessage::kConnectionBroken | MNodeMessage::kIncomingDirection |
                                        MNodeMessage::kOtherPlugSet}));
}

// A callback that deletes its own node: the node's later callbacks are not called.
int laterCalls = 0;
void deleteSelf(MNodeMessage::AttributeMessage, MPlug&, MPlug&, void*) {
    ASSERT_TRUE(hostsim::script::runAsApi("delete p;"));
}
void later(MNodeMessage::AttributeMessage, MPlug&, MPlug&, void*) { ++laterCalls; }

TEST_F(Lifetime, ACallbackMayDeleteItsOwnNode) {
    mel("createNode probeNode -n p;");
    MObject node = hostsim::scene::findNode("p");
    laterCalls = 0;
    MNodeMessage::addAttributeChangedCallback(node, &deleteSelf);
    MNodeMessage::addAttributeChangedCallback(node, &later);
    mel("setAttr p.plain 1;");
    EXPECT_EQ(laterCalls, 0);
    EXPECT_TRUE(hostsim::scene::findNode("p").isNull());
    EXPECT_EQ(hostsim::events::callbackCount(), 0u);
}

}  // namespace
}  // namespace eventstest
