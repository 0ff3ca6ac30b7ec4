// The main road's pacing, from the content alone: a player who follows the main quests and always
// buys the cheapest thing on offer (an upgrade of the current island's facilities, a room of the cat
// house, or what the quest asks for) plays the whole road by the game's rules: the facilities' income
// while in the game, the offline income while away, the dailies' treats once a day, the cat's levels
// from treats, the marina's visits before an invite. The test reports the hours of play to each
// island and to link 91 beside the prepared progress states' figures, and fails on a link no content
// can meet: a facility that is not on the island, a level past the island's cap, a cat whose
// conditions no facility of the island can meet, or a price or a visit that never comes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "facilities/marina_manager.h"
#include "foundation/enums.h"
#include "foundation/facility_base_data.h"
#include "foundation/game_data.h"
#include "foundation/reward_box_data.h"
#include "player/offline_reward_manager.h"
#include "quests/quest_manager.h"
#include "records/cat_data.h"
#include "testing/test_support.h"

namespace {

// How the player plays. Playing time is time in the game, the figure the save keeps and the
// prepared progress states give: sessions of kSessionMinutes, kSessionsPerDay a day, and between
// them the game is away (the offline income pays for it, the marina's waits and the day's dailies
// run on the calendar). An act a quest asks for (a tap, a pet, a hair ball) takes kActSeconds of a
// session.
constexpr double kSessionMinutes = 20;
constexpr int kSessionsPerDay = 3;
constexpr double kActSeconds = 30;
constexpr double kDaySeconds = 24 * 3600.0;
constexpr double kSessionSeconds = kSessionMinutes * 60;
constexpr double kAwaySeconds = kDaySeconds / kSessionsPerDay - kSessionSeconds;
// Nothing the road needs is left after ten years on the calendar.
constexpr double kCalendarLimit = 10 * 365 * kDaySeconds;

struct Purchase {
    const FacilityBaseData* row = nullptr;
    bool unlock = false;
    double cost = 0;
};

// One of the marina's visit slots: the visitor it waits for and when its wait is over.
struct VisitSlot {
    bool running = false;
    double readyAt = 0;
    std::string kind;
};

class RoadPlayer {
public:
    RoadPlayer() : data_(GameData::Instance()), random_(20261229) {
        gold_ = data_->initialGolds;
        level_["marina"] = 1;  // the start-up builds it for free
        CollectDailies();
    }

    void NextQuest() {
        actsDone_ = false;
        wanted_.clear();
    }
    double hours() const { return play_ / 3600.0; }
    double days() const { return calendar_ / kDaySeconds; }
    double gold() const { return gold_; }
    int island() const { return island_; }
    int catLevel() const { return catLevel_; }
    size_t residents() const { return residents_.size(); }
    double offlineShare() const { return earned_ > 0 ? offlineEarned_ / earned_ : 0; }
    const std::string& failure() const { return failure_; }
    int level(const std::string& key) const {
        const auto it = level_.find(key);
        return it == level_.end() ? 0 : it->second;
    }

    // Plays one main quest to its end; false (with the reason) when it cannot be met.
    bool Play(const QuestData& quest) {
        upgradesThisQuest_ = 0;
        invitesThisQuest_ = 0;
        for (int step = 0; step < 400000; ++step) {
            if (!failure_.empty()) return false;
            if (calendar_ > kCalendarLimit) {
                failure_ = "not met in ten years of play";
                return false;
            }
            Visitors();
            if (IsMet(quest)) {
                Reward(quest.rewardKey);
                return true;
            }
            if (DoAct(quest)) continue;
            if (!failure_.empty()) return false;
            const std::optional<Purchase> need = Need(quest);
            if (!failure_.empty()) return false;
            if (!Buy(need)) return false;
        }
        failure_ = "never met";
        return false;
    }

private:
    const IslandBaseData& Island() const { return data_->islands[static_cast<size_t>(island_)]; }
    bool OnIsland(const FacilityBaseData& row) const { return row.islandKey == Island().key; }

    // ---- the clock -------------------------------------------------------------------------------

    // Time in the game: the facilities earn, and a session that runs out sends the player away.
    void Spend(double seconds) {
        while (seconds > 0) {
            const double step = std::min(seconds, sessionLeft_);
            Earn(Income() * step, false);
            play_ += step;
            calendar_ += step;
            sessionLeft_ -= step;
            seconds -= step;
            if (sessionLeft_ <= 0) Away();
        }
    }

    // Between two sessions: the offline income of the absence (its share of the income without the
    // gold buff, for its first hours only), then the new day's dailies.
    void Away() {
        const double paid = std::min(kAwaySeconds, GameData::OfflineRewardMaxHours * 3600.0);
        Earn(static_cast<double>(static_cast<int>(paid * OfflineRewardManager::OffRewardEffeciency)) *
                 Income(),
             true);
        calendar_ += kAwaySeconds;
        sessionLeft_ = kSessionSeconds;
        CollectDailies();
    }

    void Earn(double gold, bool offline) {
        gold_ += gold;
        earned_ += gold;
        if (offline) offlineEarned_ += gold;
    }

    // Plays on until the gold is there: false when nothing earns.
    bool SaveUpFor(double cost) {
        while (gold_ < cost) {
            const double income = Income();
            if (income <= 0) return false;
            const double needed = (cost - gold_) / income;
            if (needed <= sessionLeft_) {
                Spend(needed);
                gold_ = std::max(gold_, cost);
            } else {
                Spend(sessionLeft_);
            }
            if (calendar_ > kCalendarLimit) return false;
        }
        return true;
    }

    // ---- the day's dailies -----------------------------------------------------------------------

    // The first session of a day clears the day's dailies and their all-clear quest: their treats.
    void CollectDailies() {
        const long day = static_cast<long>(calendar_ / kDaySeconds);
        if (day == lastDaily_) return;
        lastDaily_ = day;
        const std::optional<RewardBoxData> one = RewardBoxData::Find(DailyRow().rewardKey);
        const std::optional<RewardBoxData> all = RewardBoxData::Find(DailyAllRow().rewardKey);
        if (one) churu_ += QuestManager::DailyQuestCount * one->churu;
        if (all) churu_ += all->churu;
    }

    const QuestData& DailyRow() const {
        for (const QuestData& q : data_->dailyQuests)
            if (q.id != QuestManager::DailyAllQuestId) return q;
        return data_->dailyQuests.front();
    }
    const QuestData& DailyAllRow() const {
        for (const QuestData& q : data_->dailyQuests)
            if (q.id == QuestManager::DailyAllQuestId) return q;
        return data_->dailyQuests.front();
    }

    // ---- cats --------------------------------------------------------------------------------------

    double CatBonus() const {
        float total = 0;
        for (const std::string& key : residents_) {
            CatData cat(key);
            cat.type = CatType::resident;
            const bool first = key == residents_.front();
            cat.grade = first ? catGrade_ : 1;
            cat.level = first ? catLevel_ : 1;
            total += cat.CatGoldBonus();
        }
        return total;
    }

    // Treats raise the first cat: a treat is one experience point; a level its intimacy grade does
    // not allow waits for the grade-up (its favourite items are taken as at hand). Without treats
    // the player comes back the next day.
    bool FeedTo(int wanted) {
        const CatCommonData& common = data_->catCommonData;
        while (catLevel_ < wanted) {
            while (!common.CanLevelUp(catLevel_, catGrade_)) ++catGrade_;
            const int need = common.GetNextXP(catLevel_) - catXp_;
            if (churu_ >= need) {
                churu_ -= need;
                catXp_ = 0;
                ++catLevel_;
                Spend(kActSeconds);
                continue;
            }
            catXp_ += churu_;
            churu_ = 0;
            NextDay();
        }
        return true;
    }

    // Plays sessions until the first session of the next day.
    void NextDay() {
        const long day = lastDaily_;
        while (lastDaily_ == day && calendar_ <= kCalendarLimit) Spend(sessionLeft_);
    }

    // ---- income ------------------------------------------------------------------------------------

    double Income() const {
        double perSecond = 0;
        for (const auto& [key, lv] : level_)
            if (lv > 0)
                if (const FacilityBaseData* row = FacilityBaseData::Find(key))
                    perSecond += row->GetGoldsEarningPerSecondWithoutTemporaryBonus(lv);
        return perSecond * (1.0 + CatBonus());
    }

    int Score(ScoreType type) const {
        int total = 0;
        for (const auto& [key, lv] : level_)
            if (const FacilityBaseData* row = FacilityBaseData::Find(key);
                row && lv > 0 && row->scoreType == type)
                total += row->GetScorePoints(lv);
        return total;
    }

    // The cat house's rooms, no more than the island's room limit.
    int Rooms() const {
        const int limit = GameData::LimitAt(data_->roomLimitPerSpecialLv, island_, "roomLimitPerSpecialLv");
        return std::min(level(GameData::CatHouse) - 1, limit);
    }
    bool HouseFull() const { return Rooms() <= static_cast<int>(residents_.size()); }

    void Reward(const std::string& key) {
        if (const std::optional<RewardBoxData> box = RewardBoxData::Find(key)) {
            Earn(box->gold, false);
            Earn(Income() * box->goldSecond, false);
            churu_ += box->churu;
        }
    }

    // ---- the marina's visitors ---------------------------------------------------------------------

    // Each slot the marina's level and the island allow starts a visit: a rarity drawn with the
    // game's odds, a kind of it not yet resident, and the rarity's wait on the calendar. A visitor
    // whose wait is over comes to the island; the player invites it when the quest asks for its kind
    // (or for any cat), its kind's conditions are met and a room is free; else it leaves (the rooms
    // are kept for the cats the road asks for).
    void Visitors() {
        const int open = std::min(level(GameData::Marina), MarinaManager::SlotCountOfIsland(island_));
        if (static_cast<int>(slots_.size()) < open) slots_.resize(static_cast<size_t>(open));
        for (VisitSlot& slot : slots_) {
            if (slot.running && slot.readyAt <= calendar_) {
                slot.running = false;
                const bool asked = wanted_ == "*" || wanted_ == slot.kind;
                if (asked && !slot.kind.empty() && !Resident(slot.kind) && !HouseFull() &&
                    ConditionsMet(slot.kind))
                    Invite(slot.kind);
            }
            if (!slot.running) StartVisit(slot);
        }
    }

    void StartVisit(VisitSlot& slot) {
        std::uniform_real_distribution<float> roll(0.0f, 1.0f);
        const float r = roll(random_);
        const Grade grade = r < GameData::VisitCatNormalProbability ? Grade::Normal
                            : r < GameData::VisitCatNormalProbability + GameData::VisitCatRareProbability
                                ? Grade::Rare
                                : Grade::Special;
        std::vector<std::string> candidates;
        for (const CatBaseData& kind : data_->catBaseDatas)
            if (kind.grade == grade && !Resident(kind.key)) candidates.push_back(kind.key);
        slot.kind =
            candidates.empty()
                ? std::string()
                : candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random_)];
        slot.running = true;
        slot.readyAt = calendar_ + MarinaManager::WaitHours(grade) * 3600.0;
    }

    // The next visitor's arrival: the player plays on until then.
    void WaitForVisitor() {
        double next = kCalendarLimit + 1;
        for (const VisitSlot& slot : slots_)
            if (slot.running) next = std::min(next, slot.readyAt);
        if (next > kCalendarLimit) {
            failure_ = "no visit runs at the marina";
            return;
        }
        while (calendar_ < next) Spend(std::min(sessionLeft_, std::max(1.0, next - calendar_)));
    }

    bool ConditionsMet(const std::string& kind) {
        bool met = false;
        const std::string kept = failure_;
        TowardKind(kind, met, false);
        failure_ = kept;
        return met;
    }

    // ---- buying --------------------------------------------------------------------------------------

    // The facility's own building, or first the island's earlier ones: the sign offers them in
    // the table's order.
    std::optional<Purchase> Unlock(const FacilityBaseData& row) {
        if (!OnIsland(row)) {
            failure_ = row.key + " is not on " + Island().key;
            return std::nullopt;
        }
        for (const FacilityBaseData& earlier : data_->facilityBaseDatas) {
            if (earlier.key == row.key) break;
            if (OnIsland(earlier) && level(earlier.key) == 0)
                return Purchase{&earlier, true, earlier.unlockCost};
        }
        return Purchase{&row, true, row.unlockCost};
    }

    std::optional<Purchase> Upgrade(const FacilityBaseData& row) {
        if (level(row.key) >= Island().maxLv) {
            failure_ = row.key + " is at the island's cap " + std::to_string(Island().maxLv);
            return std::nullopt;
        }
        return Purchase{&row, false, row.GetUpgradeCost(level(row.key))};
    }

    // The next step toward a facility's level: its building, then its upgrades.
    std::optional<Purchase> Toward(const std::string& key, int wanted) {
        const FacilityBaseData* row = FacilityBaseData::Find(key);
        if (!row) {
            failure_ = "no facility " + key;
            return std::nullopt;
        }
        if (wanted > Island().maxLv) {
            failure_ = key + " " + std::to_string(wanted) + " is past the island's cap";
            return std::nullopt;
        }
        if (level(key) == 0) return Unlock(*row);
        if (!OnIsland(*row) && key != GameData::CatHouse) {
            failure_ = key + " is left behind on its island and short of level " + std::to_string(wanted);
            return std::nullopt;
        }
        return Upgrade(*row);
    }

    // The cheapest step that raises an island score of that type.
    std::optional<Purchase> TowardScore(ScoreType type) {
        std::optional<Purchase> best;
        for (const FacilityBaseData& row : data_->facilityBaseDatas) {
            if (!OnIsland(row) || row.scoreType != type) continue;
            std::optional<Purchase> p;
            if (level(row.key) == 0)
                p = Unlock(row);
            else if (level(row.key) < Island().maxLv)
                p = Purchase{&row, false, row.GetUpgradeCost(level(row.key))};
            if (p && (!best || p->cost < best->cost)) best = p;
        }
        failure_.clear();
        if (!best) failure_ = "no facility of " + Island().key + " adds " + Enums::Name(type) + " points";
        return best;
    }

    // The first unmet condition of a kind and the step toward it; nothing when every one is met. A
    // room counts among the conditions only where `room` asks for it.
    std::optional<Purchase> TowardKind(const std::string& kind, bool& met, bool room = true) {
        met = false;
        const CatBaseData* row = CatBaseData::Find(kind);
        if (!row) {
            failure_ = "no cat kind " + kind;
            return std::nullopt;
        }
        if (room && HouseFull()) return Toward(GameData::CatHouse, static_cast<int>(residents_.size()) + 2);
        for (const InviteCondition& c : row->conditions) {
            if (c.mainType == InviteConditionType::score) {
                const ScoreType type = Enums::Parse<ScoreType>(c.requiredType).value_or(ScoreType::none);
                if (Score(type) < c.requiredScore) return TowardScore(type);
            } else if (c.mainType == InviteConditionType::facility &&
                       level(c.requiredType) < c.requiredScore) {
                return Toward(c.requiredType, c.requiredScore);
            }
        }
        met = true;
        return std::nullopt;
    }

    bool Resident(const std::string& kind) const {
        return std::find(residents_.begin(), residents_.end(), kind) != residents_.end();
    }

    bool IsMet(const QuestData& q) const {
        switch (q.goalType) {
            case GoalType::facilityUnlock:
                return level(q.goalParams) > 0;
            case GoalType::facilityLevelMet:
                return level(q.goalParams) >= q.goalCount;
            case GoalType::facilityLevelUp:
                // Every facility of the island at its cap completes it too.
                return upgradesThisQuest_ >= q.goalCount || !Cheapest();
            case GoalType::getScore:
                return Score(Enums::Parse<ScoreType>(q.goalParams).value_or(ScoreType::none)) >= q.goalCount;
            case GoalType::catInvite:
                return q.goalParams == "any" ? invitesThisQuest_ >= q.goalCount : Resident(q.goalParams);
            case GoalType::catBonusUpgrade_cat:
                return invitesThisQuest_ >= q.goalCount;
            case GoalType::catLevelMet:
                return catLevel_ >= q.goalCount;
            case GoalType::transferIsland:
                return Island().key == q.goalParams;
            default:
                return actsDone_;
        }
    }

    void Invite(const std::string& kind) {
        residents_.push_back(kind);
        ++invitesThisQuest_;
        Spend(data_->catCommonData.visitTime);
    }

    // A quest the player meets by acting: true when it acted (or waited for a visitor); false when
    // it needs gold first.
    bool DoAct(const QuestData& q) {
        switch (q.goalType) {
            case GoalType::facilityUnlock:
            case GoalType::facilityLevelMet:
            case GoalType::facilityLevelUp:
            case GoalType::getScore:
                return false;
            case GoalType::catInvite:
            case GoalType::catBonusUpgrade_cat: {
                // The first cat is the tutorial's, who comes by its own boat.
                if (residents_.empty()) {
                    Invite(GameData::TutorialCatKey);
                    return true;
                }
                const bool any = q.goalType == GoalType::catBonusUpgrade_cat || q.goalParams == "any";
                bool met = false;
                if (any) {
                    met = !HouseFull();
                } else {
                    TowardKind(q.goalParams, met);
                }
                // Every condition is met: the player waits for the kind's visit.
                if (met) {
                    wanted_ = any ? "*" : q.goalParams;
                    WaitForVisitor();
                }
                return met;
            }
            case GoalType::catLevelMet:
                return FeedTo(q.goalCount);
            case GoalType::catBonusUpgrade_level:
                // Level-ups while the quest runs: the first cat's, from treats.
                FeedTo(catLevel_ + q.goalCount);
                actsDone_ = true;
                return true;
            case GoalType::giveChuru:
                // Treats given are treats spent.
                while (churu_ < q.goalCount && calendar_ <= kCalendarLimit) NextDay();
                churu_ -= q.goalCount;
                Spend(kActSeconds * q.goalCount);
                actsDone_ = true;
                return true;
            case GoalType::transferIsland:
                return Transfer(q);
            default:
                Spend(kActSeconds * q.goalCount);
                actsDone_ = true;
                return true;
        }
    }

    bool Transfer(const QuestData& q) {
        const std::string ship = "ship0" + std::to_string(island_ + 1);
        if (level(ship) < Island().moveNextIslandLv) return false;
        if (static_cast<size_t>(island_ + 1) >= data_->islands.size() ||
            data_->islands[static_cast<size_t>(island_ + 1)].key != q.goalParams) {
            failure_ = "the transfer goes to " + q.goalParams + ", not the next island";
            return false;
        }
        // The ships stay behind and are built again.
        level_["ship01"] = 0;
        level_["ship02"] = 0;
        ++island_;
        return true;
    }

    std::optional<Purchase> Need(const QuestData& q) {
        switch (q.goalType) {
            case GoalType::facilityUnlock:
            case GoalType::facilityLevelMet:
                return Toward(q.goalParams, std::max(1, q.goalCount));
            case GoalType::getScore:
                return TowardScore(Enums::Parse<ScoreType>(q.goalParams).value_or(ScoreType::none));
            case GoalType::transferIsland:
                return Toward("ship0" + std::to_string(island_ + 1), Island().moveNextIslandLv);
            case GoalType::catInvite:
            case GoalType::catBonusUpgrade_cat: {
                bool met = false;
                const std::string kind =
                    q.goalParams == "any" || q.goalParams.empty() ? std::string() : q.goalParams;
                if (!kind.empty()) return TowardKind(kind, met);
                // Any kind: a room first when the house is full.
                if (HouseFull()) return Toward(GameData::CatHouse, static_cast<int>(residents_.size()) + 2);
                return Cheapest();
            }
            default:
                return Cheapest();
        }
    }

    // The cheapest upgrade of the island's facilities (the cat house's too).
    std::optional<Purchase> Cheapest() const {
        std::optional<Purchase> best;
        for (const FacilityBaseData& row : data_->facilityBaseDatas) {
            const int lv = level(row.key);
            if (lv == 0 || lv >= Island().maxLv || (!OnIsland(row) && row.key != GameData::CatHouse))
                continue;
            const double cost = row.GetUpgradeCost(lv);
            if (!best || cost < best->cost) best = Purchase{&row, false, cost};
        }
        return best;
    }

    // Buys the cheaper of what the quest needs and the cheapest upgrade, playing on for the gold.
    bool Buy(std::optional<Purchase> need) {
        const std::optional<Purchase> cheapest = Cheapest();
        if (!need || (cheapest && cheapest->cost < need->cost)) need = cheapest;
        if (!need) {
            failure_ = "nothing to buy and the quest is not met";
            return false;
        }
        if (!SaveUpFor(need->cost)) {
            failure_ = Income() <= 0 ? "no income to save up for " + need->row->key
                                     : need->row->key + " never becomes affordable";
            return false;
        }
        gold_ -= need->cost;
        level_[need->row->key] += 1;
        if (!need->unlock) ++upgradesThisQuest_;
        return true;
    }

    GameData* data_;
    std::mt19937 random_;
    double gold_ = 0, play_ = 0, calendar_ = 0, sessionLeft_ = kSessionSeconds;
    double earned_ = 0, offlineEarned_ = 0;
    long lastDaily_ = -1;
    int churu_ = 0;
    std::map<std::string, int> level_;
    std::vector<std::string> residents_;
    std::vector<VisitSlot> slots_;
    std::string wanted_;  // the kind the quest asks for, "*" for any, empty for none
    int island_ = 0, catLevel_ = 1, catGrade_ = 1, catXp_ = 0, upgradesThisQuest_ = 0, invitesThisQuest_ = 0;
    bool actsDone_ = false;
    std::string failure_;
};

// A main quest of one link, for the walk to meet alone.
QuestData Probe(GoalType goal, const char* params, int count) {
    QuestData quest;
    quest.id = "probe";
    quest.goalType = goal;
    quest.goalParams = params;
    quest.goalCount = count;
    quest.questType = QuestType::main;
    return quest;
}

class MainRoadBalanceTest : public engine::testing::ShippedContentTest {
protected:
    MainRoadBalanceTest() { GameData::Instance()->Initialize(); }
};

// The figures of the prepared progress states: the main quest a state starts, its island, the
// playing time it gives (counted from the island's arrival: the second and third islands' states
// start their clock at 0), the number of resident cats and the highest facility level it sets.
struct StateFigure {
    const char* state;
    int quest;  // the main quest the state starts
    int island;
    double hours;
    int cats;
    int topLevel;
};
const StateFigure kStateFigures[] = {
    {"FinishMainQuest_catBonusUpgrade_cat", 13, 0, 0.1, 2, 30},
    {"FinishMainQuest16", 17, 0, 11 / 60.0, 3, 57},
    {"FinishMainQuest18", 19, 0, 0.3, 3, 51},
    {"FinishMainQuest33", 36, 0, 3.2, 6, 130},
    {"FinishMainQuest38", 50, 0, 32.4, 7, 130},
    {"FinishMainQuest52", 53, 1, 0.1, 8, 68},
    {"FinishMainQuest53", 54, 1, 11, 8, 179},
    {"FinishMainQuest56", 56, 1, 35, 8, 258},
    {"FinishMainQuest60", 61, 1, 86, 9, 297},
    {"FinishMainQuest64", 65, 1, 158, 10, 338},
    {"FinishMainQuest68", 68, 1, 236, 10, 393},
    {"FinishMainQuest72", 72, 1, 361, 11, 362},
    {"FinishMainQuest76", 77, 1, 434, 12, 475},
    {"FinishMainQuest87", 87, 2, 202, 13, 431},
    {"FinishMainQuest91", 91, 2, 2218, 13, 431},
};
TEST_F(MainRoadBalanceTest, TheCheapestFirstPlayerWalksTheWholeRoadAndItsHoursAreReported) {
    const auto& road = GameData::Instance()->mainQuests;
    ASSERT_GT(road.size(), 91u) << "the road reaches quest 91";
    RoadPlayer player;
    std::map<int, double> arrival = {{0, 0.0}}, arrivalDays = {{0, 0.0}};
    struct Point {
        double hours, days, gold;
        int island, catLevel;
        size_t cats;
        int topLevel;
    };
    // started[i]: the player as quest i starts.
    std::vector<Point> started;
    // The highest level among the current island's own facilities (not its marina, cat house or ship).
    const auto topLevel = [&player] {
        const GameData* data = GameData::Instance();
        const std::string& island = data->islands[static_cast<size_t>(player.island())].key;
        int top = 0;
        for (const FacilityBaseData& row : data->facilityBaseDatas)
            if (row.islandKey == island && row.key != GameData::Marina && row.key != GameData::CatHouse &&
                row.key.rfind("ship", 0) != 0)
                top = std::max(top, player.level(row.key));
        return top;
    };
    for (size_t i = 0; i < road.size(); ++i) {
        started.push_back({player.hours(), player.days(), player.gold(), player.island(), player.catLevel(),
                           player.residents(), topLevel()});
        player.NextQuest();
        ASSERT_TRUE(player.Play(road[i])) << "quest " << i << " " << road[i].id << ": " << player.failure();
        if (!arrival.count(player.island())) {
            arrival[player.island()] = player.hours();
            arrivalDays[player.island()] = player.days();
        }
    }
    ASSERT_EQ(arrival.size(), 3u) << "the road reaches the third island";
    const double toQuest91 = started[91].hours;
    std::printf("[road] a player of %d sessions of %.0f minutes a day; playing time is time in the game\n",
                kSessionsPerDay, kSessionMinutes);
    std::printf("[road] hours to island 2: %.1f (states: 32.4) on day %.0f\n", arrival[1], arrivalDays[1]);
    std::printf(
        "[road] hours to island 3: %.1f (states: ~466 = 32.4 + 434 and the last quests) on day %.0f\n",
        arrival[2], arrivalDays[2]);
    std::printf(
        "[road] hours to quest 91: %.1f (states: ~2,690 = 466 + 2,218) on day %.0f; the road's end "
        "(%zu quests): %.1f h\n",
        toQuest91, started[91].days, road.size(), player.hours());
    std::printf("[road] the offline income is %.1f %% of all the gold earned\n", 100 * player.offlineShare());
    std::printf("[road] %-36s %5s %14s %14s %9s %13s %6s\n", "state", "quest", "h on island", "(states)",
                "cats", "top level", "cat lv");
    for (const StateFigure& f : kStateFigures) {
        const Point& p = started[static_cast<size_t>(f.quest)];
        std::printf("[road] %-36s %5d %14.1f %14.1f %4zu (%2d) %6d (%3d) %6d\n", f.state, f.quest,
                    p.hours - arrival[f.island], f.hours, p.cats, f.cats, p.topLevel, f.topLevel, p.catLevel);
    }
    RecordProperty("hoursToIsland2", std::to_string(arrival[1]));
    RecordProperty("hoursToIsland3", std::to_string(arrival[2]));
    RecordProperty("hoursToQuest91", std::to_string(toQuest91));
    EXPECT_LT(arrival[1], arrival[2]);
    EXPECT_GT(toQuest91, arrival[2]) << "quest 91 is on the third island";
}

// The check can fail: a link that no content meets stops the walk and names why.
TEST_F(MainRoadBalanceTest, ALinkNoContentMeetsStopsTheWalkWithItsReason) {
    struct Case {
        GoalType goal;
        const char* params;
        int count;
        const char* reason;  // empty: the link is met
    };
    const Case cases[] = {
        {GoalType::facilityLevelMet, "fishingSpot", 10, ""},
        {GoalType::facilityLevelMet, "fishingSpot", 101, "past the island's cap"},
        {GoalType::facilityUnlock, "sunbed", 1, "is not on velmora01"},
        {GoalType::getScore, "food", 20, ""},
        {GoalType::catInvite, "noSuchKind", 1, "no cat kind"},
        {GoalType::catInvite, "siamese", 1, "is not on velmora01"},
        {GoalType::transferIsland, "velmora03", 1, "not the next island"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Enums::Name(c.goal)) + " " + c.params);
        const QuestData quest = Probe(c.goal, c.params, c.count);
        RoadPlayer player;
        const bool met = player.Play(quest);
        EXPECT_EQ(met, std::string(c.reason).empty()) << player.failure();
        if (!met) {
            EXPECT_NE(player.failure().find(c.reason), std::string::npos) << player.failure();
        }
    }
}

// The links the calendar gates: treats come with each day's dailies, a cat comes to live only after
// its visit's wait at the marina. They are met, they take days on the calendar, and the playing time
// is only the sessions' share of those days.
TEST_F(MainRoadBalanceTest, LinksTheCalendarGatesTakeItsDaysAndOnlyTheSessionsArePlayed) {
    struct Case {
        GoalType goal;
        const char* params;
        int count;
        double minDays;
    };
    const Case cases[] = {
        // Level 12 wants about 140 treats; the first day's dailies give 11.
        {GoalType::catLevelMet, "any", 12, 10},
        // Thirty treats to give: three days of dailies.
        {GoalType::giveChuru, "", 30, 2},
        // The fishing spot at 30 and a nature score of 10, then the kind's visit (two hours at least).
        {GoalType::catInvite, "kshort", 1, 2.0 / 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Enums::Name(c.goal)) + " " + c.params);
        const QuestData quest = Probe(c.goal, c.params, c.count);
        RoadPlayer player;
        ASSERT_TRUE(player.Play(quest)) << player.failure();
        EXPECT_GE(player.days(), c.minDays);
        const double sessionsHours = (std::floor(player.days()) + 1) * kSessionsPerDay * kSessionMinutes / 60;
        EXPECT_LE(player.hours(), sessionsHours) << "only the sessions count as play";
        EXPECT_LT(player.hours(), player.days() * 24) << "the time away is not play";
    }
}

}  // namespace
