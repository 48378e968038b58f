// Command and output messages: before each command, the history echo after a text with display on,
// displays as they happen; one-shot callbacks armed during a command fire at the next one.
#include <maya/MCommandMessage.h>
#include <maya/MEventMessage.h>

#include "EventsTest.h"

namespace eventstest {
namespace {

// What the value of p.plain was when the command message arrived.
void beforeCommand(const MString& text, void*) {
    double v = hostsim::scene::findPlug("p.plain").asDouble();
    seen().push_back(std::string("command ") + text.asChar() + " (plain " + std::to_string(int(v)) + ")");
}

void output(const MString& text, MCommandMessage::MessageType type, void*) {
    double v = hostsim::scene::findPlug("p.plain").asDouble();
    seen().push_back("output " + std::to_string(type) + " " + text.asChar() + " (plain " +
                     std::to_string(int(v)) + ")");
}

void oneShotCommand(const MString& text, void*) {
    seen().push_back(std::string("one-shot ") + text.asChar());
    MMessage::removeCallback(MMessage::currentCallbackId());
}

// Arms a one-shot command callback from inside a command callback, as a node does inside a set.
void armer(const MString& text, void*) {
    if (std::string(text.asChar()) == "setAttr p.plain 1")
        MCommandMessage::addCommandCallback(&oneShotCommand);
}

class CommandMessages : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        mel("createNode probeNode -n p;");
        seen().clear();
    }
};

TEST_F(CommandMessages, TheMessageComesBeforeTheCommandAndTheHistoryAfterTheText) {
    MCommandMessage::addCommandCallback(&beforeCommand);
    MCommandMessage::addCommandOutputCallback(&output);
    mel("setAttr p.plain 4; warning \"careful\";");
    ASSERT_TRUE(hostsim::script::runAsApi("setAttr p.plain 5", true, false));
    EXPECT_EQ(seen(), (std::vector<std::string>{
                          "command setAttr p.plain 4 (plain 0)",
                          "output 3 careful (plain 4)",
                          "output 0 setAttr p.plain 4; warning \"careful\"; (plain 4)",
                          "command setAttr p.plain 5 (plain 4)",
                          "output 0 setAttr p.plain 5 (plain 5)",
                      }));
    EXPECT_EQ(MCommandMessage::kHistory, 0);
}

TEST_F(CommandMessages, AnErrorIsAnOutputMessageAndTheHistoryStillFollows) {
    MCommandMessage::addCommandOutputCallback(&output);
    EXPECT_FALSE(hostsim::script::runAsUser("setAttr nothing.x 1"));
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[0].rfind("output 4 setAttr:", 0), 0u) << seen()[0];
    EXPECT_EQ(seen()[1], "output 0 setAttr nothing.x 1 (plain 0)");
}

TEST_F(CommandMessages, AOneShotArmedDuringADispatchFiresAtTheNextCommand) {
    MCommandMessage::addCommandCallback(&armer);
    mel("setAttr p.plain 1; setAttr p.plain 2; setAttr p.plain 3;");
    EXPECT_EQ(seen(), (std::vector<std::string>{"one-shot setAttr p.plain 2"}));
    EXPECT_EQ(hostsim::events::callbackCount("command"), 1u);
}

}  // namespace
}  // namespace eventstest

namespace eventstest {
namespace {

// A callback's texts are part of the moment that called it, as a command's own texts are.
void runsText(void*) { ASSERT_TRUE(hostsim::script::runAsApi("setAttr p.plain 8", false, true)); }

TEST_F(CommandMessages, TextsRunByACallbackSendNoCommandMessages) {
    MCommandMessage::addCommandCallback(&beforeCommand);
    MEventMessage::addEventCallback("SelectionChanged", &runsText);
    mel("select -r p;");
    EXPECT_EQ(seen(), (std::vector<std::string>{"command select -r p (plain 0)"}));
    EXPECT_EQ(melResult("getAttr p.plain"), "8");
    // With undo on, the callback's text still made its entry, before the select's own (which the
    // first undo takes back).
    mel("undo;");
    EXPECT_EQ(melResult("getAttr p.plain"), "8");
    mel("undo;");
    EXPECT_EQ(melResult("getAttr p.plain"), "0");
}

}  // namespace
}  // namespace eventstest

namespace eventstest {
namespace {

void echoes(const MString& text, MCommandMessage::MessageType, void*) {
    seen().push_back(text.asChar());
    MGlobal::displayInfo("saw " + text);
}

TEST_F(CommandMessages, WhatAnOutputCallbackShowsIsNotSentBackToIt) {
    MCommandMessage::addCommandOutputCallback(&echoes);
    MGlobal::displayWarning("first");
    MGlobal::displayError("second");
    EXPECT_EQ(seen(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(hostsim::output::texts(hostsim::output::Kind::Info),
              (std::vector<std::string>{"saw first", "saw second"}));
}

}  // namespace
}  // namespace eventstest
