#pragma once
// Random choices of the game, all drawn from the platform's one global random source: uniform picks
// from a list, weighted picks from integer-weighted entries, and a probability table that hands out
// items by cumulative thresholds between 0 and 1.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/enums.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"

template <class T>
struct WeightedEntity {
    T entity{};
    int value = 0;
    WeightedEntity() = default;
    WeightedEntity(T e, int v) : entity(std::move(e)), value(v) {}
};

namespace detail {
template <class T>
std::string ItemText(const T& item) {
    if constexpr (requires { EnumInfo<T>::values; })
        return Enums::Name(item);
    else if constexpr (std::is_constructible_v<engine::FormatArg, const T&>)
        return engine::Format("{0}", item);
    else
        return "item";
}
}  // namespace detail

class RandomExtensions {
public:
    // An element at a uniform index; nothing (with a warning) for an empty list.
    template <class T>
    static std::optional<T> GetRandom(const std::vector<T>& list) {
        if (list.empty()) {
            engine::Log::Warning("[Random] pick from an empty list");
            return std::nullopt;
        }
        return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }

    // An entry with the chance weight / total; weight 0 (or below) is never chosen. Nothing (with a
    // warning) when the list is empty or the weights add up to nothing.
    template <class T>
    static std::optional<T> GetRandom(const std::vector<WeightedEntity<T>>& list) {
        int64_t total = 0;
        for (const auto& e : list)
            if (e.value > 0) total += e.value;
        if (total <= 0 || total > INT32_MAX) {
            engine::Log::Warning(list.empty() ? "[Random] weighted pick from an empty list"
                                              : "[Random] weighted pick with no positive total weight");
            return std::nullopt;
        }
        const int64_t r = engine::Random::Range(0, static_cast<int>(total));
        return PickWeighted(list, r);
    }

    // The weighted walk for a given draw r in [0, total).
    template <class T>
    static std::optional<T> PickWeighted(const std::vector<WeightedEntity<T>>& list, int64_t r) {
        int64_t running = 0;
        for (const auto& e : list) {
            if (e.value <= 0) continue;
            running += e.value;
            if (r < running) return e.entity;
        }
        return std::nullopt;
    }

    // A uniform integer in [0, max).
    static int Rand(int max) { return engine::Random::Range(0, max); }
    // A uniform float in [0, max].
    static float Rand(float max) { return engine::Random::Range(0.0f, max); }
};

// A table of items by cumulative thresholds: Add(item, p) gives the item the chance p; an item
// added with p <= 0 takes the rest (threshold 1). At most one rest item, added last.
template <class T>
class RandomGenerator {
public:
    static constexpr float TOTAL = 1.0f;

    // False (with a warning) when refused.
    bool Add(const T& item, float possibility) {
        // A little allowance for float sums such as 0.6 + 0.3 + 0.1.
        constexpr float kSlack = 1e-6f;
        if (sum_ >= TOTAL || sum_ + possibility > TOTAL + kSlack) {
            engine::Log::Warning("cannot assign possibility! check value again");
            return false;
        }
        for (const auto& [threshold, existing] : table_) {
            if (existing == item) {
                engine::Log::Warning(engine::Format("{0} already in table!", detail::ItemText(item)));
                return false;
            }
        }
        float threshold = TOTAL;
        if (possibility > 0) {
            sum_ += possibility;
            threshold = sum_;
        }
        if (!table_.emplace(threshold, item).second) {
            // A second rest item (or explicit chances reaching 1 after one) would share a threshold.
            engine::Log::Warning(engine::Format("{0} already in table!", detail::ItemText(item)));
            return false;
        }
        return true;
    }

    // The item for a uniform draw in [0, 1].
    std::optional<T> Get() const { return Get(engine::Random::Value()); }

    // The item of the smallest threshold above `value`, else of the largest; nothing (with a
    // warning) for an empty table.
    std::optional<T> Get(float value) const {
        if (table_.empty()) {
            engine::Log::Warning("no element in table!!!");
            return std::nullopt;
        }
        auto it = table_.upper_bound(value);
        if (it == table_.end()) return std::prev(table_.end())->second;
        return it->second;
    }

    void Clear() {
        table_.clear();
        sum_ = 0;
    }

    const std::map<float, T>& Table() const { return table_; }
    float sum() const { return sum_; }

private:
    std::map<float, T> table_;
    float sum_ = 0;
};
