// Gifts and notices: claiming all of 50 gifts at once (the box read, the 50 taken out and written
// back, 50 rewards granted and the one save that follows), and the notice window opened with a
// 1024 x 1024 banner from its cache (the file read and decoded, the window made and laid out).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "bench_support.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/prefs_keys.h"
#include "bench_game.h"
#include "late_game_save.h"
#include "platform/app/application.h"
#include "platform/core/core.h"
#include "platform/render/png_io.h"
#include "platform/render/screen.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/ui.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/save_service.h"
#include "quests/gift_manager.h"
#include "quests/notice_manager.h"
#include "quests/notice_popup.h"

using namespace engine;

namespace {

struct BenchWorld {
    Engine engine;
    explicit BenchWorld(const char* name) {
        velmora_bench::OpenDataFolder("gifts", name);
        velmora_bench::LoadShippedTablesAndTexts();
        SaveData save = LateGameSave();
        save.tutorialProgress = 2047;
        PlayData::Load(save);
        NetworkTimeSynchronizer::set_Synced(true);
    }
    ~BenchWorld() { PlayerPrefs::Close(); }
};

// The account answering at once from memory, so the claim's own work is what is measured.
struct InstantAccount final : GiftAccount {
    std::string text;
    int64_t version = 1;
    bool IsUserIdLinked() override { return true; }
    std::string UserId() override { return "bench"; }
    bool CheckUserIdLinked(bool) override { return true; }
    bool ReadGiftBox(std::function<void(const GiftBoxRead&)> done) override {
        done(GiftBoxRead{true, text, version});
        return true;
    }
    bool WriteGiftBox(const std::string& json, int64_t at, std::function<void(GiftBoxWrite)> done) override {
        if (at != version) {
            done(GiftBoxWrite::Conflict);
            return true;
        }
        text = json;
        ++version;
        done(GiftBoxWrite::Written);
        return true;
    }
};

void BM_ClaimAllOf50Gifts(benchmark::State& state) {
    BenchWorld w("gifts-claim-all");
    auto account = std::make_shared<InstantAccount>();
    GiftAccountPort::Install(account);
    GiftBoxData box;
    for (int i = 0; i < 50; ++i)
        box.gifts.push_back({"Gift number " + std::to_string(i), std::to_string(10 + i), "",
                             "churu#2, catnip#" + std::to_string(1 + i % 5), "", "2099-12-31 23:59:59"});
    const std::string full = box.ToJson();
    int granted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        account->text = full;
        auto client = std::make_shared<GiftClient>();
        client->giftBox = box;
        const uint64_t saves = SaveService::CommitCount();
        state.ResumeTiming();
        {
            velmora_bench::ProfiledSection timed;
            client->GetGift(client->giftBox.gifts, [](bool) {});
        }
        state.PauseTiming();
        granted = client->Count() == 0 && SaveService::CommitCount() == saves + 1 ? 50 : 0;
        w.engine.Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    if (granted != 50) state.SkipWithError("the 50 gifts were not claimed with one save");
    state.counters["gifts"] = granted;
}
BENCHMARK(BM_ClaimAllOf50Gifts)->Unit(benchmark::kMillisecond);

void BM_NoticeWindowWithABannerFromTheCache(benchmark::State& state) {
    BenchWorld w("notice-banner");
    PopupManager::Build();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    NoticePopup::RegisterTemplates();
    auto* notices = GameObject::Create("NoticeManager")->AddComponent<NoticeManager>();
    // A 1024 x 1024 banner of soft stripes, cached as a download leaves it.
    PixelImage picture;
    picture.width = picture.height = 1024;
    picture.rgba.resize(1024u * 1024u * 4u);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        const size_t y = i / 4 / 1024;
        picture.rgba[i] = static_cast<uint8_t>(120 + (y / 32 % 2) * 60);
        picture.rgba[i + 1] = 190;
        picture.rgba[i + 2] = 230;
        picture.rgba[i + 3] = 255;
    }
    if (!WritePngFile(picture, NoticeManager::NoticeImagePath())) {
        state.SkipWithError("the cache could not be written");
        return;
    }
    PlayerPrefs::SetString(PrefsKeys::NOTICE_IMAGE_VERSION, "3");
    NoticeImageData record;
    record.Show = "on";
    record.Version = "3";
    record.ScreenWidthRatio = 0.8f;
    notices->imageData = record;
    notices->isNewImage = false;
    bool shown = false;
    for (auto _ : state) {
        {
            velmora_bench::ProfiledSection timed;
            notices->spriteData = {};
            notices->ShowNoticeImagePopup();
            Canvas::ForceUpdateCanvases();
        }
        state.PauseTiming();
        auto windows = FindObjectsOfType<NoticePopup>();
        shown = !windows.empty() && windows.front()->IsBannerShown() &&
                windows.front()->bannerImage->sprite().texture;
        for (NoticePopup* window : windows) DestroyImmediate(window->gameObject());
        w.engine.Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    if (!shown) state.SkipWithError("the banner window did not show the cached banner");
}
BENCHMARK(BM_NoticeWindowWithABannerFromTheCache)->Unit(benchmark::kMillisecond);

}  // namespace
