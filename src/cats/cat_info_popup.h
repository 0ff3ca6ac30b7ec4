#pragma once
// CatInfoPopup: the window about one cat. Three layouts, chosen from the record at every
// UpdateDisplay: a visiting cat of a kind that already lives here shows only the duplicate note; a
// cat not yet invited (intimacy grade 0) shows its invite conditions and the invite button; a
// resident shows character, level, intimacy grade, bonuses, favourite item, the feed and grade-up
// button and the pose list, and the petting parts that the cat's CatInteraction drives. While open
// it shows the cat's speech in a balloon and the petting timer, and works with the camera's focus.
//
// The window is the single subscriber of the record's onChange and the cat's speech while it is
// open, and clears both when it closes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/popup.h"
#include "foundation/port.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/tween.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class Cat;
class CatData;
class CatInteraction;
class ExButton;
class InviteConditionListUI;
class ProgressGauge;
class UpgradeButton;

// What the window asks of the HUD's screenshot mode and the cat list, which stand above the cats.
// The composition root installs the owners; until then screenshots leave the window as it is and
// no cat list is open.
struct CatWindowHost {
    virtual ~CatWindowHost() = default;
    // The screenshot panel's ready and unready handlers (none clears them).
    virtual void SetScreenshotHandlers(std::function<void()> onReady, std::function<void()> onUnready) = 0;
    virtual bool IsCatsPopupOpen() = 0;
    // Closes the cat list without bringing the HUD back.
    virtual void CloseCatsPopupKeepHidden() = 0;
    // Whether the costume window is in the game: until it is, the detail window hides its costume
    // button (pressing it would close the window for a window that never comes).
    virtual bool HasCatCostumePopup() = 0;
    // The costume window for the cat.
    virtual void OpenCatCostumePopup(Cat& cat) = 0;
    // The rename confirmation's rename window (paid mode) and the kind's extra text.
    virtual void OpenNameEditPopup(std::shared_ptr<CatData> data) = 0;
    virtual void OpenAdditionalCatInfoPopup(const std::string& catKey) = 0;
    // The learned poses' list (one entry per pose of the record); nothing while the pose list is
    // not in the game.
    virtual void ShowPoseList(Cat& cat) = 0;
};

struct NullCatWindowHost : CatWindowHost {
    void SetScreenshotHandlers(std::function<void()>, std::function<void()>) override {}
    bool IsCatsPopupOpen() override { return false; }
    void CloseCatsPopupKeepHidden() override {}
    bool HasCatCostumePopup() override { return false; }
    void OpenCatCostumePopup(Cat&) override {}
    void OpenNameEditPopup(std::shared_ptr<CatData>) override {}
    void OpenAdditionalCatInfoPopup(const std::string&) override {}
    void ShowPoseList(Cat&) override {}
};

using CatWindowHostPort = Port<CatWindowHost, NullCatWindowHost>;

// A cat's window in screenshot mode (the cat window and the dress-up window): the window's canvas
// group fades away while the picture is framed, the camera keeping the cat where the picture wants
// it, and comes back after.
void FadeForScreenshots(const engine::Ref<engine::CanvasGroup>& windowGroup);

class CatInfoPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/CatInfoPopup";
    static constexpr float HalfHideDistance = 340;
    static constexpr float StatusInterval = 0.2f;

    // Navigation and header.
    engine::Ref<engine::Button> changePopupButton, SelectPrevButton, SelectNextButton, nameEditButton,
        additionalCatinfoPopupBtn, screenshotButton;
    engine::Ref<engine::Image> icon, blurredBg;
    engine::Ref<engine::Text> nameText;
    // Panels.
    engine::Ref<engine::GameObject> catInfoMainPannel;
    bool isMovedDown = false;
    engine::Ref<engine::GameObject> defaultWindow, inviteWindow;
    engine::Ref<engine::Text> duplicateText, noInviteInfoText;
    // Speech.
    engine::Ref<engine::GameObject> talkBalloon;
    engine::Ref<engine::Text> catTalkText;
    engine::Sequence talkSequence;
    engine::Tween talkBalloonScaleTween;
    engine::RoutineHandle talkRoutine;
    float talkUIShowTime = 15;
    // Resident details.
    engine::Ref<engine::Text> characterInfo, levelText, gradeText, catGoldBonusText, catCostumeBonusText,
        levelGoldBonusDelta, favoriteItemCountText, churuCountText;
    engine::Ref<engine::Image> characterImage, gradeImage, favoriteItemThumbnail, gradeRewardLockImage;
    // The grade line (picture, name and reward lock): opens the grade window with its rewards.
    engine::Ref<engine::Button> gradeInfoButton;
    engine::Ref<ProgressGauge> levelGauge;
    std::vector<engine::Ref<engine::Text>> catLevelBonusTexts;
    // Invite.
    engine::Ref<ExButton> inviteButton;
    engine::Ref<InviteConditionListUI> inviteConditionList;
    std::string favoriteItemSourcePrefab = "UI/CatInfoPopup/favoriteItemSource";
    engine::Ref<engine::GameObject> favoriteItemSourceRow;
    // Feed and grade-up.
    engine::Ref<UpgradeButton> levelUpButton;
    engine::Ref<engine::Text> levelUpButtonText, favoriteItemRequiredNumText, currentGradeText, nextGradeText,
        notEnoughItemText, notEnoughPoseResourceText;
    engine::Ref<engine::GameObject> lockChuru, lockFavoriteItem, nextGradeInfo, upGradeCostumeBonusDesc,
        notEnoughItemMessagePopup, notEnoughPoseResourceMessagePopup;
    engine::Ref<engine::Image> favoriteItemImage, currentGradeImage, nextGradeImage;
    engine::RoutineHandle notEnoughItemRoutine, notEnoughPoseResourceRoutine;
    // Poses: the pose mark of the status line, and the row the poses' views are built into.
    engine::Ref<engine::GameObject> poseGO, poseArea;
    // Petting.
    engine::Ref<engine::GameObject> rubGaugeGO, rubArea, rubHand, touchHand, touchEffect, stateDescriptionGO,
        timerGO, timerIcon_rubCooltime, timerIcon_sulk, timerIcon_refuse, busyGO, normalGO;
    engine::Ref<engine::Image> rubGauge;
    engine::Ref<engine::Text> stateDescriptionText, timerText;
    float descriptionTimer = 3;
    engine::RoutineHandle statusRoutine;
    // Bound objects.
    engine::Ref<Cat> cat;
    std::shared_ptr<CatData> data;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool showUIWhenClosing = true;

    void Show(Cat* liveCat, bool isSearchMode);
    void Show(std::shared_ptr<CatData> record);
    using Popup::Show;
    void UpdateDisplay(CatData& record);
    void Refresh();
    void UpdateCatName();
    void Invite();
    // The grade line's tap: the grade window with the cat's grade rewards.
    void OpenGradeInfoPopup();
    void SelectPrev();
    void SelectNext();
    // The live cat `increment` steps from the shown one (wrapping; the last for a negative step
    // from a cat no longer live).
    Cat* GetNextCat(int increment) const;
    void CloseWithKeepFocus();
    void OnCloseWithExitFocus();
    void OnCloseWithKeepFocus();
    void CleanUp();
    void DisplayCatTalk(const std::string& talkStr);
    void DisplayUpdatableUI(CatInteraction* interaction);
    void HideAll();
    void HideInteractionUI();
    void PlayTouchEffect();
    void HideTouchEffect();
    void EventHalfHideUI(bool moveDown);
    void ShowDescription(float time) { descriptionTimer = time; }
    void EnableChangePopupButton(bool enabled);
    void EnableChangeCatButton(bool enabled);
    // One step of the status routine (what the petting timer, pose and busy marks show).
    void UpdateStatus(CatInteraction* interaction);
    // "{0}:{1:D2}" of the whole minutes and seconds left; never below 0:00.
    static std::string TimerText(float remainCoolTime);

    // ---- feeding, grade-up and poses ----
    void RefreshUpgradeButtons();
    void ShowNextGradeInfo(bool visible);
    void AddXp();
    void GradeUp();
    void ShowNotEnoughItemMessage(const std::string& message);
    void ShowNotEnoughPoseResourceMessage(const std::string& message);
    engine::Routine DelayedAction(std::function<void()> action, float delay);
    void RefreshGradeUpRequiredItemInfo(const std::string& requiredItemKey, int requiredNum);
    void OnClickPoseInteractionItem(CatAnimState pose);
    // The favourite item's grade-up price at the record's grade (0 without a row).
    static int GradeUpCost(const CatData& record);

    // The window and its row, with the layout test's sample: a resident with a long name.
    static void RegisterTemplates();
    // The open cat detail window (one at a time), none when closed.
    static CatInfoPopup* Current();
    static bool IsOpen() { return Current() != nullptr; }
    // The window for a live cat (search mode keeps the previous and next buttons hidden), or for a
    // record without a live cat (the cat list's kinds); recorded as the current one until it closes.
    static CatInfoPopup* Open(Cat* cat, bool isSearchMode = false);
    static CatInfoPopup* Open(std::shared_ptr<CatData> data);

protected:
    void OnCreated() override;

private:
    void OnClose(bool exitFocus);
    void ShowDefaultLayout(CatData& record);
    void ShowInviteLayout(CatData& record);
    void InitScreenshotButton();
    void FeedMode();
    void GradeUpMode(CatData& record);
    void ConfirmGradeUp(const std::string& itemKey, int count);
    void SelectCat(int increment);
    engine::Routine ShowTalkBalloon();
    engine::Routine _UpdateTimer(engine::Ref<CatInteraction> interaction);
    engine::Routine HideMessageLater(engine::Ref<engine::GameObject> message, bool poseMessage);
    // The close handlers' switches: the focus released or kept, a petting cancelled or not (the
    // costume button hands the running interaction over to the costume window).
    bool exitFocusOnClose_ = true;
    bool cancelInteractionOnClose_ = true;
};
