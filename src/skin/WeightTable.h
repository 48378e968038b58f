// The deformer's in-memory copy of its weights: per vertex, the last value recorded for each influence,
// the influences that deform it (its non-zero set), and the elements set to 0 that the next deform pass
// removes from the node's data. Rows are sparse, so memory follows the weights that are set, not
// vertices times influences, and any influence index has a place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class WeightTable {
public:
    struct Entry {
        int32_t influence;
        double weight;
    };
    using IndexSet = std::vector<int32_t>;  // ascending, no repeats

    // Rows exist for vertices below rowCount(); a row that was never written holds 0 everywhere.
    unsigned rowCount() const { return static_cast<unsigned>(rows_.size()); }
    // Makes rows for vertices 0 .. vertex - 1 (nothing when there are already that many).
    void growTo(unsigned vertexCount);

    // The last value recorded for (vertex, influence); 0 when none was, or outside the table.
    double weight(unsigned vertex, unsigned influence) const;
    // The recorded values of a vertex that are not 0, by ascending influence.
    const std::vector<Entry>& row(unsigned vertex) const;

    // Stores a value: grows the table to hold the vertex, keeps the non-zero set (a value above 0 joins
    // it, any other leaves it; exactly 1 on a null influence empties it), and queues an element set to
    // exactly 0 for removal, while a later non-zero value takes it off that queue again.
    void record(unsigned vertex, unsigned influence, double weight, bool nullInfluence);

    const IndexSet& nonZero(unsigned vertex) const;
    // Empties the non-zero set of every vertex whose only member is `influence`.
    void clearSetsHoldingOnly(int32_t influence);

    // Removal queue.
    bool removalsPending() const { return removalsPending_; }
    unsigned removalRowCount() const { return static_cast<unsigned>(removals_.size()); }
    const IndexSet& removals(unsigned vertex) const;
    void clearRemovals(unsigned vertex);
    void setRemovalsPending(bool pending) { removalsPending_ = pending; }

    // Approximate heap use, for the benchmarks.
    size_t memoryBytes() const;

private:
    static bool insert(IndexSet& set, int32_t value);
    static bool erase(IndexSet& set, int32_t value);

    std::vector<std::vector<Entry>> rows_;
    std::vector<IndexSet> nonZero_;
    std::vector<IndexSet> removals_;
    bool removalsPending_ = false;
};
