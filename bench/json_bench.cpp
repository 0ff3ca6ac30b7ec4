// Writing and reading back a save-sized record (about 100 KB of JSON).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/json/record.h"

namespace {

// MakeSave casts i % 3 straight to this type, so the values have to stay 0, 1 and 2 for every
// facility to hold a named kind.
enum class BenchKind { Shop, Farm, Dock };

// One element of the large array in BenchSave. Its members mix strings, integers of two widths,
// bools, a float, a double, an enum and two vectors, so one record exercises many value
// conversions.
struct BenchFacility {
    std::string key;
    int level = 0;
    int64_t openedAt = 0;
    bool unlocked = false;
    float progress = 0;
    double income = 0;
    BenchKind kind = BenchKind::Shop;
    std::string ownerName;
    int workers = 0;
    int capacity = 0;
    std::vector<int> favoriteSlots;
    std::vector<std::string> tags;
    int64_t lastCollect = 0;
    bool boosted = false;
    std::string note;

    // Pairs each name with a pointer to its member. A member added to the struct has to be added
    // here too; the compiler does not notice one that is left out.
    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("key", &BenchFacility::key),
                          Field("level", &BenchFacility::level),
                          Field("openedAt", &BenchFacility::openedAt),
                          Field("unlocked", &BenchFacility::unlocked),
                          Field("progress", &BenchFacility::progress),
                          Field("income", &BenchFacility::income),
                          Field("kind", &BenchFacility::kind),
                          Field("ownerName", &BenchFacility::ownerName),
                          Field("workers", &BenchFacility::workers),
                          Field("capacity", &BenchFacility::capacity),
                          Field("favoriteSlots", &BenchFacility::favoriteSlots),
                          Field("tags", &BenchFacility::tags),
                          Field("lastCollect", &BenchFacility::lastCollect),
                          Field("boosted", &BenchFacility::boosted),
                          Field("note", &BenchFacility::note)};
    }
};

// The root record. Its facilities carry a Fields list of their own, so converting a save goes down
// into a second level of records.
struct BenchSave {
    std::string userId;
    int64_t savedAt = 0;
    std::vector<BenchFacility> facilities;
    std::vector<int> ownedDecorations;
    std::vector<std::string> seenTips;
    std::vector<double> history;
    engine::SerializableDictionary<std::string, int> inventory;
    engine::json::UnknownMembers unknown;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("userId", &BenchSave::userId),
                          Field("savedAt", &BenchSave::savedAt),
                          Field("facilities", &BenchSave::facilities),
                          Field("ownedDecorations", &BenchSave::ownedDecorations),
                          Field("seenTips", &BenchSave::seenTips),
                          Field("history", &BenchSave::history),
                          Field("inventory", &BenchSave::inventory)};
    }
    // Points at the one member that Fields leaves out; MakeSave leaves it empty.
    static constexpr auto KeepUnknown() { return &BenchSave::unknown; }
};

// Builds an equal save on every call, from constants and loop counters alone, so all four
// benchmarks work on the same data. Facility 7, for example, gets level 7, kind Farm, unlocked,
// progress 1.0, 2 workers, capacity 17 and no boost.
BenchSave MakeSave() {
    BenchSave save;
    save.userId = "u-3f6c1e2a9b7d4c58";
    save.savedAt = 1735689600123;
    for (int i = 0; i < 100; ++i) {
        BenchFacility f;
        f.key = "facility_" + std::to_string(i);
        f.level = i % 20;
        f.openedAt = 1735000000000 + i * 7919;
        f.unlocked = i % 3 != 0;
        // Runs from 0 to about 14.14, so it is not a 0 to 1 fraction; most of the quotients have
        // no short decimal form.
        f.progress = static_cast<float>(i) / 7.0f;
        f.income = i * 1234.5678;
        f.kind = static_cast<BenchKind>(i % 3);
        f.ownerName = "Cat number " + std::to_string(i);
        f.workers = i % 5;
        f.capacity = 10 + i;
        // Eighty numbers per facility, 8000 in the save. Facility 7 gets 0, 7, 14 up to 553; the
        // remainder first matters at facility 13, where 13 * 77 = 1001 becomes 4.
        for (int s = 0; s < 80; ++s) f.favoriteSlots.push_back((i * s) % 997);
        f.tags = {"cozy", "island_" + std::to_string(i % 3), "tier" + std::to_string(i % 4), "sunny",
                  "near_the_dock"};
        f.lastCollect = 1735600000000 + i;
        f.boosted = i % 2 == 0;
        f.note = "A note about the facility, written by the player, with some words in it and a number: " +
                 std::to_string(i);
        save.facilities.push_back(std::move(f));
    }
    for (int i = 0; i < 600; ++i) save.ownedDecorations.push_back(100000 + i * 13);
    for (int i = 0; i < 900; ++i) save.seenTips.push_back("tip_" + std::to_string(i));
    for (int i = 0; i < 400; ++i) save.history.push_back(i * 0.1 + 1e-3);
    for (int i = 0; i < 500; ++i) save.inventory.Add("item_" + std::to_string(i), i * 3);
    return save;
}

// The save is built before the loop, so only the conversion to text and the string's own
// allocation and release are timed.
void BM_JsonWriteSave(benchmark::State& state) {
    const BenchSave save = MakeSave();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = engine::json::ToJsonText(save);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // Every pass writes the same save, so the last size stands for all of them, and size times
    // iterations is the total behind the bytes-per-second figure.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_JsonWriteSave)->Unit(benchmark::kMicrosecond);

void BM_JsonReadSave(benchmark::State& state) {
    const std::string text = engine::json::ToJsonText(MakeSave());
    for (auto _ : state) {
        // A new record per pass, so nothing from the previous read can hide a member that failed
        // to load. Its construction and destruction are part of the time.
        BenchSave save;
        const engine::json::ReadResult r = engine::json::FromJsonText(text, save);
        // The 100 has to match the facility count in MakeSave.
        if (!r.ok || save.facilities.size() != 100) state.SkipWithError("save did not read back");
        benchmark::DoNotOptimize(save);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonReadSave)->Unit(benchmark::kMicrosecond);

}  // namespace
// The same through the document tree (ToJson + DumpJson, ParseJson + FromJson), for comparison.
namespace {

// The tree is a temporary inside the loop, so building and freeing it both count. No byte counter
// is set here, so compare the time per iteration with BM_JsonWriteSave.
void BM_JsonWriteSaveThroughTree(benchmark::State& state) {
    const BenchSave save = MakeSave();
    for (auto _ : state) {
        std::string text = engine::json::DumpJson(engine::json::ToJson(save));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_JsonWriteSaveThroughTree)->Unit(benchmark::kMicrosecond);

void BM_JsonReadSaveThroughTree(benchmark::State& state) {
    const std::string text = engine::json::ToJsonText(MakeSave());
    for (auto _ : state) {
        BenchSave save;
        const auto value = engine::json::ParseJson(text);
        // The parse result is tested first because it is dereferenced right after; the short
        // circuit keeps an empty one from being read.
        if (!value || !engine::json::FromJson(*value, save).ok) state.SkipWithError("save did not read back");
        benchmark::DoNotOptimize(save);
    }
}
BENCHMARK(BM_JsonReadSaveThroughTree)->Unit(benchmark::kMicrosecond);

}  // namespace
