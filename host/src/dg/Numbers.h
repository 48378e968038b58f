// The numbers a leaf slot holds. Most leaves hold one number (array elements of weights, channels), so
// one is kept in place and only longer lists (double3, a numeric compound's value) go to the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace hostsim::dg {

// cap_ tells which union member is live: at 1 the number is in local_, above 1 heap_ owns an array
// of cap_ doubles. Capacity never falls below 1, so a single number needs no allocation.
class Numbers {
public:
    Numbers() = default;
    Numbers(const Numbers& o) { copyFrom(o.data(), o.size_); }
    Numbers& operator=(const Numbers& o) {
        if (this != &o) assignRange(o.data(), o.size_);
        return *this;
    }
    // The member initialisers have already set an empty in-place state, so there is no block to
    // free before taking.
    Numbers(Numbers&& o) noexcept { take(o); }
    Numbers& operator=(Numbers&& o) noexcept {
        if (this != &o) {
            // Our own block must go first, since take() overwrites the pointer to it.
            release();
            take(o);
        }
        return *this;
    }
    ~Numbers() { release(); }

    Numbers& operator=(const std::vector<double>& v) {
        assignRange(v.data(), static_cast<uint32_t>(v.size()));
        return *this;
    }
    operator std::vector<double>() const { return std::vector<double>(begin(), end()); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    double* data() { return cap_ > 1 ? heap_ : &local_; }
    const double* data() const { return cap_ > 1 ? heap_ : &local_; }
    double& operator[](size_t i) { return data()[i]; }
    double operator[](size_t i) const { return data()[i]; }
    double* begin() { return data(); }
    double* end() { return data() + size_; }
    const double* begin() const { return data(); }
    const double* end() const { return data() + size_; }

    // Keeps the storage, so refilling up to the old capacity allocates nothing.
    void clear() { size_ = 0; }
    void assign(size_t n, double v) {
        reserve(n);
        size_ = static_cast<uint32_t>(n);
        for (size_t i = 0; i < n; ++i) data()[i] = v;
    }
    // Growing fills only the new places with v; shrinking lowers the size and keeps the storage.
    void resize(size_t n, double v = 0.0) {
        reserve(n);
        for (size_t i = size_; i < n; ++i) data()[i] = v;
        size_ = static_cast<uint32_t>(n);
    }
    void push_back(double v) {
        // The capacity runs 1, 2, 4, 8; the second number is what moves the list to the heap.
        if (size_ == cap_) reserve(cap_ * 2);
        data()[size_++] = v;
    }
    void reserve(size_t n) {
        if (n <= cap_) return;
        double* fresh = new double[n];
        // The copy must come before heap_ is set: heap_ shares its bytes with local_, so a number
        // held in place would be overwritten.
        if (size_) std::memcpy(fresh, data(), size_ * sizeof(double));
        release();
        heap_ = fresh;
        cap_ = static_cast<uint32_t>(n);
    }

private:
    // Leaves size_ alone and heap_ stale; callers set the storage again or are being destroyed.
    void release() {
        if (cap_ > 1) delete[] heap_;
        cap_ = 1;
    }
    void take(Numbers& o) {
        size_ = o.size_;
        cap_ = o.cap_;
        if (cap_ > 1)
            heap_ = o.heap_;
        else
            local_ = o.local_;
        // The source becomes empty and in place, so its destructor does not free the block that
        // now belongs to us.
        o.size_ = 0;
        o.cap_ = 1;
    }
    void copyFrom(const double* v, uint32_t n) {
        reserve(n);
        if (n) std::memcpy(data(), v, n * sizeof(double));
        size_ = n;
    }
    void assignRange(const double* v, uint32_t n) {
        if (n > cap_) {
            // A copy of our own numbers stays valid while the storage grows.
            std::vector<double> keep(v, v + n);
            reserve(n);
            std::memcpy(data(), keep.data(), n * sizeof(double));
        } else if (n) {
            // The source may overlap our own storage, which memmove allows and memcpy does not.
            std::memmove(data(), v, n * sizeof(double));
        }
        size_ = n;
    }

    union {
        double local_ = 0.0;
        double* heap_;
    };
    uint32_t size_ = 0;
    uint32_t cap_ = 1;  // 1: the number in place; more: on the heap
};

}  // namespace hostsim::dg
