#pragma once
// The set-up the game's benchmarks share: a data folder of the benchmark's own, the shipped tables
// (and their texts, for the windows), and the late-game save with the shipped cat kinds.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "late_game_save.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"

namespace velmora_bench {

// A fresh data folder for one benchmark (below the temporary folder, named after the process and
// the benchmark), the game's persistent path and stored preferences opened in it, the log quiet.
inline std::filesystem::path OpenDataFolder(const std::string& group, const std::string& name) {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    const auto path = std::filesystem::temp_directory_path() /
                      ("velmora-bench-" + group + "-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    engine::Application::Facts().persistentDataPath = path.string();
    engine::PlayerPrefs::Open(path.string());
    return path;
}

// The shipped tables, and for the windows the phone's screen and the English texts.
inline void LoadShippedTablesAndTexts() {
    engine::Screen::SetResolution(1080, 1920);
    engine::Resources::SetContentRoot(VELMORA_CONTENT_DIR);
    GameData::Instance()->Initialize();
    StringData::InitTable(LocaleData::Instance()->stringList);
    Locale::SetLocale(SystemLanguage::English);
}

// The late save's cats as kinds of the shipped tables, one resident per kind, so the load logs no
// unknown cat.
inline SaveData WithShippedCats(SaveData save) {
    const auto& kinds = GameData::Instance()->catBaseDatas;
    auto& cats = save.residentCatDatas;
    if (cats.size() > kinds.size()) cats.resize(kinds.size());
    for (size_t i = 0; i < cats.size(); ++i) cats[i]->key = kinds[i].key;
    return save;
}

// A window the timed loop opened, closed again outside the timing, with `frames` frames for its
// closing.
template <class Window>
inline void CloseUntimed(benchmark::State& state, engine::Engine& engine, Window* window, int frames = 1) {
    state.PauseTiming();
    if (window) window->Dismiss();
    engine.StepFrames(frames, 1.0f / 60.0f);
    state.ResumeTiming();
}

}  // namespace velmora_bench
