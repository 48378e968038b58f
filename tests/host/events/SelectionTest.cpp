// "SelectionChanged": after every change, also when the content stays the same, never nested.
#include <hostsim/Faults.h>
#include <maya/MEventMessage.h>
#include <maya/MSelectionList.h>

#include "EventsTest.h"

namespace eventstest {
namespace {

int events = 0;
std::vector<unsigned> lengths;  // the selection's length as each callback saw it

void counter(void*) {
    ++events;
    MSelectionList now;
    MGlobal::getActiveSelectionList(now);
    lengths.push_back(now.length());
}

// Takes "b" out of the selection from inside the dispatch, as an exclusion filter does.
void excluder(void*) {
    MSelectionList b;
    b.add("b");
    EXPECT_EQ(MGlobal::setActiveSelectionList(b, MGlobal::kRemoveFromList), MS::kSuccess);
}

class Selection : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        mel("createNode probeNode -n a; createNode probeNode -n b;");
        ab.add("a");
        ab.add("b");
        events = 0;
        lengths.clear();
    }
    MSelectionList ab;
};

TEST_F(Selection, EverySetSendsTheEventEvenWhenNothingChanged) {
    MEventMessage::addEventCallback("SelectionChanged", &counter);
    ASSERT_EQ(MGlobal::setActiveSelectionList(ab), MS::kSuccess);
    ASSERT_EQ(MGlobal::setActiveSelectionList(ab), MS::kSuccess);
    ASSERT_EQ(MGlobal::setActiveSelectionList(ab, MGlobal::kAddToList), MS::kSuccess);
    ASSERT_EQ(MGlobal::clearSelectionList(), MS::kSuccess);
    ASSERT_EQ(MGlobal::clearSelectionList(), MS::kSuccess);
    EXPECT_EQ(events, 5);
    EXPECT_EQ(lengths, (std::vector<unsigned>{2, 2, 2, 0, 0}));
    // The select command goes the same way.
    mel("select -r a; select -r a;");
    EXPECT_EQ(events, 7);
    // A refused change is no change.
    hostsim::faults::set("setActiveSelectionList");
    EXPECT_EQ(MGlobal::setActiveSelectionList(ab), MS::kFailure);
    EXPECT_EQ(events, 7);
}

TEST_F(Selection, AChangeMadeDuringTheDispatchSendsNoNestedEvent) {
    MEventMessage::addEventCallback("SelectionChanged", &excluder);
    MEventMessage::addEventCallback("SelectionChanged", &counter);
    ASSERT_EQ(MGlobal::setActiveSelectionList(ab), MS::kSuccess);
    // One event, and the callback after the excluder already sees the filtered selection.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(lengths, (std::vector<unsigned>{1}));
    // The next change outside a dispatch sends its event again.
    ASSERT_EQ(MGlobal::setActiveSelectionList(ab), MS::kSuccess);
    EXPECT_EQ(events, 2);
}

}  // namespace
}  // namespace eventstest
