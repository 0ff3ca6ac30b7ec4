// The mini tutorials of the decorations and the store review: asking once for a review, buying the
// cherry-blossom cushion's recipe in the workshop, and placing a first decoration in edit mode.
#include <memory>
#include <string>

#include "decorations/deco_item_count_popup.h"
#include "decorations/deco_item_craft_popup.h"
#include "decorations/deco_manager.h"
#include "decorations/deco_set_popup.h"
#include "decorations/edit_mode_popup.h"
#include "decorations/floating_edit_popup.h"
#include "facilities/facility.h"
#include "facilities/facility_base_popup.h"
#include "facilities/facility_manager.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/quest_events.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "player/wallet.h"
#include "quests/quest_popup.h"
#include "records/deco_data.h"
#include "tutorial/highlighter.h"
#include "tutorial/mini_tutorial_support.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_names.h"

using namespace engine;
using mini_tutorial::Popups;

namespace {

// A decoration the player places with the handle (not a sky, action or material one).
bool IsPlaceable(DecoItemType type) {
    // An allow-list: a type not named here counts as not placeable, so a new kind of decoration
    // stays out of the tutorial until it is added.
    return type == DecoItemType::noneCollision || type == DecoItemType::collision ||
           type == DecoItemType::onWater;
}

// Tells whether the player has anything to place. An entry counts only if its count is above zero,
// its name is known to the game data and its type is placeable; a stored entry with count 0 is
// passed over. Without loaded player data the answer is no, which keeps InstallDecoItem waiting.
bool HasPlaceableInStore() {
    SaveData* data = PlayData::Data();
    if (!data) return false;
    for (const auto& stored : data->decoData.inventoryDecos) {
        const DecoItem* item = stored && stored->count > 0 ? GameData::FindDecoItem(stored->name) : nullptr;
        if (item && IsPlaceable(item->type)) return true;
    }
    return false;
}

// A decoration of another set than the island's own stands on the island.
bool HasOwnDecorationInstalled() {
    SaveData* data = PlayData::Data();
    if (!data) return false;
    for (const auto& placed : data->decoData.installedDecos) {
        const DecoItem* item = placed ? placed->decoItem() : nullptr;
        // Pieces of the default set do not count, so an island that holds only those still gets
        // the tutorial. A placed entry without a known item is skipped.
        if (item && item->setName != DecoData::DefaultDecoSetName) return true;
    }
    return false;
}

// Looks in the saved recipe list alone. BuyRecipeInTheWorkshop and BuyRecipeRow both use it as the
// sign that the purchase went through.
bool OwnsRecipe(const std::string& name) {
    SaveData* data = PlayData::Data();
    if (!data) return false;
    for (const std::string& recipe : data->decoRecipes)
        if (recipe == name) return true;
    return false;
}

// The first shown recipe row of the cushion in the craft window.
DecoRecipeItem* CushionRow(GameObject* craftWindow) {
    auto* craft = craftWindow ? craftWindow->GetComponent<DecoItemCraftPopup>() : nullptr;
    DecoRecipeItemList* list = craft ? craft->RecipeItemList() : nullptr;
    // Hidden rows are skipped, because the pointer and the scrolling need a row that is on the
    // screen. Null comes back while the list has no such row, and BuyRecipeRow waits on that.
    return list ? list->FindItem([](DecoRecipeItem* r) {
        return r->gameObject()->activeInHierarchy() && r->Data.name == TutorialNames::TutorialRecipe;
    })
                : nullptr;
}

// Returns the window even while it is closing, unlike Handle below, so InstallDecoItem tests
// IsClosing itself before it relies on the window.
EditModePopup* EditWindow() {
    PopupManager* popups = Popups();
    return popups ? popups->CurrentEditModePopup.get() : nullptr;
}

// Counts every installed entry, whatever its set. Only the difference between two readings
// matters: InstallDecoItemOnTheHandle compares them to see whether a piece was added.
size_t InstalledCount() {
    SaveData* data = PlayData::Data();
    return data ? data->decoData.installedDecos.size() : 0;
}

FloatingEditPopup* Handle() {
    PopupManager* popups = Popups();
    FloatingEditPopup* handle = popups ? popups->CurrentFloatingEditPopup.get() : nullptr;
    // A handle that is closing counts as none, so a wait on this function does not take up one
    // that is about to go.
    return handle && !handle->IsClosing() ? handle : nullptr;
}

}  // namespace

// ---- RequestReview ------------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialRequestReview() {
    if (Progress::IsMiniTutorialComplete(MiniTutorial::RequestReview)) co_return;
    MarkMiniTutorialRunning(MiniTutorial::RequestReview);
    if (!waitForClick) Init();
    co_await WaitUntil(waitForClick);
    if (QuestPopup* quests = CurrentQuestPopup()) quests->Close();
    if (PopupManager* popups = Popups(); popups && popups->CurrentRewardPopup)
        popups->CurrentRewardPopup->Close();
    co_await WaitForSeconds{1};
    PopupManager* popups = Popups();
    const Ref<TutorialManager> self(this);
    ConfirmPopup* request = popups ? popups->Confirm(Locale::Get("ui.tutorial.reviewTitle"),
                                                     Locale::Get("ui.tutorial.reviewMessage"),
                                                     Locale::Get("ui.btn.review"), Locale::Get("ui.btn.no"),
                                                     [self] {
                                                         if (self) self->OpenReviewURL();
                                                     })
                                   : nullptr;
    if (!request) {
        // Asked only once the request was on the screen: the quest asks again next time.
        Log::Error("MiniTutorialRequestReview: the review request did not open; it is not recorded");
        EndMiniTutorial(MiniTutorial::RequestReview);
        co_return;
    }
    FinishMiniTutorial(MiniTutorial::RequestReview);
}

// ---- BuyRecipe ----------------------------------------------------------------------------------

Routine TutorialManager::MiniTutorialBuyRecipe() {
    if (Progress::IsMiniTutorialComplete(MiniTutorial::BuyRecipe)) co_return;
    MarkMiniTutorialRunning(MiniTutorial::BuyRecipe);
    co_await WaitUntil([this] { return !IsQuestPopupOpen(); });
    const std::string cushion = TutorialNames::TutorialRecipe;
    const DecoItem* item = GameData::FindDecoItem(cushion);
    const int held = item && PlayData::Data() ? PlayData::Data()->decoData.GetTotalCount(*item) : 0;
    const bool owned = DecoManager::HasInstance() && DecoManager::Instance()->CanMakeDeco(cushion);
    if (owned || held > 0 || OwnsRecipe(cushion)) {
        Log::Warning("!!!already have items. skip tutorial");
        FinishMiniTutorial(MiniTutorial::BuyRecipe);
        co_return;
    }
    if (const std::shared_ptr<InvenItemData> cloth = Wallet::ClothData();
        cloth && cloth->value < TutorialNames::TutorialRecipeCloth)
        cloth->value = TutorialNames::TutorialRecipeCloth;
    Routine workshop = BuyRecipeInTheWorkshop();
    co_await workshop;
    FinishMiniTutorial(MiniTutorial::BuyRecipe);
}

// The workshop pointed at, its cherry-blossom card, the cushion's row and the count window's
// confirm, until the recipe is owned.
Routine TutorialManager::BuyRecipeInTheWorkshop() {
    Facility* atelier = FacilityManager::HasInstance() ? FacilityManager::Instance()->Atelier() : nullptr;
    HighlightFacility(TutorialNames::Atelier, true);
    if (atelier) CameraTo(atelier->transform());
    // The cast makes the wait specific to the workshop's window: another facility's window gives
    // null here and the wait goes on.
    co_await WaitUntil([this] { return dynamic_cast<DecoSetPopup*>(CurrentFacilityPopup()) != nullptr; });
    Ref<DecoSetPopup> sets(dynamic_cast<DecoSetPopup*>(CurrentFacilityPopup()));
    // The window is locked open and its facility switch disabled until the craft window has come,
    // so the player cannot leave the path halfway. The lock is released right after that wait, the
    // switch at the end of the routine.
    sets->preventClose = true;
    sets->EnableChangeFacilityButton(false);
    StopPointers();
    DecoSetListItem* card =
        sets->SetList() ? sets->SetList()->FindSetIcon(GameData::CherryBlossomSet) : nullptr;
    if (!card) Log::Error("MiniTutorialBuyRecipe: the workshop shows no cherry blossom set");
    PointAtUIObject(card ? card->transform() : nullptr, true);
    sets->SetTutorialMode(true);
    co_await WaitUntil([this] { return IsDecoItemCraftPopupOpen(); });
    sets->preventClose = false;
    StopPointers();
    Ref<DecoItemCraftPopup> craft(CurrentDecoItemCraftPopup());
    craft->preventClose = true;
    co_await NextFrame{};
    // Each pass leads the player once through the row and the count window. Closing the count
    // window without buying starts another pass; the loop ends when the recipe is owned or the
    // craft window is gone.
    while (!OwnsRecipe(TutorialNames::TutorialRecipe) && craft) {
        Routine row = BuyRecipeRow(Ref<GameObject>(craft->gameObject()));
        co_await row;
    }
    StopPointers();
    // After a purchase the count window may still be open and locked by BuyRecipeRow, so its lock
    // is taken off before it is closed.
    if (DecoItemCountPopup* count = CurrentDecoItemCountPopup()) {
        count->preventClose = false;
        count->Close();
    }
    if (craft) {
        craft->preventClose = false;
        craft->SetTutorialMode(false);
    }
    if (sets) {
        sets->SetTutorialMode(false);
        sets->EnableChangeFacilityButton(true);
    }
}

// The cushion's row brought into view and pointed at, then the count window's confirm; ends once the
// recipe is owned or the count window has gone without it (the row is pointed at again).
Routine TutorialManager::BuyRecipeRow(Ref<GameObject> craftWindow) {
    // The rows are filled as the window shows.
    auto listed = [craftWindow] { return !craftWindow || CushionRow(craftWindow.get()) != nullptr; };
    // A craft window that has gone also ends this wait; otherwise the routine would wait for a row
    // that can no longer appear. The checks below then return without pointing at anything.
    co_await WaitUntil(listed);
    Ref<DecoItemCraftPopup> craft(craftWindow ? craftWindow->GetComponent<DecoItemCraftPopup>() : nullptr);
    DecoRecipeItem* row = craftWindow ? CushionRow(craftWindow.get()) : nullptr;
    if (!craft || !row) co_return;
    auto* rowRect = dynamic_cast<RectTransform*>(row->transform());
    // Scrolling comes before pointing, so the pointer is put on the row where it comes to rest.
    if (craft->scrollRect && rowRect)
        UIScroll::SnapTo(craft->scrollRect.get(), craft->scrollRect->content.get(), rowRect,
                         UIScrollMode::Vertical, 0.5f);
    PointAtUIObject(row->transform(), true);
    craft->SetTutorialMode(true);
    co_await WaitUntil([this] { return IsDecoItemCountPopupOpen(); });
    StopPointers();
    // The close lock moves from the craft window to the count window while the latter is in use,
    // and goes back to the craft window at the end of the pass.
    if (craft) craft->preventClose = false;
    Ref<DecoItemCountPopup> count(CurrentDecoItemCountPopup());
    count->preventClose = true;
    Routine confirm =
        HighlightUIByName(Ref<Popup>(count.get()), TutorialNames::CountWindowConfirmButton, true);
    co_await confirm;
    // A window that is closing already counts as gone, so the wait does not depend on when it is
    // destroyed.
    auto boughtOrGone = [count] {
        return OwnsRecipe(TutorialNames::TutorialRecipe) || !count || count->IsClosing();
    };
    co_await WaitUntil(boughtOrGone);
    StopPointers();
    if (craftWindow)
        if (auto* open = craftWindow->GetComponent<DecoItemCraftPopup>()) open->preventClose = true;
    // Leaves at least one frame between two passes of the caller's loop, so a closing count window
    // has time to go before the next pass looks for one.
    co_await NextFrame{};
}

// ---- InstallDecoItem ----------------------------------------------------------------------------

Routine TutorialManager::InstallDecoItem() {
    if (Progress::IsMiniTutorialComplete(MiniTutorial::InstallDecoItem)) co_return;
    co_await WaitUntil([this] { return !IsQuestPopupOpen(); });
    if (SaveData* data = PlayData::Data()) data->canInstallDeco = true;
    if (HasOwnDecorationInstalled()) {
        QuestEvents::Raise(&QuestEvents::onInstallDeco);
        Progress::SetMiniTutorialComplete(MiniTutorial::InstallDecoItem);
        co_return;
    }
    co_await WaitUntil([] { return HasPlaceableInStore(); });
    StopPointers();
    co_await WaitUntil([] { return mini_tutorial::HudButton("editDeco", false) != nullptr; });
    if (Highlighter* h = Pointers()) h->CircleScreenPointTransform(mini_tutorial::HudButton("editDeco"), -1);
    MarkMiniTutorialRunning(MiniTutorial::InstallDecoItem);
    co_await WaitUntil([] { return EditWindow() != nullptr; });
    StopPointers();
    Ref<EditModePopup> edit(EditWindow());
    edit->SetTutorialMode(true);
    if (Highlighter* h = Pointers(); h && edit->GetCherryBlossomSetIcon())
        h->CircleScreenPointTransform(edit->GetCherryBlossomSetIcon(), -1);
    auto setChosen = [edit] {
        return !edit || edit->IsClosing() ||
               edit->editModeType == EditModePopup::EditModeType::SelectItemInstall;
    };
    co_await WaitUntil(setChosen);
    StopPointers();
    Transform* decoration = edit && !edit->IsClosing() ? edit->GetFirstNormalDecoItem() : nullptr;
    if (!decoration) {
        // Not completed: the quest's open action starts it again.
        if (edit) edit->SetTutorialMode(false);
        EndMiniTutorial(MiniTutorial::InstallDecoItem);
        co_return;
    }
    if (Highlighter* h = Pointers()) h->CircleScreenPointTransform(decoration, -1);
    co_await WaitUntil([] { return Handle() != nullptr; });
    Routine place = InstallDecoItemOnTheHandle();
    co_await place;
}

// The placement handle: its move button, then its OK button. Finished once the decoration stands on
// the island; a handle closed before that ends the tutorial without completion (it comes again
// with its quest), and the edit window is given back to the player.
Routine TutorialManager::InstallDecoItemOnTheHandle() {
    StopPointers();
    Ref<FloatingEditPopup> handle(Handle());
    // The handle goes through three states: everything disabled while a message is read, step 1
    // for the move button, step 2 for the OK button.
    handle->SetTutorialModeAllDisable();
    Routine move = MessageOver("ui.InstallDeco.moveDeco", Ref<GameObject>(handle->gameObject()));
    co_await move;
    // The flag is static and shared by all handles, so a press left from earlier is cleared after
    // the message; otherwise the wait for the move button would end at once.
    FloatingEditPopup::isMoveXZButtonDown() = false;
    if (handle) {
        handle->SetTutorialModeStep1();
        CircleOnHandle(handle.get(), handle->GetMoveButton());
    }
    co_await WaitUntil([] { return Handle() != nullptr && FloatingEditPopup::isMoveXZButtonDown(); });
    ClearHandleCircle();
    // The handle is fetched again, since the one open after the move need not be the one the
    // routine began with.
    handle = Ref<FloatingEditPopup>(Handle());
    if (handle) {
        handle->SetTutorialModeAllDisable();
        Routine ok = MessageOver("ui.InstallDeco.installDecoOK", Ref<GameObject>(handle->gameObject()));
        co_await ok;
    }
    // Success is judged by the number of installed decorations, not by the press itself. With 4
    // before, a refused spot leaves 4 and the loop repeats; an accepted one makes 5, and 5 > 4
    // ends it.
    const size_t placedBefore = InstalledCount();
    bool placed = false;
    while (handle && !handle->IsClosing() && !placed) {
        // Cleared on every pass, because the press from a refused spot would otherwise satisfy the
        // next wait immediately.
        FloatingEditPopup::isOkButtonDown() = false;
        CircleOnHandle(handle.get(), handle->GetOKButton());
        handle->SetTutorialModeStep2();
        if (EditModePopup* edit = EditWindow()) edit->SetTutorialMode(false);
        auto pressedOrClosed = [handle] {
            return !handle || handle->IsClosing() || FloatingEditPopup::isOkButtonDown();
        };
        co_await WaitUntil(pressedOrClosed);
        // A spot the handle refuses keeps it open: the OK button is pointed at again.
        co_await NextFrame{};
        placed = InstalledCount() > placedBefore;
    }
    ClearHandleCircle();
    // Reached on success and on failure alike: a handle that is still open leaves tutorial mode,
    // and so does the edit window, even if the loop above never ran.
    if (FloatingEditPopup* open = Handle()) open->EndTutorialMode();
    if (EditModePopup* edit = EditWindow()) edit->SetTutorialMode(false);
    if (!placed) {
        Log::Warning("InstallDecoItem: the placement handle closed before a decoration was placed");
        EndMiniTutorial(MiniTutorial::InstallDecoItem);
        co_return;
    }
    QuestEvents::Raise(&QuestEvents::onInstallDeco);
    FinishMiniTutorial(MiniTutorial::InstallDecoItem);
}

// Circles a button of the handle and then moves the circle under the handle's own transform. The
// change of parent outlasts the circle, so each use must be followed by ClearHandleCircle. Without
// a highlighter, handle or button nothing happens.
void TutorialManager::CircleOnHandle(FloatingEditPopup* handle, Transform* button) {
    Highlighter* h = Pointers();
    if (!h || !handle || !button) return;
    h->CircleScreenPointTransform(button, -1);
    h->ChangeCircleParent(handle->transform());
}

// The counterpart of CircleOnHandle: it stops the pointers, then gives the circle its former
// parent back, so later circles do not depend on a handle that may be closed.
void TutorialManager::ClearHandleCircle() {
    StopPointers();
    if (Highlighter* h = Pointers()) h->RevertCircleParent();
}
