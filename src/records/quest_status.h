#pragma once
// The saved record of one quest (main, daily, daily all-clear or season) bound to its quest row.
// While it runs it listens to the one goal event of its goal type and counts it; when the count
// reaches the target it stops listening and waits for its claim.
//
// The record owns its subscription: a copy (or a moved-to record) does not listen, and a record
// that is destroyed while listening unsubscribes first.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "foundation/data_rows.h"
#include "platform/json/record.h"

class CatData;
class FacilityData;
struct QuestEvents;

enum class QuestPhase : int {
    None = -1,
    NotReady = 0,
    Ready = 1,
    Started = 2,
    WaitForReward = 3,
    Completed = 4
};

class QuestStatus {
public:
    std::string questId;
    int32_t questProgress = 0;
    QuestPhase questPhase = QuestPhase::None;
    bool logOnComplete = false;
    // The quest row; not saved, bound at construction and again by every start.
    const QuestData* questData = nullptr;

    QuestStatus() = default;
    explicit QuestStatus(std::string id);
    QuestStatus(const QuestStatus& other);
    QuestStatus& operator=(const QuestStatus& other);
    ~QuestStatus();

    // Binds `questData` to the first row of every quest whose id is `questId` (nothing when absent).
    void BindQuestData();

    // Starts or resumes the record: a claimed main link turns into the next link, a record waiting
    // for its claim keeps waiting, any other starts listening (after the row's open action).
    void StartQuest();
    // Attach / detach the goal listener (only a record that is not yet listening / is listening).
    void AddQuestListener();
    void RemoveQuestListener();
    bool IsListening() const { return subscriptionId_ != 0; }

    // One more / a measured progress, then the completion test.
    void UpdateQuest();
    void UpdateQuest(int progress);
    void CheckQuestComplete();
    // The claim: the reward granted and shown, the server save, the analytics, then Completed.
    void CompleteQuest();
    // Back to a new record: no progress, phase None.
    void ResetQuest();
    void SetFirstDailyQuest();

    GoalType GetGoalType() const;
    // The goals that have a guide.
    bool IsDailyGuidedQuest() const;
    // In the main chain / the daily pool.
    bool IsMainQuest() const;
    bool IsDailyQuest() const;
    // The position of the row's id in the list of its family; -1 when absent.
    static int GetQuestIndex(const QuestData& row);

    // ---- goal handlers (each ends with the completion test) ----
    void CheckFacilityUnlock(const FacilityData& facility);
    void CheckFacilityLevelMet();
    void CheckCatInvite(const CatData& cat);
    void CheckCatInvite();
    void CheckCatLevelMet();
    void CheckScore();
    void CheckCatAddCostume();
    void CheckTransferIsland();
    void CheckFinishDailyAllQuest();
    void CheckStartPose();
    void CheckCatLevelUp();
    void CheckFacilityLevelUp();
    void CheckFacilityFullLevel();
    void CheckFavoriteCatUgrade();
    void CheckCatHouseSpecialUgrade();
    void CheckTrade();
    void CheckGetDecoRecipe(const std::string& decoName);
    void CheckMakeDecoItem(const std::string& decoName);
    void CheckSearchDecoResource();
    void CheckInstallDeco();
    // The goals counted one per firing (hair balls, petting, ads, treats, shares, visits, meals,
    // lucky boxes, gold buffs, free churu boxes).
    void CountOne();

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("questId", &QuestStatus::questId),
                          Field("questProgress", &QuestStatus::questProgress),
                          Field("questPhase", &QuestStatus::questPhase),
                          Field("logOnComplete", &QuestStatus::logOnComplete)};
    }

private:
    int GoalCount() const { return questData ? questData->goalCount : 0; }
    void Listening(const std::shared_ptr<QuestEvents>& events, uint64_t id);
    void DropSubscription();

    uint64_t subscriptionId_ = 0;
    std::weak_ptr<QuestEvents> events_;
};
