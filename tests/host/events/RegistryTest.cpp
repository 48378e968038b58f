// The callback registry: ids, removal during dispatch, registration during dispatch, faults, counts.
#include <hostsim/Faults.h>
#include <maya/MCallbackIdArray.h>
#include <maya/MCommandMessage.h>
#include <maya/MEventMessage.h>
#include <maya/MSceneMessage.h>
#include <maya/MStringArray.h>

#include "EventsTest.h"

namespace eventstest {
namespace {

using hostsim::events::callbackCount;
using hostsim::events::fireEvent;

// The callbacks in these tests write into the shared seen() log, so it is emptied after the base
// setup and each test compares nothing but its own dispatches.
class Registry : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        seen().clear();
    }
};

// The tag goes straight into a string, so it must point at null-terminated text that is still
// alive when the event fires. Registrations made with a null tag are therefore good for counting
// and removing, but must not be dispatched.
void record(void* tag) { seen().push_back(static_cast<const char*>(tag)); }

// Removes itself with the id the host reports as current.
void oneShot(void* tag) {
    // Recording comes before the removal, so the log shows the call even if the removal fails. The
    // current id can be used here because a dispatch is running; outside one it is 0.
    record(tag);
    EXPECT_EQ(MMessage::removeCallback(MMessage::currentCallbackId()), MS::kSuccess);
}

// Ids keep rising across a session reset, which is why the second id is compared with "greater
// than" and not merely "different". If numbering started over, an id held from the old session
// could remove a new callback.
TEST_F(Registry, IdsAreNeverZeroAndNeverReusedAcrossResets) {
    MStatus st;
    MCallbackId a = MEventMessage::addEventCallback("Undo", &record, nullptr, &st);
    EXPECT_EQ(st, MS::kSuccess);
    EXPECT_NE(a, 0u);
    hostsim::Session::reset();
    MCallbackId b = MEventMessage::addEventCallback("Undo", &record);
    EXPECT_GT(b, a);
    // The id from before the reset names nothing now, and removing it leaves the new one alone.
    EXPECT_EQ(MMessage::removeCallback(a), MS::kFailure);
    EXPECT_EQ(callbackCount("Undo"), 1u);
    EXPECT_EQ(MMessage::removeCallback(b), MS::kSuccess);
    // Removing the same id twice fails the second time, and 0 is refused like an unknown id, so
    // callers can use 0 to mean "not registered".
    EXPECT_EQ(MMessage::removeCallback(b), MS::kFailure);
    EXPECT_EQ(MMessage::removeCallback(0), MS::kFailure);
    // No dispatch is running here, so there is no current callback: the answer is id 0 with a
    // failure status.
    EXPECT_EQ(MMessage::currentCallbackId(&st), 0u);
    EXPECT_EQ(st, MS::kFailure);
}

TEST_F(Registry, OneShotCallbacksRemoveThemselvesDuringTheirDispatch) {
    // Tags travel as void*, hence writable arrays in place of literals. They are static so that
    // the pointers stay good for as long as a registration may hold them.
    static char a[] = "a", b[] = "b", c[] = "c";
    MEventMessage::addEventCallback("Redo", &oneShot, a);
    MEventMessage::addEventCallback("Redo", &record, b);
    MEventMessage::addEventCallback("Redo", &oneShot, c);
    // The first firing calls a, b and c, and a and c take themselves out while it runs. Removing a
    // must not make the dispatch skip b. The second firing finds b alone, which gives a, b, c, b.
    fireEvent("Redo");
    fireEvent("Redo");
    EXPECT_EQ(seen(), (std::vector<std::string>{"a", "b", "c", "b"}));
    EXPECT_EQ(callbackCount("Redo"), 1u);
}

// The remover has to be registered before its target so that it runs first, and at that moment the
// target's id does not exist yet. The id is handed over through this variable, which must be set
// before the event fires.
MCallbackId laterId = 0;
void removesTheLaterOne(void*) {
    seen().push_back("first");
    // The status is ignored because the second firing calls this again with an id that is already
    // gone.
    MMessage::removeCallback(laterId);
}
void registersAnother(void*) {
    seen().push_back("registrar");
    static char added[] = "added";
    MEventMessage::addEventCallback("Undo", &record, added);
}

// Removal works at once, even for a callback the running dispatch has not reached yet, while a new
// registration waits for the next dispatch. In the first firing "later" is removed before its turn
// and "added" is registered too late to be called, leaving "first" and "registrar".
TEST_F(Registry, ACallbackRemovedOrRegisteredDuringADispatchCountsFromTheNextOne) {
    static char later[] = "later";
    MEventMessage::addEventCallback("Undo", &removesTheLaterOne);
    MCallbackId registrar = MEventMessage::addEventCallback("Undo", &registersAnother);
    laterId = MEventMessage::addEventCallback("Undo", &record, later);
    fireEvent("Undo");
    EXPECT_EQ(seen(), (std::vector<std::string>{"first", "registrar"}));
    // Without this the second firing would call the registrar again, which would log its own entry
    // and register "added" once more.
    MMessage::removeCallback(registrar);
    seen().clear();
    fireEvent("Undo");
    EXPECT_EQ(seen(), (std::vector<std::string>{"first", "added"}));
}

TEST_F(Registry, RemoveCallbacksTakesAnArrayAndReportsUnknownIds) {
    MCallbackIdArray ids;
    ids.append(MEventMessage::addEventCallback("idle", &record));
    ids.append(MEventMessage::addEventCallback("SelectionChanged", &record));
    EXPECT_EQ(callbackCount(), 2u);
    EXPECT_EQ(MMessage::removeCallbacks(ids), MS::kSuccess);
    EXPECT_EQ(callbackCount(), 0u);
    // The array still holds both ids, but neither names a callback any more, so the call reports
    // failure.
    EXPECT_EQ(MMessage::removeCallbacks(ids), MS::kFailure);
}

void onCommand(const MString&, void*) {}
void onOutput(const MString&, MCommandMessage::MessageType, void*) {}

// A fault key names the kind of registration, and for scene messages also the message number, such
// as 37 for kAfterCreateReference. Each case is refused while its key is set and accepted once the
// key is cleared, so every pass of the loop leaves one callback registered.
TEST_F(Registry, AFaultRefusesARegistrationOfItsKindOnly) {
    struct Case {
        const char* key;
        // The registration calls take different function types and arguments; wrapping them
        // reduces each to a call that needs just a status, so one loop can check them.
        std::function<MCallbackId(MStatus*)> add;
    };
    const Case cases[] = {
        {"addCallback:SelectionChanged",
         [](MStatus* st) {
             return MEventMessage::addEventCallback("SelectionChanged", &record, nullptr, st);
         }},
        {"addCallback:idle",
         [](MStatus* st) { return MEventMessage::addEventCallback("idle", &record, nullptr, st); }},
        {"addCallback:command",
         [](MStatus* st) { return MCommandMessage::addCommandCallback(&onCommand, nullptr, st); }},
        {"addCallback:commandOutput",
         [](MStatus* st) { return MCommandMessage::addCommandOutputCallback(&onOutput, nullptr, st); }},
        {"addCallback:sceneMessage:37",
         [](MStatus* st) {
             return MSceneMessage::addCallback(MSceneMessage::kAfterCreateReference, &record, nullptr, st);
         }},
    };
    for (const auto& c : cases) {
        hostsim::faults::set(c.key);
        MStatus st;
        EXPECT_EQ(c.add(&st), 0u) << c.key;
        EXPECT_EQ(st, MS::kFailure) << c.key;
        hostsim::faults::clear(c.key);
        EXPECT_NE(c.add(&st), 0u) << c.key;
        EXPECT_EQ(st, MS::kSuccess) << c.key;
    }
    // One scene message refused, the others still accepted.
    hostsim::faults::set("addCallback:sceneMessage:23");
    EXPECT_EQ(MSceneMessage::addCallback(MSceneMessage::kAfterOpen, &record), 0u);
    EXPECT_NE(MSceneMessage::addCallback(MSceneMessage::kAfterNew, &record), 0u);
    // One scene callback is left from the loop and one from kAfterNew; the refused kAfterOpen does
    // not count. The command count stays at 1 although a command output callback is registered
    // too, so the two kinds are counted apart.
    EXPECT_EQ(callbackCount("sceneMessage"), 2u);
    EXPECT_EQ(callbackCount("command"), 1u);
}

TEST_F(Registry, OnlyTheHostsEventNamesAreAccepted) {
    MStringArray names;
    MEventMessage::getEventNames(names);
    ASSERT_EQ(names.length(), 4u);
    EXPECT_EQ(names[0], "idle");
    EXPECT_EQ(names[1], "SelectionChanged");
    EXPECT_EQ(names[2], "Undo");
    EXPECT_EQ(names[3], "Redo");
    MStatus st;
    // Event names are case-sensitive: a small first letter is enough for a refusal with id 0. A
    // null function is refused with the same status, even for a valid name.
    EXPECT_EQ(MEventMessage::addEventCallback("selectionChanged", &record, nullptr, &st), 0u);
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_EQ(MEventMessage::addEventCallback("Undo", nullptr, nullptr, &st), 0u);
    EXPECT_EQ(st, MS::kInvalidParameter);
}

TEST_F(Registry, SceneCodesKeepTheirValuesAndFilesSendThem) {
    EXPECT_EQ(MSceneMessage::kAfterOpen, 23);
    EXPECT_EQ(MSceneMessage::kAfterNew, 17);
    EXPECT_EQ(MSceneMessage::kAfterCreateReference, 37);
    EXPECT_EQ(MSceneMessage::kAfterImport, 15);
    EXPECT_EQ(MSceneMessage::kAfterOpen201400, 22);
    EXPECT_EQ(MSceneMessage::kAfterImport201200, 12);
    static char c23[] = "23", c17[] = "17", c37[] = "37", c15[] = "15", c5[] = "5";
    MSceneMessage::addCallback(MSceneMessage::kAfterOpen, &record, c23);
    MSceneMessage::addCallback(MSceneMessage::kAfterNew, &record, c17);
    MSceneMessage::addCallback(MSceneMessage::kAfterCreateReference, &record, c37);
    MSceneMessage::addCallback(MSceneMessage::kAfterImport, &record, c15);
    // The cast registers for a bare number, to show that the registry delivers by code even where
    // the test uses no named constant.
    MSceneMessage::addCallback(static_cast<MSceneMessage::Message>(5), &record, c5);
    const std::string file = testing::TempDir() + "events_scene_messages.ma";
    // The scene must be renamed and saved before it is cleared, so that there is a file to open
    // below. Of the codes registered here, the whole line sends just 17, from the new scene.
    mel("createNode probeNode -n p; file -rename \"" + file + "\"; file -save; file -new;");
    EXPECT_EQ(seen(), (std::vector<std::string>{"17"}));
    mel("file -open \"" + file + "\";");
    EXPECT_EQ(seen(), (std::vector<std::string>{"17", "23"}));
    EXPECT_FALSE(hostsim::scene::findNode("p").isNull());
    // These codes are fired directly, without a file operation, and each reaches the callback
    // registered for its own number.
    hostsim::events::fireSceneMessage(37);
    hostsim::events::fireSceneMessage(15);
    hostsim::events::fireSceneMessage(5);
    EXPECT_EQ(seen(), (std::vector<std::string>{"17", "23", "37", "15", "5"}));
    std::remove(file.c_str());
}

}  // namespace
}  // namespace eventstest
