// The creating commands select what they make, as the host does: the new transform alone (a
// createNode without -ss its node); undo puts the earlier selection back.
#include <gtest/gtest.h>
#include <hostsim/Events.h>
#include <hostsim/Session.h>
#include <hostsim/Undo.h>
#include <maya/MEventMessage.h>
#include <maya/MMessage.h>

#include <string>
#include <vector>

#include "script/Engine.h"

namespace {

using Names = std::vector<std::string>;

// Runs creating commands as a user's text, with display and undo on, and reads the selection back
// through a separate plain query. One test goes through a table of commands and counts the
// selection events; the other steps back and forward over a creation. The session is reset around
// each test, which the expected names rely on, since numbering such as pCube1 depends on the nodes
// already there.
hostsim::mel::RunResult user(const std::string& text) {
    hostsim::mel::RunOptions o;
    o.origin = hostsim::mel::Origin::User;
    o.display = true;
    o.undo = true;
    return hostsim::mel::runText(text, o);
}
Names selection() { return hostsim::mel::runText("ls -sl").value.toStringArray(); }

class CreationSelects : public testing::Test {
protected:
    void SetUp() override { hostsim::Session::reset(); }
    void TearDown() override { hostsim::Session::reset(); }
};

TEST_F(CreationSelects, EachCreatingCommandSelectsItsNewTransform) {
    struct Case {
        const char* text;
        const char* selected;
    };
    const Case cases[] = {
        {"polyCube", "pCube1"},
        {"polyPlane -w 2 -h 2", "pPlane1"},
        {"polySphere -n ball", "ball"},
        {"polyCreateFacet -p 0 0 0 -p 1 0 0 -p 0 1 0", "polySurface1"},
        {"nurbsPlane", "nurbsPlane1"},
        {"nurbsSphere", "nurbsSphere1"},
        {"circle", "nurbsCircle1"},
        {"curve -d 1 -p 0 0 0 -p 1 0 0", "curve1"},
        {"createNode transform -n grp", "grp"},
        {"createNode mesh", "meshShape1"},  // the node it made: the shape
    };
    int changes = 0;
    MCallbackId id = MEventMessage::addEventCallback(
        "SelectionChanged", [](void* n) { ++*static_cast<int*>(n); }, &changes);
    for (const Case& c : cases) {
        ASSERT_TRUE(user("select -cl").ok);
        // Zeroed after the clearing text, whose own selection change must not count towards the
        // command under test.
        changes = 0;
        ASSERT_TRUE(user(c.text).ok) << c.text;
        EXPECT_EQ(selection(), Names{c.selected}) << c.text;
        // One event for the whole command: clearing and then adding as two separate changes would
        // give 2.
        EXPECT_EQ(changes, 1) << c.text;
    }
    // The callback holds the address of the local counter, so it must not outlive this function.
    MMessage::removeCallback(id);
    // Without -ss only.
    ASSERT_TRUE(user("select -cl; createNode transform -n quiet -ss").ok);
    EXPECT_TRUE(selection().empty());
}

TEST_F(CreationSelects, UndoPutsTheEarlierSelectionBackAndRedoSelectsAgain) {
    ASSERT_TRUE(user("createNode transform -n keep; polyCube -n box").ok);
    ASSERT_TRUE(user("select -r keep; nurbsPlane -n sheet").ok);
    EXPECT_EQ(selection(), Names{"sheet"});
    // Takes back the nurbsPlane alone, not the whole text: the selection returns to keep, set by
    // the select just before it, and not to box, which was selected when the text began.
    ASSERT_TRUE(hostsim::undo::undo());
    EXPECT_EQ(selection(), Names{"keep"});
    EXPECT_TRUE(hostsim::mel::runText("ls sheet").value.toStringArray().empty());
    ASSERT_TRUE(hostsim::undo::redo());
    EXPECT_EQ(selection(), Names{"sheet"});
}

}  // namespace
