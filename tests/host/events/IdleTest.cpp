// Idle moments: queued texts first, then one "idle" event to the callbacks registered before the
// moment; flushing repeats moments within a bound.
#include <hostsim/Idle.h>
#include <maya/MEventMessage.h>

#include "EventsTest.h"

namespace eventstest {
namespace {

void tick(void* tag) { seen().push_back(std::string("idle ") + static_cast<const char*>(tag)); }

// Registers another idle callback and queues a text: both wait for the next moment.
void armsMore(void*) {
    seen().push_back("idle armer");
    static char late[] = "late";
    MEventMessage::addEventCallback("idle", &tick, late);
    MGlobal::executeCommandOnIdle("setAttr p.plain 2");
    MMessage::removeCallback(MMessage::currentCallbackId());
}

class Idle : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        seen().clear();
        mel("createNode probeNode -n p; global proc noteIdle(string $s) { print ($s + \"\\n\"); }");
        hostsim::output::clearLog();
    }
    static std::vector<std::string> prints() { return hostsim::output::texts(hostsim::output::Kind::Print); }
};

TEST_F(Idle, AMomentRunsTheQueuedTextsThenSendsTheEventOnce) {
    static char a[] = "a";
    MEventMessage::addEventCallback("idle", &tick, a);
    MEventMessage::addEventCallback("idle", &armsMore);
    MGlobal::executeCommandOnIdle("noteIdle first");
    mel("evalDeferred \"noteIdle second\"; scriptJob -idleEvent \"noteIdle third\" -runOnce true;");
    EXPECT_EQ(hostsim::idle::queued(), 3u);
    // Nothing runs before the moment.
    EXPECT_TRUE(prints().empty());
    hostsim::idle::pump();
    EXPECT_EQ(prints(), (std::vector<std::string>{"first\n", "second\n", "third\n"}));
    EXPECT_EQ(seen(), (std::vector<std::string>{"idle a", "idle armer"}));
    EXPECT_EQ(melResult("getAttr p.plain"), "0");
    hostsim::idle::pump();
    EXPECT_EQ(melResult("getAttr p.plain"), "2");
    EXPECT_EQ(seen(), (std::vector<std::string>{"idle a", "idle armer", "idle a", "idle late"}));
}

TEST_F(Idle, FlushStopsWhenNothingIsLeftOrAtItsBound) {
    MGlobal::executeCommandOnIdle("evalDeferred \"noteIdle again\"");
    EXPECT_EQ(hostsim::idle::flush(), 2);
    EXPECT_EQ(prints(), (std::vector<std::string>{"again\n"}));
    // A callback that stays registered keeps flushing going until the bound.
    static char forever[] = "forever";
    MCallbackId id = MEventMessage::addEventCallback("idle", &tick, forever);
    EXPECT_EQ(hostsim::idle::flush(7), 7);
    EXPECT_EQ(seen().size(), 7u);
    MMessage::removeCallback(id);
    EXPECT_EQ(hostsim::idle::flush(), 0);
    // flushIdleQueue does the same from a text; in a moment's own text it does nothing.
    MGlobal::executeCommandOnIdle("noteIdle queued; flushIdleQueue;");
    mel("flushIdleQueue; noteIdle after;");
    EXPECT_EQ(prints(), (std::vector<std::string>{"again\n", "queued\n", "after\n"}));
}

TEST_F(Idle, IdleRunsInBatchAndInteractiveStateAlike) {
    for (auto state : {hostsim::HostState::Batch, hostsim::HostState::Interactive}) {
        hostsim::Session::setState(state);
        EXPECT_EQ(MGlobal::mayaState(),
                  state == hostsim::HostState::Batch ? MGlobal::kBatch : MGlobal::kInteractive);
        MGlobal::executeCommandOnIdle("noteIdle ran");
        EXPECT_EQ(hostsim::idle::flush(), 1);
    }
    EXPECT_EQ(prints(), (std::vector<std::string>{"ran\n", "ran\n"}));
}

TEST_F(Idle, OnlyOneShotIdleJobsAreBuilt) {
    const char* refused[] = {
        "scriptJob -idleEvent \"noteIdle x\";",
        "scriptJob -idleEvent \"noteIdle x\" -runOnce false;",
        "scriptJob -runOnce true;",
    };
    for (const char* t : refused) EXPECT_FALSE(hostsim::script::runAsUser(t)) << t;
    EXPECT_EQ(hostsim::idle::queued(), 0u);
    EXPECT_EQ(melResult("scriptJob -ie \"noteIdle x\" -ro true"), "1");
    EXPECT_EQ(melResult("scriptJob -ie \"noteIdle x\" -ro true"), "2");
}

}  // namespace
}  // namespace eventstest
