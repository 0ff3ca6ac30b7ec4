#pragma once
// Fakes of the HUD port and the world's ports for tests: each answers what the test put in it and
// counts what it was asked. Installed with Install(), which gives each port its fake.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/hud_port.h"
#include "world/world_ports.h"

struct FakeHud final : Hud {
    void Init() override { ++inits; }
    void ShowUI(bool visible, float time, bool includeTopUI, bool force) override {
        // The hook is optional, and calling an empty std::function would throw.
        if (onShowUI) onShowUI(visible, time, includeTopUI, force);
    }
    void ShowTopUI(bool visible, float time) override {
        if (onShowTopUI) onShowTopUI(visible, time);
    }
    void ShowCanvasOverlay(bool visible) override { overlay = visible; }
    void ShowCameraEventSkipButton(bool visible) override { skipShown = visible; }
    // Kept, not run: a test presses the button by calling skip itself.
    void SetCameraEventSkipButtonEvent(std::function<void()> action) override { skip = std::move(action); }
    bool IsScreenshotMode() const override { return screenshotMode; }

    int inits = 0;
    bool overlay = true;
    bool skipShown = false;
    bool screenshotMode = false;
    std::function<void()> skip;
    std::function<void(bool visible, float time, bool includeTopUI, bool force)> onShowUI;
    std::function<void(bool visible, float time)> onShowTopUI;
};

struct FakeIslandFacilities final : IslandFacilities {
    void Init() override { ++inits; }
    void ShowNextUnlockable() override { ++signShown; }
    void HideNextUnlockable() override { ++signHidden; }
    void FadeUnlockSign(float, float) override { ++fades; }
    bool Unlock(const std::string& key, bool, bool) override {
        // Each call adds its key, so unlocking one key twice leaves two entries.
        unlocked.push_back(key);
        return true;
    }
    double GoldEarning(int seconds) override { return goldPerSecond * seconds; }
    void InitCatHouseWorldUI() override {}
    engine::Transform* Marina() override { return marina; }
    engine::Transform* Atelier() override { return atelier; }
    void StopAtelierWork() override { ++atelierStops; }
    engine::Transform* LastBoat() override { return lastBoat; }

    int inits = 0, signShown = 0, signHidden = 0, fades = 0, atelierStops = 0;
    double goldPerSecond = 0;
    std::vector<std::string> unlocked;
    engine::Transform* marina = nullptr;
    engine::Transform* atelier = nullptr;
    engine::Transform* lastBoat = nullptr;
};

struct FakeCatRoster final : CatRoster {
    void Init() override {}
    void InitCatMeals() override {}
    void SpawnTutorialCat() override {}
    void DestroyHairBalls() override {}
    int CatCount() override { return static_cast<int>(cats.size()); }
    engine::Transform* CatAt(int index) override {
        // The range check comes before the cast: with three cats, 0 to 2 are answered, while -1
        // and 3 give null instead of reading outside the vector.
        return index >= 0 && index < CatCount() ? cats[static_cast<size_t>(index)] : nullptr;
    }
    engine::Transform* AnyCat() override { return cats.empty() ? nullptr : cats.front(); }
    // One bone for whichever cat is asked about; left null, it stands for a cat followed by its
    // root.
    engine::Transform* SpineBone(engine::Transform*) override { return spine; }

    std::vector<engine::Transform*> cats;
    engine::Transform* spine = nullptr;
};

struct FakeTutorialGuide final : TutorialGuide {
    bool InGame() override { return inGame; }
    void Init() override {}
    void Start(int) override {}
    int RunningMiniTutorial() override { return runningMiniTutorial; }
    void HighlighterStopAll() override { ++highlighterStops; }
    void SetFirstTimeInviteEvent() override { ++firstInviteFlags; }

    // Unlike the null object, the fake starts with the tutorial in the game.
    bool inGame = true;
    int runningMiniTutorial = -1;
    int highlighterStops = 0;
    int firstInviteFlags = 0;
};

// Both types have to be named in the call, since no argument lets the compiler deduce them.
template <class PortT, class Fake>
std::shared_ptr<Fake> InstallFake() {
    auto fake = std::make_shared<Fake>();
    PortT::Install(fake);
    return fake;
}
