#include "game/quest_installation.h"

#include <memory>
#include <string>

#include "cats/cat_info_popup.h"
#include "facilities/marina_manager.h"
#include "foundation/popup_manager.h"
#include "foundation/widgets.h"
#include "hud/screenshot_ui.h"
#include "player/play_data.h"
#include "quests/quest_manager.h"
#include "quests/quest_popup.h"
#include "quests/quest_ports.h"
#include "tutorial/guide_manager.h"
#include "world/world_ports.h"

namespace {

// The start-up's questions to the quests.
struct GameQuestBoard final : QuestBoard {
    void Init() override {
        if (QuestManager::HasInstance()) QuestManager::Instance()->Init();
    }
    // Answered from the save's chain even while no manager is in the scene.
    bool IsQuestCompleted(const std::string& questId) override {
        return QuestManager::IsQuestCompleted(questId);
    }
};

// The quest rows' guides, answered by the scene's guide manager.
struct GameQuestGuide final : QuestGuide {
    void StartGuide(GuideType guide) override {
        if (GuideManager::HasInstance()) GuideManager::Instance()->StartGuide(guide);
    }
    GuideType CurrentGuideType() const override { return GuideManager::CurrentGuideType(); }
    void SetGuideType(GuideType guide) override {
        if (GuideManager::HasInstance()) GuideManager::Instance()->SetGuideType(guide);
    }
};

// The guides' windows: the cat window's photo button; the shop's free box and the resource search
// have no guide until their windows are in the game.
struct GameGuideWindows final : GuideWindows {
    bool CanGuideFreeBox() override { return false; }
    void StartFreeBoxGuide() override {}
    bool CanGuideResourceSearch() override { return false; }
    void StartResourceSearchGuide() override {}
    engine::GameObject* CatInfoScreenshotButton() override {
        CatInfoPopup* window = PopupManager::HasInstance() ? CatInfoPopup::Current() : nullptr;
        if (!window || !window->screenshotButton) return nullptr;
        engine::GameObject* button = window->screenshotButton->gameObject();
        return button->activeInHierarchy() ? button : nullptr;
    }
};

GuideSlotPhase SlotPhase(bool idle, bool onGoing) {
    return idle ? GuideSlotPhase::Idle : onGoing ? GuideSlotPhase::OnGoing : GuideSlotPhase::Other;
}

// What the guide markers of the marina and search rows read.
void InstallGuideSources() {
    GuideIcon::Sources& sources = GuideIcon::sources();
    if (!sources.currentGuideType) sources.currentGuideType = [] { return GuideManager::CurrentGuideType(); };
    if (!sources.canGetFreeReward) sources.canGetFreeReward = [] { return PlayData::CanGetFreeReward(); };
    if (!sources.marinaSlotPhase)
        sources.marinaSlotPhase = [](int slot) -> std::optional<GuideSlotPhase> {
            const SaveData* save = PlayData::Data();
            if (!save || slot < 0 || slot >= static_cast<int>(save->catVisits.size()) ||
                !save->catVisits[slot])
                return std::nullopt;
            const CatVisitPhase phase = save->catVisits[slot]->phase;
            return SlotPhase(phase == CatVisitPhase::Idle, phase == CatVisitPhase::OnGoing);
        };
    if (!sources.resourceSearchPhase)
        sources.resourceSearchPhase = [](int slot) -> std::optional<GuideSlotPhase> {
            const SaveData* save = PlayData::Data();
            if (!save || slot < 0 || slot >= static_cast<int>(save->resourceSearchData.size()) ||
                !save->resourceSearchData[slot])
                return std::nullopt;
            const SearchPhase phase = save->resourceSearchData[slot]->phase;
            return SlotPhase(phase == SearchPhase::Idle, phase == SearchPhase::OnGoing);
        };
}

void InstallGuideLinks() {
    if (!QuestGuidePort::IsInstalled()) QuestGuidePort::Install(std::make_shared<GameQuestGuide>());
    if (!GuideWindowsPort::IsInstalled()) GuideWindowsPort::Install(std::make_shared<GameGuideWindows>());
    InstallGuideSources();
}

}  // namespace

void InstallQuestLinks() {
    QuestPopup::RegisterTemplates();
    if (!QuestBoardPort::IsInstalled()) QuestBoardPort::Install(std::make_shared<GameQuestBoard>());
    auto& screenshot = ScreenshotUI::links().isScreenshotQuest;
    if (!screenshot) screenshot = [] { return QuestManager::IsScreenshotQuest(); };
    InstallGuideLinks();
}
