/*
 * Runs the window that crafts a chosen number of copies of a decoration, or buys its recipe when
 * the player cannot make it yet, and also opens the craft window. Open creates and records the
 * popup, then Show settles the mode, the limit and the confirm handler. Confirming leads to
 * MakeRecipe or BuyRecipe, which ask the rules first, then play the camera sequence and only
 * afterwards open the reward window. RefreshAfterReveal ends the chain by bringing back the HUD
 * overlay that the sequence hid.
 */
#include "decorations/deco_item_count_popup.h"

#include <algorithm>

#include "decorations/atelier_work.h"
#include "decorations/deco_item_craft_popup.h"
#include "decorations/deco_manager.h"
#include "decorations/deco_ports.h"
#include "decorations/deco_set_popup.h"
#include "facilities/facility_base_popup.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "records/deco_data.h"
#include "rules/deco_craft.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"

using namespace engine;

namespace {

PopupManager* Popups() {
    return PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
}

// Counts placed copies as well as stored ones; without save data the answer is 0, which leaves the
// full maximum open.
int Held(const DecoItem& item) {
    const SaveData* data = PlayData::Data();
    return data ? data->decoData.GetTotalCount(item) : 0;
}

// Also false while no DecoManager exists, in which case Show picks recipe mode.
bool Owned(const std::string& name) {
    return DecoManager::HasInstance() && DecoManager::Instance()->CanMakeDeco(name);
}

void AlertLimit() {
    if (PopupManager* popups = Popups())
        popups->Alert(Locale::Get("ui.popup.error.title"), Locale::Get("ui.popup.decoLimit"));
}

void AlertNoResource() {
    if (PopupManager* popups = Popups()) popups->AlertError("no_resource", nullptr, "error.title");
}

// A refusal the player is told of: the limit, or a resource short.
bool AlertRefusal(const RuleResult& result) {
    if (result.refusal == Refusal::atLimit) AlertLimit();
    if (result.refusal == Refusal::notEnoughItems || result.refusal == Refusal::notEnoughGems)
        AlertNoResource();
    // Any other refusal raises no alert here but still returns false, so the caller stops before
    // the sequence.
    return result.Done();
}

// The craft window and the facility window the popup manager holds now are redrawn, and the HUD's
// overlay comes back.
void RefreshAfterReveal() {
    // Comes before the manager check because that check can return early, and the overlay must
    // return either way.
    HudPort::Get().ShowCanvasOverlay(true);
    PopupManager* popups = Popups();
    if (!popups) return;
    if (DecoItemCraftPopup* craft = popups->CurrentDecoItemCraftPopup.get()) craft->UpdateUI();
    if (FacilityBasePopup* facility = popups->CurrentFacilityPopup.get()) facility->UpdateDisplay();
}

// The workshop's camera sequence, then `onEnd`; without a camera the sequence is skipped.
void PlayCraftSequence(const std::string& animation, float seconds, std::function<void()> onEnd) {
    PlayAtelierAnimation(animation);
    HudPort::Get().ShowCanvasOverlay(false);
    CameraController* camera = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
    CameraEvent* events = camera ? camera->camEvent.get() : nullptr;
    // Here onEnd runs before this function returns, whereas with a camera it is handed to the
    // event and captured by value to outlive this call.
    if (!events) {
        StopAtelierWork();
        onEnd();
        return;
    }
    camera->EnterEvent(events->DecoCraftEvent(seconds,
                                              [onEnd = std::move(onEnd)] {
                                                  StopAtelierWork();
                                                  onEnd();
                                              }),
                       CameraBlendStyle::Cut);
}

}  // namespace

void DecoItemCountPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    // The listeners hold a Ref and test it, so a click arriving after the popup is destroyed does
    // nothing.
    Ref<DecoItemCountPopup> self(this);
    const std::pair<Ref<Button>*, int> steps[] = {
        {&minus1Button, -1}, {&minus10Button, -10}, {&plus1Button, 1}, {&plus10Button, 10}};
    for (const auto& [button, step] : steps)
        if (*button)
            (*button)->onClick.AddListener([self, step = step] {
                if (self) self->AddAmount(step);
            });
}

void DecoItemCountPopup::Show(const DecoItem& item) {
    decoItem = item;
    // With a maximum of one copy there is no amount to choose, so the step buttons are hidden.
    const bool single = item.maxCount == 1;
    for (Ref<Button>* button : {&minus1Button, &minus10Button, &plus1Button, &plus10Button})
        if (*button) (*button)->gameObject()->SetActive(!single);
    // Room left under the limit: a maximum of 10 with 7 held gives 3. It can reach 0 or less,
    // which AddAmount allows for.
    max = item.maxCount - Held(item);
    if (decoCraftItem) {
        decoCraftItem->hideOwnedCount = true;
        decoCraftItem->Init(item);
        decoCraftItem->UpdateUI();
        decoCraftItem->ShowMaxCountIf();
        decoCraftItem->onClick = nullptr;
    }
    recipeMode_ = !Owned(item.name);
    if (recipeBuyText) recipeBuyText->SetActive(recipeMode_);
    if (craftCount) craftCount->SetActive(!recipeMode_);
    // The handler runs after Show has returned, so it keeps its own copy of the item rather than
    // the reference. The mode is fixed now, but the amount is read on confirming, so it includes
    // the steps tapped meanwhile.
    const DecoItem shown = item;
    const bool recipe = recipeMode_;
    onConfirm.Add([self = Ref<DecoItemCountPopup>(this), shown, recipe] {
        if (recipe) {
            BuyRecipe(shown);
            Canvas::ForceUpdateCanvases();
        } else {
            MakeRecipe(shown, self ? self->amount : 1);
        }
    });
    amount = 1;
    UpdateAmountText();
    DialogPopup::Show(Locale::Get("ui.DecoItemCountPopup.title"),
                      Locale::Get("ui.DecoItemCountPopup.message"));
}

void DecoItemCountPopup::AddAmount(int value) {
    // With max 3 and amount 1, +10 gives 11 and is cut to 3, while -10 gives -9 and is raised to
    // 1. Below 1, max would be under the lower bound, which std::clamp does not permit, so the
    // amount stays 1.
    amount = max < 1 ? 1 : std::clamp(amount + value, 1, max);
    UpdateAmountText();
}

void DecoItemCountPopup::UpdateAmountText() {
    if (amountText) amountText->set_text(Format("+{0}", amount));
    if (decoCraftItem) decoCraftItem->UpdatePriceText(amount);
}

void DecoItemCountPopup::SetTutorialMode(bool on) {
    preventClose = on;
    if (cancelButton) cancelButton->set_interactable(!on);
    if (closeButton) closeButton->set_interactable(!on);
}

bool DecoItemCountPopup::MakeRecipe(const DecoItem& item, int amount) {
    // A refusal returns before anything plays. True means that the rules accepted the craft, not
    // that the reward has been shown yet.
    if (!AlertRefusal(rules::CraftDeco(item.name, amount))) return false;
    PlayCraftSequence("craft", CraftEventSeconds, [item, amount] {
        // When no reward window opens, its closing callback never comes, so the refresh is called
        // directly.
        if (!PopupManager::HasInstance() ||
            !RewardPopup::Open(item, amount, false, [] { RefreshAfterReveal(); }))
            RefreshAfterReveal();
    });
    return true;
}

bool DecoItemCountPopup::BuyRecipe(const DecoItem& item) {
    // The recipe comes with a copy: a player who may hold no more pays nothing.
    if (!AlertRefusal(rules::BuyRecipe(item.name))) return false;
    PlayCraftSequence("make_recipe", RecipeEventSeconds, [item] {
        PopupManager* popups = Popups();
        if (!popups) {
            RefreshAfterReveal();
            return;
        }
        RewardPopup::Open(item, 1, true, [item] {
            // The copy's window opens once the recipe's window has finished closing (its closing
            // still clears the manager's current reward window).
            MainThreadQueue::Post([item] {
                // The manager is checked again because this runs later from the queue, when it may
                // be gone.
                if (!PopupManager::HasInstance() ||
                    !RewardPopup::Open(item, 1, false, [] { RefreshAfterReveal(); }))
                    RefreshAfterReveal();
            });
        });
    });
    return true;
}

// ---- opening --------------------------------------------------------------------------------------

bool DecoItemCountPopup::IsOpen() {
    return PopupManager::HasInstance() && PopupManager::Instance()->CurrentDecoItemCountPopup;
}

DecoItemCraftPopup* DecoItemCraftPopup::Open(const std::string& setName) {
    if (!PopupManager::HasInstance()) return nullptr;
    PopupManager* popups = PopupManager::Instance();
    RegisterDecoPopupTemplates();
    auto* popup = popups->CreatePopupAs<DecoItemCraftPopup>(DecoItemCraftPopup::TemplatePath);
    if (!popup) return nullptr;
    // Recorded before Show, so the manager already points at this window while Show fills it.
    popups->Record(popups->CurrentDecoItemCraftPopup, popup);
    popup->Show(setName);
    return popup;
}

// Returns null, with nothing recorded or shown, when there is no manager or the popup cannot be
// created.
DecoItemCountPopup* DecoItemCountPopup::Open(const DecoItem& data) {
    if (!PopupManager::HasInstance()) return nullptr;
    PopupManager* popups = PopupManager::Instance();
    RegisterDecoPopupTemplates();
    auto* popup = popups->CreatePopupAs<DecoItemCountPopup>(DecoItemCountPopup::TemplatePath);
    if (!popup) return nullptr;
    popups->Record(popups->CurrentDecoItemCountPopup, popup);
    popup->Show(data);
    return popup;
}
