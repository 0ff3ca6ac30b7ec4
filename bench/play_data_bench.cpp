// The local save of a late-game record against a plain write and sync of the same bytes, measured
// in the same run; and loading an old, encrypted save (decryption, parsing, migration).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/game_data.h"
#include "late_game_save.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "player/cipher.h"
#include "player/play_data.h"
#include "player/save_service.h"

namespace {

// A fresh game whose data folder (and preferences) is an empty folder of its own.
struct BenchGame {
    explicit BenchGame(const char* name) {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        const auto path =
            std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid())) / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        dir = path.string();
        engine::Application::Facts().persistentDataPath = dir;
        engine::PlayerPrefs::Open(dir);
    }
    ~BenchGame() { engine::PlayerPrefs::Close(); }
    engine::Engine engine;
    std::string dir;
};

void PlainWriteAndSync(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    [[maybe_unused]] ssize_t written = write(fd, bytes.data(), bytes.size());
    fsync(fd);
    close(fd);
}

// A save commit (serialise, store, sync) and the plain write+fsync alternate, so both meet the same
// disk; "ratio" is the save's time over the plain write's.
void BM_SaveCommitAgainstPlainWrite(benchmark::State& state) {
    BenchGame game("save");
    PlayData::Load(LateGameSave());
    const std::string bytes = PlayData::ToJson();
    const std::string plainPath = game.dir + "/plain.json";
    using Clock = std::chrono::steady_clock;
    Clock::duration save{}, plain{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        SaveService::Commit(SaveReason::localSave);
        auto t1 = Clock::now();
        PlainWriteAndSync(plainPath, bytes);
        auto t2 = Clock::now();
        save += t1 - t0;
        plain += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["save_us"] = std::chrono::duration<double, std::micro>(save).count() / n;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plain).count() / n;
    state.counters["ratio"] = static_cast<double>(save.count()) / static_cast<double>(plain.count());
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveCommitAgainstPlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// An old (version 10) late-game save in the encrypted temporary file: decrypt, parse, migrate.
std::string OldEncryptedSave() {
    SaveData old = LateGameSave();
    // Cats of the shipped game data, so the load measures no error logging.
    const auto& kinds = GameData::Instance()->catBaseDatas;
    for (size_t i = 0; i < old.residentCatDatas.size() && !kinds.empty(); ++i)
        old.residentCatDatas[i]->key = kinds[i % kinds.size()].key;
    old.version = 10;
    old.mainQuest = std::make_shared<QuestStatus>("island03_openFacility_cave");
    return *Cipher::Encrypt(old.ToJsonText(), GameData::Instance()->secretKey);
}

void BM_LoadOldEncryptedSave(benchmark::State& state) {
    BenchGame game("load");
    std::ofstream(game.dir + "/temp_3") << OldEncryptedSave();
    // Saves held back (as during a save conflict): the load's closing write is left out here.
    PlayData::set_isSaveRestricted(true);
    for (auto _ : state) {
        auto bytes = PlayData::LoadTempFile("temp_3");
        auto record = PlayData::LoadDataFromBytes(*bytes);
        PlayData::Load(std::move(*record));
        benchmark::DoNotOptimize(PlayData::Data());
    }
}
BENCHMARK(BM_LoadOldEncryptedSave)->Unit(benchmark::kMillisecond);

// The same with the write of the migrated record that the load ends with.
void BM_LoadOldEncryptedSaveAndWrite(benchmark::State& state) {
    BenchGame game("loadwrite");
    std::ofstream(game.dir + "/temp_3") << OldEncryptedSave();
    for (auto _ : state) {
        auto bytes = PlayData::LoadTempFile("temp_3");
        PlayData::LoadFromBytes(*bytes);
    }
}
BENCHMARK(BM_LoadOldEncryptedSaveAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
