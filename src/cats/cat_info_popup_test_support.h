#pragma once
// Shared set-up of the cat window and petting tests: the cats' tables and templates, the popup
// layers, a finished tutorial, and live cats in the roster whose detail window can be opened.
#include <memory>
#include <string>
#include <vector>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "cats/cat_test_support.h"
#include "foundation/popup_manager.h"
#include "platform/core/game_object.h"
#include "world/world_ports.h"

// A tutorial guide that reports one running mini tutorial.
struct FakeTutorialGuide final : TutorialGuide {
    int running = -1;
    // The invite button's flag and the ceremony's, as often as each was set.
    int firstInvites = 0;
    int inviteEvents = 0;
    bool InGame() override { return true; }
    void Init() override {}
    void Start(int) override {}
    int RunningMiniTutorial() override { return running; }
    void HighlighterStopAll() override {}
    void SetFirstTimeInviteEvent() override { ++inviteEvents; }
    void SetFirstTimeInvite() override { ++firstInvites; }
};

class CatWindowTest : public CatTestBase {
protected:
    CatWindowTest() {
        PopupManager::Build();
        PlayData::Data()->tutorialProgress = 2047;
        manager = engine::GameObject::Create("CatManager")->AddComponent<CatManager>();
        guide = std::make_shared<FakeTutorialGuide>();
        TutorialGuidePort::Install(guide);
    }
    ~CatWindowTest() override {
        TutorialGuidePort::Reset();
        CatWindowHostPort::Reset();
    }

    // A live cat of the roster (a resident of grade 1 unless asked otherwise).
    Cat* LiveCat(const std::string& key, CatType type = CatType::resident) {
        Cat* cat = MakeCat(key, type);
        manager->cats.emplace_back(cat);
        Step(2);
        return cat;
    }
    static CatInteraction* Petting(Cat* cat) { return cat->gameObject()->GetComponent<CatInteraction>(); }
    CatInfoPopup* Open(Cat* cat) {
        CatInfoPopup* window = CatInfoPopup::Open(cat, false);
        Step(2);
        return window;
    }
    static CatInfoPopup* Current() { return CatInfoPopup::Current(); }
    // Seconds of frames at 60 per second.
    void Seconds(float seconds) { Step(static_cast<int>(seconds * 60.0f) + 1); }
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& part) {
        return part && part->gameObject()->activeSelf();
    }

    CatManager* manager = nullptr;
    std::shared_ptr<FakeTutorialGuide> guide;
};
