/*
 * Takes one quest from its start to its claimed reward. StartQuest binds the row and
 * AddQuestListener finds the goal in a table that names the event to hear, its handler and a first
 * check. The handlers change questProgress and end in CheckQuestComplete, which moves a Started
 * quest to WaitForReward; CompleteQuest then pays it. The phase guards these steps, so their order
 * matters. Scene, island and window questions go through QuestServicesPort, the save through
 * SavedRecordLinks. A record owns at most one subscription, and the handler behind it refers to
 * that very record.
 */
#include "records/quest_status.h"

#include <algorithm>

#include "records/cat_data.h"
#include "records/facility_data.h"
#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "foundation/shared_record.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "records/quest_links.h"

namespace {

// The result points into the given list, so it holds while that list is not changed; the first
// match wins, and null means no such id.
const QuestData* FirstWithId(const std::vector<QuestData>& rows, const std::string& id) {
    for (const auto& row : rows)
        if (row.id == id) return &row;
    return nullptr;
}

bool IsAllClear(const std::string& id) {
    return id == GameData::DailyAllQuestId;
}

// An empty live list is still an answer and does not fall back to the save. Null entries are
// dropped from the save's records only; the handlers below dereference the result without a test.
std::vector<std::shared_ptr<FacilityData>> IslandFacilities() {
    if (auto live = QuestServicesPort::Get().IslandFacilities()) return *live;
    std::vector<std::shared_ptr<FacilityData>> out;
    for (const auto& f : SavedRecordLinks::Facilities())
        if (f) out.push_back(f);
    return out;
}

std::vector<std::shared_ptr<CatData>> ResidentCats() {
    std::vector<std::shared_ptr<CatData>> out;
    for (const auto& c : SavedRecordLinks::ResidentCats())
        if (c) out.push_back(c);
    return out;
}

// The residents fill the current island's rooms.
bool IsRoomFull() {
    GameData* data = GameData::Instance();
    if (!data || !SavedRecordLinks::HasSave()) return false;
    const int limit = GameData::LimitAt(data->roomLimitPerSpecialLv, SavedRecordLinks::CurrentIslandIndex(),
                                        "roomLimitPerSpecialLv");
    // With a limit of 4, three residents leave a free room and the fourth makes it full. Without
    // game data or a save the answer above is false, so no invite quest completes on a guess.
    return static_cast<int>(ResidentCats().size()) == limit;
}

// At least three of the save's daily quests wait for their claim or are claimed.
bool IsDailyQuestCompletedAll() {
    const SharedList<QuestStatus> dailies = SavedRecordLinks::DailyQuests();
    const auto done = std::count_if(dailies.begin(), dailies.end(), [](const auto& q) {
        return q && (q->questPhase == QuestPhase::WaitForReward || q->questPhase == QuestPhase::Completed);
    });
    return done >= 3;
}

// ---- the goals: the event each listens to, the check it runs on a firing, the check it runs when
// the quest starts (the state may already meet the goal) ----------------------------------------

template <auto Event, auto Check>
uint64_t Listen(QuestEvents& events, QuestStatus& quest) {
    // The handler holds the quest by reference, so the record must unsubscribe before it is
    // destroyed or reused for another quest. The returned id is what the unsubscribing needs.
    return (events.*Event).Subscribe([&quest](auto&&... args) { (quest.*Check)(args...); });
}

// CheckFacilityUnlock itself filters by key and level, so passing every facility adds progress
// just for the built one the quest names.
void CheckEveryFacilityUnlock(QuestStatus& quest) {
    for (const auto& f : IslandFacilities()) quest.CheckFacilityUnlock(*f);
}

void CheckEverySceneCatInvite(QuestStatus& quest) {
    for (const auto& c : QuestServicesPort::Get().CatsInScene())
        if (c) quest.CheckCatInvite(*c);
}

// The handlers are plain function pointers, so a lambda put in the table cannot capture anything;
// all it needs comes in through the quest.
struct GoalRow {
    GoalType goal;
    uint64_t (*listen)(QuestEvents&, QuestStatus&);  // none: the goal never progresses by itself
    void (*firstCheck)(QuestStatus&);                // none: only firings count
};

using Q = QuestStatus;
using E = QuestEvents;
using G = GoalType;
// CheckCatInvite has two overloads and a template argument cannot choose between them; the cast
// picks the one that takes the invited cat.
constexpr auto kCatInvite = static_cast<void (Q::*)(const CatData&)>(&Q::CheckCatInvite);

// A goal whose state can be read back, such as a level or a score, has a first check; one such as
// watchAd can just be counted as it happens. facilityLevelUp counts upgrades, but its first check
// completes the quest at once when every facility is already at full level, where no upgrade could
// follow.
const GoalRow kGoalRows[] = {
    {G::facilityUnlock, Listen<&E::onUnlockFacility, &Q::CheckFacilityUnlock>, CheckEveryFacilityUnlock},
    {G::facilityLevelMet, Listen<&E::onFacilityUpgrade, &Q::CheckFacilityLevelMet>,
     [](Q& q) { q.CheckFacilityLevelMet(); }},
    {G::catInvite, Listen<&E::onInviteCat, kCatInvite>, CheckEverySceneCatInvite},
    {G::catLevelMet, Listen<&E::onCatLevelUp, &Q::CheckCatLevelMet>, [](Q& q) { q.CheckCatLevelMet(); }},
    {G::getScore, Listen<&E::onFacilityUpgrade, &Q::CheckScore>, [](Q& q) { q.CheckScore(); }},
    {G::giveCostume, Listen<&E::onAddCostume, &Q::CheckCatAddCostume>, nullptr},
    {G::transferIsland, Listen<&E::onTransferIsland, &Q::CheckTransferIsland>, nullptr},
    {G::finishDailyQuest, Listen<&E::onFinishDailyAllQuest, &Q::CheckFinishDailyAllQuest>, nullptr},
    {G::startPose, Listen<&E::onStartPose, &Q::CheckStartPose>, nullptr},
    {G::catBonusUpgrade_cat, Listen<&E::onInviteCat, kCatInvite>, [](Q& q) { q.CheckCatInvite(); }},
    {G::catBonusUpgrade_level, Listen<&E::onCatLevelUp, &Q::CheckCatLevelUp>, nullptr},
    {G::catBonusUpgrade_costume, Listen<&E::onAddCostume, &Q::CheckCatAddCostume>, nullptr},
    {G::facilityLevelUp, Listen<&E::onFacilityUpgrade, &Q::CheckFacilityLevelUp>,
     [](Q& q) { q.CheckFacilityFullLevel(); }},
    {G::favoriteCatUpgrade, Listen<&E::onFavoriteCatUpgrade, &Q::CheckFavoriteCatUgrade>,
     [](Q& q) { q.CheckFavoriteCatUgrade(); }},
    {G::catHouseSpecialUpgrade, Listen<&E::onCatHouseSpecialUpgrade, &Q::CheckCatHouseSpecialUgrade>,
     [](Q& q) { q.CheckCatHouseSpecialUgrade(); }},
    {G::tradeAny, Listen<&E::onTrade, &Q::CheckTrade>, nullptr},
    {G::make_decoItem_recipe, Listen<&E::onGetDecoRecipe, &Q::CheckGetDecoRecipe>, nullptr},
    {G::make_decoItem, Listen<&E::onMakeDecoItem, &Q::CheckMakeDecoItem>, nullptr},
    {G::search_decoItem, Listen<&E::onSearchDecoResource, &Q::CheckSearchDecoResource>, nullptr},
    {G::install_decoItem, Listen<&E::onInstallDeco, &Q::CheckInstallDeco>, nullptr},
    {G::hairBall, Listen<&E::onHairBallClick, &Q::CountOne>, nullptr},
    {G::catInteraction, Listen<&E::onCatInteraction, &Q::CountOne>, nullptr},
    {G::watchAd, Listen<&E::onShowRewardedAd, &Q::CountOne>, nullptr},
    {G::playGame, nullptr, nullptr},
    {G::giveChuru, Listen<&E::onGiveChuru, &Q::CountOne>, nullptr},
    {G::shareScreenshot, Listen<&E::onShare, &Q::CountOne>, nullptr},
    {G::catVisit, Listen<&E::onCatVisit, &Q::CountOne>, nullptr},
    {G::giveCatMeal, Listen<&E::onGiveMeal, &Q::CountOne>, nullptr},
    {G::getLuckyBox, Listen<&E::onOpenLuckyBox, &Q::CountOne>, nullptr},
    {G::getGoldBuff, Listen<&E::onGoldBuff, &Q::CountOne>, nullptr},
    {G::getFreeChuruBox, Listen<&E::onFreeChuruBox, &Q::CountOne>, nullptr},
};

const GoalRow* FindGoalRow(GoalType goal) {
    for (const GoalRow& row : kGoalRows)
        if (row.goal == goal) return &row;
    return nullptr;
}

}  // namespace

QuestStatus::QuestStatus(std::string id) : questId(std::move(id)) {
    BindQuestData();
}

// The subscription is not copied, because its handler refers to the other record. The copy hears
// nothing until its own StartQuest, even when the copied phase is Started.
QuestStatus::QuestStatus(const QuestStatus& other)
    : questId(other.questId),
      questProgress(other.questProgress),
      questPhase(other.questPhase),
      logOnComplete(other.logOnComplete),
      questData(other.questData) {}

QuestStatus& QuestStatus::operator=(const QuestStatus& other) {
    // Without this test a self-assignment would drop the record's own subscription and go on with
    // a quest that hears no event.
    if (this == &other) return *this;
    // The old subscription goes first; otherwise events meant for the old quest would add progress
    // to the new one.
    DropSubscription();
    questId = other.questId;
    questProgress = other.questProgress;
    questPhase = other.questPhase;
    logOnComplete = other.logOnComplete;
    questData = other.questData;
    return *this;
}

QuestStatus::~QuestStatus() {
    DropSubscription();
}

// The event hub is not kept alive from here: DropSubscription has to lock it first, and a hub that
// is already gone needs no unsubscribing. Id 0 stands for no subscription.
void QuestStatus::Listening(const std::shared_ptr<QuestEvents>& events, uint64_t id) {
    events_ = events;
    subscriptionId_ = id;
}

void QuestStatus::DropSubscription() {
    if (subscriptionId_ == 0) return;
    if (std::shared_ptr<QuestEvents> events = events_.lock()) events->Unsubscribe(subscriptionId_);
    subscriptionId_ = 0;
    events_.reset();
}

void QuestStatus::BindQuestData() {
    GameData* data = GameData::Instance();
    questData = data ? FirstWithId(data->allQuests, questId) : nullptr;
}

// What a start does depends on the phase. A completed main quest turns into the next link and
// stops there, a quest waiting for its reward stays as it is, and any other phase goes through
// Ready to listening. A completed quest outside the main chain is left alone.
void QuestStatus::StartQuest() {
    BindQuestData();
    if (questPhase == QuestPhase::Completed) {
        if (IsAllClear(questId)) return;
        engine::Log::Info("****StartQuest: " + questId + " - Completed!");
        GameData* data = GameData::Instance();
        if (!data) return;
        const auto& chain = data->mainQuests;
        auto it =
            std::find_if(chain.begin(), chain.end(), [&](const QuestData& q) { return q.id == questId; });
        if (it == chain.end() || it->questType != QuestType::main) return;
        if (std::next(it) == chain.end()) {
            engine::Log::Info("||||||All main quest complete!");
            return;
        }
        const QuestData& next = *std::next(it);
        engine::Log::Info("||||||start next main quest: " + next.id);
        // This record becomes the next link; it starts at the next start.
        questId = next.id;
        // The old link's count must not carry over: with 5 already counted, a next goal of 3 would
        // be met at its first check.
        questProgress = 0;
        questPhase = QuestPhase::None;
        BindQuestData();
        return;
    }
    if (questPhase == QuestPhase::WaitForReward) {
        engine::Log::Info("****StartQuest: " + questId + " - WaitForReward!");
        return;
    }
    // A record can arrive here as Started without a live subscription, for example a copy.
    // AddQuestListener turns Started away, so the phase goes back to Ready first and the record
    // can subscribe again; the progress is kept.
    questPhase = QuestPhase::Ready;
    engine::Log::Info("****StartQuest: " + questId);
    if (!IsAllClear(questId)) {
        if (!questData) {
            engine::Log::Error("no questData: " + questId);
            return;
        }
        // The action runs before the listener is added, so the first check already sees what it
        // has changed by then. Without a quest manager the quest still starts, with a warning.
        if (!questData->openAction.empty()) {
            if (!QuestServicesPort::Get().RunOpenAction(questData->openAction))
                engine::Log::Warning("StartQuest: no quest manager for the open action " +
                                     questData->openAction);
        }
    }
    AddQuestListener();
}

void QuestStatus::AddQuestListener() {
    if (questPhase == QuestPhase::Started || questPhase == QuestPhase::WaitForReward ||
        questPhase == QuestPhase::Completed || IsAllClear(questId))
        return;
    // Started is set before the first check, because CheckQuestComplete finishes a quest in that
    // phase and no other; a goal already met would otherwise be passed over.
    questPhase = QuestPhase::Started;
    // A record keeps at most one subscription.
    DropSubscription();

    const GoalRow* row = FindGoalRow(GetGoalType());
    if (!row) {
        engine::Log::Error(engine::Format("QuestManager AddQuest: no such quest type: {0}",
                                          static_cast<int>(GetGoalType())));
        return;
    }
    std::shared_ptr<QuestEvents> events = QuestEvents::Shared();
    // The id is stored before the first check runs. That check may complete the quest at once, and
    // completing it drops the subscription, which works only when the id is already known.
    if (row->listen) Listening(events, row->listen(*events, *this));
    if (row->firstCheck) row->firstCheck(*this);
}

// Ends the listening of a Started quest and sets the phase to None, so a caller that wants another
// phase must set it afterwards. The all-clear quest is left as it is, since AddQuestListener gives
// it no subscription.
void QuestStatus::RemoveQuestListener() {
    if (questPhase != QuestPhase::Started) return;
    engine::Log::Warning("RemoveQuestListener: " + questId);
    if (IsAllClear(questId)) return;
    if (!questData) {
        engine::Log::Error("questId is not in Gamedata: " + questId);
        return;
    }
    const GoalType goal = GetGoalType();
    if (!FindGoalRow(goal))
        engine::Log::Error(
            engine::Format("QuestManager RemoveQuest: no such quest type: {0}", static_cast<int>(goal)));
    DropSubscription();
    questPhase = QuestPhase::None;
}

void QuestStatus::UpdateQuest() {
    questProgress += 1;
    CheckQuestComplete();
}

// The value replaces the progress, while the version without a parameter adds one.
void QuestStatus::UpdateQuest(int progress) {
    questProgress = progress;
    CheckQuestComplete();
}

void QuestStatus::CheckQuestComplete() {
    // The goal is met at or above its count: for a count of 3, progress 2 waits and 3 or 5
    // completes. The phase test keeps later calls from completing it twice.
    if (questData && questProgress >= questData->goalCount && questPhase == QuestPhase::Started) {
        // The guide that leads to this goal has done its work.
        QuestServicesPort::Get().OnGoalReached(GetGoalType());
        // The order counts: removing the listener needs the Started phase and leaves None behind.
        // With WaitForReward set first it would return early and the subscription would stay.
        RemoveQuestListener();
        questPhase = QuestPhase::WaitForReward;
    }
    // The day's three dailies are done: the all-clear event fires once that day, not at every later
    // check (a main quest that counts finished days would count one day many times).
    if (questData && questData->questType != QuestType::main && IsDailyQuestCompletedAll()) {
        // The phase was changed above, so a daily that has just finished is already among the
        // three counted. Raising the event leads to the finishDailyQuest goal, which counts one
        // day.
        if (QuestServicesPort::Get().TakeDailyAllClearEvent())
            QuestEvents::Raise(&QuestEvents::onFinishDailyAllQuest);
    }
}

void QuestStatus::CompleteQuest() {
    // Only a reached goal is claimed, and only once: a second tap, or a tap on a record that a kill
    // or a cloud restore brought back after its reward was banked, pays nothing.
    if (questPhase != QuestPhase::WaitForReward) {
        engine::Log::Warning(
            engine::Format("CompleteQuest: {0} is not waiting for its reward (phase {1}); nothing is granted",
                           questId, static_cast<int>(questPhase)));
        return;
    }
    BindQuestData();
    // Everything the claim needs of the record is read now: advancing the main chain replaces the
    // save's main record, and nothing of this one is touched after that.
    const std::string id = questId;
    // Without a row the claim still ends as Completed, with no reward; the season family keeps it
    // out of the main and daily branches below.
    const bool hasRow = questData != nullptr;
    const QuestType family = hasRow ? questData->questType : QuestType::season;
    const std::string rewardKey = hasRow ? questData->rewardKey : std::string();
    const bool logFirstDaily = logOnComplete;
    if (!hasRow) engine::Log::Error("CompleteQuest: no questData: " + id);

    // Claimed first, so every save from here on (the grant writes the local save) holds the claim
    // together with its reward.
    questPhase = QuestPhase::Completed;
    QuestServices& services = QuestServicesPort::Get();
    if (family == QuestType::main && hasRow) services.UpdateNextMainQuest();

    // The box is held in a local copy, so granting and showing it do not depend on the record.
    std::optional<RewardBoxData> reward;
    if (hasRow) reward = RewardBoxData::Find(rewardKey);
    SavedRecordLinks::AddReward(reward ? &*reward : nullptr, "quest complete");
    if (reward) services.ShowRewards(*reward);
    // A server save writes the local save as well, so the local commit is needed just when the
    // server save answers false.
    if (!services.SaveToServer("questComplete")) SavedRecordLinks::Commit();

    // The event names use the copied id, because the record may have been replaced by now.
    if (hasRow && family == QuestType::daily) SavedRecordLinks::LogAnalyticsEvent("dqc_" + id);
    if (hasRow && family == QuestType::main) SavedRecordLinks::LogAnalyticsEvent("mqc_" + id);
    if (logFirstDaily) SavedRecordLinks::LogAnalyticsEvent("firstDailyQuest_" + id + "_end");
}

// Progress and phase go back; the row and the subscription stay until the next StartQuest, which
// binds and subscribes anew.
void QuestStatus::ResetQuest() {
    questProgress = 0;
    questPhase = QuestPhase::None;
}

// The flag makes CompleteQuest log the matching "_end" event, so the two events frame the quest
// from here to its claim.
void QuestStatus::SetFirstDailyQuest() {
    SavedRecordLinks::LogAnalyticsEvent("firstDailyQuest_" + questId + "_start");
    logOnComplete = true;
}

// The row is looked up by id instead of through questData, so the answer does not depend on an
// earlier bind. An unknown id gives none, which has no entry in the goal table.
GoalType QuestStatus::GetGoalType() const {
    GameData* data = GameData::Instance();
    const QuestData* row = data ? FirstWithId(data->allQuests, questId) : nullptr;
    return row ? row->goalType : GoalType::none;
}

bool QuestStatus::IsDailyGuidedQuest() const {
    const GoalType goal = GetGoalType();
    return goal == GoalType::watchAd || goal == GoalType::shareScreenshot || goal == GoalType::catVisit;
}

bool QuestStatus::IsMainQuest() const {
    GameData* data = GameData::Instance();
    return data && FirstWithId(data->mainQuests, questId) != nullptr;
}

bool QuestStatus::IsDailyQuest() const {
    GameData* data = GameData::Instance();
    return data && FirstWithId(data->dailyQuests, questId) != nullptr;
}

// The position is counted from 0 within the list of the row's own type, so the third daily gives
// 2; -1 means no data or no such id there.
int QuestStatus::GetQuestIndex(const QuestData& row) {
    GameData* data = GameData::Instance();
    if (!data) return -1;
    const std::vector<QuestData>* list = nullptr;
    switch (row.questType) {
        case QuestType::main:
            list = &data->mainQuests;
            break;
        case QuestType::daily:
            list = &data->dailyQuests;
            break;
        case QuestType::season:
            list = &data->seasonEventQuests;
            break;
    }
    if (!list) return -1;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].id == row.id) return static_cast<int>(i);
    return -1;
}

// ---- goal handlers ---------------------------------------------------------------------------

void QuestStatus::CheckFacilityUnlock(const FacilityData& facility) {
    // A facility at level 0 is saved but not built, so it does not count as unlocked.
    if (questData && facility.key == questData->goalParams && facility.level > 0) questProgress += 1;
    CheckQuestComplete();
}

// The level replaces the progress instead of adding to it: at level 7 a goal of 10 shows 7. A
// facility that is not found gives 0.
void QuestStatus::CheckFacilityLevelMet() {
    int level = 0;
    if (questData)
        for (const auto& f : IslandFacilities())
            if (f->key == questData->goalParams) {
                level = f->level;
                break;
            }
    questProgress = level;
    CheckQuestComplete();
}

void QuestStatus::CheckCatInvite(const CatData& cat) {
    if (questData && (questData->goalParams == "any" ||
                      (cat.type == CatType::resident && cat.key == questData->goalParams)))
        questProgress += 1;
    // A quest that asks for cats also completes when the island has no free room.
    if (IsRoomFull()) questProgress = GoalCount();
    CheckQuestComplete();
}

// Used at the start of catBonusUpgrade_cat: cats already present add nothing, and just a full
// island completes the quest here.
void QuestStatus::CheckCatInvite() {
    if (IsRoomFull()) questProgress = GoalCount();
    CheckQuestComplete();
}

// With "any" the highest resident counts: levels 3, 8 and 5 give 8. With a named cat its own level
// counts, and 0 when it does not live here.
void QuestStatus::CheckCatLevelMet() {
    int level = 0;
    if (questData) {
        for (const auto& c : ResidentCats()) {
            if (questData->goalParams == "any") {
                level = std::max(level, c->level);
            } else if (c->key == questData->goalParams) {
                level = c->level;
                break;
            }
        }
    }
    questProgress = level;
    CheckQuestComplete();
}

// When the services give no score, the earlier progress stands instead of falling to 0.
void QuestStatus::CheckScore() {
    if (questData)
        if (std::optional<int> score = QuestServicesPort::Get().IslandScore(questData->goalParams))
            questProgress = *score;
    CheckQuestComplete();
}

void QuestStatus::CheckCatAddCostume() {
    CountOne();
}

void QuestStatus::CheckTransferIsland() {
    questProgress += 1;
    CheckQuestComplete();
    // Committed after the check, so the save holds the new count and, if the goal was met, the
    // waiting reward too.
    SavedRecordLinks::Commit();
}

void QuestStatus::CheckFinishDailyAllQuest() {
    CountOne();
}
void QuestStatus::CheckStartPose() {
    CountOne();
}
void QuestStatus::CheckCatLevelUp() {
    CountOne();
}
void QuestStatus::CheckFacilityLevelUp() {
    CountOne();
}

void QuestStatus::CheckFacilityFullLevel() {
    if (QuestServicesPort::Get().IsEveryFacilityFullLevel()) questProgress = GoalCount();
    CheckQuestComplete();
}

void QuestStatus::CheckFavoriteCatUgrade() {
    // One favourite cat in any facility fills the whole goal, whatever its count; with none, the
    // progress stays as it was.
    const auto facilities = IslandFacilities();
    if (std::any_of(facilities.begin(), facilities.end(),
                    [](const auto& f) { return !f->favoriteCats.empty(); }))
        questProgress = GoalCount();
    CheckQuestComplete();
}

// There is no partial progress: for a goal of 3, special level 2 changes nothing and special level
// 3 sets the progress to 3.
void QuestStatus::CheckCatHouseSpecialUgrade() {
    for (const auto& f : IslandFacilities())
        if (f->key == GameData::CatHouse && f->specialLevel >= GoalCount()) {
            questProgress = GoalCount();
            break;
        }
    CheckQuestComplete();
}

void QuestStatus::CheckTrade() {
    CountOne();
}

// One matching recipe, or any recipe when the parameter is "any", fills the goal in a single step
// instead of counting one.
void QuestStatus::CheckGetDecoRecipe(const std::string& decoName) {
    if (questData && (questData->goalParams == "any" || questData->goalParams == decoName))
        questProgress = GoalCount();
    CheckQuestComplete();
}

void QuestStatus::CheckMakeDecoItem(const std::string& decoName) {
    CheckGetDecoRecipe(decoName);
}

// A single firing fills the goal whatever its count, unlike CountOne, which needs as many firings
// as the goal asks for.
void QuestStatus::CheckSearchDecoResource() {
    questProgress = GoalCount();
    CheckQuestComplete();
}

void QuestStatus::CheckInstallDeco() {
    CheckSearchDecoResource();
}

void QuestStatus::CountOne() {
    questProgress += 1;
    CheckQuestComplete();
}
