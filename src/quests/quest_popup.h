#pragma once
// The quest window: the current main quest, the three daily quests and the daily all-clear quest
// with its countdown to the next daily reset; rewards are claimed here. Its rows are bound to the
// save's quest records by shared ownership: a claim that moves the main chain on replaces the save's
// main record, and the row still holds the record it claimed.
//
// The template ("Popup/QuestPopup") is laid out by layout groups: the window column, the rows, and
// the parts of each row grow with their texts in every language.
#include <memory>
#include <string>
#include <vector>

#include "foundation/list_ui.h"
#include "foundation/popup.h"
#include "platform/core/object.h"

class CooldownTimer;
class PlayClickFx;
class QuestStatus;
class RewardViewer;

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

// A row over one quest record (daily quests here, season quests in the season window).
class QuestItem : public ListItemRenderer<std::shared_ptr<QuestStatus>> {
public:
    engine::Ref<engine::Text> questName;
    engine::Ref<engine::Image> questProgressImage;
    engine::Ref<engine::Text> questProgressText;
    std::vector<engine::Ref<engine::GameObject>> canGetReward;
    engine::Ref<engine::Button> getRewardButton;
    engine::Ref<RewardViewer> rewardViewer;
    engine::Ref<engine::GameObject> completed;       // may be absent
    engine::Ref<engine::GameObject> rewardReceived;  // may be absent
    engine::Ref<engine::Button> guideButton;         // may be absent
    engine::Ref<PlayClickFx> fx;

    void SetInteractable(bool value);
    void InitRewardInfo();
    void UpdateQuestName();
    void UpdateQuestProgress();
    void UpdateUI() override;
    // The claim button's handler.
    void OnClickGetReward();
    // The guide button's handler.
    void OnClickGuide();

    // The title of a record: "quest.title." + the id up to its first "#", with the goal's subject
    // (the facility, cat or score type it names) as {0} and its count as {1}; goals without a
    // subject take the count as {0}.
    static std::string QuestTitle(const QuestStatus& quest);
    // The name of a daily's row in the window, after its quest ("DailyQuest_facilityLevelUp_daily"
    // for "facilityLevelUp#daily"), so the row and its buttons can be found whatever the day's order.
    static std::string DailyRowName(const std::string& questId);

protected:
    void OnInit() override;
    void BindParts() override;
    // Clears the claim button's handlers and binds `handler`.
    void BindClaim(std::function<void()> handler);
    QuestStatus* Quest() const { return Data.get(); }
};

// The main quest's row: its picture and description besides.
class MainQuestItem : public QuestItem {
public:
    engine::Ref<engine::Image> questThumbnail;
    engine::Ref<engine::Text> questDescription;

    // The sprite key of a record's picture, by its goal type.
    static std::string ThumbnailKey(const QuestStatus& quest);
    // The description: "quest.desc." + the whole id, or else + the id up to its first "#" (one text
    // for a family of links such as "levelUp#drinkShop30"), with the title's arguments.
    static std::string Description(const QuestStatus& quest);
    static std::string DescriptionKey(const QuestStatus& quest);

protected:
    void OnInit() override;
    void BindParts() override;
};

// The daily all-clear row: its state comes from the save's all-clear record, its bar and countdown
// from the daily reset.
class DailyAllQuestItem : public QuestItem {
public:
    engine::Ref<CooldownTimer> cooldownTimer;
    // "New dailies in": shown while a reset is counted down, with the time in the bar.
    engine::Ref<engine::GameObject> resetCaption;
    float timer = 0;

    void CheckCooldown();
    void StartCooldown();
    void UpdateTime();
    void SetDefault();
    void ChangeQuests();
    // The all-clear claim.
    void CompleteQuest();
    void UpdateUI() override;
    void Update() override;

protected:
    void OnInit() override;
    void BindParts() override;

private:
    void ClaimDirect();
    void ClaimWithConnection();
    // The countdown reached zero before the server clock showed the reset due.
    bool waitingForReset_ = false;
};

class QuestPopup : public Popup {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<MainQuestItem> mainQuestItem;
    engine::Ref<engine::GameObject> dailyQuestGroup;
    engine::Ref<engine::Text> notReayYetText;
    engine::Ref<engine::Transform> dailyQuestItemTemplateParent;
    std::vector<engine::Ref<QuestItem>> dailyQuestItems;
    engine::Ref<DailyAllQuestItem> dailyAllQuestItem;
    engine::Ref<engine::Transform> tutorialDailyQuestItemGroup;
    bool tutorialDailyQuestGuideStarted = false;

    void OnShow() override;
    void Init();
    void InitMainQuestItem();
    void InitDailyQuestItems();
    void InitDailyAllQuestItem();
    void Refresh();

    inline static const std::string TemplatePath = "Popup/QuestPopup";
    static void RegisterTemplates();
    // The open quest window (the popup manager's CurrentQuestPopup), none when closed.
    static QuestPopup* Current();
    static bool IsOpen() { return Current() != nullptr; }
    // Makes the window from its template, shows it and records it (the popup manager's opener).
    static QuestPopup* Open();

protected:
    void OnCreated() override;
};
