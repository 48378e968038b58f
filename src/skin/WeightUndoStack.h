// The deformer's own history of its weights: snapshots of every non-zero weight, newest first, taken
// after each burst of changes; an undo of a weight edit drops the newest and goes back to the one beneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "skin/WeightTable.h"

// One snapshot: for each vertex 0 .. vertexCount - 1, its non-zero weights by ascending influence.
// Stored as one run of entries with a start per vertex, so that a snapshot costs what its weights cost.
class WeightSnapshot {
public:
    // The values of `table` that are not 0, for vertices below vertexCount and influences below
    // influenceCount.
    WeightSnapshot(const WeightTable& table, unsigned vertexCount, unsigned influenceCount);

    unsigned entryCount() const { return static_cast<unsigned>(starts_.size()) - 1; }
    // The weight of influence i at entry p; 0 when absent.
    double value(unsigned p, unsigned influence) const;
    size_t memoryBytes() const;

private:
    std::vector<uint32_t> starts_;  // entryCount + 1 offsets into entries_
    std::vector<WeightTable::Entry> entries_;
};

class WeightUndoStack {
public:
    unsigned size() const { return static_cast<unsigned>(snapshots_.size()); }
    void push(WeightSnapshot snapshot) { snapshots_.push_front(std::move(snapshot)); }
    // Drops the newest snapshot and gives the one beneath; null when fewer than two are kept (the stack is
    // then left as it was).
    const WeightSnapshot* dropNewest();
    const WeightSnapshot* newest() const { return snapshots_.empty() ? nullptr : &snapshots_.front(); }
    void clear() { snapshots_.clear(); }

private:
    std::list<WeightSnapshot> snapshots_;
};
