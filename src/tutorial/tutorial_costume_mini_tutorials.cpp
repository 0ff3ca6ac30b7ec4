// The costume mini tutorials: giving a resident its first costume part and wearing it (from the cat's
// detail window, through the dress-up window, the giving window and its confirmation), and the costume
// part of a cat's gold bonus.
#include "cats/cat.h"
#include "cats/cat_info_popup.h"
#include "costumes/cat_costume_popup.h"
#include "costumes/costume_trade_popup.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "records/cat_data.h"
#include "tutorial/highlighter.h"
#include "tutorial/mini_tutorial_support.h"
#include "tutorial/tutorial_manager.h"

using namespace engine;
using mini_tutorial::CatWindow;

namespace {

// Two coroutines lead the player through costume windows by polling window state and pointing at
// the next control. Both mark themselves as running, wait for the detail window of a resident cat,
// hold it open with preventClose, and release their holds and pointers before finishing. Windows
// are kept in Ref handles that are tested again after waits, since a window can disappear while a
// coroutine is suspended.
CatInfoPopup* ResidentCatWindow() {
    CatInfoPopup* window = CatWindow();
    return window && window->cat && window->data && window->data->type == CatType::resident ? window : nullptr;
}

// A window that has begun to close already counts as not open, so waits built on this move on
// without waiting for it to be gone. Null is accepted.
bool Open(Popup* window) { return window && !window->IsClosing(); }

}  // namespace

Routine TutorialManager::MiniTutorialCostume() {
    MarkMiniTutorialRunning(MiniTutorial::Costume);
    co_await WaitUntil([] { return ResidentCatWindow() != nullptr; });
    // The detail window: its costume button.
    StopPointers();
    Ref<CatInfoPopup> info(ResidentCatWindow());
    info->EnableChangeCatButton(false);
    info->preventClose = true;
    if (info->changePopupButton) PointAtUIObject(info->changePopupButton->transform(), true);
    co_await WaitUntil([] { return Open(CatCostumePopup::Current()); });
    StopPointers();
    if (info) {
        info->preventClose = false;
        if (!info->IsClosing()) info->CloseWithKeepFocus();
    }
    Ref<CatCostumePopup> dressUp(CatCostumePopup::Current());
    dressUp->EnableChangePopupButton(false);
    dressUp->EnableChangeCatButton(false);
    dressUp->preventClose = true;
    if (dressUp->giveCostumeButton) PointAtUIObject(dressUp->giveCostumeButton->transform(), true);
    co_await WaitUntil([] { return Open(CatCostumeTradePopup::Current()); });
    StopPointers();
    Ref<CatCostumeTradePopup> giving(CatCostumeTradePopup::Current());
    giving->preventClose = true;
    giving->SetGiveCostumeTutorialMode(true);
    bool confirmed = false;
    while (giving && Open(giving.get()) && !confirmed) {
        if (!giving->IsItemSelected()) {
            // The first part row, until a part is chosen.
            if (Highlighter* h = Pointers(); h && giving->CostumeItemForHighlight())
                h->CircleScreenPointTransform(giving->CostumeItemForHighlight(), -1);
            auto chosen = [giving] { return !giving || giving->IsItemSelected(); };
            co_await WaitUntil(chosen);
            StopPointers();
            co_await NextFrame{};
            continue;
        }
        if (giving->confirmButton) PointAtUIObject(giving->confirmButton->transform(), true);
        auto asked = [giving] { return !giving || Open(GiveCostumePopup::Current()) || !giving->IsItemSelected(); };
        co_await WaitUntil(asked);
        StopPointers();
        if (!giving || !giving->IsItemSelected()) continue;
        Ref<GiveCostumePopup> confirm(GiveCostumePopup::Current());
        confirm->EnableCloseButton(false);
        confirm->EnableCancelButton(false);
        if (confirm->confirmButton) PointAtUIObject(confirm->confirmButton->transform(), true);
        auto answered = [confirm] { return !Open(confirm.get()); };
        co_await WaitUntil(answered);
        StopPointers();
        confirmed = true;
    }
    // The giving window closes itself after a give; the tutorial makes sure of it.
    if (giving) {
        giving->preventClose = false;
        giving->SetGiveCostumeTutorialMode(false);
        if (!giving->IsClosing()) giving->Close();
    }
    co_await WaitUntil([] { return !Open(CatCostumePopup::Current()) || !Open(CatCostumeTradePopup::Current()); });
    // The dress-up window: wear the part just given.
    if (dressUp) {
        dressUp->ShowCategoryMenu(0);
        if (Highlighter* h = Pointers(); h && dressUp->HighlightCostumeItem())
            h->CircleScreenPointTransform(dressUp->HighlightCostumeItem(), -1);
        auto worn = [dressUp] { return !dressUp || dressUp->IsEquipped(); };
        co_await WaitUntil(worn);
        StopPointers();
    }
    if (dressUp) {
        dressUp->preventClose = false;
        dressUp->EnableChangePopupButton(true);
        if (dressUp->closeButton) PointAtUIObject(dressUp->closeButton->transform(), true);
        auto closed = [dressUp] { return !dressUp || dressUp->IsClosing(); };
        co_await WaitUntil(closed);
    }
    StopPointers();
    FinishMiniTutorial(MiniTutorial::Costume);
}

Routine TutorialManager::MiniTutorialCatCostumeBonus() {
    if (Progress::IsMiniTutorialComplete(MiniTutorial::CatCostumeBonus)) co_return;
    MarkMiniTutorialRunning(MiniTutorial::CatCostumeBonus);
    co_await WaitUntil([] { return ResidentCatWindow() != nullptr; });
    Ref<CatInfoPopup> window(ResidentCatWindow());
    window->preventClose = true;
    mini_tutorial::CatWindowButtonsHeld buttons;
    buttons.Hold(window.get());
    if (Highlighter* h = Pointers(); h && window->catCostumeBonusText)
        h->CircleScreenPointTransform(window->catCostumeBonusText->transform(), -1);
    co_await WaitForSeconds{1.5f};
    Routine costume = Message("tutorial.catGoldBonus_costume");
    co_await costume;
    if (window) window->preventClose = false;
    co_await WaitForSeconds{1.0f};
    StopPointers();
    buttons.Release();
    FinishMiniTutorial(MiniTutorial::CatCostumeBonus);
}
