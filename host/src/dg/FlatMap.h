// A map kept as one vector of pairs sorted by key: the n-th entry is a position (constant time), a key
// is a binary search (log time), and an entry costs its pair, without a tree node around it. A key above
// the last one is appended, and the last one is removed in place. A key in between goes to a small
// sorted side vector first, and a removed key in between to a small sorted list of gone keys; both are
// merged into the main vector once they hold about the square root of the map's size, or when the map
// is used through iterators or positions. So making or removing n entries in any order costs about
// n * sqrt(n) moves of an entry, not n * n.
//
// `get`, `count`, `operator[]` and `erase` by key never merge; everything that gives iterators or
// positions (begin, end, find, bounds, nth, indexOf) merges first, so iterators always belong to the
// main vector. Unlike std::map, adding or removing an entry invalidates iterators and references into
// the map: they hold until its next change.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace hostsim::dg {

template <typename K, typename V>
class FlatMap {
public:
    using value_type = std::pair<K, V>;

private:
    using storage = std::vector<value_type>;

public:
    using iterator = typename storage::iterator;
    using const_iterator = typename storage::const_iterator;
    using reverse_iterator = typename storage::reverse_iterator;
    using const_reverse_iterator = typename storage::const_reverse_iterator;

    iterator begin() { return settled().begin(); }
    iterator end() { return settled().end(); }
    const_iterator begin() const { return settled().begin(); }
    const_iterator end() const { return settled().end(); }
    reverse_iterator rbegin() { return settled().rbegin(); }
    reverse_iterator rend() { return settled().rend(); }
    const_reverse_iterator rbegin() const { return settled().rbegin(); }
    const_reverse_iterator rend() const { return settled().rend(); }

    FlatMap() = default;
    FlatMap(const FlatMap& o) : v_(o.v_), w_(o.w_ ? std::make_unique<Waiting>(*o.w_) : nullptr) {}
    FlatMap& operator=(const FlatMap& o) {
        if (this != &o) {
            v_ = o.v_;
            w_ = o.w_ ? std::make_unique<Waiting>(*o.w_) : nullptr;
        }
        return *this;
    }
    FlatMap(FlatMap&&) noexcept = default;
    FlatMap& operator=(FlatMap&&) noexcept = default;

    size_t size() const { return w_ ? v_.size() - w_->gone.size() + w_->side.size() : v_.size(); }
    bool empty() const { return size() == 0; }
    void clear() {
        v_.clear();
        w_.reset();
    }
    void reserve(size_t n) { v_.reserve(n); }
    // Entries by position in key order.
    value_type& nth(size_t i) { return settled()[i]; }
    const value_type& nth(size_t i) const { return settled()[i]; }
    // The position of `key` in key order, or size() when absent.
    size_t indexOf(const K& key) const {
        auto it = find(key);
        return static_cast<size_t>(it - v_.begin());
    }

    iterator lower_bound(const K& key) { return std::lower_bound(begin(), end(), key, less); }
    const_iterator lower_bound(const K& key) const { return std::lower_bound(begin(), end(), key, less); }
    iterator upper_bound(const K& key) { return std::upper_bound(begin(), end(), key, greater); }
    const_iterator upper_bound(const K& key) const { return std::upper_bound(begin(), end(), key, greater); }
    iterator find(const K& key) {
        auto it = lower_bound(key);
        return it != v_.end() && !std::less<K>()(key, it->first) ? it : v_.end();
    }
    const_iterator find(const K& key) const {
        auto it = lower_bound(key);
        return it != v_.end() && !std::less<K>()(key, it->first) ? it : v_.cend();
    }

    // The value of `key`, or null; never merges.
    V* get(const K& key) {
        value_type* e = locateMain(key);
        if (!e && w_ && !w_->side.empty()) e = locate(w_->side, key);
        return e ? &e->second : nullptr;
    }
    const V* get(const K& key) const { return const_cast<FlatMap*>(this)->get(key); }
    size_t count(const K& key) const { return get(key) ? 1 : 0; }

    // The value of `key`, value-initialised when the key is new.
    V& operator[](const K& key) {
        if (V* v = get(key)) return *v;
        if (v_.empty() || std::less<K>()(v_.back().first, key)) {
            v_.emplace_back(key, V());
            return v_.back().second;
        }
        storage& side = waiting().side;
        side.insert(std::lower_bound(side.begin(), side.end(), key, less), value_type(key, V()));
        if (tooMany(side.size())) {
            settle();
            return locate(v_, key)->second;
        }
        return locate(side, key)->second;
    }

    // `it` comes from a walk or find, after which nothing waits.
    iterator erase(const_iterator it) { return v_.erase(it); }
    size_t erase(const K& key) {
        if (value_type* e = w_ && !w_->side.empty() ? locate(w_->side, key) : nullptr) {
            w_->side.erase(w_->side.begin() + (e - w_->side.data()));
            return 1;
        }
        value_type* e = locateMain(key);
        if (!e) return 0;
        if (e == &v_.back()) {
            v_.pop_back();
        } else {
            e->second = V();  // what the value holds goes now; the entry waits for the next merge
            std::vector<K>& gone = waiting().gone;
            gone.insert(std::lower_bound(gone.begin(), gone.end(), key, std::less<K>()), key);
            if (tooMany(gone.size())) settle();
        }
        return 1;
    }

private:
    static bool less(const value_type& e, const K& key) { return std::less<K>()(e.first, key); }
    static bool greater(const K& key, const value_type& e) { return std::less<K>()(key, e.first); }
    static value_type* locate(storage& v, const K& key) {
        auto it = std::lower_bound(v.begin(), v.end(), key, less);
        return it != v.end() && !std::less<K>()(key, it->first) ? &*it : nullptr;
    }
    value_type* locateMain(const K& key) const {
        value_type* e = locate(v_, key);
        if (e && w_ && !w_->gone.empty() &&
            std::binary_search(w_->gone.begin(), w_->gone.end(), key, std::less<K>()))
            return nullptr;
        return e;
    }
    // Whether a waiting list of `n` keys is long enough to merge.
    bool tooMany(size_t n) const { return n >= 32 && n * n >= v_.size(); }
    // Drops the gone keys from the main vector and merges the side vector into it (all sorted; the
    // side vector's keys are not among the main vector's live ones).
    void settle() const {
        if (!w_) return;
        storage& sides = w_->side;
        const std::vector<K>& goneKeys = w_->gone;
        storage merged;
        merged.reserve(size());
        auto gone = goneKeys.begin();
        auto side = sides.begin();
        for (auto& e : v_) {
            if (gone != goneKeys.end() && !std::less<K>()(e.first, *gone)) {
                ++gone;  // e.first == *gone: every gone key is in the main vector
                continue;
            }
            while (side != sides.end() && std::less<K>()(side->first, e.first))
                merged.push_back(std::move(*side++));
            merged.push_back(std::move(e));
        }
        while (side != sides.end()) merged.push_back(std::move(*side++));
        v_ = std::move(merged);
        w_.reset();
    }
    storage& settled() const {
        settle();
        return v_;
    }

    // Keys waiting to be merged: made below the last one (with their values), and gone from the main
    // vector. Made only while some wait, so that a settled map costs one vector and one pointer.
    struct Waiting {
        storage side;
        std::vector<K> gone;
    };
    Waiting& waiting() {
        if (!w_) w_ = std::make_unique<Waiting>();
        return *w_;
    }

    // Mutable: a walk of a map read as const merges what waits first; the entries stay the same.
    mutable storage v_;
    mutable std::unique_ptr<Waiting> w_;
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
    reverse_iterator rbegin() { return m_ ? m_->rbegin() : reverse_iterator(); }
    reverse_iterator rend() { return m_ ? m_->rend() : reverse_iterator(); }
    const_reverse_iterator rbegin() const { return m_ ? m_->rbegin() : const_reverse_iterator(); }
    const_reverse_iterator rend() const { return m_ ? m_->rend() : const_reverse_iterator(); }

    size_t size() const { return m_ ? m_->size() : 0; }
    bool empty() const { return !m_ || m_->empty(); }
    void clear() { m_.reset(); }
    void reserve(size_t n) {
        if (n > 0) map().reserve(n);
    }
    value_type& nth(size_t i) { return m_->nth(i); }
    const value_type& nth(size_t i) const { return m_->nth(i); }
    size_t indexOf(const K& key) const { return m_ ? m_->indexOf(key) : 0; }

    iterator lower_bound(const K& key) { return m_ ? m_->lower_bound(key) : iterator(); }
    const_iterator lower_bound(const K& key) const { return m_ ? m_->lower_bound(key) : const_iterator(); }
    iterator upper_bound(const K& key) { return m_ ? m_->upper_bound(key) : iterator(); }
    const_iterator upper_bound(const K& key) const { return m_ ? m_->upper_bound(key) : const_iterator(); }
    iterator find(const K& key) { return m_ ? m_->find(key) : iterator(); }
    const_iterator find(const K& key) const { return m_ ? m_->find(key) : const_iterator(); }
    size_t count(const K& key) const { return m_ ? m_->count(key) : 0; }
    V* get(const K& key) { return m_ ? m_->get(key) : nullptr; }
    const V* get(const K& key) const { return m_ ? m_->get(key) : nullptr; }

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
