#pragma once
// The season windows. The season window shows the ladder of season levels (each with a free reward
// and a pass reward), the repeat level apart under it, the player's season points, the current set
// of season quests and the refresh button that replaces the set once its cooldown has passed (or,
// before that, for one sand glass). The information window explains the rules and offers the season
// pass and two point packs while the store sells them; the refresh window asks for the sand glass
// and offers one for 300 gems.
//
// Each window is made anew at each opening and reads everything from the save and the season
// manager at each redraw (`RefreshUI`); rows and cells are built again then.
#include <memory>
#include <string>

#include "foundation/popup.h"
#include "platform/core/object.h"

class EventLevel;
class QuestStatus;
class RewardViewer;

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
class ScrollRect;
}  // namespace engine

enum class EventRewardPhase : int;

// One reward cell of a level: the reward, the claim button while it waits for its claim, the
// claimed mark, and over a pass reward the lock while the player lacks the pass.
class RewardPhaseViewer : public engine::Component {
public:
    engine::Ref<RewardViewer> rewardViewer;
    bool isPassReward = false;
    engine::Ref<engine::GameObject> canGetReward;
    engine::Ref<engine::Button> getRewardButton;
    engine::Ref<engine::GameObject> completed;
    engine::Ref<engine::GameObject> lockGO;
    engine::Ref<engine::Button> lockBtn;
    std::function<void()> onComplete;

    void InitUI(const std::string& rewardKey, EventRewardPhase phase, bool passReward, std::function<void()> claim);
    void UpdateUI(EventRewardPhase phase);
};

// One level row (or the repeat row): level, bar, pointer with the points, reached mark, the
// threshold text and the two reward cells.
class EventLevelItem : public engine::Component {
public:
    engine::Ref<engine::Text> rewardLevelText;
    engine::Ref<engine::Image> prgoressBar;
    engine::Ref<engine::GameObject> levelOpened;
    engine::Ref<engine::Text> rewardPointAmountText;
    engine::Ref<engine::GameObject> pointer;
    engine::Ref<engine::Button> addEventPointBtn;
    engine::Ref<engine::Text> pointAmountText;
    engine::Ref<engine::Button> repeatLevelInfoBtn;
    engine::Ref<RewardPhaseViewer> freeRewardPhaseViewer;
    engine::Ref<RewardPhaseViewer> passRewardPhaseViewer;
    std::shared_ptr<EventLevel> Data;

    void Bind(std::shared_ptr<EventLevel> level);
    void ShowRepeatLevelInfoMessage();

    // What a row shows for P points: the bar's fill, whether the pointer shows, the points text.
    struct View {
        float fill = 0;
        bool pointer = false;
        bool reached = false;
        std::string pointsText;
    };
    static View ViewOf(int level, bool repeat, int points);
};

class SeasonEventPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/SeasonEventPopup";

    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Button> infoBtn;
    engine::Ref<engine::ScrollRect> rewardScrollRect;
    engine::Ref<engine::Transform> eventLevelContent;
    engine::Ref<EventLevelItem> repeatEventLevelItem;
    engine::Ref<engine::ScrollRect> questScrollRect;
    engine::Ref<engine::Transform> eventQuestContent;
    engine::Ref<engine::Text> nextQuestCoolDownText;
    engine::Ref<engine::Button> refreshBtn;
    engine::Ref<engine::GameObject> waitGO;
    engine::Ref<engine::GameObject> readyGO;
    engine::Ref<engine::Button> buyPassBtn;
    engine::Ref<engine::Text> pointsText;
    engine::Ref<engine::GameObject> adminGO;

    static SeasonEventPopup* Current();
    static SeasonEventPopup* Open();
    static void RegisterTemplates();

    void RefreshUI();
    void MoveToNextLevel();
    void RefreshRefreshButtonUI();
    void UpdateSeasonQuestItems();
    void UpdateRewardUI();
    void AdminResetEvent();
    void Admin_reset();
    void Admin_GiveSansGlass();
    // The rows built at the last redraw (tests read them).
    int LevelRowCount() const;
    int QuestRowCount() const;

    void OnShow() override;
    void Update() override;

protected:
    void OnCreated() override;

private:
    engine::Routine ScrollToTop();
    float clock_ = 0;
    bool lastFinished_ = false;
};

class SeasonEventInfoPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/SeasonEventInfoPopup";

    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> contentsText;
    engine::Ref<engine::GameObject> seasonPassGO;
    engine::Ref<engine::Button> buySeasonPassBtn;
    engine::Ref<engine::GameObject> pointPacksGO;
    engine::Ref<engine::Button> buySeasonEventPointSmallBtn;
    engine::Ref<engine::Button> buySeasonEventPointLargeBtn;
    engine::Ref<engine::Text> buySeasonEventPointSmallText;
    engine::Ref<engine::Text> buySeasonEventPointLargeText;
    engine::Ref<engine::Text> seasonPassPriceText;
    engine::Ref<engine::Text> seasonPointSmallPriceText;
    engine::Ref<engine::Text> seasonPointLargePriceText;

    static SeasonEventInfoPopup* Current();
    static SeasonEventInfoPopup* Open();
    void RefreshUI();
    void OnShow() override;

protected:
    void OnCreated() override;
};

// The refresh window: one sand glass for a new quest set now, and the sand glass shop.
class RefreshSeasonQuestPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/RefreshSeasonQuestPopup";

    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Text> sandGlassCount;
    engine::Ref<engine::Text> nextQuestCoolDownText;
    engine::Ref<engine::Button> buySandGlass;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Button> cancelButton;
    std::function<void()> onConfirm;

    static RefreshSeasonQuestPopup* Current();
    static RefreshSeasonQuestPopup* Open(std::function<void()> onConfirm);
    void AddConfirmCallback(std::function<void()> action);
    void RefreshUI();
    void OnShow() override;
    void Update() override;

protected:
    void OnCreated() override;

private:
    float clock_ = 0;
};
