// Array elements by physical and logical index, against a plain ordered map on random sparse arrays.
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>

#include <map>
#include <random>

#include "TestNodes.h"
#include "dg/FlatMap.h"
#include "dg/Numbers.h"

namespace dgtest {
namespace {

class ArrayElementsTest : public GraphTest {};

using Reference = std::map<unsigned, double>;

// Every way of reading the array agrees with the reference: counts, positions, indices, values.
void expectSame(const MPlug& array, MArrayDataHandle handle, const Reference& ref) {
    ASSERT_EQ(array.numElements(), ref.size());
    ASSERT_EQ(handle.elementCount(), ref.size());
    MIntArray indices;
    ASSERT_EQ(array.getExistingArrayAttributeIndices(indices), static_cast<int>(ref.size()));
    unsigned physical = 0;
    for (const auto& [logical, value] : ref) {
        MPlug el = array.elementByPhysicalIndex(physical);
        EXPECT_EQ(el.logicalIndex(), logical);
        EXPECT_EQ(el.asDouble(), value);
        EXPECT_EQ(indices[physical], static_cast<int>(logical));
        ASSERT_TRUE(handle.jumpToElement(logical));
        EXPECT_EQ(handle.elementIndex(), logical);
        EXPECT_EQ(handle.inputValue().asDouble(), value);
        ASSERT_TRUE(handle.jumpToArrayElement(physical));
        EXPECT_EQ(handle.elementIndex(), logical);
        ++physical;
    }
    MStatus st;
    array.elementByPhysicalIndex(physical, &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_EQ(handle.jumpToArrayElement(physical), MS::kInvalidParameter);
    // Absent indices between and around the elements are not found, and the position stays.
    for (unsigned probe = 0; probe < 70; ++probe) {
        if (ref.count(probe)) continue;
        if (!ref.empty()) handle.jumpToArrayElement(0);
        EXPECT_EQ(handle.jumpToElement(probe), MS::kInvalidParameter);
        if (!ref.empty()) {
            EXPECT_EQ(handle.elementIndex(), ref.begin()->first);
        }
    }
    // A walk with next() visits the reference in order.
    Reference walked;
    if (!ref.empty()) {
        handle.jumpToArrayElement(0);
        do {
            walked[handle.elementIndex()] = handle.inputValue().asDouble();
        } while (handle.next());
    }
    EXPECT_EQ(walked, ref);
}

TEST_F(ArrayElementsTest, RandomSparseArraysReadAsAnOrderedMap) {
    std::mt19937 rng(12);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        hostsim::Session::reset();
        MObject n = make("countingNode", "c");
        MPlug values(n, CountingNode::values);
        Reference ref;
        std::uniform_int_distribution<unsigned> index(0, 60);
        int sets = static_cast<int>(rng() % 40);
        for (int k = 0; k < sets; ++k) {
            unsigned i = index(rng);
            double v = static_cast<double>(rng() % 1000) / 8;
            ASSERT_TRUE(values.elementByLogicalIndex(i).setValue(v));
            ref[i] = v;
        }
        // Some elements go again, through the command path or a builder.
        for (int k = 0; k < 4 && !ref.empty(); ++k) {
            auto it = std::next(ref.begin(), static_cast<long>(rng() % ref.size()));
            ASSERT_TRUE(hostsim::dg::removeArrayElement(values.elementByLogicalIndex(it->first)));
            ref.erase(it);
        }
        MDataBlock block = user<CountingNode>(n)->forceCache();
        MArrayDataHandle handle = block.inputArrayValue(CountingNode::values);
        expectSame(values, handle, ref);

        MArrayDataBuilder b = handle.builder();
        for (int k = 0; k < 5; ++k) {
            unsigned i = index(rng);
            if (rng() % 2 && ref.erase(i)) {
                ASSERT_TRUE(b.removeElement(i));
            } else {
                b.addElement(i).set(static_cast<double>(i) + 0.5);
                ref[i] = static_cast<double>(i) + 0.5;
            }
        }
        ASSERT_TRUE(handle.set(b));
        expectSame(values, handle, ref);
    }
}

TEST(FlatMapTest, RandomEditsMatchStdMap) {
    std::mt19937 rng(7);
    hostsim::dg::FlatMap<unsigned, int> flat;
    std::map<unsigned, int> ref;
    for (int k = 0; k < 4000; ++k) {
        unsigned key = rng() % 300;
        switch (rng() % 4) {
            case 0:
            case 1:
                flat[key] = k;
                ref[key] = k;
                break;
            case 2:
                EXPECT_EQ(flat.erase(key), ref.erase(key));
                break;
            default: {
                auto f = flat.find(key);
                auto r = ref.find(key);
                ASSERT_EQ(f == flat.end(), r == ref.end());
                if (r != ref.end()) {
                    EXPECT_EQ(f->second, r->second);
                }
                auto fu = flat.upper_bound(key);
                auto ru = ref.upper_bound(key);
                ASSERT_EQ(fu == flat.end(), ru == ref.end());
                if (ru != ref.end()) {
                    EXPECT_EQ(fu->first, ru->first);
                }
            }
        }
        ASSERT_EQ(flat.size(), ref.size());
    }
    size_t i = 0;
    for (const auto& [key, value] : ref) {
        EXPECT_EQ(flat.nth(i).first, key);
        EXPECT_EQ(flat.nth(i).second, value);
        ++i;
    }
}

TEST(NumbersTest, HoldsOneInPlaceAndMoreOnTheHeap) {
    hostsim::dg::Numbers a;
    EXPECT_TRUE(a.empty());
    a.assign(1, 2.5);
    hostsim::dg::Numbers b = a;
    b.push_back(3.5);
    b.push_back(4.5);
    EXPECT_EQ(std::vector<double>(a), std::vector<double>({2.5}));
    EXPECT_EQ(std::vector<double>(b), std::vector<double>({2.5, 3.5, 4.5}));
    a = b;
    b.resize(1);
    b.resize(2, 9.0);
    EXPECT_EQ(std::vector<double>(a), std::vector<double>({2.5, 3.5, 4.5}));
    EXPECT_EQ(std::vector<double>(b), std::vector<double>({2.5, 9.0}));
    hostsim::dg::Numbers c = std::move(a);
    EXPECT_EQ(c.size(), 3u);
    EXPECT_TRUE(a.empty());
    c = std::vector<double>{1.0};
    EXPECT_EQ(c[0], 1.0);
    const hostsim::dg::Numbers& same = c;
    c = same;
    EXPECT_EQ(c.size(), 1u);
}

}  // namespace
}  // namespace dgtest
