// A map kept as one vector of pairs sorted by key: the n-th entry is a position (constant time), a key
// is a binary search (log time), and an entry costs its pair, without a tree node around it. Adding a
// key above the last one appends; adding one in between moves the entries after it.
//
// Unlike std::map, adding or removing an entry moves the others: iterators and references into the
// map hold only until its next change.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hostsim::dg {

template <typename K, typename V>
class FlatMap {
public:
    using value_type = std::pair<K, V>;
    using storage = std::vector<value_type>;
    using iterator = typename storage::iterator;
    using const_iterator = typename storage::const_iterator;
    using reverse_iterator = typename storage::reverse_iterator;
    using const_reverse_iterator = typename storage::const_reverse_iterator;

    iterator begin() { return v_.begin(); }
    iterator end() { return v_.end(); }
    const_iterator begin() const { return v_.begin(); }
    const_iterator end() const { return v_.end(); }
    reverse_iterator rbegin() { return v_.rbegin(); }
    reverse_iterator rend() { return v_.rend(); }
    const_reverse_iterator rbegin() const { return v_.rbegin(); }
    const_reverse_iterator rend() const { return v_.rend(); }

    size_t size() const { return v_.size(); }
    bool empty() const { return v_.empty(); }
    void clear() { v_.clear(); }
    void reserve(size_t n) { v_.reserve(n); }
    // Entries by position in key order.
    value_type& nth(size_t i) { return v_[i]; }
    const value_type& nth(size_t i) const { return v_[i]; }

    iterator lower_bound(const K& key) { return std::lower_bound(v_.begin(), v_.end(), key, less); }
    const_iterator lower_bound(const K& key) const {
        return std::lower_bound(v_.begin(), v_.end(), key, less);
    }
    iterator upper_bound(const K& key) { return std::upper_bound(v_.begin(), v_.end(), key, greater); }
    const_iterator upper_bound(const K& key) const {
        return std::upper_bound(v_.begin(), v_.end(), key, greater);
    }
    iterator find(const K& key) {
        auto it = lower_bound(key);
        return it != v_.end() && !std::less<K>()(key, it->first) ? it : v_.end();
    }
    const_iterator find(const K& key) const {
        auto it = lower_bound(key);
        return it != v_.end() && !std::less<K>()(key, it->first) ? it : v_.end();
    }
    size_t count(const K& key) const { return find(key) != v_.end() ? 1 : 0; }

    // The value of `key`, value-initialised when the key is new.
    V& operator[](const K& key) {
        if (v_.empty() || std::less<K>()(v_.back().first, key)) {
            v_.emplace_back(key, V());
            return v_.back().second;
        }
        auto it = lower_bound(key);
        if (it == v_.end() || std::less<K>()(key, it->first)) it = v_.insert(it, value_type(key, V()));
        return it->second;
    }

    iterator erase(const_iterator it) { return v_.erase(it); }
    size_t erase(const K& key) {
        auto it = find(key);
        if (it == v_.end()) return 0;
        v_.erase(it);
        return 1;
    }

private:
    static bool less(const value_type& e, const K& key) { return std::less<K>()(e.first, key); }
    static bool greater(const K& key, const value_type& e) { return std::less<K>()(key, e.first); }

    storage v_;
};

// A FlatMap that takes no block until its first entry: most slots are leaves, which hold neither
// elements nor children. Value-initialised iterators stand for the begin and end of an empty map.
template <typename K, typename V>
class LazyFlatMap {
public:
    using Map = FlatMap<K, V>;
    using value_type = typename Map::value_type;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;
    using reverse_iterator = typename Map::reverse_iterator;
    using const_reverse_iterator = typename Map::const_reverse_iterator;

    LazyFlatMap() = default;
    LazyFlatMap(const LazyFlatMap& o) : m_(o.empty() ? nullptr : std::make_unique<Map>(*o.m_)) {}
    LazyFlatMap& operator=(const LazyFlatMap& o) {
        if (this != &o) m_ = o.empty() ? nullptr : std::make_unique<Map>(*o.m_);
        return *this;
    }
    LazyFlatMap(LazyFlatMap&&) noexcept = default;
    LazyFlatMap& operator=(LazyFlatMap&&) noexcept = default;

    iterator begin() { return m_ ? m_->begin() : iterator(); }
    iterator end() { return m_ ? m_->end() : iterator(); }
    const_iterator begin() const { return m_ ? m_->begin() : const_iterator(); }
    const_iterator end() const { return m_ ? m_->end() : const_iterator(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    size_t size() const { return m_ ? m_->size() : 0; }
    bool empty() const { return !m_ || m_->empty(); }
    void clear() { m_.reset(); }
    void reserve(size_t n) {
        if (n > 0) map().reserve(n);
    }
    value_type& nth(size_t i) { return m_->nth(i); }
    const value_type& nth(size_t i) const { return m_->nth(i); }

    iterator lower_bound(const K& key) { return m_ ? m_->lower_bound(key) : iterator(); }
    const_iterator lower_bound(const K& key) const { return m_ ? m_->lower_bound(key) : const_iterator(); }
    iterator upper_bound(const K& key) { return m_ ? m_->upper_bound(key) : iterator(); }
    const_iterator upper_bound(const K& key) const { return m_ ? m_->upper_bound(key) : const_iterator(); }
    iterator find(const K& key) { return m_ ? m_->find(key) : iterator(); }
    const_iterator find(const K& key) const { return m_ ? m_->find(key) : const_iterator(); }
    size_t count(const K& key) const { return m_ ? m_->count(key) : 0; }

    V& operator[](const K& key) { return map()[key]; }
    iterator erase(const_iterator it) { return m_->erase(it); }
    size_t erase(const K& key) { return m_ ? m_->erase(key) : 0; }

private:
    Map& map() {
        if (!m_) m_ = std::make_unique<Map>();
        return *m_;
    }

    std::unique_ptr<Map> m_;
};

}  // namespace hostsim::dg
