// The control's own history of resting positions: recording at rest, special undo and redo, and the
// translation that setAttr or autoKeyframe give the three channels.
//
// `hostSets` moves the control as a tool does, through the base's translateTo; `hostUndo` and `hostRedo`
// stand for a host that restores a value and then sends the event. The channel edits and the walks
// through undo and redo at the end go through the host's own set path: setAttr, undo and redo texts.
#include <hostsim/Events.h>
#include <hostsim/Faults.h>

#include <cmath>

#include "RigTestSupport.h"
#include "events/Messages.h"

namespace {

using namespace rigtest;

const char* const kUndoWarning =
    "Internal undo queue for c was empty.  Undo may not have moved the control to the right location.";
const char* const kRedoWarning =
    "Internal redo queue for c was empty.  Redo may not have moved the control to the right location.";

class PositionHistoryTest : public InProcessTransform {
protected:
    void SetUp() override {
        InProcessTransform::SetUp();
        start();
    }

    // A constrained control on the unit sphere; its first resting position is the pole (0, 0, 1).
    void start(bool specialUndo = true) {
        c_ = make("c");
        mel(std::string("setAttr c.constrain 1; setAttr c.specialUndo ") + (specialUndo ? "1" : "0"));
        MPlug(nodeNamed("c"), kvTransform::parentInvWorldMatrix).setValue(matrixData(MMatrix()));
        hostsim::output::clearLog();
    }

    // Read through plugs: a getAttr would send a command message of its own.
    MVector channels() {
        const MObject node = nodeNamed("c");
        return MVector(MPlug(node, MPxTransform::translateX).asDouble(),
                       MPlug(node, MPxTransform::translateY).asDouble(),
                       MPlug(node, MPxTransform::translateZ).asDouble());
    }
    MVector matrixTranslation() {
        MObject data = MPlug(nodeNamed("c"), MPxTransform::matrix).asMObject();
        const MMatrix m = MFnMatrixData(data).matrix();
        return MVector(m[3][0], m[3][1], m[3][2]);
    }

    void hostSets(const MVector& raw) { c_->translateTo(raw); }
    // A user's setAttr of one channel: the host runs the limits, then sends the attribute message.
    void hostSetsChannel(int axis, double value) {
        static const char* const shortNames[] = {"tx", "ty", "tz"};
        user(std::string("setAttr c.") + shortNames[axis] + " " + std::to_string(static_cast<int>(value)));
    }
    void user(const std::string& text) {
        hostsim::mel::RunOptions options;
        options.undo = true;
        options.display = true;
        options.origin = hostsim::mel::Origin::User;
        EXPECT_TRUE(hostsim::mel::runText(text, options).ok) << text;
    }
    // The host restores a value, then sends the event.
    void hostUndo(const MVector& restored) {
        hostsim::events::fireEvent("Undo");
        c_->translateTo(restored);
    }
    void hostRedo(const MVector& restored) {
        hostsim::events::fireEvent("Redo");
        c_->translateTo(restored);
    }
    void rest() { hostsim::idle::flush(); }

    kvTransform* c_ = nullptr;
};

void expectVector(const MVector& actual, const MVector& expected) {
    EXPECT_TRUE(actual.isEquivalent(expected, 1e-9))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

TEST_F(PositionHistoryTest, UndoAndRedoWalkThroughTheRestingPositions) {
    rest();
    hostSets(MVector(3, 4, 0));
    rest();
    hostSets(MVector(0, 0, -2));
    rest();
    expectVector(channels(), MVector(0, 0, -1));

    hostUndo(MVector(3, 4, 0));
    expectVector(channels(), MVector(0.6, 0.8, 0));
    expectVector(matrixTranslation(), MVector(0.6, 0.8, 0));
    rest();
    hostUndo(MVector(0, 0, 0));
    expectVector(channels(), MVector(0, 0, 1));
    rest();

    hostRedo(MVector(3, 4, 0));
    expectVector(channels(), MVector(0.6, 0.8, 0));
    rest();
    hostRedo(MVector(0, 0, -2));
    expectVector(channels(), MVector(0, 0, -1));
    rest();
    EXPECT_TRUE(warnings().empty());

    // Nothing left to redo: the value the host gives is projected.
    hostRedo(MVector(0, 5, 0));
    EXPECT_EQ(warnings(), std::vector<std::string>{kRedoWarning});
    expectVector(channels(), MVector(0, 1, 0));
}

TEST_F(PositionHistoryTest, AnUndoWithNoRecordedPositionWarnsAndProjectsTheHostsValue) {
    hostSets(MVector(3, 4, 0));
    hostUndo(MVector(0, 0, 2));
    EXPECT_EQ(warnings(), std::vector<std::string>{kUndoWarning});
    expectVector(channels(), MVector(0, 0, 1));
}

TEST_F(PositionHistoryTest, AnUndoWithOneRecordWarnsMovesThereAndKeepsIt) {
    rest();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        hostsim::output::clearLog();
        hostSets(MVector(3, 4, 0));
        hostUndo(MVector(5, 0, 0));
        EXPECT_EQ(warnings(), std::vector<std::string>{kUndoWarning});
        expectVector(channels(), MVector(0, 0, 1));
        rest();
    }
}

TEST_F(PositionHistoryTest, AfterMoreThanFiveEvaluationsUndoReturnsToTheNewestRecord) {
    rest();
    hostSets(MVector(3, 4, 0));
    rest();
    // A drag: many evaluations and no idle moment in between.
    for (int i = 1; i <= 6; ++i) hostSets(MVector(0, i, 1));
    hostUndo(MVector(0, 5, 1));
    EXPECT_TRUE(warnings().empty());
    expectVector(channels(), MVector(0.6, 0.8, 0));
    rest();
    // The newest record stayed; the next undo goes behind it.
    hostSets(MVector(0, 1, 1));
    hostUndo(MVector(3, 4, 0));
    expectVector(channels(), MVector(0, 0, 1));
}

TEST_F(PositionHistoryTest, WithSpecialUndoOffEventsChangeNothingButPositionsAreStillRecorded) {
    TearDown();
    InProcessTransform::SetUp();
    start(false);
    rest();
    hostSets(MVector(3, 4, 0));
    rest();
    hostUndo(MVector(0, 3, 4));
    EXPECT_TRUE(warnings().empty());
    expectVector(channels(), MVector(0, 0.6, 0.8));
    rest();

    mel("setAttr c.specialUndo 1");
    hostSets(MVector(0, 3, 4));
    hostUndo(MVector(9, 9, 9));
    EXPECT_TRUE(warnings().empty());
    expectVector(channels(), MVector(0.6, 0.8, 0));
}

TEST_F(PositionHistoryTest, ARecordWaitsForTheFourthIdleMomentAfterTheLastMove) {
    rest();
    hostSets(MVector(3, 4, 0));
    for (int i = 0; i < 3; ++i) hostsim::idle::pump();
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 1u);
    hostsim::idle::pump();
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 0u);
}

TEST_F(PositionHistoryTest, ABatchHostRecordsNothing) {
    TearDown();
    InProcessTransform::SetUp();
    hostsim::Session::setState(hostsim::HostState::Batch);
    start();
    rest();
    hostSets(MVector(3, 4, 0));
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 0u);
    rest();
    hostUndo(MVector(0, 0, 2));
    EXPECT_EQ(warnings(), std::vector<std::string>{kUndoWarning});
}

// Without idle events the next command ends the undo or redo for the node: later moves are moves.
TEST_F(PositionHistoryTest, InABatchHostTheNextCommandEndsAnUndoOrRedo) {
    TearDown();
    InProcessTransform::SetUp();
    hostsim::Session::setState(hostsim::HostState::Batch);
    start();
    hostSets(MVector(3, 4, 0));
    hostsim::events::fireEvent("Undo");  // the undo of another node's change
    hostsim::events::sendCommandMessage("setAttr c.translate 0 3 4");
    hostSets(MVector(0, 3, 4));
    hostSets(MVector(0, 0, -2));
    hostsim::events::fireEvent("Redo");
    hostsim::events::sendCommandMessage("move 0 5 0 c");
    hostSets(MVector(0, 5, 0));
    EXPECT_EQ(warnings(), std::vector<std::string>{});
    expectVector(channels(), MVector(0, 1, 0));
    EXPECT_EQ(hostsim::events::callbackCount("command"), 1u);  // the translate command callback only
    // An undo of the control's own move still finds its queue empty.
    hostUndo(MVector(0, 0, -2));
    EXPECT_EQ(warnings(), std::vector<std::string>{kUndoWarning});
    // Where no command could end it, an undo is not kept pending at all.
    hostsim::events::sendCommandMessage("select -cl");
    hostsim::faults::set("addCallback:command");
    hostsim::output::clearLog();
    hostsim::events::fireEvent("Undo");
    hostSets(MVector(0, 3, 4));
    hostsim::faults::clearAll();
    EXPECT_EQ(warnings(), std::vector<std::string>{});
}

TEST_F(PositionHistoryTest, AControlHoldsItsUndoAndRedoCallbacksForLifeAndTakesAllAlongWhenDeleted) {
    TearDown();
    InProcessTransform::SetUp();
    EXPECT_EQ(hostsim::events::callbackCount(), 0u);
    make("d");
    EXPECT_EQ(hostsim::events::callbackCount("Undo"), 1u);
    EXPECT_EQ(hostsim::events::callbackCount("Redo"), 1u);
    EXPECT_EQ(hostsim::events::callbackCount(), 2u);
    start();
    hostSetsChannel(0, 5);
    hostSetsChannel(1, 5);
    hostSetsChannel(2, -2);
    hostsim::events::sendCommandMessage("autoKeyframe -e");
    // Record and apply on idle, and both pairs of Undo and Redo callbacks; a move arms the command callback.
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 2u);
    hostSets(MVector(1, 1, 1));
    EXPECT_EQ(hostsim::events::callbackCount("command"), 1u);
    mel("delete c");
    EXPECT_EQ(hostsim::events::callbackCount(), 2u);
    mel("delete d");
    EXPECT_EQ(hostsim::events::callbackCount(), 0u);
    hostsim::idle::flush();
}

TEST_F(PositionHistoryTest, ANullPlugIsRefused) {
    MDGContext context;
    EXPECT_EQ(c_->validateAndSetValue(MPlug(), MDataHandle(), context), MStatus(MStatus::kFailure));
}

// Three channels set one after another by commands; the fourth command's message marks the last.
class TranslateCommandTest : public PositionHistoryTest {
protected:
    void setThreeChannels() {
        hostSetsChannel(0, 5);
        hostSetsChannel(1, 5);
        hostSetsChannel(2, -2);
    }
    const MVector projected = MVector(5, 5, -2) / std::sqrt(54.0);
};

TEST_F(TranslateCommandTest, TheThreeValuesGivenAreProjectedTogetherAndAppliedAtTheNextIdle) {
    rest();
    setThreeChannels();
    const MVector beforeCommand = channels();
    hostsim::events::sendCommandMessage("autoKeyframe -e");
    // The channels follow at the next idle moment.
    expectVector(channels(), beforeCommand);
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 2u);
    hostsim::idle::pump();
    expectVector(channels(), projected);
    rest();
    hostSets(MVector(0, 0, 3));
    expectVector(channels(), MVector(0, 0, 1));
}

TEST_F(TranslateCommandTest, OlderHostsApplyTheTranslationAtOnce) {
    hostsim::Session::setApiVersion(201350);
    rest();
    setThreeChannels();
    hostsim::events::sendCommandMessage("setAttr c.tz -2");
    expectVector(channels(), projected);
    EXPECT_EQ(hostsim::events::callbackCount("idle"), 1u);  // the record callback only
}

TEST_F(TranslateCommandTest, ABatchHostAppliesTheTranslationAtOnceAndLetsItGo) {
    TearDown();
    InProcessTransform::SetUp();
    hostsim::Session::setState(hostsim::HostState::Batch);
    start();
    setThreeChannels();
    hostsim::events::sendCommandMessage("autoKeyframe -e");
    expectVector(channels(), projected);
    // Later moves are constrained again, not held on the applied translation.
    hostSets(MVector(0, 0, 3));
    expectVector(channels(), MVector(0, 0, 1));
}

TEST_F(TranslateCommandTest, OtherCommandTextsAreIgnored) {
    const char* const texts[] = {"setAttr c.tx", "autoKeyframe", "SetAttr c.tz -2", "AUTOKEYFRAME -e",
                                 "getAttr c.translateZ"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TearDown();
        InProcessTransform::SetUp();
        start();
        rest();
        setThreeChannels();
        const MVector before = channels();
        hostsim::events::sendCommandMessage(text);
        rest();
        expectVector(channels(), before);
    }
}

TEST_F(TranslateCommandTest, AnIdleMomentBetweenTheChannelsForgetsTheEarlierOnes) {
    rest();
    hostSetsChannel(0, 5);
    hostSetsChannel(1, 5);
    hostsim::idle::pump();
    hostSetsChannel(2, -2);
    const MVector before = channels();
    hostsim::events::sendCommandMessage("autoKeyframe -e");
    rest();
    expectVector(channels(), before);
}

// The host's own set path: what setAttr stores, and the host's undo and redo of those sets.
TEST_F(PositionHistoryTest, ASetAttrOfTheTranslationIsStoredProjected) {
    user("setAttr c.translate 3 4 0");
    expectVector(channels(), MVector(0.6, 0.8, 0));
    expectVector(matrixTranslation(), MVector(0.6, 0.8, 0));
    user("setAttr c.tz 2.4");
    expectVector(channels(), MVector(0.6, 0.8, 2.4) / 2.6);
    expectVector(matrixTranslation(), MVector(0.6, 0.8, 2.4) / 2.6);
}

TEST_F(PositionHistoryTest, TheHostsUndoAndRedoOfSetAttrsWalkThroughTheRestingPositions) {
    rest();
    user("setAttr c.translate 3 4 0");
    rest();
    user("setAttr c.translate 0 0 -2");
    rest();
    const MVector walk[] = {MVector(0.6, 0.8, 0), MVector(0, 0, 1), MVector(0.6, 0.8, 0), MVector(0, 0, -1)};
    const char* const texts[] = {"undo", "undo", "redo", "redo"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(texts[i]);
        user(texts[i]);
        expectVector(channels(), walk[i]);
        expectVector(matrixTranslation(), walk[i]);
        rest();
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(PositionHistoryTest, AfterADragTheHostsUndoGoesToTheNewestRecordNotToTheValueItRestores) {
    rest();
    user("setAttr c.translate 3 4 0");
    rest();
    for (int i = 1; i <= 6; ++i) user("setAttr c.translate 0 " + std::to_string(i) + " 1");
    user("undo");  // the host restores the fifth position of the drag
    EXPECT_TRUE(warnings().empty());
    expectVector(channels(), MVector(0.6, 0.8, 0));
    expectVector(matrixTranslation(), MVector(0.6, 0.8, 0));
}

}  // namespace
