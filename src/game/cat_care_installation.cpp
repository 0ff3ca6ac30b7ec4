#include "game/cat_care_installation.h"

#include <functional>
#include <memory>
#include <utility>

#include "cats/cat.h"
#include "cats/cat_interaction_manager.h"
#include "cats/cat_meal_manager.h"
#include "cats/cat_popup_title.h"
#include "cats/cat_visit.h"
#include "cats/hair_ball.h"
#include "cats/name_edit_popup.h"
#include "foundation/popup_manager.h"
#include "game/game_ports.h"
#include "hud/main_ui.h"
#include "hud/screenshot_ui.h"
#include "player/notification_manager.h"
#include "player/offline_reward_manager.h"
#include "quests/quest_ports.h"

namespace {

CatMealManager* Meals() {
    return CatMealManager::HasInstance() ? CatMealManager::Instance() : nullptr;
}
CatInteractionManager* Requests() {
    return CatInteractionManager::HasInstance() ? CatInteractionManager::Instance() : nullptr;
}

// The quests' start actions: more hair balls, the meal due at once, the petting requests.
struct CareQuestCats final : QuestCats {
    void MakeHairBall(int count) override {
        if (HairBallManager::HasInstance()) HairBallManager::Instance()->MakeHairBall(count);
    }
    void ResetCatMealRemainTime() override {
        if (CatMealManager* meals = Meals()) meals->ResetRemainTime();
    }
    void StartCatInteractionLoop() override {
        if (CatInteractionManager* requests = Requests()) requests->Init();
    }
};

// The meal notification reads the save's cool-down on the server clock.
struct GameMealClock final : MealClock {
    bool HasMeal() override { return true; }
    double RemainingSeconds() override { return CatMealManager::RemainTime().TotalSeconds(); }
};

// The screenshot mode takes the meal place and the petting requests out of the picture.
struct GameScreenshotIsland final : ScreenshotIsland {
    void ShowCatMealUI(bool visible) override {
        CatMealManager* meals = Meals();
        if (!meals) return;
        if (visible)
            meals->ShowUI();
        else
            meals->HideUI();
    }
    bool CatInteractionRequestsRunning() override {
        CatInteractionManager* requests = Requests();
        return requests && requests->IsRunning();
    }
    void StopCatInteractionRequests() override {
        if (CatInteractionManager* requests = Requests()) requests->Stop();
    }
    void RestartCatInteractionRequests() override {
        if (CatInteractionManager* requests = Requests()) requests->Init();
    }
    void HideCatRequestBubbles() override { CatInteractionManager::HideRequestBalloons(); }
};

// The cat windows' title bar enters the HUD's screenshot mode over the open window.
struct GameCatScreenshotMode final : CatScreenshotMode {
    void ReadyScreenshot(std::function<void()> onReady, std::function<void()> onUnready) override {
        if (MainUI::HasInstance())
            MainUI::Instance()->ReadyScreenshot(true, std::move(onReady), std::move(onUnready));
    }
};

}  // namespace

void GameCatRoster::InitCatMeals() {
    if (CatMealManager* meals = Meals()) meals->Init();
}

void InstallCatCareLinks() {
    HairBallManager::RegisterTemplates();
    if (!QuestCatsPort::IsInstalled()) QuestCatsPort::Install(std::make_shared<CareQuestCats>());
    if (!MealClockPort::IsInstalled()) MealClockPort::Install(std::make_shared<GameMealClock>());
    if (!ScreenshotIslandPort::IsInstalled())
        ScreenshotIslandPort::Install(std::make_shared<GameScreenshotIsland>());
    if (!CatScreenshotModePort::IsInstalled())
        CatScreenshotModePort::Install(std::make_shared<GameCatScreenshotMode>());
    // A new resident is named for free when its invite ceremony is over (the camera is back and the
    // tutorial is complete; during the tutorial its naming step opens the window itself).
    CatVisitEvents::onInviteEnd() += [](Cat& cat) {
        if (cat.data && PopupManager::HasInstance()) NameEditPopup::Open(cat.data, true);
    };
}
