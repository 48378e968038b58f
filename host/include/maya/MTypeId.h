#pragma once

// A node type's identity. The two-number form keeps both numbers, so (0x111B40, 1) differs from
// (0x111B40, 2) and from the one-number id 0x111B40; id() answers the first number.
class MTypeId {
public:
    MTypeId() = default;
    MTypeId(unsigned id) : first_(id) {}
    MTypeId(unsigned prefix, unsigned id) : first_(prefix), second_(id) {}

    unsigned id() const { return first_; }
    bool operator==(const MTypeId& other) const { return first_ == other.first_ && second_ == other.second_; }
    bool operator!=(const MTypeId& other) const { return !(*this == other); }

    // Stand-in internals: an order for registries.
    unsigned second() const { return second_; }
    bool operator<(const MTypeId& other) const {
        return first_ != other.first_ ? first_ < other.first_ : second_ < other.second_;
    }

private:
    unsigned first_ = 0;
    unsigned second_ = 0;
};
