/*
 * A snapshot flattens the table's rows into one array plus offsets and finds a weight by binary
 * search within a vertex's range. The stack keeps snapshots at the front of a list.
 */
#include "skin/WeightUndoStack.h"

#include <algorithm>

WeightSnapshot::WeightSnapshot(const WeightTable& table, unsigned vertexCount, unsigned influenceCount) {
    starts_.reserve(vertexCount + 1);
    // The leading 0 gives vertex v the range starts_[v] to starts_[v + 1]: rows keeping 2, 0 and 3
    // entries give 0, 2, 2, 5.
    starts_.push_back(0);
    for (unsigned v = 0; v < vertexCount; ++v) {
        for (const WeightTable::Entry& e : table.row(v)) {
            if (e.influence < 0 || static_cast<unsigned>(e.influence) >= influenceCount) continue;
            if (e.weight != 0.0) entries_.push_back(e);
        }
        starts_.push_back(static_cast<uint32_t>(entries_.size()));
    }
}

double WeightSnapshot::value(unsigned p, unsigned influence) const {
    if (p + 1 >= starts_.size()) return 0.0;
    auto first = entries_.begin() + starts_[p], last = entries_.begin() + starts_[p + 1];
    // This search needs each row in ascending influence order, which the copy takes over from the
    // table.
    auto it = std::lower_bound(first, last, static_cast<int32_t>(influence),
                               [](const WeightTable::Entry& e, int32_t i) { return e.influence < i; });
    return it != last && it->influence == static_cast<int32_t>(influence) ? it->weight : 0.0;
}

size_t WeightSnapshot::memoryBytes() const {
    return starts_.capacity() * sizeof(uint32_t) + entries_.capacity() * sizeof(WeightTable::Entry);
}

const WeightSnapshot* WeightUndoStack::dropNewest() {
    if (snapshots_.size() < 2) return nullptr;
    snapshots_.pop_front();
    return &snapshots_.front();
}
