#pragma once
// Keyed static tables: a row type T derives from DataTable<T>, and its table (key -> row) is built
// once at start-up from a list of rows. The first row of a key wins; later duplicates are logged.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/type_name.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

template <class T>
class DataTable {
public:
    // The key of rows that have none of their own.
    std::string ID;

    virtual ~DataTable() = default;
    virtual std::string GetID() const { return ID; }

    // Replaces the table with the rows of `list` (copied), in list order, first occurrence per key.
    static void InitTable(const std::vector<T>& list) {
        Storage& s = *storage_;
        s = Storage{};
        for (const T& row : list) {
            std::string key = row.GetID();
            if (s.index.count(key)) {
                engine::Log::Error("already contains key: " + key);
                continue;
            }
            s.rows.push_back(std::make_shared<const T>(row));
            s.index.emplace(std::move(key), s.rows.back().get());
        }
    }

    // The row of `key`, or nothing with an error.
    static const T* Get(const std::string& key) {
        if (const T* row = Find(key)) return row;
        engine::Log::Error("[" + TypeNameOf<T>() + "] No exist key(" + key + ")");
        return nullptr;
    }

    // The row of `key`, or nothing, silently.
    static const T* Find(const std::string& key) {
        const Storage& s = *storage_;
        auto it = s.index.find(key);
        return it == s.index.end() ? nullptr : it->second;
    }

    static bool IsExist(const std::string& key) { return Find(key) != nullptr; }

    // Every row, in the order of the source list (first occurrences only).
    static std::vector<const T*> All() {
        std::vector<const T*> out;
        for (const auto& row : storage_->rows) out.push_back(row.get());
        return out;
    }

    static std::vector<const T*> FindAll(const std::function<bool(const T&)>& cond) {
        std::vector<const T*> out;
        for (const auto& row : storage_->rows)
            if (cond(*row)) out.push_back(row.get());
        return out;
    }

    static size_t Count() { return storage_->rows.size(); }

private:
    struct Storage {
        std::vector<std::shared_ptr<const T>> rows;
        std::unordered_map<std::string, const T*> index;
    };
    inline static engine::EngineStatic<Storage> storage_;
};

// Adds every count of `rhs` into `lhs` (in the enumeration order of `rhs`) and returns `lhs`.
template <class Map>
Map& Merge(Map& lhs, const Map& rhs) {
    for (const auto& [key, count] : rhs) {
        auto it = lhs.find(key);
        if (it != lhs.end())
            it->second += count;
        else
            lhs.emplace(key, count);
    }
    return lhs;
}

struct DictionaryExtensionString {
    template <class Map>
    static Map& Merge(Map& lhs, const Map& rhs) { return ::Merge(lhs, rhs); }
};

template <class T>
struct DictionaryExtension {
    template <class Map>
    static Map& Merge(Map& lhs, const Map& rhs) { return ::Merge(lhs, rhs); }
};
