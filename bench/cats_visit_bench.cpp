// The invite ceremony's first frame on the main scene with 80 cats on the first island: the new
// resident's ceremony starts (the nearest free cats sorted and seated as the audience, the cat
// house's effects and sign, the camera event, the music), then the frame runs. The invite's record
// work before it (the resident list and the save written to disk) is not timed, nor is the ending
// of the last ceremony, which is stopped between two. Every cat is free before each ceremony, so
// the sort sees all of them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_manager.h"
#include "cats/cat_meal_manager.h"
#include "foundation/game_data.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/app/application.h"
#include "platform/audio/sound_output.h"
#include "platform/core/core.h"
#include "platform/core/random.h"
#include "player/play_data.h"
#include "player/save_service.h"

namespace {

constexpr float Dt = 1.0f / 60.0f;

// A player past the tutorial on the first island, its buildings built, with `count` residents.
std::string PrepareDataFolder(int count) {
    const auto dir = std::filesystem::temp_directory_path() / "velmora-bench-cats-visit";
    std::filesystem::remove_all(dir);
    engine::Engine engine;
    engine::Application::Facts().persistentDataPath = dir.string();
    SaveData save;
    save.tutorialProgress = 2047;
    save.golds = 1e9;
    for (const char* key : {"marina", "catHouse", "fishingSpot", "scratcher"}) {
        auto f = std::make_shared<FacilityData>();
        f->key = key;
        f->level = 10;
        save.facilityDatas.push_back(f);
    }
    const auto& kinds = GameData::Instance()->catBaseDatas;
    for (int i = 0; i < count && !kinds.empty(); ++i) {
        auto cat = std::make_shared<CatData>(kinds[static_cast<size_t>(i) % kinds.size()].key);
        cat->type = CatType::resident;
        cat->grade = 1;
        save.residentCatDatas.push_back(cat);
    }
    PlayData::Load(save);
    SaveService::Commit(SaveReason::localSave);
    return dir.string();
}

// Every cat free and idle where it stands.
void FreeEveryCat() {
    for (const auto& c : CatManager::Instance()->cats)
        if (c && c->ai) {
            c->ai->StopCurrentAction(true);
            c->ai->currentAction = CatAI::CatAction::idle_normal;
        }
}

void BM_InviteCeremonyFirstFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    RegisterWorldContent();
    const std::string dir = PrepareDataFolder(count);
    engine::Engine engine;
    InstallGame();  // the game assembled as the host assembles it
    engine::Application::Facts().persistentDataPath = dir;
    engine::NullAudioDevice sound;  // as the headless host takes the sound
    engine::Random::Seed(80);
    engine::SceneManager::LoadScene("main");
    for (int i = 0; i < 600; ++i) engine.Step(Dt);  // started, the opening session's windows gone
    CatManager* roster = CatManager::HasInstance() ? CatManager::Instance() : nullptr;
    if (!roster || static_cast<int>(roster->cats.size()) < count) {
        state.SkipWithError("the residents are not on the island");
        return;
    }
    const std::string guestKind = GameData::Instance()->catBaseDatas.back().key;
    for (auto _ : state) {
        state.PauseTiming();
        // A guest on the island, made a resident as the invite makes it.
        auto record = std::make_shared<CatData>(guestKind);
        record->type = CatType::guest;
        Cat* invited = roster->SpawnResidantCat(record, true);
        if (!invited) {
            state.SkipWithError("no guest could be placed");
            break;
        }
        record->SetType(CatType::resident);
        record->GradeUp();
        PlayData::Data()->residentCatDatas.push_back(record);
        if (CatMealManager::HasInstance()) CatMealManager::Instance()->HideUI();
        FreeEveryCat();
        state.ResumeTiming();

        invited->StartInviteEvent();
        engine.Step(Dt);

        state.PauseTiming();
        if (invited->ai->currentAction != CatAI::CatAction::invite) {
            state.SkipWithError("the ceremony did not start");
            break;
        }
        // Stopped part-way: its ending runs the next frame; then the new resident goes again.
        invited->ai->StopCurrentAction(true);
        for (int i = 0; i < 3; ++i) engine.Step(Dt);
        std::erase(PlayData::Data()->residentCatDatas, record);
        roster->DespawnCat(invited);
        engine::Destroy(invited->gameObject());
        engine.Step(Dt);
        state.ResumeTiming();
    }
    state.counters["cats"] = count;
}
BENCHMARK(BM_InviteCeremonyFirstFrame)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace
