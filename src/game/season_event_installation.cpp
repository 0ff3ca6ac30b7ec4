#include "game/season_event_installation.h"

#include <memory>

#include "game/game_ports.h"
#include "game/scene_lookup.h"
#include "player/db_manager.h"
#include "quests/quest_ports.h"
#include "quests/season_event_manager.h"
#include "quests/season_event_popup.h"
#include "shop/shop_popup.h"

namespace {

// The season rows of the quest windows: the season window redrawn or closed, and the open shop's
// lucky-box section redrawn after a box is opened.
struct GameQuestNeighbourWindows final : QuestNeighbourWindows {
    void RefreshShopLuckyBox() override {
        if (ShopPopup* shop = ShopPopup::Current()) shop->RefreshLuckyBoxUI();
    }
    bool IsSeasonEventPopupOpen() const override { return SeasonEventPopup::Current() != nullptr; }
    void RefreshSeasonEventPopup() override {
        if (SeasonEventPopup* window = SeasonEventPopup::Current()) window->RefreshUI();
    }
    void CloseSeasonEventPopup() override {
        if (SeasonEventPopup* window = SeasonEventPopup::Current()) window->Close();
    }
};

struct GameSeasonWindows final : SeasonWindows {
    void RefreshOpenSeasonWindows() override {
        if (SeasonEventPopup* window = SeasonEventPopup::Current()) window->RefreshUI();
        if (SeasonEventInfoPopup* info = SeasonEventInfoPopup::Current()) info->RefreshUI();
    }
    void ShowPurchaseFailed(const std::string& error) override {
        if (PopupManager* popups = Popups()) popups->AlertBuyFail(error);
    }
};

}  // namespace

// The feature managers' season step: the saved season resumes once its record and the clock are in.
void GameWorldServices::SeasonEventInit() {
    if (SeasonEventManager* season = SceneManagerOf<SeasonEventManager>()) season->Init();
}

void InstallSeasonEventLinks() {
    // The record is handed to whichever season manager the scene holds when it arrives; the
    // manager's start-up also reads a record that came before it.
    if (DBManager* db = DBManager::Instance(); db && !db->onSeasonData)
        db->onSeasonData = [](const SeasonData& data) {
            SeasonEventManager* season = SceneManagerOf<SeasonEventManager>();
            return season && season->ReceiveSeasonData(data);
        };
    if (!QuestNeighbourWindowsPort::IsInstalled())
        QuestNeighbourWindowsPort::Install(std::make_shared<GameQuestNeighbourWindows>());
    if (!SeasonWindowsPort::IsInstalled()) SeasonWindowsPort::Install(std::make_shared<GameSeasonWindows>());
}
