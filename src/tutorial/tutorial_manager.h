#pragma once
// TutorialManager: the main scene's manager of the first-run tutorial. The tutorial is a chain of
// stages (TutorialProgress), each one routine of this manager; each finished stage is one bit of the
// save's `tutorialProgress`, so a relaunch resumes at the first unfinished stage. The manager also
// holds what every stage uses: the toasts that wait for a press, the pointers on facilities, windows
// and named interface objects, the waits on a facility's level, routines run one after another, the
// tutorial cat, and the flags other features set when something happens for the first time.
//
// It is found in the main scene, never made on demand. Stopping its routines stops the tutorial.
#include <functional>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "records/tutorial_progress.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class CameraController;
class CatAI;
class DecoItemCountPopup;
class DecoItemCraftPopup;
class FacilityBasePopup;
class FloatingEditPopup;
class FacilityUnlockPopup;
class Highlighter;
class Popup;
class QuestPopup;

class TutorialManager : public Singleton<TutorialManager> {
public:
    // How long the first launch waits for analytics to report ready before it goes on without.
    static constexpr float AnalyticsWaitSeconds = 5.0f;

    float facilityUnlockDuration = 5;
    bool firstTimeArrived = false;
    bool firstTimeUsedFacility = false;
    bool firstTimeOpenedReward = false;
    bool firstTimeRewardPopupClosed = false;
    bool firstTimeInvite = false;
    bool firstTimeInviteEvent = false;
    engine::Ref<CameraController> cam;
    // Ends in the first frame in which the primary pointer (or the first touch) goes down.
    std::function<bool()> waitForClick;
    engine::Ref<CatAI> tutorialCat;
    MiniTutorial currentMiniTutorial = MiniTutorial::None;
    engine::Ref<CatAI> randomResidentCat;
    engine::Ref<Highlighter> highlighter;
    bool shouldEndGuide = false;

    void Init();
    void StartTutorial(int tutorialProgress);
    static TutorialProgress GetNextTutorial(int tutorialProgress);
    void CompleteTutorial();
    void ResetTutorialUseFacilityAndReward();

    bool IsMiniTutorial() const { return currentMiniTutorial != MiniTutorial::None; }
    bool IsTutorialInteraction() const { return currentMiniTutorial == MiniTutorial::Interaction; }
    bool IsTutorialPose() const { return currentMiniTutorial == MiniTutorial::Pose; }
    bool IsTutorialCostume() const { return currentMiniTutorial == MiniTutorial::Costume; }

    // The tutorial cat: the cached one while it lives, else the last live cat of the roster. None
    // (logged) when the island has no cat.
    CatAI* TutorialCat();
    // A resident cat drawn once and kept while it lives. None (logged) without residents.
    CatAI* RandomResidentCat();

    // ---- toasts ----
    engine::Routine OpenMessageAndWaitForClick(std::string msg, float preDelay, float closeDelay);
    engine::Routine OpenMessageAndWaitForClick(std::string msg, engine::Ref<engine::GameObject> parent,
                                               float preDelay, float closeDelay);
    engine::Routine OpenMessageAndWaitForClickWithMargin(std::string msg, float topMargin, float bottomMargin,
                                                         float preDelay, float closeDelay);
    void OpenMessage(const std::string& msg, float preDelay, float closeDelay);

    // Circle (and finger) on the facility's "TouchCollider"; answers it, or none.
    engine::Transform* HighlightFacility(const std::string& facilityKey, bool showFinger);
    engine::Routine HighlightCloseButton(engine::Ref<Popup> popup, bool showFinger);
    engine::Routine HighlightUIByName(engine::Ref<Popup> popup, std::string objectName, bool showFinger);
    engine::Routine HighlightUIByName(engine::Ref<engine::GameObject> uiRoot, std::string objectName,
                                      bool showFinger, bool isCanvasCamera);
    engine::Routine HighlightInviteCondition(int index);

    // ---- waits ----
    engine::Routine WaitforFacilityUpgrade(std::string facilityKey, int level);
    engine::Routine SequentialCoroutine(std::vector<engine::Routine> enumerators);
    void OpenReviewURL();

    // The first active object named `name` below `root`, depth first, the root itself included.
    static engine::Transform* FirstActiveNamed(engine::Transform* root, const std::string& name);

    // ---- windows ----
    bool IsFacilityPopupOpen() const;
    FacilityBasePopup* CurrentFacilityPopup() const;
    bool IsCatInfoPopupOpen() const;
    Popup* CurrentCatInfoPopup() const;
    bool IsFacilityUnlockPopupOpen() const;
    FacilityUnlockPopup* CurrentFacilityUnlockPopup() const;
    bool IsQuestPopupOpen() const;
    QuestPopup* CurrentQuestPopup() const;
    bool IsDecoItemCraftPopupOpen() const;
    DecoItemCraftPopup* CurrentDecoItemCraftPopup() const;
    bool IsDecoItemCountPopupOpen() const;
    DecoItemCountPopup* CurrentDecoItemCountPopup() const;
    // The windows of the features still coming (the costumes, the shop, the resource search): none
    // until their owners answer them.
    bool IsCatCostumePopupOpen() const;
    Popup* CurrentCatCostumePopup() const;
    Popup* CurrentCatCostumeTradePopup() const;
    Popup* CurrentGiveCostumePopup() const;
    bool IsShopPopupOpen() const;
    Popup* CurrentShopPopup() const;
    bool IsDecoResearchPopupOpen() const;
    Popup* CurrentDecoResourceSearchPopup() const;
    Popup* CurrentResourceSearchCatSelectPopup() const;

    // The first gift box was opened: the circle stops, and the stage's bit is written with the
    // reward the box has just saved (a kill after it never grants the box twice).
    void OnFirstTimeOpenedReward();
    void OnFirstTimeRewardPopupClosed() { firstTimeRewardPopupClosed = true; }

    // ---- the stages (tutorial_stages.cpp) ----
    engine::Routine FirstStartTutorial();
    engine::Routine TutorialCatVisit();
    engine::Routine TutorialFacilityBuild();
    engine::Routine TutorialUseFacilityAndReward();
    // ---- the later stages (tutorial_later_stages.cpp) ----
    engine::Routine TutorialFacilityUpgrade();
    engine::Routine TutorialCatHouseBuild();
    engine::Routine TutorialCatHouseUpgrade();
    engine::Routine TutorialInviteCat();
    engine::Routine TutorialNameEdit();
    engine::Routine TutorialComplete();

    // ---- mini tutorials (tutorial_mini_tutorials.cpp) ----
    // Starts the routine of the value (its first step at once); an unknown value is an error, a
    // value running already is not started again.
    void StartMiniTutorial(MiniTutorial tutorial);
    engine::Routine MiniTutorialQuest();
    engine::Routine MiniTutorialFacilityBuild02();
    engine::Routine MiniTutorialFacilityUpgrade02();
    engine::Routine MiniTutorialInviteCat02();
    engine::Routine MiniTutorialFavoriteCat();
    engine::Routine MinitutorialDailyQuest();
    // Whether a routine of the value runs now.
    bool IsMiniTutorialRunning(MiniTutorial tutorial) const;
    // ---- the cat mini tutorials (tutorial_cat_mini_tutorials.cpp) ----
    engine::Routine MiniTutorialInteraction();
    engine::Routine MiniTutorialShareScreenshot();
    engine::Routine MiniTutorialCatInviteBonus();
    engine::Routine MiniTutorialCatLevelBonus();
    // ---- the workshop and review mini tutorials (tutorial_workshop_mini_tutorials.cpp) ----
    engine::Routine MiniTutorialRequestReview();
    engine::Routine InstallDecoItem();
    engine::Routine MiniTutorialBuyRecipe();
    // ---- the shop (tutorial_shop_mini_tutorial.cpp) ----
    engine::Routine MiniTutorialShop();
    // ---- the resource search (tutorial_search_mini_tutorial.cpp) ----
    engine::Routine MiniTutorialResourceSearch();
    // ---- the costumes (tutorial_costume_mini_tutorials.cpp) ----
    engine::Routine MiniTutorialCostume();
    engine::Routine MiniTutorialCatCostumeBonus();
    // ---- the poses (tutorial_pose_mini_tutorial.cpp) ----
    engine::Routine MiniTutorialPose();

    // Fired by the stages and the set-up (the analytics event without parameters).
    static void LogEvent(const std::string& eventName);

private:
    // The cat info window's close button pointed at until the window is closed.
    engine::Routine CloseCatInfoPopupIfOpen();
    // "message K": the key's text in a toast that waits for a press (0.5 s before it counts).
    engine::Routine Message(const char* key);
    engine::Routine CatVisitGreeting(engine::Ref<Popup> window);
    // "message K alongside": the toast runs on its own; the step goes on at once.
    void MessageAlongside(const std::string& text);
    // Circle and finger on a window's control (drawn by the window camera or the overlay), following it.
    void PointAtUIObject(engine::Transform* target, bool showFinger);
    // The later stages' parts (tutorial_later_stages.cpp).
    engine::Routine ShowCatInviteCondition(int row, const char* talkKey, const char* openedEvent);
    engine::Routine UpgradeFishingSpotToTen();
    engine::Routine CatHouseBuildUnlock();
    engine::Routine InviteTheTutorialCat();
    // The first invite condition of the tutorial cat the island does not meet, or -1.
    int FirstUnmetInviteCondition();
    void TutorialTalk(const char* key);
    // The use-and-reward stage's parts: the cat fishing and the player rotating the view, then the
    // gift box found and opened (or made again when none lies in the world).
    engine::Routine UseFacilityWithCat(bool sendEvents);
    engine::Routine OpenFirstReward();
    // Waits for the tutorial cat to exist (logged once) and answers it.
    engine::Routine WaitForTutorialCat();
    // The tutorial cat pointed at until `done` (its window open): held where it stands, and the
    // camera brought to it again whenever it has moved (a cat done with a facility steps off it).
    // Let go at the end, or when the routine is stopped.
    engine::Routine PointAtTutorialCatUntil(std::function<bool()> done);
    // The scene's pointers (the cached ones, else found).
    Highlighter* Pointers();
    void PointAt(engine::Transform* target);
    void CameraTo(engine::Transform* target);
    void StopPointers();
    void FinishStage(TutorialProgress stage);
    // The mini tutorials' frame: the running mark set, and the finish (pointers off, the routine's own
    // value completed, the mark cleared while it holds that value) or an early end (no completion).
    void MarkMiniTutorialRunning(MiniTutorial tutorial);
    void FinishMiniTutorial(MiniTutorial tutorial);
    void EndMiniTutorial(MiniTutorial tutorial);
    // The mini tutorials' shared steps.
    engine::Routine CircleQuestButtonUntilOpen();
    engine::Routine ClaimMainQuestReward();
    engine::Routine MarinaVisitSteps();
    engine::Routine InviteCat02CatHouseRoom(std::string catKey);
    engine::Routine InviteCat02FromTheCatList(std::string catKey);
    engine::Routine FavoriteCatChoice(engine::Ref<engine::GameObject> window);
    // The cat and workshop mini tutorials' starts: true (and the handle set) for a value of theirs.
    bool StartCatOrWorkshopMiniTutorial(MiniTutorial tutorial, engine::RoutineHandle& handle);
    // "say K low" and "say K over W" of the mini tutorials.
    engine::Routine MessageLow(const char* key);
    engine::Routine MessageOver(const char* key, engine::Ref<engine::GameObject> parent);
    // The parts of the cat and workshop mini tutorials.
    engine::Routine InteractionUntilPettingStarts();
    engine::Routine ShareScreenshotInTheMode();
    engine::Routine BuyRecipeInTheWorkshop();
    engine::Routine BuyRecipeRow(engine::Ref<engine::GameObject> craftWindow);
    engine::Routine InstallDecoItemOnTheHandle();
    // The circle on a button of the placement handle, moving with the handle; and taken off again.
    void CircleOnHandle(FloatingEditPopup* handle, engine::Transform* button);
    void ClearHandleCircle();
    std::vector<std::pair<MiniTutorial, engine::RoutineHandle>> miniTutorialRoutines_;
    engine::RoutineHandle sequenceHandle_;
    bool stageRunning_ = false;
};
