// Array elements by physical and logical index, against a plain ordered map on random sparse arrays.
#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>

#include <iterator>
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
    // Physical positions count the existing elements in ascending logical order: for elements 3,
    // 10 and 40 they are 0, 1 and 2. Walking the ordered map therefore gives both numbers
    // together.
    unsigned physical = 0;
    for (const auto& [logical, value] : ref) {
        MPlug el = array.elementByPhysicalIndex(physical);
        EXPECT_EQ(el.logicalIndex(), logical);
        EXPECT_EQ(el.asDouble(), value);
        EXPECT_EQ(indices[physical], static_cast<int>(logical));
        // The handle is moved once by logical index and once by physical position, and both jumps
        // must land on the same element.
        ASSERT_TRUE(handle.jumpToElement(logical));
        EXPECT_EQ(handle.elementIndex(), logical);
        EXPECT_EQ(handle.inputValue().asDouble(), value);
        ASSERT_TRUE(handle.jumpToArrayElement(physical));
        EXPECT_EQ(handle.elementIndex(), logical);
        ++physical;
    }
    MStatus st;
    // After the loop this equals the element count, one past the last valid position, for an empty
    // array too (0).
    array.elementByPhysicalIndex(physical, &st);
    EXPECT_EQ(st, MS::kInvalidParameter);
    EXPECT_EQ(handle.jumpToArrayElement(physical), MS::kInvalidParameter);
    // Absent indices between and around the elements are not found, and the position stays.
    for (unsigned probe = 0; probe < 70; ++probe) {
        if (ref.count(probe)) continue;
        // The handle is put on the first element before each probe, so that a failed jump which
        // moved it would show in the check below.
        if (!ref.empty()) handle.jumpToArrayElement(0);
        EXPECT_EQ(handle.jumpToElement(probe), MS::kInvalidParameter);
        if (!ref.empty()) {
            EXPECT_EQ(handle.elementIndex(), ref.begin()->first);
        }
    }
    // A walk with next() visits the reference in order.
    Reference walked;
    // The walk reads before it steps, so it needs a current element; an empty array has none and
    // is compared as an empty map.
    if (!ref.empty()) {
        handle.jumpToArrayElement(0);
        do {
            walked[handle.elementIndex()] = handle.inputValue().asDouble();
        } while (handle.next());
    }
    EXPECT_EQ(walked, ref);
}

TEST_F(ArrayElementsTest, RandomSparseArraysReadAsAnOrderedMap) {
    // The fixed seed makes a failing round repeat exactly.
    std::mt19937 rng(12);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Each round starts on a new scene, so no elements are left from the round before and the
        // name "c" is free again.
        hostsim::Session::reset();
        MObject n = make("countingNode", "c");
        MPlug values(n, CountingNode::values);
        Reference ref;
        std::uniform_int_distribution<unsigned> index(0, 60);
        // Between 0 and 39 sets, so a round may leave the array empty. Indices can repeat, and
        // then the later value replaces the earlier one in both the array and the reference.
        int sets = static_cast<int>(rng() % 40);
        for (int k = 0; k < sets; ++k) {
            unsigned i = index(rng);
            // Eighths are exact in binary, so the values can be compared with == after the round
            // trip.
            double v = static_cast<double>(rng() % 1000) / 8;
            ASSERT_TRUE(values.elementByLogicalIndex(i).setValue(v));
            ref[i] = v;
        }
        // Some elements go again, through the command path or a builder.
        for (int k = 0; k < 4 && !ref.empty(); ++k) {
            auto it = std::next(ref.begin(), static_cast<long>(rng() % ref.size()));
            // The plug is removed first, because its index is read through the iterator that the
            // next line invalidates.
            ASSERT_TRUE(hostsim::dg::removeArrayElement(values.elementByLogicalIndex(it->first)));
            ref.erase(it);
        }
        MDataBlock block = user<CountingNode>(n)->forceCache();
        MArrayDataHandle handle = block.inputArrayValue(CountingNode::values);
        expectSame(values, handle, ref);

        // The builder starts out with the elements the array already has: those not edited below
        // must still be there after set().
        MArrayDataBuilder b = handle.builder();
        for (int k = 0; k < 5; ++k) {
            unsigned i = index(rng);
            // A removal is asked for only when the reference held the index. If it did not, erase
            // returns 0 and the index is added instead; adding an index that exists replaces its
            // value.
            if (rng() % 2 && ref.erase(i)) {
                ASSERT_TRUE(b.removeElement(i));
            } else {
                b.addElement(i).set(static_cast<double>(i) + 0.5);
                ref[i] = static_cast<double>(i) + 0.5;
            }
        }
        ASSERT_TRUE(handle.set(b));
        // The handle made before the edit is used again, so both it and the plug must see the new
        // contents.
        expectSame(values, handle, ref);
    }
}

// Random edits in a scattered order (so that entries wait in the side vector), with look-ups, walks and
// positions checked against std::map along the way.
template <typename Map>
void randomEditsMatchStdMap(unsigned seed) {
    std::mt19937 rng(seed);
    Map flat;
    std::map<unsigned, int> ref;
    unsigned lastErased = 0;
    for (int k = 0; k < 6000; ++k) {
        // Now and then the key just removed, which may still wait in the main vector as a gone key.
        unsigned key = rng() % 3 == 0 ? lastErased : rng() % 2000;
        // Of eight draws four write, one erases, one looks up, one asks for bounds and positions,
        // and one copies or reads from the end. Writes outnumber erasures, so the map grows while
        // keys are also removed and written again.
        switch (rng() % 8) {
            case 0:
            case 1:
            case 2:
            case 3:
                flat[key] = k;
                ref[key] = k;
                break;
            case 4:
                // Both calls return the number of keys removed, 0 or 1, so erasing an absent key
                // is checked too.
                ASSERT_EQ(flat.erase(key), ref.erase(key));
                ASSERT_EQ(flat.get(key), nullptr);
                ASSERT_EQ(flat.count(key), 0u);
                lastErased = key;
                break;
            case 5: {
                auto r = ref.find(key);
                const int* got = flat.get(key);  // before find, which merges
                ASSERT_EQ(got != nullptr, r != ref.end());
                // The value is read here, before find() can merge and move the entries that this
                // pointer refers to.
                if (got) {
                    ASSERT_EQ(*got, r->second);
                }
                auto f = flat.find(key);
                ASSERT_EQ(f == flat.end(), r == ref.end());
                if (r != ref.end()) {
                    ASSERT_EQ(f->second, r->second);
                    if (rng() % 4 == 0) {  // erase what find gave
                        flat.erase(f);
                        ref.erase(r);
                    }
                }
                break;
            }
            case 6: {
                auto fu = flat.upper_bound(key);
                auto ru = ref.upper_bound(key);
                ASSERT_EQ(fu == flat.end(), ru == ref.end());
                if (ru != ref.end()) {
                    ASSERT_EQ(fu->first, ru->first);
                }
                // indexOf gives the number of smaller keys when the key is present and size() when
                // it is not: with keys 5, 9 and 12, 9 gives 1 and 10 gives 3.
                size_t at = flat.indexOf(key);
                auto r = ref.find(key);
                ASSERT_EQ(at,
                          r == ref.end() ? flat.size() : static_cast<size_t>(std::distance(ref.begin(), r)));
                break;
            }
            default:
                if (rng() % 8 == 0) {  // a copy taken while keys wait holds the same entries
                    Map copy = flat;
                    ASSERT_EQ(copy.size(), ref.size());
                    using Entries = std::vector<std::pair<unsigned, int>>;
                    ASSERT_EQ(Entries(copy.begin(), copy.end()), Entries(ref.begin(), ref.end()));
                }
                if (!ref.empty()) {
                    ASSERT_EQ(flat.rbegin()->first, ref.rbegin()->first);
                    // nth is given an index below size(), which is why this branch needs a map
                    // that is not empty.
                    size_t i = rng() % ref.size();
                    ASSERT_EQ(flat.nth(i).first, std::next(ref.begin(), static_cast<long>(i))->first);
                }
        }
        // The size is compared after every edit, so keys that wait to be merged or removed must
        // already be counted correctly.
        ASSERT_EQ(flat.size(), ref.size());
        ASSERT_EQ(flat.empty(), ref.empty());
    }
    using Entries = std::vector<std::pair<unsigned, int>>;
    EXPECT_EQ(Entries(flat.begin(), flat.end()), Entries(ref.begin(), ref.end()));
    Map copy = flat;
    EXPECT_EQ(copy.size(), ref.size());
}

TEST(FlatMapTest, RandomEditsMatchStdMap) {
    for (unsigned seed : {7u, 8u, 9u}) {
        SCOPED_TRACE(seed);
        // The random draws depend only on the seed and the reference map, so both map types go
        // through the same edits.
        randomEditsMatchStdMap<hostsim::dg::FlatMap<unsigned, int>>(seed);
        randomEditsMatchStdMap<hostsim::dg::LazyFlatMap<unsigned, int>>(seed);
    }
}

TEST(NumbersTest, HoldsOneInPlaceAndMoreOnTheHeap) {
    hostsim::dg::Numbers a;
    EXPECT_TRUE(a.empty());
    a.assign(1, 2.5);
    // The copy is made while one value is held and then grows to three; a must keep its single
    // 2.5.
    hostsim::dg::Numbers b = a;
    b.push_back(3.5);
    b.push_back(4.5);
    EXPECT_EQ(std::vector<double>(a), std::vector<double>({2.5}));
    EXPECT_EQ(std::vector<double>(b), std::vector<double>({2.5, 3.5, 4.5}));
    a = b;
    // Shrinking to one value and growing again must fill the second place with 9.0, not bring back
    // the old 3.5. Meanwhile a, assigned before, keeps all three values.
    b.resize(1);
    b.resize(2, 9.0);
    EXPECT_EQ(std::vector<double>(a), std::vector<double>({2.5, 3.5, 4.5}));
    EXPECT_EQ(std::vector<double>(b), std::vector<double>({2.5, 9.0}));
    hostsim::dg::Numbers c = std::move(a);
    EXPECT_EQ(c.size(), 3u);
    // The moved-from object is read on purpose: a move has to leave it empty.
    EXPECT_TRUE(a.empty());
    c = std::vector<double>{1.0};
    EXPECT_EQ(c[0], 1.0);
    const hostsim::dg::Numbers& same = c;
    // This assigns c to itself, which must not release or clear the value before it is copied.
    c = same;
    EXPECT_EQ(c.size(), 1u);
}

}  // namespace
}  // namespace dgtest
