#pragma once
// An insertion-ordered map that saves with the records (see platform/json/record.h).
//
// The save keeps a map as an object of three arrays:
//     {"_keys":["a","b"],"_values":[1,2],"_keyValues":[]}
// the keys and the values paired by index ("_keyValues" is always written empty and ignored on
// reading). Keys may be texts, integers or enumerations; values any type the records support.
//
// The entries live in one vector, which keeps the insertion order (also the order in the save).
// Small maps are searched by a scan; from kIndexFrom entries on, a hash index of the keys keeps
// lookups and adds constant-time (a save may hold maps of hundreds of entries).
// Do not change a key through iteration; that would leave the map inconsistent.
#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class SerializableDictionary {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using container_type = std::vector<value_type>;
    using iterator = typename container_type::iterator;
    using const_iterator = typename container_type::const_iterator;

    SerializableDictionary() = default;
    SerializableDictionary(std::initializer_list<value_type> items) {
        for (const auto& item : items) Add(item.first, item.second);
    }

    // The value for `key`, added with a default value when absent.
    V& operator[](const K& key) {
        if (V* found = Find(key)) return *found;
        Append(key, V{});
        return items_.back().second;
    }

    // The value for `key`, or nullptr.
    V* Find(const K& key) {
        auto it = Locate(key);
        return it == items_.end() ? nullptr : &it->second;
    }
    const V* Find(const K& key) const {
        auto it = Locate(key);
        return it == items_.end() ? nullptr : &it->second;
    }

    // Copies the value for `key` into `value` and answers true; false (value untouched) when absent.
    bool TryGetValue(const K& key, V& value) const {
        const V* found = Find(key);
        if (!found) return false;
        value = *found;
        return true;
    }

    bool ContainsKey(const K& key) const { return Locate(key) != items_.end(); }

    // Adds an entry at the end. An existing key keeps its first value and the answer is false.
    bool Add(const K& key, V value) {
        if (ContainsKey(key)) return false;
        Append(key, std::move(value));
        return true;
    }

    // Removes the entry for `key`, keeping the order of the others; false when absent.
    bool Remove(const K& key) {
        auto it = Locate(key);
        if (it == items_.end()) return false;
        items_.erase(it);
        if (!index_.empty()) Reindex();
        return true;
    }

    int Count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    void Clear() {
        items_.clear();
        index_.clear();
    }
    void reserve(size_t n) { items_.reserve(n); }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(items_.size());
        for (const auto& item : items_) keys.push_back(item.first);
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(items_.size());
        for (const auto& item : items_) values.push_back(item.second);
        return values;
    }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    const container_type& Items() const { return items_; }

    friend bool operator==(const SerializableDictionary& a, const SerializableDictionary& b) {
        return a.items_ == b.items_;
    }

    static constexpr size_t kIndexFrom = 16;

private:
    void Append(const K& key, V value) {
        items_.emplace_back(key, std::move(value));
        if (!index_.empty()) {
            index_.emplace(key, items_.size() - 1);
        } else if (items_.size() >= kIndexFrom) {
            Reindex();
        }
    }
    void Reindex() {
        index_.clear();
        if (items_.size() < kIndexFrom) return;
        index_.reserve(items_.size() * 2);
        for (size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first, i);
    }
    iterator Locate(const K& key) {
        if (!index_.empty()) {
            auto it = index_.find(key);
            return it == index_.end() ? items_.end()
                                      : items_.begin() + static_cast<std::ptrdiff_t>(it->second);
        }
        return std::find_if(items_.begin(), items_.end(),
                            [&](const value_type& item) { return item.first == key; });
    }
    const_iterator Locate(const K& key) const {
        if (!index_.empty()) {
            auto it = index_.find(key);
            return it == index_.end() ? items_.end()
                                      : items_.begin() + static_cast<std::ptrdiff_t>(it->second);
        }
        return std::find_if(items_.begin(), items_.end(),
                            [&](const value_type& item) { return item.first == key; });
    }

    container_type items_;
    // Position of each key in items_, kept while the map has kIndexFrom entries or more.
    std::unordered_map<K, size_t> index_;
};

}  // namespace engine
