// The launch with and without a grown cloud save waiting in the player's cloud document: the
// account's anonymous sign-in, the loading scene with the first read of the cloud document (the
// data folder's store), the comparison of the two saves' playing time, and the island's first
// frame. Arg 0: the document holds no save (only the gift box); arg 200: a save of 200 KB of save
// text with less playing time than the device's, so the launch reads it, parses it, compares and
// goes on to the island without the choice window. Each launch starts from the same cloud document
// (written back with the timer paused), since a launch may send the device's save to the cloud.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"

#include "accounts/authentication_manager.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/services/cloud_account.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "world/game_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string DataDir() {
    return (std::filesystem::temp_directory_path() / "velmora-bench-cloud-launch").string();
}

SaveData DeviceSave() {
    SaveData s;
    s.playingTime = 9.4e7;
    s.gems = 5;
    s.golds = 1234;
    s.tutorialProgress = 2047;
    return s;
}

// A cloud copy of at least `bytes` of save text: a long inventory, as a save grows in a long game.
std::string CloudSaveText(size_t bytes) {
    SaveData s = DeviceSave();
    s.playingTime = 1000;
    std::string text = s.ToJsonText();
    for (int i = 0; text.size() < bytes; ++i) {
        for (int k = 0; k < 100; ++k)
            s.invenItems.push_back(
                std::make_shared<InvenItemData>("item_" + std::to_string(i * 100 + k), k + 1, k % 7 == 0));
        text = s.ToJsonText();
    }
    return text;
}

struct Prepared {
    std::string dir;
    std::string uid;
};

// The data folder with the device's save and its anonymous user made.
Prepared Prepare() {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    RegisterWorldContent();
    Prepared p;
    p.dir = DataDir();
    std::filesystem::remove_all(p.dir);
    std::filesystem::create_directories(p.dir);
    engine::Engine engine;
    engine::Application::Facts().persistentDataPath = p.dir;
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, DeviceSave().ToJsonText());
    engine::CloudAccount::Instance().SignInAnonymouslyAsync([&](const engine::CloudSignInResult& r) {
        if (!r.IsFaulted) p.uid = r.user.UserId;
    });
    engine::CloudAccount::Instance().WaitIdle();
    engine.Step(kFrame);
    return p;
}

void BM_LaunchWithCloudSave(benchmark::State& state) {
    const size_t kilobytes = static_cast<size_t>(state.range(0));
    const Prepared p = Prepare();
    if (p.uid.empty()) {
        state.SkipWithError("the anonymous sign-in failed");
        return;
    }
    engine::CloudJson document{{"gift_data", "[]"}};
    if (kilobytes > 0) document["save_data"] = CloudSaveText(kilobytes * 1024);
    int frames = 0;
    bool choiceOpened = false;
    for (auto _ : state) {
        state.PauseTiming();
        {
            engine::Engine setup;
            engine::Application::Facts().persistentDataPath = p.dir;
            engine::PlayerPrefs::SetString(PlayData::SaveFileName, DeviceSave().ToJsonText());
            if (!engine::CloudAccount::Instance().OperatorWrite(engine::CloudAccount::kUsers, p.uid,
                                                                document)) {
                state.SkipWithError("the cloud document could not be written");
                break;
            }
        }
        state.ResumeTiming();
        engine::Engine engine;
        InstallGame();  // the game assembled as the host assembles it
        engine::Application::Facts().persistentDataPath = p.dir;
        AuthenticationManager::Instance()->Init();
        engine::SceneManager::LoadScene("loading");
        frames = 0;
        while (!(GameManager::HasInstance() && GameManager::Instance()->IsStarted()) && frames < 1000) {
            engine.Step(kFrame);
            ++frames;
        }
        choiceOpened = PlayData::isSaveRestricted();
        if (frames >= 1000) {
            state.SkipWithError("the launch never reached the island");
            break;
        }
    }
    if (choiceOpened) state.SkipWithError("the choice window opened: the device's save should be the newer");
    state.counters["frames"] = frames;
    state.counters["cloudSaveKB"] =
        kilobytes == 0 ? 0.0 : static_cast<double>(document["save_data"].get<std::string>().size()) / 1024.0;
    std::filesystem::remove_all(p.dir);
}
BENCHMARK(BM_LaunchWithCloudSave)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
