#pragma once
// Shared set-up of the tutorial's tests: the real main scene of a fresh player, with stand-ins for
// what the cats do not do yet (their detail window, going to a facility, the boat arrival), and the
// analytics events the run wrote.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_data.h"
#include "cats/cat_manager.h"
#include "foundation/game_data.h"
#include "foundation/popup.h"
#include "foundation/popup_manager.h"
#include "foundation/ui_builder.h"
#include "game/world_content.h"
#include "platform/core/core.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"
#include "tutorial/highlighter.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_ports.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"

// A stand-in of the cat's detail window: a window with a close button and the invite parts.
struct FakeCatWindow final : TutorialCatWindow {
    engine::Ref<Popup> window;
    engine::Ref<engine::RectTransform> inviteWindow;
    std::vector<engine::Ref<engine::RectTransform>> rows;
    int rowCount = 2;

    Popup* CurrentCatInfoPopup() override { return window && !window->IsClosing() ? window.get() : nullptr; }
    engine::RectTransform* InviteWindow() override {
        return CurrentCatInfoPopup() ? inviteWindow.get() : nullptr;
    }
    std::vector<engine::RectTransform*> InviteConditionRows() override {
        std::vector<engine::RectTransform*> out;
        if (!CurrentCatInfoPopup()) return out;
        for (auto& r : rows) out.push_back(r.get());
        return out;
    }

    static engine::GameObject* Build() {
        engine::GameObject* root = ui_build::Stretch("TestCatInfoPopup", nullptr);
        root->AddComponent<Popup>();
        engine::GameObject* visual = ui_build::Rect("Window", root, {0, -400}, {900, 800});
        UIStyle::Panel(visual->AddComponent<engine::Image>());
        engine::Button* close =
            ui_build::Button("CloseButton", visual, {400, 350}, {96, 96}, UIStyle::ButtonKind::Close, "X");
        engine::Ref<Popup> self(root->GetComponent<Popup>());
        close->onClick.AddListener([self] {
            if (self) self->Close();
        });
        engine::GameObject* invite = ui_build::Rect("InviteWindow", visual, {0, 0}, {800, 300});
        for (int i = 0; i < 2; ++i)
            ui_build::Rect("Condition" + std::to_string(i), invite, {0, 100.0f - i * 120}, {700, 100});
        return root;
    }

    // The player taps the cat: its window opens.
    void Open() {
        PopupManager* popups = PopupManager::Instance();
        Popup* popup = popups ? popups->CreatePopup("Popup/TestCatInfoPopup") : nullptr;
        ASSERT_NE(popup, nullptr);
        window = engine::Ref<Popup>(popup);
        popup->Show();
        engine::Transform* invite = popup->transform()->Find("Window/InviteWindow");
        inviteWindow = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(invite));
        rows.clear();
        for (int i = 0; i < rowCount && invite && i < invite->childCount(); ++i)
            rows.emplace_back(dynamic_cast<engine::RectTransform*>(invite->GetChild(i)));
    }
};

// A stand-in of the cat's facility use: the test says when the cat sits fishing and when it leaves.
struct FakeCatBehaviour final : TutorialCatBehaviour {
    bool busy = false;
    int useCalls = 0;
    int notUseCalls = 0;
    bool IsBusy(CatAI&) override { return busy; }
    // As the real use does, the cat is taken over: its own life stops while the test plays the use.
    void TutorialUseFacility(CatAI& cat) override {
        ++useCalls;
        cat.StopCurrentAction(true);
    }
    void TutorialNotUseFacility(CatAI&) override { ++notUseCalls; }
};

class TutorialSceneTest : public engine::testing::ShippedContentTest {
protected:
    TutorialSceneTest() {
        RegisterWorldContent();
        engine::Resources::RegisterTemplate("Popup/TestCatInfoPopup", FakeCatWindow::Build);
        catWindow = std::make_shared<FakeCatWindow>();
        behaviour = std::make_shared<FakeCatBehaviour>();
        TutorialCatWindowPort::Install(catWindow);
        TutorialCatBehaviourPort::Install(behaviour);
    }

    GameManager* Start() {
        engine::SceneManager::LoadScene("main");
        Step(3);
        ui = std::make_unique<engine::testing::UIDriver>(engine());
        return GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    }

    void Seconds(float s) { Step(static_cast<int>(s * 60.0f) + 1); }

    static TutorialManager* Tutorial() {
        return TutorialManager::HasInstance() ? TutorialManager::Instance() : nullptr;
    }
    static Highlighter* Pointers() { return Highlighter::HasInstance() ? Highlighter::Instance() : nullptr; }
    static int Progress() { return PlayData::Data() ? PlayData::Data()->tutorialProgress : -1; }

    // A second cat of the tutorial kind in the roster, placed at the boat's entry point.
    static Cat* SpawnTutorialKindCat() {
        auto record = std::make_shared<CatData>(GameData::TutorialCatKey);
        record->SetType(CatType::tutorial);
        return CatManager::Instance()->SpawnResidantCat(record, false);
    }

    // Steps until the tutorial cat has come by boat and the camera's arrival sequence is over (at
    // most a minute of game time); answers the cat.
    Cat* WaitForTheCatsArrival() {
        for (int i = 0; i < 3600; ++i) {
            TutorialManager* t = Tutorial();
            CatAI* ai = t ? t->TutorialCat() : nullptr;
            CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
            if (ai && (!cam || !cam->onEventSequence)) {
                Step(2);
                return ai->GetComponent<Cat>();
            }
            Step();
        }
        TutorialManager* t = Tutorial();
        CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
        ADD_FAILURE() << "the tutorial cat never arrived: cat " << (t && t->TutorialCat() ? "there" : "none")
                      << ", arrival sequence " << (cam && cam->onEventSequence ? "on" : "over");
        return nullptr;
    }

    // A press the toasts count, above the test windows and below the top bar.
    void Press() { ui->TapAt({540, 1300}); }

    // The analytics events of the app service, in the order written.
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        std::ifstream in(engine::AnalyticsService::eventsPath());
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"service\":\"app\"") == std::string::npos) continue;
            const std::string tag = "\"event\":\"";
            const size_t at = line.find(tag);
            if (at == std::string::npos) continue;
            const size_t end = line.find('"', at + tag.size());
            out.push_back(line.substr(at + tag.size(), end - at - tag.size()));
        }
        return out;
    }
    static int CountOf(const std::vector<std::string>& events, const std::string& name) {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }

    std::shared_ptr<FakeCatWindow> catWindow;
    std::shared_ptr<FakeCatBehaviour> behaviour;
    std::unique_ptr<engine::testing::UIDriver> ui;
};
