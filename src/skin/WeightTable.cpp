/*
 * Stores weights as sparse rows beside two kinds of index set, the deforming influences and the
 * queued removals. Values enter through record(), which updates all three together. Rows and sets
 * stay sorted by influence, so binary search finds both a member and the place to insert one. The
 * removal list grows separately from the other two, so each reader tests the bounds of the list it
 * reads.
 */
#include "skin/WeightTable.h"

#include <algorithm>

namespace {
// Shared empty results for vertices outside the table; they have static lifetime, so a returned
// reference stays valid.
const std::vector<WeightTable::Entry> kEmptyRow;
const WeightTable::IndexSet kEmptySet;
}  // namespace

void WeightTable::growTo(unsigned vertexCount) {
    if (rows_.size() < vertexCount) rows_.resize(vertexCount);
    if (nonZero_.size() < vertexCount) nonZero_.resize(vertexCount);
}

double WeightTable::weight(unsigned vertex, unsigned influence) const {
    if (vertex >= rows_.size()) return 0.0;
    const std::vector<Entry>& r = rows_[vertex];
    auto it = std::lower_bound(r.begin(), r.end(), static_cast<int32_t>(influence),
                               [](const Entry& e, int32_t i) { return e.influence < i; });
    // lower_bound gives the first entry not below the influence, which may be a later one, hence
    // the equality test.
    return it != r.end() && it->influence == static_cast<int32_t>(influence) ? it->weight : 0.0;
}

// The reference can dangle once record() or growTo() enlarges the table, so do not keep it across
// writes.
const std::vector<WeightTable::Entry>& WeightTable::row(unsigned vertex) const {
    return vertex < rows_.size() ? rows_[vertex] : kEmptyRow;
}

const WeightTable::IndexSet& WeightTable::nonZero(unsigned vertex) const {
    return vertex < nonZero_.size() ? nonZero_[vertex] : kEmptySet;
}

const WeightTable::IndexSet& WeightTable::removals(unsigned vertex) const {
    return vertex < removals_.size() ? removals_[vertex] : kEmptySet;
}

// The pending flag is not touched; it is lowered separately through setRemovalsPending().
void WeightTable::clearRemovals(unsigned vertex) {
    if (vertex < removals_.size()) removals_[vertex].clear();
}

void WeightTable::record(unsigned vertex, unsigned influence, double weight, bool nullInfluence) {
    growTo(vertex + 1);
    const int32_t inf = static_cast<int32_t>(influence);
    std::vector<Entry>& r = rows_[vertex];
    auto it =
        std::lower_bound(r.begin(), r.end(), inf, [](const Entry& e, int32_t i) { return e.influence < i; });
    const bool present = it != r.end() && it->influence == inf;
    // A zero is stored by absence, which weight() reads back as 0.
    if (weight == 0.0) {
        if (present) r.erase(it);
    } else if (present) {
        it->weight = weight;
    } else {
        r.insert(it, Entry{inf, weight});
    }

    IndexSet& set = nonZero_[vertex];
    // Tested first because 1.0 would also pass the test for values above 0. A negative weight such
    // as -0.2 stays in the row but leaves the set.
    if (weight == 1.0 && nullInfluence) {
        set.clear();
    } else if (weight > 0.0) {
        insert(set, inf);
    } else {
        erase(set, inf);
    }

    if (removals_.size() < vertex + 1) removals_.resize(vertex + 1);
    if (weight == 0.0) {
        // The flag stays up even if a later value takes the element off the queue, so pending does
        // not prove that a removal is queued.
        removalsPending_ = true;
        insert(removals_[vertex], inf);
    } else {
        // A value set after a 0 in the same interval keeps its element.
        erase(removals_[vertex], inf);
    }
}

void WeightTable::clearSetsHoldingOnly(int32_t influence) {
    for (IndexSet& set : nonZero_) {
        if (set.size() == 1 && set[0] == influence) set.clear();
    }
}

bool WeightTable::insert(IndexSet& set, int32_t value) {
    auto it = std::lower_bound(set.begin(), set.end(), value);
    // Refusing a value already present keeps the set free of repeats.
    if (it != set.end() && *it == value) return false;
    set.insert(it, value);
    return true;
}

bool WeightTable::erase(IndexSet& set, int32_t value) {
    auto it = std::lower_bound(set.begin(), set.end(), value);
    if (it == set.end() || *it != value) return false;
    set.erase(it);
    return true;
}

size_t WeightTable::memoryBytes() const {
    // One vector type's size stands in for the headers of all three lists. Capacity is counted,
    // not size, so reserved but unused room is included.
    size_t bytes = (rows_.capacity() + nonZero_.capacity() + removals_.capacity()) * sizeof(std::vector<int>);
    for (const auto& r : rows_) bytes += r.capacity() * sizeof(Entry);
    for (const auto& s : nonZero_) bytes += s.capacity() * sizeof(int32_t);
    for (const auto& s : removals_) bytes += s.capacity() * sizeof(int32_t);
    return bytes;
}
