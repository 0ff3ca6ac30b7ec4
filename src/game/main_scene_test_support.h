#pragma once
// The set-up the main-scene play tests share: a returning player's save stored on disk, and the
// real main scene loaded from it and stepped until the logo and the opening session's windows are
// over and the residents stand on the island.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/core/core.h"
#include "platform/core/observable.h"
#include "platform/core/random.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/save_data.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#include "records/marina_slot_data.h"
#include "testing/picture_capture.h"
#include "testing/ui_driver.h"
#include "testing/test_support.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"

// The seed the main-scene play tests start the game's random source from, so that every run draws
// the same walks, choices and lines (unseeded it starts from the device's entropy).
inline constexpr uint64_t SameWalksSeed = 20261228;
inline void DrawTheSameEveryRun() { engine::Random::Seed(SameWalksSeed); }

// Seeds the random source so that the next petting is not refused: the next tap on a waiting cat
// starts a rub.
inline void SeedTheNextPettingAsARub() {
    for (uint64_t seed = 1; seed < 100; ++seed) {
        engine::Random::Seed(seed);
        if (engine::Random::Value() >= CatInteraction::RefuseChance) {
            engine::Random::Seed(seed);
            return;
        }
    }
    ADD_FAILURE() << "no seed below 100 lets a petting be a rub";
}

// The player's gold changes from now on, one amount each (a gain above 0, spending below 0).
class GoldChanges {
public:
    GoldChanges() : last_(Wallet::Golds().Value()) {
        watch_ = Wallet::Golds().SubscribeToChanges([this](double gold) {
            amounts.push_back(gold - last_);
            last_ = gold;
        });
    }
    ~GoldChanges() { watch_.Dispose(); }
    GoldChanges(const GoldChanges&) = delete;
    GoldChanges& operator=(const GoldChanges&) = delete;

    // How many of the changes came to `amount`, give or take `tolerance`.
    long Count(double amount, double tolerance) const {
        return std::count_if(amounts.begin(), amounts.end(),
                             [&](double a) { return std::abs(a - amount) <= tolerance; });
    }
    std::vector<double> amounts;

private:
    double last_;
    engine::Subscription watch_;
};

// A player past the tutorial with `golds`, the given buildings at level 10 and the given kinds as
// residents of grade 1.
inline SaveData VeteranSave(std::initializer_list<const char*> facilities,
                            std::initializer_list<const char*> residents, double golds) {
    SaveData save;
    save.tutorialProgress = 2047;
    save.golds = golds;
    for (const char* key : facilities) {
        auto f = std::make_shared<FacilityData>();
        f->key = key;
        f->level = 10;
        save.facilityDatas.push_back(f);
    }
    for (const char* key : residents) {
        auto cat = std::make_shared<CatData>(key);
        cat->type = CatType::resident;
        cat->grade = 1;
        save.residentCatDatas.push_back(cat);
    }
    return save;
}

// The save put on disk as the game left it, and the records let go, for a start to load it.
inline void StoreSaveOnDisk(const SaveData& save) {
    ASSERT_TRUE(PlayData::Load(save));
    SaveService::Commit(SaveReason::localSave);
    SaveService::ForgetMark();
}

// The main scene loaded as the host loads it (the server clock and the time requests first),
// stepped with `step` until the opening session, offline reward included, is over.
inline bool LoadMainSceneUntilTheOpeningSessionEnds(const std::function<void()>& step) {
    NetworkTimeSynchronizer::Instance();
    NetworkManager::Instance();
    engine::SceneManager::LoadScene("main");
    auto opened = [] {
        return GameManager::HasInstance() && GameManager::Instance()->IsOpeningSessionDone();
    };
    for (int i = 0; i < 60 * 30 && !opened(); ++i) step();
    return opened();
}

class MainSceneTest : public engine::testing::ShippedContentTest {
protected:
    MainSceneTest() {
        RegisterWorldContent();
        InstallGame();
        DrawTheSameEveryRun();
    }

    // A player past the tutorial, with gold to spare, a marina, a cat house and a fishing spot at
    // level 10, and the given kinds as residents of grade 1.
    static SaveData Veteran(std::initializer_list<const char*> residents) {
        return VeteranSave({"marina", "catHouse", "fishingSpot"}, residents, 1e9);
    }
    // Three of them and one marina slot whose visitor is ready to come.
    static SaveData VisitorReady() {
        SaveData save = Veteran({"ashort", "butter", "dotori"});
        auto slot = std::make_shared<MarinaSlotData>();
        slot->phase = CatVisitPhase::VisitReady;
        slot->catKey = "coco";
        slot->rewardItemKey = "visitCatRewardNormal";
        save.catVisits = {slot};
        return save;
    }
    static void StoreSave(const SaveData& save) { StoreSaveOnDisk(save); }
    // Loads the main scene from the stored save; true once the camera is free and at least `cats`
    // cats stand on the island after the opening session's windows have come and gone.
    bool LoadMainScene(size_t cats) {
        engine::SceneManager::LoadScene("main");
        auto ready = [cats] {
            CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
            return cam && !cam->onEventSequence && CatManager::HasInstance() &&
                   CatManager::Instance()->cats.size() >= cats;
        };
        for (int i = 0; i < 1200 && !ready(); ++i) Step();
        Step(600);
        return ready();
    }
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f) + 1); }
    // Frames until `condition` holds, for at most `seconds` of game time; whether it came to hold.
    bool StepUntil(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    // The time server's answer from now on; the device's clock agrees (a clock refresh reads it
    // where no time server is set).
    static void SetServerTime(engine::DateTime utc) {
        engine::DeviceClock::SetUtcNow(utc);
        NetworkManager::Instance()->SetOnlineTime(utc);
        NetworkTimeSynchronizer::set_Synced(true);
    }
    // The player's finger on the screen, once the scene is loaded.
    void StartTouches() { ui = std::make_unique<engine::testing::UIDriver>(*engine_); }
    // A tap on the middle of a visible object, then `frames` frames for what it opens.
    void TapObject(engine::GameObject* go, int frames = 12) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(engine::testing::UIDriver::IsVisible(go)) << go->name();
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(go));
        Step(frames);
    }
    std::unique_ptr<engine::testing::UIDriver> ui;
};

// A play on the main scene that takes pictures where the machine can draw them headless; the play
// goes on without them.
class MainScenePlayWithPicturesTest : public MainSceneTest {
protected:
    void SetUp() override { pictures = capture.Attach(engine()); }
    void TearDown() override {
        if (pictures) capture.Detach();
    }
    void Shoot(const std::string& file) {
        if (pictures) capture.Save(capture.Render(), file);
    }
    engine::testing::PictureCapture capture;
    bool pictures = false;
};

// Pictures on the main scene: the shipped content, the same draws every run, and the picture
// capture, the test skipped where the machine has no headless display.
class MainScenePictureTest : public engine::testing::ShippedContentTest {
protected:
    void SetUp() override {
        RegisterWorldContent();
        InstallGame();
        DrawTheSameEveryRun();
        if (!capture.Attach(engine())) GTEST_SKIP() << "no EGL surfaceless display on this machine";
    }
    void TearDown() override { capture.Detach(); }

    engine::testing::PictureCapture capture;
};
