/*
 * Exercises plugs on single nodes: addressing elements, reading and setting values, and the
 * refusals that must leave data untouched. Values go in through plugs or the host's own functions
 * and are read back through plugs or through array handles on the node's data block, so the tests
 * also check that these routes agree. Array tests rely on the difference between logical indices,
 * which may have gaps, and physical ones, which count existing elements in ascending logical
 * order. Hooks capture attribute messages where their number or order matters.
 */
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MFnMatrixData.h>
#include <maya/MIntArray.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>

#include "TestNodes.h"

namespace dgtest {
namespace {

class PlugTest : public GraphTest {};

TEST_F(PlugTest, SparseArrayElementsByLogicalAndPhysicalIndex) {
    MObject n = make("countingNode", "c");
    MPlug values(n, CountingNode::values);
    // Set out of order, so the physical order checked below can't simply be the order of creation.
    // Element 0 receives 0.0 and still counts as existing.
    for (unsigned i : {9u, 0u, 5u}) values.elementByLogicalIndex(i).setValue(static_cast<double>(i) / 2);
    EXPECT_EQ(values.numElements(), 3u);
    struct Row {
        unsigned physical, logical;
        double value;
    };
    for (Row r : {Row{0, 0, 0.0}, Row{1, 5, 2.5}, Row{2, 9, 4.5}}) {
        MPlug el = values.elementByPhysicalIndex(r.physical);
        EXPECT_EQ(el.logicalIndex(), r.logical);
        EXPECT_EQ(el.asDouble(), r.value);
        EXPECT_TRUE(el.isElement());
        // Comparing a plug with an attribute object ignores the index, so an element matches the
        // attribute of its array.
        EXPECT_TRUE(el == CountingNode::values);
        EXPECT_EQ(el.array(), values);
    }
    MIntArray idx;
    EXPECT_EQ(values.getExistingArrayAttributeIndices(idx), 3);
    EXPECT_EQ(idx[1], 5);
    MStatus st;
    // Three elements occupy physical positions 0 to 2, so 3 is the first one out of range.
    values.elementByPhysicalIndex(3, &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_STREQ(values.elementByLogicalIndex(5).name().asChar(), "c.values[5]");
    // elementByLogicalIndex makes the element at once.
    values.elementByLogicalIndex(7);
    EXPECT_EQ(values.numElements(), 4u);
}

TEST_F(PlugTest, NestedCompoundArrays) {
    MObject n = make("countingNode", "skin1");
    MPlug list(n, CountingNode::weightList);
    // Each step down fixes one index: 7 in the outer array, then 3 in the inner one. The names and
    // the parent and array plugs below must keep the outer 7.
    MPlug w = list.elementByLogicalIndex(7).child(CountingNode::weights).elementByLogicalIndex(3);
    ASSERT_TRUE(w.setValue(0.25));
    EXPECT_STREQ(w.name().asChar(), "skin1.weightList[7].weights[3]");
    EXPECT_STREQ(w.partialName().asChar(), "wl[7].ws[3]");
    EXPECT_STREQ(w.parent().name().asChar(), "skin1.weightList[7]");
    EXPECT_STREQ(w.array().name().asChar(), "skin1.weightList[7].weights");
    EXPECT_STREQ(w.array().parent().name().asChar(), "skin1.weightList[7]");
    EXPECT_TRUE(w == CountingNode::weights);
    EXPECT_FALSE(w == CountingNode::weightList);
    EXPECT_EQ(plug("skin1.wl[7].ws[3]").asDouble(), 0.25);

    // A plug of the child attribute has its ancestor index unset until it is chosen.
    MPlug weights(n, CountingNode::weights);
    EXPECT_STREQ(weights.name().asChar(), "skin1.weightList[-1].weights");
    // Until the outer index is chosen the plug names no particular weights array; with 7 it
    // reaches the element set above through the other route.
    ASSERT_TRUE(weights.selectAncestorLogicalIndex(7, CountingNode::weightList));
    EXPECT_EQ(weights.numElements(), 1u);
    EXPECT_EQ(weights.elementByLogicalIndex(3).asDouble(), 0.25);
}

// Edits an array in the data block through a builder and checks the result through plugs, which
// must see the smaller array.
TEST_F(PlugTest, BuilderRemovalShrinksTheArray) {
    MObject n = make("countingNode", "c");
    MPlug weights = MPlug(n, CountingNode::weightList).elementByLogicalIndex(2).child(CountingNode::weights);
    for (unsigned i : {0u, 4u, 8u}) weights.elementByLogicalIndex(i).setValue(1.0);
    // Addresses the same array as weights, but from the child attribute and a chosen ancestor
    // index, so the block must resolve that index to find the three elements.
    MPlug addressed(n, CountingNode::weights);
    addressed.selectAncestorLogicalIndex(2, CountingNode::weightList);
    MDataBlock block = user<CountingNode>(n)->forceCache();
    MStatus st;
    MArrayDataHandle array(block.inputValue(addressed, &st), &st);
    ASSERT_TRUE(st);
    EXPECT_EQ(array.elementCount(), 3u);
    MArrayDataBuilder b = array.builder(&st);
    ASSERT_TRUE(b.removeElement(4));
    // Only existing elements can be removed; a missing logical index is reported and the builder
    // stays usable.
    EXPECT_EQ(b.removeElement(5), MS::kInvalidParameter);
    b.addElement(8).set(3.0);  // an existing element comes back as it is, to be refilled
    // Writing the builder back makes its contents the array. Elements 0, 4 and 8 become 0 and 8,
    // so physical position 1 now holds logical index 8.
    ASSERT_TRUE(array.set(b));
    EXPECT_EQ(weights.numElements(), 2u);
    MIntArray idx;
    weights.getExistingArrayAttributeIndices(idx);
    EXPECT_EQ(idx[1], 8);
    EXPECT_EQ(weights.elementByLogicalIndex(8).asDouble(), 3.0);
}

TEST_F(PlugTest, ArrayHandleWalksInLogicalOrder) {
    MObject n = make("countingNode", "c");
    MPlug values(n, CountingNode::values);
    // Created as 6 then 2, while the handle below starts at 2.
    for (unsigned i : {6u, 2u}) values.elementByLogicalIndex(i).setValue(static_cast<double>(i));
    MDataBlock block = user<CountingNode>(n)->forceCache();
    MArrayDataHandle h = block.inputArrayValue(CountingNode::values);
    ASSERT_EQ(h.elementCount(), 2u);
    EXPECT_EQ(h.elementIndex(), 2u);
    EXPECT_EQ(h.inputValue().asDouble(), 2.0);
    EXPECT_TRUE(h.next());
    EXPECT_EQ(h.elementIndex(), 6u);
    EXPECT_FALSE(h.next());
    // jumpToElement takes a logical index, and 3 lies in the gap between 2 and 6.
    // jumpToArrayElement below takes a physical one, so 1 leads to element 6.
    EXPECT_EQ(h.jumpToElement(3), MS::kInvalidParameter);
    EXPECT_TRUE(h.jumpToElement(2));
    EXPECT_EQ(h.inputValue().asDouble(), 2.0);
    EXPECT_TRUE(h.jumpToArrayElement(1));
    EXPECT_EQ(h.elementIndex(), 6u);
}

TEST_F(PlugTest, InternalValuesReachTheBlockUnlessTheNodeKeepsThem) {
    MObject n = make("countingNode", "c");
    CountingNode* node = user<CountingNode>(n);
    struct Row {
        bool nodeKeeps;
        double set, stored;
    };
    double previous = 0.0;
    // The rows share one node and build on each other: in the second the node keeps 7.0 to itself,
    // so the block still holds 1.5 from the first. The third shows that sets reach the block again
    // afterwards.
    for (Row r : {Row{false, 1.5, 1.5}, Row{true, 7.0, 1.5}, Row{false, -2.0, -2.0}}) {
        node->storeInternally = r.nodeKeeps;
        ASSERT_TRUE(MPlug(n, CountingNode::held).setValue(r.set));
        // The node is offered the value in either mode; only whether it is stored in the block
        // differs.
        EXPECT_EQ(node->internalValues.back(), r.set);
        EXPECT_EQ(MPlug(n, CountingNode::held).asDouble(), r.stored) << "after " << previous;
        previous = r.set;
    }
    EXPECT_EQ(node->internalValues.size(), 3u);
}

// Setting relay makes the node set echo to twice the value from inside its own callback: 4 gives
// 8. Both values must survive the nesting.
TEST_F(PlugTest, SetValueReentersFromInsideSetInternalValue) {
    MObject n = make("countingNode", "c");
    std::vector<std::string> order;
    {
        ScopedHook<hostsim::dg::AttributeChangedHook> hook(
            hostsim::dg::setAttributeChangedHook, [&](const MObject&, int msg, const MPlug& p, const MPlug&) {
                // Bit 0x08 is kAttributeSet, so other kinds of message stay out of the order.
                if (msg & 0x08)
                    order.push_back(p.partialName(false, false, false, false, false, true).asChar());
            });
        ASSERT_TRUE(MPlug(n, CountingNode::relay).setValue(4.0));
    }
    EXPECT_EQ(MPlug(n, CountingNode::echo).asDouble(), 8.0);
    EXPECT_EQ(MPlug(n, CountingNode::relay).asDouble(), 4.0);
    // The nested set completes, message included, before the outer one sends its own.
    EXPECT_EQ(order, (std::vector<std::string>{"echo", "relay"}));
}

TEST_F(PlugTest, ReadsConvertAndFailuresLeaveValues) {
    MObject n = make("transform", "t");
    MPlug v(n, MPxTransform::visibility);
    int i = 7;
    ASSERT_TRUE(v.getValue(i));
    // The boolean true reads as 1; the starting 7 shows that the read wrote the variable.
    EXPECT_EQ(i, 1);
    ASSERT_TRUE(v.setValue(false));
    EXPECT_EQ(v.asInt(), 0);
    MPlug tx(n, MPxTransform::translateX);
    tx.setValue(0.1);
    float f = 0;
    tx.getValue(f);
    // The stored double is narrowed to the nearest float, so it must be compared with 0.1f and not
    // with 0.1.
    EXPECT_EQ(f, 0.1f);
    MDistance d;
    ASSERT_TRUE(tx.getValue(d));
    EXPECT_EQ(d.asCentimeters(), 0.1);
    MString s("kept");
    // A number can't be read as a string, and the failed read must not clear the caller's
    // variable.
    EXPECT_FALSE(tx.getValue(s));
    EXPECT_STREQ(s.asChar(), "kept");
    // An enum set from a double rounds to the nearest index: 2.6 gives 3, where truncation would
    // give 2.
    EXPECT_EQ(MPlug(n, MPxTransform::rotateOrder).setValue(2.6), MS::kSuccess);
    EXPECT_EQ(MPlug(n, MPxTransform::rotateOrder).asInt(), 3);
    EXPECT_STREQ(tx.name().asChar(), "t.translateX");
    EXPECT_STREQ(tx.partialName(true).asChar(), "t.tx");
    // The last two flags ask for the full attribute path and for long names; the node name is left
    // out.
    EXPECT_STREQ(tx.partialName(false, false, false, false, true, true).asChar(), "translate.translateX");
    EXPECT_EQ(tx.parent(), MPlug(n, MPxTransform::translate));
}

TEST_F(PlugTest, PlugPathsParseLongAndShortNames) {
    make("countingNode", "c");
    struct Row {
        const char* text;
        const char* name;  // empty: fails
    };
    // Short and long names lead to the same plug, and the name reported is the long one without
    // the compound, so "c.pr.py" comes back as "c.pairY". The failing rows cover an unknown
    // attribute, an index on a plain attribute, a missing node, an index that is no number, an
    // empty attribute name, and an attribute that isn't a child of the one before it.
    for (Row r : {Row{"c.inA", "c.inA"}, Row{"c.ia", "c.inA"}, Row{"c.values[12]", "c.values[12]"},
                  Row{"c.wl[3].ws[4]", "c.weightList[3].weights[4]"}, Row{"c.pairX", "c.pairX"},
                  Row{"c.pr.py", "c.pairY"}, Row{"c.nope", ""}, Row{"c.inA[2]", ""}, Row{"d.inA", ""},
                  Row{"c.values[x]", ""}, Row{"c.", ""}, Row{"c.wl[1].inA", ""}}) {
        MPlug p;
        std::string err;
        MStatus st = hostsim::dg::parsePlugPath(r.text, p, &err);
        if (*r.name) {
            EXPECT_TRUE(st) << r.text << ": " << err;
            EXPECT_STREQ(p.name().asChar(), r.name);
        } else {
            EXPECT_FALSE(st) << r.text;
            // A refusal must also explain itself, since the text is the caller's only detail
            // beyond the status.
            EXPECT_FALSE(err.empty()) << r.text;
        }
    }
    std::string err;
    MPlug p;
    hostsim::dg::parsePlugPath("c.nope", p, &err);
    EXPECT_EQ(err, "No attribute 'nope' on node 'c'.");
}

TEST_F(PlugTest, GenericValuesAndSavedPlugs) {
    MObject n = make("countingNode", "c");
    MPlug values(n, CountingNode::values);
    values.elementByLogicalIndex(5).setValue(0.0);  // an element is saved even at its default
    // This sum is not exactly 0.3 in binary, so the exact comparison below would catch a rounded
    // value.
    plug("c.inA").setValue(0.1 + 0.2);
    plug("c.inB").setValue(0.0);
    std::vector<std::string> saved;
    hostsim::dg::forEachSavedPlug(hostsim::dg::nodeOf(n), [&](const MPlug& p) {
        saved.push_back(p.partialName(false, false, false, false, false, true).asChar());
    });
    // inB was set explicitly but to its default, so it is not saved, while values[5] is saved
    // because the element exists.
    EXPECT_EQ(saved, (std::vector<std::string>{"inA", "values[5]"}));
    std::vector<double> v;
    ASSERT_TRUE(hostsim::dg::getNumbers(plug("c.inA"), v));
    EXPECT_EQ(v, std::vector<double>{0.1 + 0.2});
    std::string err;
    EXPECT_FALSE(hostsim::dg::setNumbers(plug("c.inA"), {1, 2}, &err));
    EXPECT_EQ(err, "The attribute 'c.inA' takes 1 value(s).");
    MObject t = make("transform", "t");
    // A compound takes one number per child, in order, so translateY receives the 2.
    ASSERT_TRUE(hostsim::dg::setNumbers(MPlug(t, MPxTransform::translate), {1, 2, 3}));
    EXPECT_EQ(plug("t.ty").asDouble(), 2.0);
    EXPECT_EQ(hostsim::dg::valueKind(MPlug(t, MPxTransform::matrix)), hostsim::dg::ValueKind::Matrix);
    // Sixteen numbers are the right count for a matrix, which leaves writability as the reason for
    // the refusal.
    EXPECT_FALSE(hostsim::dg::setNumbers(MPlug(t, MPxTransform::matrix), std::vector<double>(16, 0.0), &err));
    EXPECT_EQ(err, "The attribute 't.matrix' is not writable.");
}

}  // namespace
}  // namespace dgtest

namespace dgtest {
namespace {

// Every refusal of the set path, each on a fresh node: the status, the text naming the plug, the value
// left as it was, and no attribute-set message; then the set that succeeds.
TEST_F(PlugTest, RefusedSetsNameThePlugAndChangeNothing) {
    struct Case {
        const char* lock;  // locked before the set ("" for none)
        const char* set;
        bool connect;  // c.inB fed by d.sum first
        MStatus::MStatusCode status;
        const char* error;
    };
    // A lock on weightList[2] also blocks the weights below it, and the error names the plug being
    // set, not the ancestor that holds the lock. The successful rows mark where a lock's reach
    // ends.
    const Case cases[] = {
        {"c.inA", "c.inA", false, MS::kFailure, "The attribute 'c.inA' is locked."},
        {"c.weightList[2]", "c.weightList[2].weights[1]", false, MS::kFailure,
         "The attribute 'c.weightList[2].weights[1]' is locked."},
        {"c.weightList[2].weights[1]", "c.weightList[2].weights[1]", false, MS::kFailure,
         "The attribute 'c.weightList[2].weights[1]' is locked."},
        // A lock on a sibling or on another element does not count.
        {"c.weightList[2].weights[0]", "c.weightList[2].weights[1]", false, MS::kSuccess, ""},
        {"c.weightList[3]", "c.weightList[2].weights[1]", false, MS::kSuccess, ""},
        // An array's own lock is not a lock on its elements.
        {"c.values", "c.values[3]", false, MS::kSuccess, ""},
        {"", "c.inB", true, MS::kFailure, "The attribute 'c.inB' has an incoming connection."},
        {"", "c.sum", false, MS::kFailure, "The attribute 'c.sum' is not writable."},
        {"", "c.weightList[7].weights[4]", false, MS::kSuccess, ""},
    };
    for (const Case& k : cases) {
        // Starts each case from an empty session, so the locks and connections of one case can't
        // affect the next.
        hostsim::Session::reset();
        make("countingNode", "c");
        make("countingNode", "d");
        plug("c.weightList[2].weights[0]").setValue(0.25);
        plug("c.weightList[2].weights[1]").setValue(0.5);
        plug("c.weightList[3].weights[1]").setValue(0.75);
        plug("c.values[3]").setValue(3.0);
        if (*k.lock) {
            ASSERT_TRUE(plug(k.lock).setLocked(true)) << k.lock;
        }
        if (k.connect) {
            ASSERT_TRUE(hostsim::scene::connect(plug("d.sum"), plug("c.inB")));
        }
        // Read after locking and connecting, so for c.inB this is the value arriving from d.sum,
        // not an earlier local one.
        const double before = plug(k.set).asDouble();
        std::vector<std::string> sets;
        std::string err;
        MStatus st;
        {
            ScopedHook<hostsim::dg::AttributeChangedHook> hook(
                hostsim::dg::setAttributeChangedHook,
                [&](const MObject&, int msg, const MPlug& p, const MPlug&) {
                    if (msg & MNodeMessage::kAttributeSet) sets.push_back(p.name().asChar());
                });
            // None of the starting values is 9, so a refused set that still wrote something would
            // show in the comparison with before.
            st = hostsim::dg::setNumbers(plug(k.set), {9.0}, &err);
        }
        EXPECT_EQ(st.statusCode(), k.status) << k.set << " locked " << k.lock;
        EXPECT_EQ(err, k.error) << k.set << " locked " << k.lock;
        if (k.status == MS::kSuccess) {
            EXPECT_EQ(plug(k.set).asDouble(), 9.0) << k.set;
            // A successful set sends exactly one message, for the leaf plug and not for its
            // parents.
            EXPECT_EQ(sets, std::vector<std::string>{k.set});
        } else {
            EXPECT_EQ(plug(k.set).asDouble(), before) << k.set;
            EXPECT_TRUE(sets.empty()) << k.set;
        }
    }
}

TEST_F(PlugTest, LimitsLocksAndElementRemoval) {
    MObject n = make("countingNode", "c");
    MFnNumericAttribute fn;
    MObject ratio = fn.create("ratio", "rt", MFnNumericData::kDouble, 0.5);
    fn.setMin(0.0);
    fn.setMax(1.0);
    MFnDependencyNode(n).addAttribute(ratio);
    // Values outside the limits are clamped, not refused: 2 becomes 1 and -1 becomes 0, while 0.25
    // passes unchanged.
    for (auto [set, got] : {std::pair{2.0, 1.0}, {-1.0, 0.0}, {0.25, 0.25}}) {
        plug("c.ratio").setValue(set);
        EXPECT_EQ(plug("c.ratio").asDouble(), got) << set;
    }
    MPlug a = plug("c.inA");
    a.setValue(1.0);
    ASSERT_TRUE(a.setLocked(true));
    std::string err;
    EXPECT_FALSE(hostsim::dg::setNumbers(a, {2.0}, &err));
    EXPECT_EQ(err, "The attribute 'c.inA' is locked.");
    EXPECT_EQ(a.asDouble(), 1.0);
    a.setLocked(false);
    EXPECT_TRUE(a.setValue(2.0));

    MObject other = make("countingNode", "d");
    MPlug values(n, CountingNode::values);
    values.elementByLogicalIndex(1).setValue(1.0);
    values.elementByLogicalIndex(4).setValue(4.0);
    // Element 4 feeds another node when it is removed, so the removal has to break that connection
    // too, or d.inA would keep a source that no longer exists.
    ASSERT_TRUE(hostsim::scene::connect(values.elementByLogicalIndex(4), plug("d.inA")));
    ASSERT_TRUE(hostsim::dg::removeArrayElement(values.elementByLogicalIndex(4)));
    EXPECT_EQ(values.numElements(), 1u);
    EXPECT_FALSE(plug("d.inA").isConnected());
    // Index 9 was never set, and removing an element that isn't there reports failure.
    EXPECT_FALSE(hostsim::dg::removeArrayElement(plug("c.values[9]"), &err));
    (void)other;
}

}  // namespace
}  // namespace dgtest

namespace dgtest {
namespace {

// Data objects are copied both on set and on read, so neither the caller's object nor one handed
// out earlier can alter what the node stores. The lengths tell the copies apart.
TEST_F(PlugTest, DataThroughPlugsIsCopied) {
    MObject n = make("countingNode", "c");
    MFnTypedAttribute ft;
    MObject arr = ft.create("list", "ls", MFnData::kDoubleArray);
    MFnDependencyNode(n).addAttribute(arr);
    MDoubleArray values(2, 1.5);
    MFnDoubleArrayData fd;
    MObject data = fd.create(values);
    ASSERT_TRUE(plug("c.list").setValue(data));
    // Shrinks the caller's array to one element; the plug must still give the two it received.
    fd.set(MDoubleArray(1, 9.0));  // the caller's object, not the stored one
    MObject read = plug("c.list").asMObject();
    MFnDoubleArrayData fr(read);
    EXPECT_EQ(fr.length(), 2u);
    // Empties the object that was read, then reads again to show that the stored array still has
    // two elements.
    fr.set(MDoubleArray());
    EXPECT_EQ(MFnDoubleArrayData(plug("c.list").asMObject()).length(), 2u);
    MStatus st;
    // Attaching a function set to data of another type reports the mismatch through the status.
    MFnDoubleArrayData wrong(MFnMatrixData().create(MMatrix()), &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    std::string err;
    // setData makes the same type check against the attribute and names both types in its message.
    EXPECT_FALSE(hostsim::dg::setData(plug("c.list"), MFnMatrixData().create(MMatrix()), &err));
    EXPECT_EQ(err, "The attribute 'c.list' takes doubleArray data, not matrix.");
}

}  // namespace
}  // namespace dgtest
