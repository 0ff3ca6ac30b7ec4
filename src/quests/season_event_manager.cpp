#include "quests/season_event_manager.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "player/db_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/save_data.h"
#include "player/save_service.h"
#include "foundation/reward_box_data.h"
#include "player/wallet.h"
#include "records/event_level.h"
#include "records/quest_links.h"
#include "records/quest_status.h"
#include "rules/season_event.h"
#include "world/game_manager.h"

using engine::DateTime;
using engine::Log;

namespace {

// An empty text counts as blank, as all_of over nothing is true. The parameter is an unsigned char
// because isspace is undefined for negative values, which the bytes of non-ASCII text give where
// char is signed.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// A season date: a non-blank text that reads as a date-time after the smallest one.
std::optional<DateTime> ParseSeasonDate(const std::string& text) {
    if (IsBlank(text)) return std::nullopt;
    std::optional<DateTime> parsed = engine::ParseDateTime(text);
    if (!parsed || parsed->ticks == DateTime::MinTicks) return std::nullopt;
    // The text is read as the device's wall-clock time, to match the local time that IsSeason
    // compares it with.
    return parsed->WithKind(engine::DateTimeKind::Local);
}

const SeasonEventLevelData* RowAt(size_t index) {
    GameData* data = GameData::Instance();
    if (!data || index >= data->seasonEventLevelDatas.size()) return nullptr;
    return &data->seasonEventLevelDatas[index];
}

}  // namespace

// ---- the season record --------------------------------------------------------------------------

bool SeasonEventManager::CheckSeasonData(const SeasonData& data) {
    const std::optional<DateTime> start = ParseSeasonDate(data.startTime);
    if (!start) {
        Log::Error("wrong seasonData.startTime : " + data.startTime);
        return false;
    }
    const std::optional<DateTime> end = ParseSeasonDate(data.endTime);
    if (!end) {
        Log::Error("wrong seasonData.endTime : " + data.endTime);
        return false;
    }
    if (IsBlank(data.seasonName)) {
        Log::Error("wrong seasonData.seasonName : " + data.seasonName);
        return false;
    }
    // All three good: the dates move together with the name.
    seasonStartDate = *start;
    seasonEndDate = *end;
    return true;
}

bool SeasonEventManager::ReceiveSeasonData(const SeasonData& data) {
    if (!CheckSeasonData(data)) return false;
    currentSeasonName = data.seasonName;
    // InitRoutine waits on this flag, so it is set after the dates and the name that the start-up
    // reads.
    receivedSeasonData = true;
    return true;
}

bool SeasonEventManager::IsSeason() const {
    // These two cases skip the record, network and date checks. InitRoutine still waits for a
    // synchronised clock before it starts the quests.
    if (isDevTest || GameManager::Is_iOS_Review()) return true;
    if (!receivedSeasonData) return false;
    if (!GameManager::IsNetworkAvailable() || !NetworkTimeSynchronizer::Synced()) return false;
    // The season dates are local, so the server's UTC time is converted before comparing. At
    // UTC+9, 15:00 UTC is already the next midnight, and a season that begins at that midnight
    // opens there nine hours before it does at UTC.
    const DateTime now = PlayData::ServerUtcNow().WithKind(engine::DateTimeKind::Utc).ToLocalTime();
    return now >= seasonStartDate && now < seasonEndDate;
}

bool SeasonEventManager::ShowSeasonButton() const {
    return IsSeason() && Progress::IsTutorialCompleteAll() && !PlayData::IsUpdateAvailable();
}

bool SeasonEventManager::IsSeasonQuestRewardAvailable() const {
    const SaveData* save = PlayData::Data();
    if (!save) return false;
    return std::any_of(save->currentSeasonEventQuests.begin(), save->currentSeasonEventQuests.end(),
                       [](const auto& q) { return q && q->questPhase == QuestPhase::WaitForReward; });
}

bool SeasonEventManager::ShowNoti() {
    const bool shown = IsSeason() && started_ && (IsCoolDownFinished() || IsSeasonQuestRewardAvailable());
    // The log tells when the HUD's season dot comes and goes (a player's report, a scripted run).
    if (shown != dotShown_) Log::Info(shown ? "Season dot: shown" : "Season dot: hidden");
    dotShown_ = shown;
    return shown;
}

std::string SeasonEventManager::GetSesonEventPeriodString() const {
    return "(" + Locale::Get("month_day", seasonStartDate.Month(), seasonStartDate.Day()) + " ~ " +
           Locale::Get("month_day", seasonEndDate.Month(), seasonEndDate.Day()) + ")";
}

int SeasonEventManager::maxEventLevel() {
    GameData* data = GameData::Instance();
    return data ? static_cast<int>(data->seasonEventLevelDatas.size()) : 0;
}

// ---- start-up -------------------------------------------------------------------------------------

void SeasonEventManager::Init() {
    // A record that the database handed over before this scene's manager was there.
    if (!receivedSeasonData)
        if (DBManager* db = DBManager::Instance(); db && db->seasonData) ReceiveSeasonData(*db->seasonData);
    // If the early record was refused, `receivedSeasonData` is still false and the routine goes on
    // waiting for a later one.
    StartRoutine(InitRoutine());
}

engine::Routine SeasonEventManager::InitRoutine() {
    co_await engine::WaitUntil([this] { return receivedSeasonData || isDevTest; });
    const SaveData* save = PlayData::Data();
    const std::string savedName = save ? save->currentSeasonEventName : std::string();
    Log::Info(engine::Format("Reset:{0} currentSeasonName:{1}, PlayData.Data.currentSeasonEventName: {2}",
                             currentSeasonName != savedName ? "True" : "False", currentSeasonName, savedName));
    co_await engine::WaitUntil([] { return NetworkTimeSynchronizer::Synced(); });
    Log::Info("NetworkTimeSynchronizer.Synced:True");
    // A season that begins while the game runs (its start passed during play or while the game was
    // in the background) starts then: the HUD shows its button from that moment, and its window must
    // not open on a season that was never set up (no levels, no quests, a past season's points).
    co_await engine::WaitUntil([this] { return isDevTest || IsSeason(); });
    StartSeason();
}

void SeasonEventManager::StartSeason() {
    // The flag is set only at the end, so a call that returned early can be repeated, while a call
    // after a successful start does nothing.
    if (started_) return;
    if (isDevTest) currentSeasonName = devSeasonName;
    if (!IsSeason()) return;
    SaveData* save = PlayData::Data();
    if (!save) return;
    if (currentSeasonName != save->currentSeasonEventName) ResetSeasonInfo();
    // Also needed when the season name is unchanged, since the table may have more or fewer rows
    // than the save. After a reset it finds the list already fitted and only binds it again.
    RepairLevels(*save);
    // A missing cooldown would read "due" in one place and "not due" in another: make it now.
    if (!save->cooldowns.ContainsKey(GameData::SeasonEventQuest)) ResetSeasonEventQuestTimer();
    for (const auto& quest : SharedList<QuestStatus>(save->currentSeasonEventQuests))
        if (quest) quest->StartQuest();
    started_ = true;
    RefreshRewardPhase();
}

void SeasonEventManager::ResetSeasonInfo() {
    Log::Info("ResetSeasonInfo----");
    rules::ResetSeasonWallet([this] {
        // The save is used without a check, so a caller must first make sure that it exists, as
        // StartSeason does.
        SaveData* save = PlayData::Data();
        save->currentSeasonEventName = currentSeasonName;
        save->eventQuestRefreshCount = 0;
        save->eventLevels.clear();
        // Dropped without detaching, as the season's old quests are left behind.
        RemoveEventQuests();
        ResetSeasonEventQuestTimer();
        save->repeatEventLevel.reset();
        RepairLevels(*save);
        // The first set counts as 1, so the next MoveToNextEventQuest makes it 2 and moves on to
        // grade 2.
        save->eventQuestRefreshCount = 1;
        RefreshSeasonEventQuest(1);
    });
}

// ---- quest sets ---------------------------------------------------------------------------------

int SeasonEventManager::QuestGrade(int refreshCount) {
    if (refreshCount <= 1) return 1;
    if (refreshCount < 10) return 2;
    return 3;
}

int SeasonEventManager::QuestCount(int refreshCount) {
    return refreshCount <= 1 ? FirstSetQuestCount : LaterSetQuestCount;
}

uint32_t SeasonEventManager::NextSeed() {
    if (drawSeed) {
        const uint32_t seed = *drawSeed;
        drawSeed.reset();
        return seed;
    }
    // The game's clock: a scripted run on the frames' clock draws the same sets every time.
    const uint64_t ticks = static_cast<uint64_t>(engine::DeviceClock::UtcNow().ticks);
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

void SeasonEventManager::RefreshSeasonEventQuest(int refreshCount) {
    const int grade = QuestGrade(refreshCount);
    Log::Info(engine::Format("eventLevel:{0} , questLevel:{1}", refreshCount, grade));
    RemoveEventQuests();
    GameData* data = GameData::Instance();
    SaveData* save = PlayData::Data();
    if (!data || !save) return;
    struct Candidate {
        uint32_t roll;
        const QuestData* row;
    };
    // The draw is a shuffle: each row of the grade gets a random number, the rows are sorted by it
    // and the first few are taken, so no row is taken twice. With rolls A 70, B 12 and C 40 and a
    // count of two, B and C are drawn.
    std::mt19937 generator(NextSeed());
    std::uniform_int_distribution<uint32_t> roll(0, 0x7fffffffu);
    std::vector<Candidate> candidates;
    for (const QuestData& row : data->seasonEventQuests)
        if (row.level == grade) candidates.push_back({roll(generator), &row});
    // The stable sort keeps equal rolls in table order, so with one standard library the same seed
    // and table give the same set.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.roll < b.roll; });
    // A short pool gives a smaller set: three rows of the grade and a count of four draw three
    // quests.
    const size_t take = std::min(candidates.size(), static_cast<size_t>(QuestCount(refreshCount)));
    for (size_t i = 0; i < take; ++i) {
        auto quest = std::make_shared<QuestStatus>(candidates[i].row->id);
        save->currentSeasonEventQuests.push_back(quest);
        quest->StartQuest();
        Log::Info("add questDatas:" + candidates[i].row->id);
    }
    SaveService::Mark(SaveReason::recordChange);
}

// Does not ask whether a new set is due; that is for the caller to settle. The count is raised
// before the draw, so going from set 9 to 10 already draws grade 3. The timer restarts however the
// set was earned: one taken with a sand glass at 15:00 puts the next free set at 04:00 tomorrow.
void SeasonEventManager::MoveToNextEventQuest() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    save->eventQuestRefreshCount += 1;
    RefreshSeasonEventQuest(save->eventQuestRefreshCount);
    ResetSeasonEventQuestTimer();
}

bool SeasonEventManager::IsCoolDownFinished() {
    SaveData* save = PlayData::Data();
    if (!save) return false;
    if (!save->cooldowns.ContainsKey(GameData::SeasonEventQuest)) ResetSeasonEventQuestTimer();
    // Without the server clock the set is not due, even if the saved time has passed.
    if (!NetworkTimeSynchronizer::Synced()) return false;
    return PlayData::IsCooldownFinished(GameData::SeasonEventQuest);
}

DateTime SeasonEventManager::NextQuestResetTime(DateTime localNow) {
    const DateTime local = localNow.WithKind(engine::DateTimeKind::Local);
    // Takes tomorrow's 04:00 first and steps back a day if that is more than 24 hours away. At
    // 02:00 on the 10th, 04:00 on the 11th is 26 hours off, so the answer is 04:00 on the 10th. At
    // 15:00 it is 13 hours off and stays. At exactly 04:00 the gap is 24 hours, not more, so the
    // 11th stays too.
    DateTime candidate =
        (local.Date() + engine::TimeSpan::FromDays(1) + engine::TimeSpan::FromHours(QuestResetHour))
            .WithKind(engine::DateTimeKind::Local);
    if (candidate - local > engine::TimeSpan::FromDays(1)) candidate = candidate - engine::TimeSpan::FromDays(1);
    return candidate;
}

void SeasonEventManager::ResetSeasonEventQuestTimer() {
    // The reset hour is a local one, so it is worked out in device time and then stored as UTC
    // ticks: at UTC+9, 04:00 on the 11th is stored as 19:00 on the 10th.
    const DateTime next = NextQuestResetTime(engine::DeviceClock::Now());
    PlayData::SetCooldown(GameData::SeasonEventQuest, next.ToUniversalTime().ticks);
}

void SeasonEventManager::RemoveEventQuests() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    // The listeners come off before the list is cleared, because afterwards the save no longer
    // leads to these quests.
    for (const auto& quest : SharedList<QuestStatus>(save->currentSeasonEventQuests))
        if (quest) quest->RemoveQuestListener();
    save->currentSeasonEventQuests.clear();
}

bool SeasonEventManager::UseSandGlassAndMoveToNextLevel() {
    // The move is handed to the rule instead of following it, so the rule decides whether it runs.
    return static_cast<bool>(rules::UseSandGlass([this] { MoveToNextEventQuest(); }));
}

bool SeasonEventManager::ConfirmBuySandGlass() {
    RewardBoxData granted;
    if (!rules::BuySandGlass(&granted)) return false;
    // Shows the box that the rule reported as granted, so the window follows what the purchase
    // gave.
    QuestServicesPort::Get().ShowRewards(granted);
    return true;
}

// ---- levels -------------------------------------------------------------------------------------

void SeasonEventManager::RepairLevels(SaveData& save) {
    GameData* data = GameData::Instance();
    if (!data) return;
    const size_t rows = data->seasonEventLevelDatas.size();
    // An empty list is normal after a reset and gives no warning. Resizing adds null entries,
    // which the loop below replaces with new levels, while the existing ones keep their progress:
    // with 10 saved levels and 15 rows, indexes 10 to 14 are new.
    if (save.eventLevels.size() < rows) {
        if (!save.eventLevels.empty())
            Log::Warning(engine::Format("RepairLevels: {0} saved levels for {1} rows; the missing ones are new",
                                        save.eventLevels.size(), rows));
        save.eventLevels.resize(rows);
    } else if (save.eventLevels.size() > rows) {
        // Extra levels are kept in the save and not cut off. With 15 saved levels and 12 rows,
        // indexes 12 to 14 get a null row from RowAt.
        Log::Warning(engine::Format("RepairLevels: {0} saved levels for {1} rows; the extra ones are ignored",
                                    save.eventLevels.size(), rows));
    }
    for (size_t i = 0; i < save.eventLevels.size(); ++i) {
        if (!save.eventLevels[i]) save.eventLevels[i] = std::make_shared<EventLevel>();
        save.eventLevels[i]->Init(RowAt(i));
    }
    if (!save.repeatEventLevel) save.repeatEventLevel = std::make_shared<EventLevel>();
    save.repeatEventLevel->Init(&data->RepeatSeasonEventLevelData);
}

void SeasonEventManager::RefreshRewardPhase() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    for (const auto& level : save->eventLevels)
        if (level) level->RefreshRewardPhase();
    if (save->repeatEventLevel) save->repeatEventLevel->RefreshRewardPhase();
}

bool SeasonEventManager::ClaimFreeReward(EventLevel& level) {
    if (level.freeRewardPhase != EventRewardPhase::WaitForReward) return false;
    level.GiveFreeReward();
    return true;
}

bool SeasonEventManager::ClaimPassReward(EventLevel& level) {
    // Without the pass a waiting reward is refused but its phase is left alone, so it can still be
    // claimed once the pass is held.
    if (level.passRewardPhase != EventRewardPhase::WaitForReward || !PlayData::Data() ||
        !PlayData::Data()->haveSeasonPass)
        return false;
    level.GivePassReward();
    return true;
}

// ---- purchases ----------------------------------------------------------------------------------

namespace {

bool HasShopRow(const std::string& productId) {
    GameData* data = GameData::Instance();
    if (!data) return false;
    return std::any_of(data->shopProducts.begin(), data->shopProducts.end(),
                       [&](const ShopProductData& row) { return row.ID == productId; });
}

bool PassHeldOrBought() {
    const SaveData* save = PlayData::Data();
    if (save && save->haveSeasonPass) return true;
    const auto bought = Wallet::FindInvenItem(SeasonEventManager::seasonEventPass);
    return bought && bought->value > 0;
}

}  // namespace

bool SeasonEventManager::CanOfferSeasonPass() const {
    return !PassHeldOrBought() && HasShopRow(seasonEventPass) && SeasonShopPort::Get().CanSell(seasonEventPass);
}

bool SeasonEventManager::BuySeasonEventProduct(const std::string& productId) {
    // Refused before the store is asked: nothing is paid for what cannot be granted.
    if (!HasShopRow(productId)) {
        Log::Error("BuySeasonEventProduct: no shop row " + productId);
        return false;
    }
    // Only the pass is held to one purchase here; the point packs go on to the shop however often
    // they were bought.
    if (productId == seasonEventPass && PassHeldOrBought()) {
        Log::Warning("BuySeasonEventProduct: the season pass is held already");
        return false;
    }
    // The callbacks capture nothing and look the windows up when they run, so they do not depend
    // on this manager still being there when the store answers.
    SeasonShopPort::Get().BuyProduct(
        productId, [] { SeasonWindowsPort::Get().RefreshOpenSeasonWindows(); },
        [](const std::string& error) { SeasonWindowsPort::Get().ShowPurchaseFailed(error); });
    // True means that the request went to the shop, not that it was paid; the outcome arrives
    // through the callbacks.
    return true;
}

// Unlike RemoveEventQuests this leaves the list filled, so the quests can be started again from
// the save. Before StartSeason has succeeded nothing is detached.
void SeasonEventManager::OnDestroy() {
    // The quests stop listening with the scene; the records stay in the save.
    if (SaveData* save = PlayData::Data())
        for (const auto& quest : save->currentSeasonEventQuests)
            if (quest && started_) quest->RemoveQuestListener();
}
