#include "game/tutorial_installation.h"

#include <memory>

#include "player/network_manager.h"
#include "player/world_drop.h"
#include "tutorial/highlighter.h"
#include "tutorial/tutorial_manager.h"
#include "world/world_ports.h"

namespace {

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
};

}  // namespace

void InstallTutorial() {
    Highlighter::RegisterTemplates();
    if (!TutorialGuidePort::IsInstalled()) TutorialGuidePort::Install(std::make_shared<GameTutorialGuide>());
    WorldDrop::Links& drops = WorldDrop::links();
    if (!drops.onFirstTimeOpenedReward)
        drops.onFirstTimeOpenedReward = [] {
            if (TutorialManager* m = Manager()) m->OnFirstTimeOpenedReward();
        };
    if (!drops.onFirstTimeRewardPopupClosed)
        drops.onFirstTimeRewardPopupClosed = [] {
            if (TutorialManager* m = Manager()) m->OnFirstTimeRewardPopupClosed();
        };
    if (!NetworkManager::tutorialHighlightOn())
        NetworkManager::tutorialHighlightOn() = [] {
            Highlighter* h = Pointers();
            return h && h->IsOn();
        };
}

bool TutorialIsMiniTutorial() {
    TutorialManager* m = Manager();
    return m && m->IsMiniTutorial();
}

void TutorialSetFirstTimeUsedFacility() {
    if (TutorialManager* m = Manager()) m->firstTimeUsedFacility = true;
}
