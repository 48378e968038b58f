// The vertices whose weights changed since the last deform pass: marking and asking cost O(1), emptying
// costs O(marked), so a pass after an edit of every vertex does not walk a tree of them.
#pragma once

#include <cstdint>
#include <vector>

class VertexMarks {
public:
    void mark(uint32_t vertex) {
        if (vertex >= flags_.size()) flags_.resize(vertex + 1, 0);
        if (flags_[vertex]) return;
        flags_[vertex] = 1;
        marked_.push_back(static_cast<int32_t>(vertex));
    }
    bool marked(uint32_t vertex) const { return vertex < flags_.size() && flags_[vertex] != 0; }
    bool empty() const { return marked_.empty(); }
    // In the order they were first marked.
    const std::vector<int32_t>& list() const { return marked_; }
    void clear() {
        for (int32_t v : marked_) flags_[static_cast<uint32_t>(v)] = 0;
        marked_.clear();
    }

private:
    std::vector<uint8_t> flags_;
    std::vector<int32_t> marked_;
};
