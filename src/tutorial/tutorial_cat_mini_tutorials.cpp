// The mini tutorials of the cat's detail window and the island window: petting a resident, taking
// and sharing a screenshot of one, and the two sources of a cat's gold bonus the player meets first
// (every invited cat, and the cat's level).
#include <memory>
#include <string>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "facilities/island_info_popup.h"
#include "facilities/upgrade_button.h"
#include "foundation/locale.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "records/cat_data.h"
#include "records/quest_status.h"
#include "tutorial/highlighter.h"
#include "tutorial/mini_tutorial_support.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_names.h"
#include "tutorial/tutorial_ports.h"

using namespace engine;
using mini_tutorial::CatWindow;

namespace {

using PettingState = CatInteraction::InteractionState;

// The open cat window when it shows a resident.
CatInfoPopup* ResidentWindow() {
    CatInfoPopup* window = CatWindow();
    return window && window->cat && window->data && window->data->type == CatType::resident ? window
                                                                                            : nullptr;
}

CatInteraction* PettingOf(const Ref<Cat>& cat) {
    return cat ? cat->gameObject()->GetComponent<CatInteraction>() : nullptr;
}

bool CanPet(const Ref<Cat>& cat) {
    return cat && cat->ai && cat->ai->canInteraction();
}

// The petting has begun: the cat looks up, or (a quick second tap) is rubbed already.
bool PettingBegun(const Ref<Cat>& cat) {
    CatInteraction* petting = PettingOf(cat);
    return petting && (petting->interActionState == PettingState::start ||
                       petting->interActionState == PettingState::rub);
}

bool HasResidentOfKind(const std::string& key) {
    SaveData* data = PlayData::Data();
    if (!data) return false;
    for (const auto& cat : data->residentCatDatas)
        if (cat && cat->key == key) return true;
    return false;
}

// The first resident that wears a costume part, else none.
Cat* ResidentInCostume() {
    if (!CatManager::HasInstance()) return nullptr;
    for (Cat* cat : CatManager::Instance()->ResidentCats())
        if (cat && cat->data && !cat->data->equippedCostumes.empty()) return cat;
    return nullptr;
}

}  // namespace

Routine TutorialManager::MessageLow(const char* key) {
    return OpenMessageAndWaitForClickWithMargin(Locale::Get(key), 0, 1200, 0.5f, 0);
}

Routine TutorialManager::MessageOver(const char* key, Ref<GameObject> parent) {
    return OpenMessageAndWaitForClick(Locale::Get(key), std::move(parent), 0.5f, 0);
}

bool TutorialManager::StartCatOrWorkshopMiniTutorial(MiniTutorial tutorial, RoutineHandle& handle) {
    switch (tutorial) {
        case MiniTutorial::Interaction:
            handle = StartRoutine(MiniTutorialInteraction());
            return true;
        case MiniTutorial::ShareScreenshot:
            handle = StartRoutine(MiniTutorialShareScreenshot());
            return true;
        case MiniTutorial::CatInviteBonus:
            handle = StartRoutine(MiniTutorialCatInviteBonus());
            return true;
        case MiniTutorial::CatLevelBonus:
            handle = StartRoutine(MiniTutorialCatLevelBonus());
            return true;
        case MiniTutorial::Costume:
            handle = StartRoutine(MiniTutorialCostume());
            return true;
        case MiniTutorial::CatCostumeBonus:
            handle = StartRoutine(MiniTutorialCatCostumeBonus());
            return true;
        case MiniTutorial::Pose:
            handle = StartRoutine(MiniTutorialPose());
            return true;
        case MiniTutorial::RequestReview:
            handle = StartRoutine(MiniTutorialRequestReview());
            return true;
        case MiniTutorial::InstallDecoItem:
            handle = StartRoutine(InstallDecoItem());
            return true;
        case MiniTutorial::BuyRecipe:
            handle = StartRoutine(MiniTutorialBuyRecipe());
            return true;
        case MiniTutorial::ResourceSearch:
            handle = StartRoutine(MiniTutorialResourceSearch());
            return true;
        case MiniTutorial::Shop:
            handle = StartRoutine(MiniTutorialShop());
            return true;
        default:
            return false;
    }
}

// ---- Interaction --------------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialInteraction() {
    MarkMiniTutorialRunning(MiniTutorial::Interaction);
    while (true) {
        Routine started = InteractionUntilPettingStarts();
        co_await started;
        // The petting has begun on the shown resident: the window is held until the gauge is full.
        StopPointers();
        Ref<CatInfoPopup> window(CatWindow());
        Ref<Cat> cat = window ? window->cat : Ref<Cat>();
        if (!window || !cat) continue;
        mini_tutorial::CatWindowButtonsHeld buttons;
        buttons.Hold(window.get());
        window->preventClose = true;
        Routine more = MessageLow("tutorial.interaction.touchMore");
        co_await more;
        // A full gauge ends the rub at once (the cool-down starts): either tells the rub is done.
        Ref<CatInteraction> petting(PettingOf(cat));
        auto rubbed = [window, petting] {
            const bool full = window && window->rubGauge && window->rubGauge->fillAmount() >= 1.0f;
            return full || (petting && petting->isRubCoolTime);
        };
        auto rubbedOrGone = [window, rubbed] { return !window || rubbed(); };
        co_await WaitUntil(rubbedOrGone);
        if (window) window->preventClose = false;
        buttons.Release();
        if (cat && cat->ai) cat->ai->facilityEnabled = true;
        if (rubbed()) break;
        Log::Warning("MiniTutorialInteraction: the cat window went away before the rub was done");
    }
    FinishMiniTutorial(MiniTutorial::Interaction);
}

// The loop of the steps before the rub: a resident's window, the cat free to be petted (the player
// is told to wait for a busy one), and the first tap on it.
Routine TutorialManager::InteractionUntilPettingStarts() {
    while (true) {
        co_await WaitUntil([] { return ResidentWindow() != nullptr; });
        CatInfoPopup* window = ResidentWindow();
        window->EnableChangeCatButton(false);
        const Ref<Cat> cat = window->cat;
        if (!CanPet(cat)) {
            Routine busy = Message("tutorial.interaction.busy");
            co_await busy;
            auto freeOrClosed = [cat] { return !CatWindow() || CanPet(cat); };
            co_await WaitUntil(freeOrClosed);
            continue;
        }
        Routine touch = MessageLow("tutorial.interaction.touch");
        co_await touch;
        auto begunOrLost = [cat] { return PettingBegun(cat) || !CanPet(cat) || !CatWindow(); };
        co_await WaitUntil(begunOrLost);
        if (CanPet(cat) && PettingBegun(cat) && CatWindow()) {
            // The cat keeps off the facilities while it is petted.
            cat->ai->facilityEnabled = false;
            co_return;
        }
        co_await NextFrame{};
    }
}

// ---- ShareScreenshot ----------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialShareScreenshot() {
    MarkMiniTutorialRunning(MiniTutorial::ShareScreenshot);
    co_await WaitUntil([this] { return !IsQuestPopupOpen(); });
    Cat* chosen = ResidentInCostume();
    if (!chosen)
        if (CatAI* ai = RandomResidentCat()) chosen = ai->cat.get();
    if (!chosen) {
        // Nothing to take a picture of: the tutorial ends, not completed, and comes again with its
        // quest once a cat lives here.
        Log::Error("MiniTutorialShareScreenshot: the island has no resident cat; the tutorial ends");
        EndMiniTutorial(MiniTutorial::ShareScreenshot);
        co_return;
    }
    PointAt(chosen->transform());
    CameraTo(chosen->transform());
    co_await WaitUntil([] { return CatWindow() != nullptr; });
    Routine shot = ShareScreenshotInTheMode();
    co_await shot;
    StopPointers();
    if (CatInfoPopup* window = CatWindow()) {
        Transform* close = FirstActiveNamed(window->transform(), "CloseButton");
        if (Highlighter* h = Pointers(); h && close) h->CircleScreenPointTransform(close, -1);
    }
    co_await WaitUntil([] { return CatWindow() == nullptr; });
    FinishMiniTutorial(MiniTutorial::ShareScreenshot);
}

// The cat window's screenshot button, the shutter, the share button and the way back out.
Routine TutorialManager::ShareScreenshotInTheMode() {
    TutorialScreenshot& mode = TutorialScreenshotPort::Get();
    Ref<CatInfoPopup> window(CatWindow());
    window->preventClose = true;
    mode.ClearShared();
    StopPointers();
    Transform* image = window->screenshotButton ? FirstActiveNamed(window->screenshotButton->transform(),
                                                                   TutorialNames::CatWindowScreenshotImage)
                                                : nullptr;
    if (!image && window->screenshotButton) image = window->screenshotButton->transform();
    if (Highlighter* h = Pointers(); h && image) h->CircleScreenPointTransform(image, -1);
    co_await WaitUntil([&mode] { return mode.IsActive(); });
    StopPointers();
    if (Highlighter* h = Pointers(); h && mode.CameraShotButton())
        h->CircleScreenPointTransform(mode.CameraShotButton(), -1);
    mode.EnableBackButton(false);
    co_await WaitUntil([&mode] { return mode.IsScreenshotTaken(); });
    mode.ShowShareHelpText();
    StopPointers();
    if (Highlighter* h = Pointers(); h && mode.OtherShareButton())
        h->CircleScreenPointTransform(mode.OtherShareButton(), -1);
    co_await WaitUntil([&mode] { return mode.IsShared(); });
    StopPointers();
    mode.EnableBackButton(true);
    if (window) window->preventClose = false;
    if (Highlighter* h = Pointers(); h && mode.BackButton())
        h->CircleScreenPointTransform(mode.BackButton(), -1);
    co_await WaitUntil([&mode] { return !mode.IsActive(); });
}

// ---- CatInviteBonus -----------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialCatInviteBonus() {
    if (Progress::IsMiniTutorialComplete(MiniTutorial::CatInviteBonus)) co_return;
    MarkMiniTutorialRunning(MiniTutorial::CatInviteBonus);
    co_await WaitUntil([this] { return !IsQuestPopupOpen(); });
    // The HUD may still be on its way back (a window just closed).
    co_await WaitUntil([] { return mini_tutorial::HudButton("island", false) != nullptr; });
    if (Highlighter* h = Pointers())
        h->CircleScreenPointPosition(mini_tutorial::HudButton("island")->position(), -1);
    co_await WaitUntil([] { return IslandInfoPopup::Current() != nullptr; });
    StopPointers();
    Ref<IslandInfoPopup> island = IslandInfoPopup::Current();
    island->preventClose = true;
    if (Highlighter* h = Pointers(); h && island->GoldInfo())
        h->CircleScreenPointTransform(island->GoldInfo(), -1);
    co_await WaitForSeconds{1.5f};
    Routine first = Message("tutorial.catGoldBonus_cat1");
    co_await first;
    co_await WaitForSeconds{1};
    Routine close = HighlightCloseButton(Ref<Popup>(island.get()), true);
    co_await close;
    co_await WaitUntil([] { return IslandInfoPopup::Current() == nullptr; });
    StopPointers();
    Routine second = Message("tutorial.catGoldBonus_cat2");
    co_await second;
    // The kind's residence counts towards the quest of this tutorial.
    if (HasResidentOfKind(TutorialNames::InviteBonusKind))
        if (SaveData* data = PlayData::Data(); data && data->mainQuest) data->mainQuest->UpdateQuest();
    FinishMiniTutorial(MiniTutorial::CatInviteBonus);
}

// ---- CatLevelBonus ------------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialCatLevelBonus() {
    if (Progress::IsMiniTutorialComplete(MiniTutorial::CatLevelBonus)) co_return;
    MarkMiniTutorialRunning(MiniTutorial::CatLevelBonus);
    co_await WaitUntil([] { return ResidentWindow() != nullptr; });
    Ref<CatInfoPopup> window(ResidentWindow());
    window->preventClose = true;
    mini_tutorial::CatWindowButtonsHeld buttons;
    buttons.Hold(window.get());
    Transform* bonus = FirstActiveNamed(window->transform(), TutorialNames::CatWindowLevelBonusText);
    if (!bonus) Log::Error("MiniTutorialCatLevelBonus: the cat window shows no level bonus");
    if (Highlighter* h = Pointers(); h && bonus) h->CircleScreenPointTransform(bonus, -1);
    co_await WaitForSeconds{1.5f};
    Routine level = Message("tutorial.catGoldBonus_level");
    co_await level;
    StopPointers();
    const std::shared_ptr<CatData> record = window ? window->data : nullptr;
    const int xp = record ? record->xp : 0;
    if (window) window->preventClose = false;
    buttons.Release();
    // Completed here; the level-up button stays circled until it is used or the window closes.
    FinishMiniTutorial(MiniTutorial::CatLevelBonus);
    if (window && window->levelUpButton)
        if (Highlighter* h = Pointers())
            h->CircleScreenPointTransform(window->levelUpButton->transform(), -1);
    auto fedOrClosed = [record, xp] { return !CatWindow() || !record || record->xp > xp; };
    co_await WaitUntil(fedOrClosed);
    StopPointers();
}
