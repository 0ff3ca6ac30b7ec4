#pragma once
// QuestManager: the player's quests outside the season event. The main chain (always one current
// link), the three daily quests drawn each day, and the daily all-clear quest whose reward waits for
// all three dailies to be claimed. It runs the open actions quest rows name, keeps the daily reset
// at the next local midnight, and answers what other features ask about quest progress.
//
// A scene manager of the main scene: found there, rebuilt with the scene (an island transfer
// reloads it). Nothing runs before the first-run tutorial is complete.
//
// Daily resets are decided on the synchronised server clock only. Until the first time answer the
// dailies are resumed as they are; the check runs again at the first synchronisation.
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/singleton.h"
#include "foundation/widgets.h"
#include "platform/core/datetime.h"

class QuestStatus;
class Screenshot;

class QuestManager : public Singleton<QuestManager> {
public:
    inline static const std::string DailyAllQuestId = "DailyAllQuest";
    static constexpr int DailyQuestCount = 3;
    // The reset time of day of the daily quests (local).
    static constexpr int ResetHour = 0;
    inline static const std::vector<std::string> FirstDailyQuests = {"shareScreenshot", "hairBall",
                                                                     "catInteraction"};
    static constexpr int ResetHairBallCount = 8;

    // The main screen's screen capture (its shares count for the share quests).
    engine::Ref<Screenshot> screenshot;
    // Set by developer commands: the next daily check redraws whatever the timer says.
    bool resetDailyQuest = false;

    // ---- queries ----
    // At least three dailies reached their goal (claimed or not).
    bool IsDailyQuestCompletedAll() const;
    // A daily reset is due: forced, or the synchronised server clock has passed the stored instant.
    // Never on an unsynchronised clock.
    bool ShouldUpdateQuest() const;
    // The daily timer was never set.
    bool IsFirstTime() const;
    // The id lies before the current main link (an id outside the chain counts as passed).
    // Read from the save alone, so it answers while no manager is in the scene too.
    static bool IsQuestCompleted(const std::string& questId);
    // A share-a-screenshot daily runs, or the share mini tutorial does.
    static bool IsScreenshotQuest();

    // ---- commands ----
    void Init();
    void InitMainQuest();
    void InitDailyQuests();
    void InitDailyAllQuest();
    void RefreshDailyQuests();
    void RefreshDailyAllQuest(bool reset);
    void CheckUpdateDailyQuest();
    // Sets the next reset to the coming local midnight of the server clock (kept when still ahead).
    void ResetDailyQuestTimer();
    void UpdateNextMainQuest();
    void StartDailyQuest();
    void InitDailyQuestsFirstTime();
    void AddQuest(const std::string& id);
    void RemoveQuest(const std::string& id);
    void RemoveDailyQuests();
    // Runs the start action of that name after the current operation (next frame).
    void StartQuestAction(const std::string& action);
    // Whether a start action of that name exists.
    static bool IsQuestAction(const std::string& action);
    static const std::vector<std::string>& QuestActionNames();

    // ---- start actions ----
    void ResetHairBall();
    void ResetCatMeal();
    void DoNothing() {}

    // The guide that leads to a goal: the ad, screenshot and marina guides; none for the others.
    static GuideType Goal2Guide(GoalType goal);
    // The next local midnight after `serverNowUtc` (the server clock now), as a local date-time.
    static engine::DateTime NextLocalMidnight(engine::DateTime serverNowUtc);
    // The server clock now (UTC) and whether it is synchronised.
    static engine::DateTime ServerNow();
    static bool ClockSynced();

    // Runs the start actions waiting for their turn (the frame's update does this too).
    void RunPendingActions();

    void Update() override;
    void OnDestroy() override;

    // A goal is reached: the guide that leads to it, when shown, has done its work.
    static void ClearGuideOfGoal(GoalType goal);
    // The day's three dailies are done: true the first time that day (marked on the save's
    // all-clear record).
    bool TakeDailyAllClearEvent();

private:
    void RunQuestAction(const std::string& action);
    void RefreshDailyQuestsWith(const std::vector<std::string>& ids);
    void InitDailyQuestsFirstTimeWith(const std::vector<std::string>& ids);
    // The save's main record names a row of the chain; a stale id is remapped or moved on.
    void RepairMainQuestId();
    // The daily reset that waited for the first time answer.
    void RunDeferredDailyCheck();

    std::vector<std::string> pendingActions_;
    bool dailyCheckDeferred_ = false;
};
