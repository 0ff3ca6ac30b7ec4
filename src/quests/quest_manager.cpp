#include "quests/quest_manager.h"

#include <algorithm>
#include <functional>
#include <map>

#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/popup_manager.h"
#include "foundation/quest_events.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/reward_popup.h"
#include "quests/quest_popup.h"
#include "quests/quest_ports.h"
#include "quests/quest_remap.h"
#include "records/quest_status.h"
#include "world/screenshot.h"

using engine::Log;

namespace {

// The pointer leads into the table's own vector, so it is good only as long as that vector is not
// changed. Null means the id has no row.
const QuestData* FindRow(const std::vector<QuestData>& rows, const std::string& id) {
    for (const auto& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}

// The position gives the order of the chain. A missing id gives -1, which compares as lying before
// the first link at 0; IsQuestCompleted relies on that.
int IndexIn(const std::vector<QuestData>& rows, const std::string& id) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id) return static_cast<int>(i);
    return -1;
}

GameData* Data() {
    return GameData::Instance();
}

// The start actions by name, with what each does.
using Action = std::function<void(QuestManager&)>;
// The table is built on the first call and its order is the order of QuestActionNames. Names are
// compared exactly, so each must equal the text that is queued, spelling and case included.
const std::vector<std::pair<std::string, Action>>& Actions() {
    auto mini = [](MiniTutorial t) {
        // The tutorial is captured by value, because the stored action outlives this call and the
        // helper that made it.
        return [t](QuestManager&) { QuestTutorialPort::Get().StartMiniTutorial(t); };
    };
    static const std::vector<std::pair<std::string, Action>> actions = {
        {"QuestTutorial", mini(MiniTutorial::Quest)},
        {"FacilityBuildTutorial02", mini(MiniTutorial::FacilityBuild02)},
        {"FacilityUpgradeTutorial02", mini(MiniTutorial::FacilityUpgrade02)},
        {"InivteCatTutorial02", mini(MiniTutorial::InviteCat02)},
        {"InteractionTutorial",
         [](QuestManager&) {
             QuestTutorialPort::Get().StartMiniTutorial(MiniTutorial::Interaction);
             QuestCatsPort::Get().StartCatInteractionLoop();
         }},
        {"ShopTutorial", mini(MiniTutorial::Shop)},
        {"CostumeTutorial", mini(MiniTutorial::Costume)},
        {"ShareScreenshotTutorial", mini(MiniTutorial::ShareScreenshot)},
        {"CatInviteBonusTutorial", mini(MiniTutorial::CatInviteBonus)},
        {"CatLevelBonusTutorial", mini(MiniTutorial::CatLevelBonus)},
        {"CatCostumeBonusTutorial", mini(MiniTutorial::CatCostumeBonus)},
        {"RequestReviewTutorial", mini(MiniTutorial::RequestReview)},
        {"PoseTutorial", mini(MiniTutorial::Pose)},
        {"favoriteCatUpgradeTutorial", mini(MiniTutorial::FavoriteCat)},
        {"InstallDecoItem", mini(MiniTutorial::InstallDecoItem)},
        {"BuyRecipeTutorial", mini(MiniTutorial::BuyRecipe)},
        {"ResourceSearchTutorial", mini(MiniTutorial::ResourceSearch)},
        {"StartDailyQuest", [](QuestManager& m) { m.StartDailyQuest(); }},
        {"ResetHairBall", [](QuestManager& m) { m.ResetHairBall(); }},
        {"ResetCatMeal", [](QuestManager& m) { m.ResetCatMeal(); }},
        {"DoNothing", [](QuestManager& m) { m.DoNothing(); }},
    };
    return actions;
}

// The instance is tested first, so Current is not asked while no popup manager exists. Callers use
// this before they refresh the popup's lists.
bool IsQuestPopupOpen() {
    return PopupManager::HasInstance() && static_cast<bool>(QuestPopup::Current());
}

}  // namespace

// ---- what the quest records ask (the game answers QuestServicesPort with these) -------------------

void QuestManager::ClearGuideOfGoal(GoalType goal) {
    // Only the guide that belongs to the reached goal is ended. With the watchAd guide showing, a
    // finished catVisit goal leaves it alone, and goals that map to none change nothing.
    QuestGuide& guides = QuestGuidePort::Get();
    const GuideType guide = Goal2Guide(goal);
    if (guide != GuideType::none && guides.CurrentGuideType() == guide) guides.SetGuideType(GuideType::none);
}

// The listed events are emptied whole, whoever subscribed, while other events keep their
// subscribers. The records themselves stay in the save and listen again once they are started.
void QuestManager::OnDestroy() {
    // No quest record stays subscribed to an event of an object the scene takes away.
    QuestEvents& events = QuestEvents::Get();
    events.onUnlockFacility.Clear();
    events.onInviteCat.Clear();
    events.onCatInteraction.Clear();
    events.onTransferIsland.Clear();
    events.onHairBallClick.Clear();
    events.onGiveMeal.Clear();
    events.onShare.Clear();
}

// ---- the clock -----------------------------------------------------------------------------------

engine::DateTime QuestManager::ServerNow() {
    // The kind is stamped as UTC so that a later ToLocalTime applies the offset.
    return PlayData::ServerUtcNow().WithKind(engine::DateTimeKind::Utc);
}

bool QuestManager::ClockSynced() {
    return NetworkTimeSynchronizer::Synced();
}

GuideType QuestManager::Goal2Guide(GoalType goal) {
    switch (goal) {
        case GoalType::watchAd:
            return GuideType::watchAd;
        case GoalType::shareScreenshot:
            return GuideType::shareScreenshot;
        case GoalType::catVisit:
            return GuideType::catVisit;
        default:
            return GuideType::none;
    }
}

// Works from the local calendar date, not by adding hours to the instant. At UTC+9, 14:30 UTC on
// 10 March is 23:30 local, so the result is 11 March 00:00 local, half an hour later. Exactly at
// midnight the answer is the midnight a full day ahead.
engine::DateTime QuestManager::NextLocalMidnight(engine::DateTime serverNowUtc) {
    const engine::DateTime local = serverNowUtc.WithKind(engine::DateTimeKind::Utc).ToLocalTime();
    return (local.Date() + engine::TimeSpan::FromDays(1) + engine::TimeSpan::FromHours(ResetHour))
        .WithKind(engine::DateTimeKind::Local);
}

// ---- queries --------------------------------------------------------------------------------------

bool QuestManager::IsDailyQuestCompletedAll() const {
    const SaveData* save = PlayData::Data();
    if (!save) return false;
    // A quest that waits for its reward counts as done just like a claimed one. Empty entries are
    // passed over, so they can never help to reach three.
    const auto done = std::count_if(save->dailyQuests.begin(), save->dailyQuests.end(), [](const auto& q) {
        return q && (q->questPhase == QuestPhase::WaitForReward || q->questPhase == QuestPhase::Completed);
    });
    return done >= DailyQuestCount;
}

bool QuestManager::ShouldUpdateQuest() const {
    // The forced flag is asked before the clock, so a forced redraw works without a synchronised
    // time.
    if (resetDailyQuest) return true;
    // The device clock may be anything before the first time answer: no reset is decided on it.
    if (!ClockSynced()) return false;
    // Strictly below zero: at the very tick of the reset it is not due yet.
    return PlayData::LeftCooldown(DailyAllQuestId).ticks < 0;
}

// The cooldown key is written by ResetDailyQuestTimer alone in this class, so its absence means
// the timer was never fixed. No save counts as a first time too.
bool QuestManager::IsFirstTime() const {
    const SaveData* save = PlayData::Data();
    return !save || !save->cooldowns.ContainsKey(DailyAllQuestId);
}

bool QuestManager::IsQuestCompleted(const std::string& questId) {
    bool answer = false;
    const SaveData* save = PlayData::Data();
    if (Progress::IsTutorialCompleteAll() && save && save->mainQuest && Data()) {
        const auto& chain = Data()->mainQuests;
        const int current = IndexIn(chain, save->mainQuest->questId);
        // An id outside the chain counts as passed (its index is taken as -1).
        answer = IndexIn(chain, questId) < current;
    }
    Log::Info(engine::Format("IsQuestCompleted {0}: {1}", questId, answer ? "True" : "False"));
    return answer;
}

// The daily's phase is not looked at, so a finished or claimed screenshot daily still answers true
// until the next draw replaces it.
bool QuestManager::IsScreenshotQuest() {
    if (const SaveData* save = PlayData::Data())
        for (const auto& q : save->dailyQuests)
            if (q && q->questId == "shareScreenshot") return true;
    return QuestTutorialPort::Get().CurrentMiniTutorial() == MiniTutorial::ShareScreenshot;
}

// ---- start-up -------------------------------------------------------------------------------------

void QuestManager::Init() {
    if (!Progress::IsTutorialCompleteAll() || !PlayData::Data()) return;
    InitMainQuest();
    InitDailyQuests();
    InitDailyAllQuest();
}

void QuestManager::RepairMainQuestId() {
    SaveData* save = PlayData::Data();
    GameData* data = Data();
    if (!save || !save->mainQuest || !data || data->mainQuests.empty()) return;
    QuestStatus& main = *save->mainQuest;
    if (FindRow(data->mainQuests, main.questId)) return;
    // A renamed or removed link: without a repair the chain would stall on it for good.
    const std::string stale = main.questId;
    std::string target = QuestRemap::Find(stale);
    // A remap target is taken only when the table holds it; otherwise one stale id would be
    // swapped for another. The fallback is the first link, so the chain starts over.
    const bool remapped = !target.empty() && FindRow(data->mainQuests, target);
    if (!remapped) target = data->mainQuests.front().id;
    Log::Error(engine::Format(
        "InitMainQuest: the saved main quest '{0}' is not in the quest table; the chain moves on "
        "to '{1}'{2}",
        stale, target, remapped ? " (remapped)" : " (no remap entry: add one)"));
    // The listener goes first, while the record still carries the old quest's id and data. Then
    // progress and phase are blanked, since a count made for another goal means nothing here:
    // "main_renamed" at progress 4, remapped to "main_invite", continues as "main_invite" at 0.
    main.RemoveQuestListener();
    main.questId = target;
    main.questProgress = 0;
    main.questPhase = QuestPhase::None;
    // Ties the record to the row of its new id, which InitMainQuest needs before it starts the
    // quest.
    main.BindQuestData();
    SaveService::Mark(SaveReason::questProgress);
}

void QuestManager::InitMainQuest() {
    SaveData* save = PlayData::Data();
    GameData* data = Data();
    if (!save || !data) return;
    // A record with a blank id is treated like no record at all, and both get the first link of
    // the chain.
    if (!save->mainQuest || save->mainQuest->questId.empty()) {
        if (data->mainQuests.empty()) {
            Log::Error("InitMainQuest: the main chain has no rows");
            return;
        }
        AddQuest(data->mainQuests.front().id);
    }
    // Runs before the start, so that StartQuest meets an id the table knows. It does nothing when
    // the id is valid, as for a link just added.
    RepairMainQuestId();
    if (save->mainQuest) save->mainQuest->StartQuest();
}

void QuestManager::InitDailyQuests() {
    SaveData* save = PlayData::Data();
    if (!save || !save->canShowDailyQuest) return;
    // A daily whose row left the table would stay unfinished all day: draw again.
    const bool staleRow = std::any_of(save->dailyQuests.begin(), save->dailyQuests.end(), [](const auto& q) {
        return !q || !FindRow(Data()->dailyQuests, q->questId);
    });
    // Any one reason redraws the whole set: a due reset, a count other than three, or a stale row.
    // A save with two dailies therefore loses both and gets three new ones. The timer is left
    // alone here.
    if (ShouldUpdateQuest() || static_cast<int>(save->dailyQuests.size()) != DailyQuestCount || staleRow) {
        RefreshDailyQuests();
    } else {
        // Walks a copy of the list, which keeps the records alive and the loop valid should a
        // start change the save's list.
        for (const auto& q : SharedList<QuestStatus>(save->dailyQuests))
            if (q) q->StartQuest();
    }
    // The saved set was only resumed or filled up; whether the day has turned is still open, so
    // Update asks again after synchronisation.
    if (!ClockSynced()) dailyCheckDeferred_ = true;
}

void QuestManager::InitDailyAllQuest() {
    SaveData* save = PlayData::Data();
    if (!save || !save->canShowDailyQuest) return;
    // A first run fixes the timer only on a synchronised clock. Otherwise the all-clear is resumed
    // without a reset and the deferred check does the rest.
    if (ShouldUpdateQuest() || (IsFirstTime() && ClockSynced())) {
        ResetDailyQuestTimer();
        RefreshDailyAllQuest(true);
    } else {
        RefreshDailyAllQuest(false);
    }
    if (!ClockSynced()) dailyCheckDeferred_ = true;
}

void QuestManager::RunDeferredDailyCheck() {
    dailyCheckDeferred_ = false;
    SaveData* save = PlayData::Data();
    if (!save || !save->canShowDailyQuest || !Progress::IsTutorialCompleteAll()) return;
    Log::Info("QuestManager: the server clock is synchronised; the daily reset is checked again");
    if (IsFirstTime()) {
        ResetDailyQuestTimer();
        RefreshDailyAllQuest(true);
    }
    CheckUpdateDailyQuest();
    if (IsQuestPopupOpen()) QuestPopup::Current()->Init();
}

void QuestManager::Update() {
    // Actions go first, so dailies started by an action this frame are already in the save when
    // the deferred check looks at them.
    RunPendingActions();
    if (dailyCheckDeferred_ && ClockSynced()) RunDeferredDailyCheck();
}

// ---- records --------------------------------------------------------------------------------------

void QuestManager::AddQuest(const std::string& id) {
    Log::Info("AddQuest: " + id);
    SaveData* save = PlayData::Data();
    if (!save) return;
    // Handled before the table lookup, so the all-clear quest needs no row.
    if (id == DailyAllQuestId) {
        save->dailyAllQuest = std::make_shared<QuestStatus>(id);
        AnalyticsManager::LogEvent("daqs_" + id);
        return;
    }
    const QuestData* row = Data() ? FindRow(Data()->allQuests, id) : nullptr;
    if (!row) {
        Log::Error("AddQuest: no quest row " + id);
        return;
    }
    if (row->questType == QuestType::daily) {
        save->dailyQuests.push_back(std::make_shared<QuestStatus>(id));
        AnalyticsManager::LogEvent("dqs_" + id);
    } else if (row->questType == QuestType::main) {
        // The old link must stop listening before it is replaced, or a record still held elsewhere
        // would go on reacting to events.
        if (save->mainQuest) save->mainQuest->RemoveQuestListener();
        save->mainQuest = std::make_shared<QuestStatus>(id);
        AnalyticsManager::LogEvent("mqs_" + id);
    }
}

void QuestManager::RemoveQuest(const std::string& id) {
    SaveData* save = PlayData::Data();
    const QuestData* row = Data() ? FindRow(Data()->allQuests, id) : nullptr;
    if (!save || !row) return;
    if (row->questType == QuestType::daily) {
        auto it = std::find_if(save->dailyQuests.begin(), save->dailyQuests.end(),
                               [&id](const auto& q) { return q && q->questId == id; });
        // A daily that has a row but is not among today's changes nothing.
        if (it == save->dailyQuests.end()) return;
        (*it)->RemoveQuestListener();
        save->dailyQuests.erase(it);
    } else if (row->questType == QuestType::main && save->mainQuest) {
        save->mainQuest->RemoveQuestListener();
        save->mainQuest.reset();
    }
}

void QuestManager::RemoveDailyQuests() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    const size_t count = save->dailyQuests.size();
    // The count is fixed at the start, so the loop ends even if detaching a record were to change
    // the list. Each record is held by its own pointer until its listener is gone.
    for (size_t i = 0; i < count && !save->dailyQuests.empty(); ++i) {
        const std::shared_ptr<QuestStatus> first = save->dailyQuests.front();
        if (first) first->RemoveQuestListener();
        save->dailyQuests.erase(save->dailyQuests.begin());
    }
    save->dailyQuests.clear();
}

// ---- the main chain -------------------------------------------------------------------------------

void QuestManager::UpdateNextMainQuest() {
    SaveData* save = PlayData::Data();
    GameData* data = Data();
    if (!save || !data || !save->mainQuest) return;
    const int index = IndexIn(data->mainQuests, save->mainQuest->questId);
    if (index < 0 || index + 1 >= static_cast<int>(data->mainQuests.size())) return;
    AddQuest(data->mainQuests[static_cast<size_t>(index) + 1].id);
    // Held here: the start may run an open action that touches the save.
    const std::shared_ptr<QuestStatus> next = save->mainQuest;
    if (next) next->StartQuest();
}

// ---- the dailies ----------------------------------------------------------------------------------

void QuestManager::RefreshDailyQuests() {
    RemoveDailyQuests();
    GameData* data = Data();
    SaveData* save = PlayData::Data();
    if (!data || !save) return;
    struct Candidate {
        int roll;
        const QuestData* row;
    };
    std::vector<Candidate> candidates;
    for (const QuestData& row : data->dailyQuests)
        if (row.id != DailyAllQuestId) candidates.push_back({engine::Random::Range(0, 100), &row});
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.roll < b.roll; });
    std::vector<std::string> ids;
    for (size_t i = 0; i < candidates.size() && static_cast<int>(i) < DailyQuestCount; ++i)
        ids.push_back(candidates[i].row->id);
    RefreshDailyQuestsWith(ids);
}

void QuestManager::RefreshDailyQuestsWith(const std::vector<std::string>& ids) {
    RemoveDailyQuests();
    SaveData* save = PlayData::Data();
    if (!save) return;
    // All records are added before the first one starts, so a start that looks at the dailies sees
    // the full set.
    for (const std::string& id : ids) AddQuest(id);
    for (const auto& q : SharedList<QuestStatus>(save->dailyQuests))
        if (q) q->StartQuest();
    save->isDailyGachaAvailable = true;
    save->isDailyCostumeGachaAvailable = true;
}

void QuestManager::InitDailyQuestsFirstTimeWith(const std::vector<std::string>& ids) {
    SaveData* save = PlayData::Data();
    if (!save) return;
    // The same test as InitDailyQuests but without the show flag, the stale-row test or the
    // deferral; a set of three that is not due is resumed, whatever ids it holds.
    if (ShouldUpdateQuest() || static_cast<int>(save->dailyQuests.size()) != DailyQuestCount) {
        RefreshDailyQuestsWith(ids);
    } else {
        for (const auto& q : SharedList<QuestStatus>(save->dailyQuests))
            if (q) q->StartQuest();
    }
}

void QuestManager::InitDailyQuestsFirstTime() {
    InitDailyQuestsFirstTimeWith(FirstDailyQuests);
}

void QuestManager::RefreshDailyAllQuest(bool reset) {
    SaveData* save = PlayData::Data();
    if (!save) return;
    if (!save->dailyAllQuest || save->dailyAllQuest->questId.empty()) AddQuest(DailyAllQuestId);
    // The reset comes before the start and puts the progress back to 0, which lets
    // TakeDailyAllClearEvent answer true again on the new day.
    if (reset) save->dailyAllQuest->ResetQuest();
    save->dailyAllQuest->StartQuest();
}

void QuestManager::CheckUpdateDailyQuest() {
    SaveData* save = PlayData::Data();
    // Makes repeated calls cheap and harmless: once the timer has moved on, further calls the same
    // day stop here.
    if (!save || !save->canShowDailyQuest || !ShouldUpdateQuest()) return;
    RefreshDailyQuests();
    RefreshDailyAllQuest(true);
    ResetDailyQuestTimer();
    // Cleared last, so a forced redraw happens once. On an unsynchronised clock the redraw still
    // happens while the timer waits.
    resetDailyQuest = false;
}

void QuestManager::ResetDailyQuestTimer() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    if (!ClockSynced()) {
        // Fixed on the device clock the reset could be any day; it is set at the first time answer.
        Log::Warning(
            "ResetDailyQuestTimer: the server clock is not synchronised yet; the timer waits for it");
        dailyCheckDeferred_ = true;
        return;
    }
    const engine::DateTime nowUtc = ServerNow();
    const engine::DateTime nowLocal = nowUtc.ToLocalTime();
    engine::DateTime next = NextLocalMidnight(nowUtc);
    if (!save->nextDailyQuestResetTime.empty()) {
        // Read leniently: older saves hold the device culture's form. A stored instant is kept while it
        // lies between now and the coming midnight; one further ahead was fixed on a wrong clock (the
        // new save's text comes from the device's) and would hold the dailies back for days.
        if (std::optional<engine::DateTime> stored = engine::ParseDateTime(save->nextDailyQuestResetTime)) {
            // Both ends count, so a stored text equal to the coming midnight is kept and a second
            // call on the same day changes nothing. The comparison is made in local time on both
            // sides, as the text holds a local date-time.
            if (stored->ticks >= nowLocal.ticks && stored->ticks <= next.ticks)
                next = stored->WithKind(engine::DateTimeKind::Local);
        } else {
            Log::Warning("ResetDailyQuestTimer: unreadable reset time '" + save->nextDailyQuestResetTime +
                         "'; the coming midnight is taken");
        }
    }
    save->nextDailyQuestResetTime = engine::FormatDateTime(next);
    // The text keeps the local form while the cooldown needs UTC ticks. At UTC+9,
    // "2026-03-11T00:00:00" becomes a cooldown ending at 15:00 UTC on 10 March.
    PlayData::SetCooldown(DailyAllQuestId, next.ToUniversalTime().ticks);
}

void QuestManager::StartDailyQuest() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    // Set before the init calls, because InitDailyAllQuest returns at once without it.
    save->canShowDailyQuest = true;
    SaveService::Mark(SaveReason::questProgress);
    QuestTutorialPort::Get().StartMiniTutorial(MiniTutorial::DailyQuest);
    // Three or more dailies are already running, so calling this again shows the tutorial but
    // replaces no record.
    if (save->dailyQuests.size() > 2) return;
    InitDailyQuestsFirstTime();
    InitDailyAllQuest();
    ResetDailyQuestTimer();
    // Marks the records after the init calls, since those may have just created them.
    for (const auto& q : save->dailyQuests)
        if (q) q->SetFirstDailyQuest();
    if (IsQuestPopupOpen()) QuestPopup::Current()->InitDailyQuestItems();
}

bool QuestManager::TakeDailyAllClearEvent() {
    SaveData* save = PlayData::Data();
    // Without a save nothing can be marked, so every call answers true.
    if (!save) return true;
    if (!save->dailyAllQuest) AddQuest(DailyAllQuestId);
    // The all-clear record's progress counts the day's finish; the daily reset sets it back to 0.
    QuestStatus& allClear = *save->dailyAllQuest;
    // Progress serves as the day's mark: the first call finds 0, writes 1 and answers true, and
    // later calls find 1 and answer false.
    if (allClear.questProgress >= 1) return false;
    allClear.questProgress = 1;
    SaveService::Mark(SaveReason::questProgress);
    return true;
}

// ---- start actions --------------------------------------------------------------------------------

const std::vector<std::string>& QuestManager::QuestActionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, action] : Actions()) out.push_back(name);
        return out;
    }();
    return names;
}

bool QuestManager::IsQuestAction(const std::string& action) {
    const auto& names = QuestActionNames();
    return std::find(names.begin(), names.end(), action) != names.end();
}

// The name is not checked here: an unknown one is only logged when its turn comes, and a name
// queued twice runs twice.
void QuestManager::StartQuestAction(const std::string& action) {
    // After the current operation: the quest's own start (and its listener) comes first.
    pendingActions_.push_back(action);
}

void QuestManager::RunPendingActions() {
    if (pendingActions_.empty()) return;
    // The list is taken out before any action runs. An action can start quests that queue further
    // actions, and adding to a vector during its own loop would break the loop; those new ones
    // wait for the next call.
    const std::vector<std::string> actions = std::move(pendingActions_);
    pendingActions_.clear();
    for (const std::string& action : actions) RunQuestAction(action);
}

void QuestManager::RunQuestAction(const std::string& action) {
    for (const auto& [name, run] : Actions())
        if (name == action) {
            run(*this);
            return;
        }
    Log::Warning("StartQuestAction: no start action named " + action);
}

void QuestManager::ResetHairBall() {
    QuestCatsPort::Get().MakeHairBall(ResetHairBallCount);
}

void QuestManager::ResetCatMeal() {
    QuestCatsPort::Get().ResetCatMealRemainTime();
}

// ---- the null tutorial ------------------------------------------------------------------------

void NullQuestTutorial::StartMiniTutorial(MiniTutorial tutorial) {
    Log::Info("StartMiniTutorial: the mini tutorial " + Enums::Name(tutorial) + " waits for the tutorial");
}
