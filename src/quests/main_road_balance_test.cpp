// The main road's pacing, from the content alone: a player who follows the main quests and always
// buys the cheapest thing on offer (an upgrade of the current island's facilities, a room of the cat
// house, or what the quest asks for) plays the whole road. The test reports the hours to each
// island and to the last quests, and fails on a link no content can meet: a facility that is not on
// the island, a level past the island's cap, a cat whose conditions no facility of the island can
// meet, or a price that never becomes affordable.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/enums.h"
#include "foundation/facility_base_data.h"
#include "foundation/game_data.h"
#include "foundation/reward_box_data.h"
#include "records/cat_data.h"
#include "testing/test_support.h"

namespace {

// Seconds the player spends on a quest that asks for an act (a tap, a treat, a pet) per count, and
// on waiting for a kind's visit before inviting it.
constexpr double kActSeconds = 30;
constexpr double kVisitSeconds = 600;

struct Purchase {
    const FacilityBaseData* row = nullptr;
    bool unlock = false;
    double cost = 0;
};

class RoadPlayer {
public:
    RoadPlayer() : data_(GameData::Instance()) {
        gold_ = data_->initialGolds;
        level_["marina"] = 1;  // the start-up builds it for free
    }

    void NextQuest() { actsDone_ = false; }
    double hours() const { return seconds_ / 3600.0; }
    int island() const { return island_; }
    const std::string& failure() const { return failure_; }
    int level(const std::string& key) const {
        const auto it = level_.find(key);
        return it == level_.end() ? 0 : it->second;
    }

    // Plays one main quest to its end; false (with the reason) when it cannot be met.
    bool Play(const QuestData& quest) {
        upgradesThisQuest_ = 0;
        invitesThisQuest_ = 0;
        for (int step = 0; step < 200000; ++step) {
            if (!failure_.empty()) return false;
            if (IsMet(quest)) {
                Reward(quest.rewardKey);
                return true;
            }
            if (DoAct(quest)) continue;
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

    double CatBonus() const {
        float total = 0;
        for (const std::string& key : residents_) {
            CatData cat(key);
            cat.type = CatType::resident;
            cat.grade = 1;
            cat.level = key == residents_.front() ? catLevel_ : 1;
            total += cat.CatGoldBonus();
        }
        return total;
    }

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

    int Rooms() const { return level(GameData::CatHouse) - 1; }

    void Reward(const std::string& key) {
        if (const std::optional<RewardBoxData> box = RewardBoxData::Find(key)) {
            gold_ += box->gold;
            gold_ += Income() * box->goldSecond;
        }
    }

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

    // The first unmet condition of a kind and the step toward it; nothing when every one is met.
    std::optional<Purchase> TowardKind(const std::string& kind, bool& met) {
        met = false;
        const CatBaseData* row = CatBaseData::Find(kind);
        if (!row) {
            failure_ = "no cat kind " + kind;
            return std::nullopt;
        }
        if (Rooms() <= static_cast<int>(residents_.size()))
            return Toward(GameData::CatHouse, static_cast<int>(residents_.size()) + 2);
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

    // The first kind the player may invite now, for a quest that asks for any cat.
    std::string InvitableKind() {
        for (const CatBaseData& row : data_->catBaseDatas) {
            if (Resident(row.key)) continue;
            bool met = false;
            TowardKind(row.key, met);
            failure_.clear();
            if (met) return row.key;
        }
        return {};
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
                return invitesThisQuest_ >= q.goalCount || Rooms() <= static_cast<int>(residents_.size());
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
        seconds_ += kVisitSeconds;
    }

    // A quest the player meets by acting: the time it takes; false when it needs gold first.
    bool DoAct(const QuestData& q) {
        switch (q.goalType) {
            case GoalType::facilityUnlock:
            case GoalType::facilityLevelMet:
            case GoalType::facilityLevelUp:
            case GoalType::getScore:
                return false;
            case GoalType::catInvite:
            case GoalType::catBonusUpgrade_cat: {
                const bool any = q.goalType == GoalType::catBonusUpgrade_cat || q.goalParams == "any";
                const std::string kind = any ? InvitableKind() : q.goalParams;
                bool met = false;
                if (!kind.empty()) TowardKind(kind, met);
                if (met) Invite(kind);
                return met;
            }
            case GoalType::catLevelMet:
                seconds_ += kActSeconds * (q.goalCount - catLevel_);
                catLevel_ = q.goalCount;
                return true;
            case GoalType::transferIsland:
                return Transfer(q);
            default:
                seconds_ += kActSeconds * q.goalCount;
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
                if (Rooms() <= static_cast<int>(residents_.size()))
                    return Toward(GameData::CatHouse, static_cast<int>(residents_.size()) + 2);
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

    // Buys the cheaper of what the quest needs and the cheapest upgrade, waiting for the gold.
    bool Buy(std::optional<Purchase> need) {
        const std::optional<Purchase> cheapest = Cheapest();
        if (!need || (cheapest && cheapest->cost < need->cost)) need = cheapest;
        if (!need) {
            failure_ = "nothing to buy and the quest is not met";
            return false;
        }
        if (gold_ < need->cost) {
            const double income = Income();
            if (income <= 0) {
                failure_ = "no income to save up for " + need->row->key;
                return false;
            }
            seconds_ += (need->cost - gold_) / income;
            gold_ = need->cost;
        }
        gold_ -= need->cost;
        level_[need->row->key] += 1;
        if (!need->unlock) ++upgradesThisQuest_;
        return true;
    }

    GameData* data_;
    double gold_ = 0, seconds_ = 0;
    std::map<std::string, int> level_;
    std::vector<std::string> residents_;
    int island_ = 0, catLevel_ = 1, upgradesThisQuest_ = 0, invitesThisQuest_ = 0;
    bool actsDone_ = false;
    std::string failure_;
};

class MainRoadBalanceTest : public engine::testing::ShippedContentTest {
protected:
    MainRoadBalanceTest() { GameData::Instance()->Initialize(); }
};

TEST_F(MainRoadBalanceTest, TheCheapestFirstPlayerWalksTheWholeRoadAndItsHoursAreReported) {
    const auto& road = GameData::Instance()->mainQuests;
    ASSERT_GT(road.size(), 91u) << "the road reaches quest 91";
    RoadPlayer player;
    std::map<int, double> arrival = {{0, 0.0}};
    std::map<size_t, double> at;
    for (size_t i = 0; i < road.size(); ++i) {
        player.NextQuest();
        ASSERT_TRUE(player.Play(road[i])) << "quest " << i << " " << road[i].id << ": " << player.failure();
        at[i] = player.hours();
        if (!arrival.count(player.island())) arrival[player.island()] = player.hours();
    }
    // Beside the figures the prepared progress states were made from: the first island done by
    // about 32 hours, the second by about 430 more, quest 91 after about 2,200 on the third.
    std::printf("[road] hours to island 2: %.1f (states: ~32), to island 3: %.1f (states: ~470)\n",
                arrival[1], arrival[2]);
    std::printf(
        "[road] hours to quest 91 done: %.1f (states: ~2,690 over the three islands), to the road's end "
        "(%zu quests): %.1f\n",
        at[91], road.size(), at[road.size() - 1]);
    RecordProperty("hoursToIsland2", std::to_string(arrival[1]));
    RecordProperty("hoursToIsland3", std::to_string(arrival[2]));
    RecordProperty("hoursToQuest91", std::to_string(at[91]));
    ASSERT_EQ(arrival.size(), 3u) << "the road reaches the third island";
    EXPECT_LT(arrival[1], arrival[2]);
    EXPECT_GT(at[91], arrival[2]) << "quest 91 is on the third island";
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
        QuestData quest;
        quest.id = "probe";
        quest.goalType = c.goal;
        quest.goalParams = c.params;
        quest.goalCount = c.count;
        quest.questType = QuestType::main;
        RoadPlayer player;
        const bool met = player.Play(quest);
        EXPECT_EQ(met, std::string(c.reason).empty()) << player.failure();
        if (!met) {
            EXPECT_NE(player.failure().find(c.reason), std::string::npos) << player.failure();
        }
    }
}

}  // namespace
