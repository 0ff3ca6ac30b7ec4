#include "game/tutorial_installation.h"

#include <memory>

#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "facilities/invite_condition.h"
#include "foundation/popup_manager.h"
#include "hud/main_ui.h"
#include "hud/screenshot_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "player/network_manager.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "quests/quest_ports.h"
#include "tutorial/guide_manager.h"
#include "tutorial/highlighter.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_ports.h"
#include "world/screenshot.h"
#include "world/world_ports.h"

namespace {

// Null while no manager exists, so every caller must test the result. Asking HasInstance() first
// keeps Instance() from being called without one.
TutorialManager* Manager() {
    return TutorialManager::HasInstance() ? TutorialManager::Instance() : nullptr;
}

Highlighter* Pointers() {
    return Highlighter::HasInstance() ? Highlighter::Instance() : nullptr;
}

// The world's tutorial port, answered by the main scene's TutorialManager (looked up per call, so a
// reloaded scene is found afresh).
class GameTutorialGuide final : public TutorialGuide {
public:
    bool InGame() override { return true; }
    void Init() override {
        if (TutorialManager* m = Manager()) m->Init();
    }
    void Start(int progress) override {
        if (TutorialManager* m = Manager()) m->StartTutorial(progress);
    }
    // The port speaks in plain ints, so the enum is cast; without a manager the answer is the
    // number of MiniTutorial::None, the same as when none runs.
    int RunningMiniTutorial() override {
        TutorialManager* m = Manager();
        return static_cast<int>(m ? m->currentMiniTutorial : MiniTutorial::None);
    }
    void HighlighterStopAll() override {
        if (Highlighter* h = Pointers()) h->StopAll();
    }
    void SetFirstTimeInviteEvent() override {
        if (TutorialManager* m = Manager()) m->firstTimeInviteEvent = true;
    }
    void SetFirstTimeInvite() override {
        if (TutorialManager* m = Manager()) m->firstTimeInvite = true;
    }
};

// The quests' open actions start the mini tutorials on the scene's manager.
class GameQuestTutorial final : public QuestTutorial {
public:
    void StartMiniTutorial(MiniTutorial tutorial) override {
        // Unlike the other commands here, a missing manager is logged, because the quest's open
        // action would otherwise end with nothing to show for it.
        if (TutorialManager* m = Manager())
            m->StartMiniTutorial(tutorial);
        else
            engine::Log::Warning("StartMiniTutorial: no tutorial manager in the scene");
    }
    MiniTutorial CurrentMiniTutorial() const override {
        TutorialManager* m = Manager();
        return m ? m->currentMiniTutorial : MiniTutorial::None;
    }
};

// The cat's detail window as the tutorial points into it: the window open now, its invite part and
// the invite condition rows shown, in order.
class GameTutorialCatWindow final : public TutorialCatWindow {
public:
    Popup* CurrentCatInfoPopup() override { return Window(); }
    engine::RectTransform* InviteWindow() override {
        CatInfoPopup* w = Window();
        // The cast yields null when the transform is not a RectTransform, so callers get null for
        // a closed window, an unset invite part and a non-UI transform alike.
        return w && w->inviteWindow ? dynamic_cast<engine::RectTransform*>(w->inviteWindow->transform())
                                    : nullptr;
    }
    std::vector<engine::RectTransform*> InviteConditionRows() override {
        std::vector<engine::RectTransform*> rows;
        CatInfoPopup* w = Window();
        if (!w || !w->inviteConditionList) return rows;
        // Hidden rows are left out, so a position in the result is not a position in the list:
        // with three rows and the second inactive, the third comes back at index 1.
        for (const auto& row : w->inviteConditionList->list)
            if (row && row->gameObject()->activeSelf())
                if (auto* rect = dynamic_cast<engine::RectTransform*>(row->transform())) rows.push_back(rect);
        return rows;
    }

private:
    static CatInfoPopup* Window() { return PopupManager::HasInstance() ? CatInfoPopup::Current() : nullptr; }
};

// The cats' part of the tutorial: whether the cat is busy, its facility use on the tutorial's word
// (it looks for a facility, goes there and sits fishing at the spot), and its own life again.
class GameTutorialCatBehaviour final : public TutorialCatBehaviour {
public:
    bool IsBusy(CatAI& cat) override { return cat.IsBusy(); }
    // The cat's method returns a routine, which has to be handed to StartRoutine to run on the
    // cat; the counterpart below is a plain call.
    void TutorialUseFacility(CatAI& cat) override { cat.StartRoutine(cat.TutorialUseFacility()); }
    void TutorialNotUseFacility(CatAI& cat) override { cat.TutorialNotUseFacility(); }
    void HoldStill(CatAI& cat, bool hold) override { cat.HoldStill(hold); }
};

// The guides point with the tutorial's pointers: a window control by its screen point (through the
// converter on the camera window layer), anything else by its place on the island.
class GameGuidePointer final : public GuidePointer {
public:
    void CircleAndFinger(engine::GameObject* target) override {
        Highlighter* h = Pointers();
        if (!h || !target) return;
        auto* rect = dynamic_cast<engine::RectTransform*>(target->transform());
        engine::Canvas* canvas = target->GetComponentInParent<engine::Canvas>();
        // The root canvas decides, not the nearest one: a control on a nested canvas is drawn in
        // the mode of its root.
        engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
        // Three cases, and their order matters. A RectTransform under a camera-space root goes
        // through the camera canvas calls; any other RectTransform, even one with no canvas above
        // it, is taken by its screen point; only a target without a RectTransform is placed in the
        // world. Circle and finger must take the same branch to land on the same spot.
        if (rect && root && root->renderMode == engine::RenderMode::ScreenSpaceCamera) {
            h->CircleCameraCanvasTransform(rect, -1);
            h->FingerCameraCanvasTransform(rect, -1);
        } else if (rect) {
            h->CircleScreenPointTransform(rect, -1);
            h->FingerScreenPointTransform(rect, -1);
        } else {
            h->CircleWorldTransform(target->transform(), -1);
            h->FingerWorldTransform(target->transform(), -1);
        }
    }
    void Clear() override {
        // Stops everything on the shared Highlighter, as HighlighterStopAll() does, not just the
        // target last given to CircleAndFinger().
        if (Highlighter* h = Pointers()) h->StopAll();
    }
};

// The HUD's screenshot mode as the share tutorial leads through it, looked up at every call.
class GameTutorialScreenshot final : public TutorialScreenshot {
public:
    bool IsActive() override {
        ScreenshotUI* panel = Panel();
        // Checks the whole parent chain, so a panel that is switched on under a hidden parent
        // still counts as inactive.
        return panel && panel->gameObject()->activeInHierarchy();
    }
    bool IsScreenshotTaken() override {
        ScreenshotUI* panel = Panel();
        return panel && panel->ScreenshotTaken();
    }
    bool IsShared() override {
        Screenshot* shot = Shot();
        // The flag stays set on the Screenshot until something resets it, so call ClearShared()
        // before waiting for a new share, or an earlier one answers at once.
        return shot && shot->screenshotShared;
    }
    void ClearShared() override {
        if (Screenshot* shot = Shot()) shot->screenshotShared = false;
    }
    engine::Transform* CameraShotButton() override { return ButtonOf(&ScreenshotUI::CameraShotButton); }
    engine::Transform* OtherShareButton() override { return ButtonOf(&ScreenshotUI::OtherShareButton); }
    engine::Transform* BackButton() override { return ButtonOf(&ScreenshotUI::BackButton); }
    void EnableBackButton(bool enabled) override {
        ScreenshotUI* panel = Panel();
        // Covers both a missing panel and a panel without the button; in either case nothing is
        // changed.
        if (engine::Button* back = panel ? panel->BackButton() : nullptr) back->set_interactable(enabled);
    }
    void ShowShareHelpText() override {
        if (ScreenshotUI* panel = Panel()) panel->ShowShareHelpText();
    }

private:
    static ScreenshotUI* Panel() {
        return MainUI::HasInstance() ? MainUI::Instance()->screenshotUI.get() : nullptr;
    }
    static Screenshot* Shot() {
        ScreenshotUI* panel = Panel();
        return panel ? panel->screenshot.get() : nullptr;
    }
    // Takes the getter as a member pointer so that the three button queries share one set of null
    // checks; a missing panel or button gives null.
    static engine::Transform* ButtonOf(engine::Button* (ScreenshotUI::*button)() const) {
        ScreenshotUI* panel = Panel();
        engine::Button* b = panel ? (panel->*button)() : nullptr;
        return b ? b->transform() : nullptr;
    }
};

}  // namespace

void InstallTutorial() {
    // Runs on every call, while each port below is filled only if still empty, so a port installed
    // earlier keeps its place.
    Highlighter::RegisterTemplates();
    if (!TutorialGuidePort::IsInstalled()) TutorialGuidePort::Install(std::make_shared<GameTutorialGuide>());
    if (!TutorialCatBehaviourPort::IsInstalled())
        TutorialCatBehaviourPort::Install(std::make_shared<GameTutorialCatBehaviour>());
    if (!QuestTutorialPort::IsInstalled()) QuestTutorialPort::Install(std::make_shared<GameQuestTutorial>());
    if (!GuidePointerPort::IsInstalled()) GuidePointerPort::Install(std::make_shared<GameGuidePointer>());
    if (!TutorialCatWindowPort::IsInstalled())
        TutorialCatWindowPort::Install(std::make_shared<GameTutorialCatWindow>());
    if (!TutorialScreenshotPort::IsInstalled())
        TutorialScreenshotPort::Install(std::make_shared<GameTutorialScreenshot>());
}

bool TutorialIsMiniTutorial() {
    TutorialManager* m = Manager();
    return m && m->IsMiniTutorial();
}

bool TutorialFirstTimeUsedFacility() {
    TutorialManager* m = Manager();
    return (m && m->firstTimeUsedFacility) ||
           Progress::IsTutorialComplete(TutorialProgress::UseFacilityAndReward);
}

void TutorialSetFirstTimeUsedFacility() {
    // Marks only the manager's flag and writes nothing to PlayData here; without a manager the
    // mark is dropped.
    if (TutorialManager* m = Manager()) m->firstTimeUsedFacility = true;
}
