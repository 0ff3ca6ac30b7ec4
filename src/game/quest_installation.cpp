#include "game/quest_installation.h"

#include <memory>
#include <string>

#include "cats/cat.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_manager.h"
#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/marina_manager.h"
#include "foundation/enums.h"
#include "foundation/popup_manager.h"
#include "foundation/widgets.h"
#include "game/scene_lookup.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "quests/quest_manager.h"
#include "quests/quest_popup.h"
#include "quests/quest_ports.h"
#include "records/facility_data.h"
#include "records/quest_links.h"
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

// The guides' windows: the shop's free box, the resource search and the cat window's photo button.
struct GameGuideWindows final : GuideWindows {
    bool CanGuideFreeBox() override { return GuideManager::HasInstance(); }
    void StartFreeBoxGuide() override {
        if (GuideManager* guides = GuideManager::HasInstance() ? GuideManager::Instance() : nullptr)
            guides->StartRoutine(guides->GuideWatchAdFreeChuru());
    }
    bool CanGuideResourceSearch() override { return GuideManager::HasInstance(); }
    void StartResourceSearchGuide() override {
        if (GuideManager* guides = GuideManager::HasInstance() ? GuideManager::Instance() : nullptr)
            guides->StartRoutine(guides->GuideWatchAdResource());
    }
    engine::GameObject* CatInfoScreenshotButton() override {
        CatInfoPopup* window = PopupManager::HasInstance() ? CatInfoPopup::Current() : nullptr;
        if (!window || !window->screenshotButton) return nullptr;
        engine::GameObject* button = window->screenshotButton->gameObject();
        return button->activeInHierarchy() ? button : nullptr;
    }
};

// What the quest records ask: the roster's cats, the facilities' records and scores, the quest and
// guide managers, the reward window and the server save.
struct GameQuestServices final : QuestServices {
    std::vector<std::shared_ptr<CatData>> CatsInScene() override {
        std::vector<std::shared_ptr<CatData>> records;
        if (CatManager* roster = SceneManagerOf<CatManager>())
            for (const auto& c : roster->cats)
                if (c && c->data) records.push_back(c->data);
        return records;
    }
    // Every building the island has opened, the cat house and the marina among them: a quest on the
    // cat house's level counts its level too (the cats' facilities alone would leave it at 0).
    std::optional<std::vector<std::shared_ptr<FacilityData>>> IslandFacilities() override {
        FacilityManager* facilities = SceneManagerOf<FacilityManager>();
        if (!facilities) return std::nullopt;
        std::vector<std::shared_ptr<FacilityData>> out;
        for (Facility* f : facilities->UnlockedFacilities())
            if (f && f->data) out.push_back(f->data);
        return out;
    }
    std::optional<int> IslandScore(const std::string& scoreType) override {
        const auto type = Enums::Parse<ScoreType>(scoreType);
        FacilityManager* facilities = SceneManagerOf<FacilityManager>();
        if (!type || !facilities) return std::nullopt;
        return facilities->ScorePoints(*type);
    }
    bool IsEveryFacilityFullLevel() override {
        FacilityManager* facilities = SceneManagerOf<FacilityManager>();
        return facilities && facilities->IsFacilityFullLevel();
    }
    void OnGoalReached(GoalType goal) override { QuestManager::ClearGuideOfGoal(goal); }
    bool RunOpenAction(const std::string& action) override {
        QuestManager* quests = SceneManagerOf<QuestManager>();
        if (!quests) return false;
        quests->StartQuestAction(action);
        return true;
    }
    void UpdateNextMainQuest() override {
        if (QuestManager* quests = SceneManagerOf<QuestManager>()) quests->UpdateNextMainQuest();
    }
    void ShowRewards(const RewardBoxData& reward) override {
        if (Popups()) RewardPopup::Open(reward);
    }
    bool SaveToServer(const std::string& reason) override {
        SaveService::Commit(reason == "questComplete" ? SaveReason::questComplete : SaveReason::autoSave);
        return true;
    }
    // Without the manager there is no day to count against: the event fires as it comes.
    bool TakeDailyAllClearEvent() override {
        QuestManager* quests = SceneManagerOf<QuestManager>();
        return !quests || quests->TakeDailyAllClearEvent();
    }
};

// Idle is tested first, and a phase that is neither of the two becomes Other.
GuideSlotPhase SlotPhase(bool idle, bool onGoing) {
    return idle ? GuideSlotPhase::Idle : onGoing ? GuideSlotPhase::OnGoing : GuideSlotPhase::Other;
}

std::optional<GuideSlotPhase> MarinaPhase(int slot) {
    const SaveData* save = PlayData::Data();
    if (!save || slot < 0 || slot >= static_cast<int>(save->catVisits.size()) || !save->catVisits[slot])
        return std::nullopt;
    const CatVisitPhase phase = save->catVisits[slot]->phase;
    return SlotPhase(phase == CatVisitPhase::Idle, phase == CatVisitPhase::OnGoing);
}

std::optional<GuideSlotPhase> SearchSlotPhase(int slot) {
    const SaveData* save = PlayData::Data();
    if (!save || slot < 0 || slot >= static_cast<int>(save->resourceSearchData.size()) ||
        !save->resourceSearchData[slot])
        return std::nullopt;
    const SearchPhase phase = save->resourceSearchData[slot]->phase;
    return SlotPhase(phase == SearchPhase::Idle, phase == SearchPhase::OnGoing);
}

// What the guide markers of the marina and search rows read.
struct GameGuideMarkerSources final : GuideMarkerSources {
    GuideType CurrentGuideType() const override { return GuideManager::CurrentGuideType(); }
    bool CanGetFreeReward() const override { return PlayData::CanGetFreeReward(); }
    std::optional<GuideSlotPhase> MarinaSlotPhase(int slot) const override { return MarinaPhase(slot); }
    std::optional<GuideSlotPhase> ResourceSearchPhase(int slot) const override { return SearchSlotPhase(slot); }
};

void InstallGuideSources() {
    if (!GuideMarkerSourcesPort::IsInstalled())
        GuideMarkerSourcesPort::Install(std::make_shared<GameGuideMarkerSources>());
}

void InstallGuideLinks() {
    if (!QuestGuidePort::IsInstalled()) QuestGuidePort::Install(std::make_shared<GameQuestGuide>());
    if (!GuideWindowsPort::IsInstalled()) GuideWindowsPort::Install(std::make_shared<GameGuideWindows>());
    InstallGuideSources();
}

}  // namespace

std::shared_ptr<QuestServices> MakeGameQuestServices() {
    return std::make_shared<GameQuestServices>();
}

void InstallQuestLinks() {
    // Unlike the ports below, the templates are registered on every call, with no check here.
    QuestPopup::RegisterTemplates();
    if (!QuestBoardPort::IsInstalled()) QuestBoardPort::Install(std::make_shared<GameQuestBoard>());
    if (!QuestServicesPort::IsInstalled()) QuestServicesPort::Install(MakeGameQuestServices());
    InstallGuideLinks();
}
