// The shared body of the host's value arrays (MIntArray, MDoubleArray, MPointArray, ...).
#pragma once

#include <maya/MStatus.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace hostsim {

// Element access out of range throws std::out_of_range naming the array type and the index, in every
// build: a bad index must never read or write outside the array. The editing calls answer
// kInvalidParameter for a bad index instead, and change nothing.
template <typename T, typename Derived>
class ValueArray {
public:
    ValueArray() = default;
    explicit ValueArray(unsigned length, const T& initial = T()) : v_(length, initial) {}
    ValueArray(const T* values, unsigned count) {
        if (values) v_.assign(values, values + count);
    }

    unsigned length() const { return static_cast<unsigned>(v_.size()); }
    MStatus setLength(unsigned length) {
        v_.resize(length);
        return MS::kSuccess;
    }

    T& operator[](unsigned index) {
        check(index);
        return v_[index];
    }
    const T& operator[](unsigned index) const {
        check(index);
        return v_[index];
    }

    MStatus append(const T& value) {
        v_.push_back(value);
        return MS::kSuccess;
    }
    // Inserts before `index`; index == length() appends.
    MStatus insert(const T& value, unsigned index) {
        if (index > v_.size()) return MS::kInvalidParameter;
        v_.insert(v_.begin() + index, value);
        return MS::kSuccess;
    }
    MStatus remove(unsigned index) {
        if (index >= v_.size()) return MS::kInvalidParameter;
        v_.erase(v_.begin() + index);
        return MS::kSuccess;
    }
    MStatus clear() {
        v_.clear();
        return MS::kSuccess;
    }
    MStatus set(const T& value, unsigned index) {
        if (index >= v_.size()) return MS::kInvalidParameter;
        v_[index] = value;
        return MS::kSuccess;
    }
    // Copies every element into `out`, which must hold length() values.
    MStatus get(T* out) const {
        if (!out && !v_.empty()) return MS::kInvalidParameter;
        for (size_t i = 0; i < v_.size(); ++i) out[i] = v_[i];
        return MS::kSuccess;
    }
    MStatus copy(const Derived& source) {
        v_ = source.v_;
        return MS::kSuccess;
    }
    // Growth is the vector's own; kept for source compatibility.
    void setSizeIncrement(unsigned) {}
    unsigned sizeIncrement() const { return 1; }

    // Index of the first element equal to `value`, or -1.
    int indexOf(const T& value) const {
        for (size_t i = 0; i < v_.size(); ++i)
            if (v_[i] == value) return static_cast<int>(i);
        return -1;
    }

    typename std::vector<T>::iterator begin() { return v_.begin(); }
    typename std::vector<T>::iterator end() { return v_.end(); }
    typename std::vector<T>::const_iterator begin() const { return v_.begin(); }
    typename std::vector<T>::const_iterator end() const { return v_.end(); }

protected:
    void check(unsigned index) const {
        if (index >= v_.size())
            throw std::out_of_range(std::string(Derived::kTypeName) + " index " + std::to_string(index) +
                                    " out of range (length " + std::to_string(v_.size()) + ")");
    }

    std::vector<T> v_;
};

}  // namespace hostsim
