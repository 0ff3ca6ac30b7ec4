#pragma once
// Shared set-up of the tutorial's tests: the real main scene of a fresh player, with stand-ins for
// what the cats do not do yet (their detail window, going to a facility, the boat arrival), and the
// analytics events the run wrote.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/collider.h"

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_manager.h"
#include "facilities/facility.h"
#include "facilities/facility_base_popup.h"
#include "facilities/facility_manager.h"
#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/popup.h"
#include "foundation/popup_manager.h"
#include "foundation/ui_builder.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/services/analytics.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "player/save_service.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#include "records/inven_item_data.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"
#include "tutorial/highlighter.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_ports.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"

// The analytics events of the app service, in the order written.
inline std::vector<std::string> TutorialEvents() {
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

// The events of the list that start with `prefix`, in order.
inline std::vector<std::string> TutorialEventsStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : TutorialEvents())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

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
    // The real hold, so the cat stands where the tests tap it.
    void HoldStill(CatAI& cat, bool hold) override { cat.HoldStill(hold); }
};

class TutorialSceneTest : public engine::testing::ShippedContentTest {
protected:
    TutorialSceneTest() {
        RegisterWorldContent();
        InstallGame();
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

    // The main scene of a player whose tutorial is done, its save already written; false when the
    // scene did not start.
    bool StartDone() {
        SaveData save;
        save.tutorialProgress = 2047;
        EXPECT_TRUE(PlayData::Load(save));
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
        const bool started = Start() != nullptr;
        EXPECT_TRUE(started);
        Step(5);
        return started;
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

    static std::vector<std::string> Events() { return TutorialEvents(); }
    static int CountOf(const std::vector<std::string>& events, const std::string& name) {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }

    std::shared_ptr<FakeCatWindow> catWindow;
    std::shared_ptr<FakeCatBehaviour> behaviour;
    std::unique_ptr<engine::testing::UIDriver> ui;
};

// The real main scene with the game's own windows, from a save the earlier stages left: the player
// taps the cat, the facilities and the windows' buttons where they are on the screen.
class TutorialPlayTest : public engine::testing::ShippedContentTest {
protected:
    TutorialPlayTest() {
        RegisterWorldContent();
        InstallGame();
    }

    // A save after the stages before `progress`'s next one: the facilities at the given levels
    // (0 leaves one out), the box's wool balls, and gold enough for every upgrade.
    static SaveData Prepared(int progress, int fishingSpot, int catHouse) {
        SaveData save;
        save.tutorialProgress = progress;
        save.golds = 1e9;
        save.canOpenCatInfoPopup = true;
        // The upgrade stage opens the facility windows, the upgrades and the invite conditions.
        const bool upgraded = (progress & static_cast<int>(TutorialProgress::FacilityUpgrade)) != 0;
        save.canOpenFacilityInfoPopup = upgraded;
        save.canUpgradeFacility = upgraded;
        save.canShowInviteCondition = upgraded;
        for (auto [key, level] : {std::pair<const char*, int>{"marina", 1},
                                  {"fishingSpot", fishingSpot},
                                  {"catHouse", catHouse}}) {
            if (level <= 0) continue;
            auto f = std::make_shared<FacilityData>();
            f->key = key;
            f->level = level;
            save.facilityDatas.push_back(f);
        }
        save.invenItems.push_back(std::make_shared<InvenItemData>("woolBall_00", 20));
        return save;
    }
    static void StoreSave(const SaveData& save) {
        ASSERT_TRUE(PlayData::Load(save));
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
    }

    void Start() {
        // The loading scene starts analytics before the main scene comes.
        AnalyticsManager::Instance();
        Step();
        engine::SceneManager::LoadScene("main");
        Step(3);
        ui = std::make_unique<engine::testing::UIDriver>(engine());
    }
    // One frame, noting every toast that shows.
    void Frame() {
        Step();
        for (MessagePopup* toast : engine::FindObjectsOfType<MessagePopup>()) {
            bool known = false;
            for (const auto& [seen, text] : toasts) known = known || seen.get() == toast;
            if (!known && toast->messageText)
                toasts.emplace_back(engine::Ref<MessagePopup>(toast), toast->messageText->text());
        }
    }
    void Seconds(float s) {
        for (int i = 0; i <= static_cast<int>(s * 60.0f); ++i) Frame();
    }
    // Steps until the condition holds, at most the seconds given; answers whether it held.
    bool StepUntil(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    // How many toasts showed the text of the key.
    int ToastsOf(const std::string& text) const {
        int n = 0;
        for (const auto& [seen, shown] : toasts) n += shown == text ? 1 : 0;
        return n;
    }

    static TutorialManager* Tutorial() {
        return TutorialManager::HasInstance() ? TutorialManager::Instance() : nullptr;
    }
    static Highlighter* Pointers() { return Highlighter::HasInstance() ? Highlighter::Instance() : nullptr; }
    static int Progress() { return PlayData::Data() ? PlayData::Data()->tutorialProgress : -1; }
    static bool ToastOpen() { return engine::FindObjectOfType<MessagePopup>() != nullptr; }
    static CatInfoPopup* CatWindow() {
        return PopupManager::HasInstance() ? CatInfoPopup::Current() : nullptr;
    }
    static FacilityBasePopup* FacilityWindow() {
        return PopupManager::HasInstance() ? PopupManager::Instance()->CurrentFacilityPopup.get() : nullptr;
    }
    static int Level(const std::string& key) {
        Facility* f =
            FacilityManager::HasInstance() ? FacilityManager::Instance()->FindFacility(key) : nullptr;
        return f && f->data ? f->data->level : -1;
    }

    // The tutorial cat, once it is there and the camera's arrival sequence is over.
    Cat* ArrivedCat() {
        auto arrived = [] {
            TutorialManager* t = Tutorial();
            CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
            return t && t->TutorialCat() && (!cam || !cam->onEventSequence);
        };
        if (!StepUntil(arrived, 60)) return nullptr;
        return Tutorial()->TutorialCat()->GetComponent<Cat>();
    }

    // A press the toasts count: below the top bar, where no window has a control.
    void Press() { ui->TapAt({700, 1740}); }
    // The next toast, pressed once it counts presses; false when none came in the seconds given.
    bool PressToast(float within = 10) {
        if (!StepUntil(ToastOpen, within)) return false;
        Seconds(0.6f);
        Press();
        Seconds(1.1f);
        return true;
    }

    // The toast showing the key's text, pressed once it counts presses.
    bool PressToastOf(const std::string& key, float within = 10) {
        const std::string text = Locale::Get(key);
        auto shown = [&text] {
            for (MessagePopup* toast : engine::FindObjectsOfType<MessagePopup>())
                if (toast->messageText && toast->messageText->text() == text) return true;
            return false;
        };
        if (!StepUntil(shown, within)) return false;
        Seconds(0.6f);
        Press();
        Seconds(1.1f);
        return true;
    }

    static engine::Transform* Named(engine::Transform* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->gameObject()->name() == name && root->gameObject()->activeInHierarchy()) return root;
        for (int i = 0; i < root->childCount(); ++i)
            if (engine::Transform* found = Named(root->GetChild(i), name)) return found;
        return nullptr;
    }
    static glm::vec2 OnScreen(const glm::vec3& world) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    // The player taps the cat on its head, a facility on its tap area, a window's part by name.
    void TapCat(Cat* cat) {
        engine::Transform* head = Named(cat->transform(), "Bip001 HeadNub");
        ui->TapAt(OnScreen(head ? head->position() : cat->transform()->position()));
        Step(3);
    }
    void TapFacility(const std::string& key) {
        Facility* f = FacilityManager::Instance()->FindFacility(key);
        ASSERT_NE(f, nullptr) << key;
        engine::Transform* touch = f->transform()->Find("TouchCollider");
        engine::Transform* target = touch ? touch : f->transform();
        // On the building's middle, above the cats that may sit at its door.
        const engine::BoxCollider* box = touch ? touch->GetComponent<engine::BoxCollider>() : nullptr;
        const glm::vec3 lift = box ? glm::vec3(0, box->center().y, 0) : glm::vec3(0.0f);
        // Off the screen: the player turns the view to it first.
        const glm::vec2 at = OnScreen(target->position() + lift);
        if (at.x < 0 || at.y < 0 || at.x > 1080 || at.y > 1920) {
            CameraController::Instance()->MoveTo(target, -1);
            Seconds(2);
        }
        ui->TapAt(OnScreen(target->position() + lift));
        Step(3);
    }
    bool TapIn(engine::GameObject* root, const std::string& name) {
        engine::Transform* part = root ? Named(root->transform(), name) : nullptr;
        if (!part) return false;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(part->gameObject()));
        Step(3);
        return true;
    }

    std::unique_ptr<engine::testing::UIDriver> ui;
    std::vector<std::pair<engine::Ref<MessagePopup>, std::string>> toasts;
};
