#include "facilities/facility_unlock_popup.h"

#include <algorithm>
#include <cmath>

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_popups.h"
#include "facilities/upgrade_button.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/layout_build.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/sound_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/progress.h"
#include "world/world_ports.h"

using namespace engine;

// ---- the sign -------------------------------------------------------------------------------------

void UnlockFacilityUI::Show(Facility* target) {
    // The reference is replaced even when the target is null, so the sign lets go of its former
    // facility and stops following it.
    facility = Ref<Facility>(target);
    if (!target || !target->data) return;
    if (icon) icon->set_sprite(ImageData::Get("Facility." + target->data->key));
    const ::FacilityBaseData* row = target->data->FacilityBaseData();
    if (costText) costText->set_text(Numbers::NumberFormat(row ? row->unlockCost : 0));
    if (canvasGroup) canvasGroup->gameObject()->SetActive(true);
    // Placing comes after the plate is switched on, because FollowFacility does nothing for a
    // hidden sign. Doing it at once keeps the plate from appearing at its former place.
    FollowFacility();
}

void UnlockFacilityUI::Hide() {
    // Only the plate is switched off. The root with this component stays as it is, so Show can
    // bring the sign back.
    if (canvasGroup) canvasGroup->gameObject()->SetActive(false);
}

bool UnlockFacilityUI::IsShown() const {
    // The state in the hierarchy counts, so a sign under a hidden parent is not shown even if its
    // own plate is on.
    return canvasGroup && canvasGroup->gameObject()->activeInHierarchy();
}

void UnlockFacilityUI::Unlock() {
    if (!facility) return;
    PopupManager* popups = PopupManager::Instance();
    if (popups) FacilityUnlockPopup::Open(facility.get());
    TouchBlock::PreventTouchUntil(10);
}

void UnlockFacilityUI::SetInteractable(bool value) {
    if (button) button->set_interactable(value);
    if (canvasGroup) {
        canvasGroup->interactable = value;
        canvasGroup->blocksRaycasts = value;
    }
}

void UnlockFacilityUI::Fade(float alpha, float duration) {
    if (!canvasGroup) return;
    // A fade still running would go on writing its own alpha against the new one, so it is ended
    // first.
    DOKill(canvasGroup.get());
    DOFade(canvasGroup.get(), alpha, duration);
    // Tapping follows the target of the fade, not its progress: a sign fading out refuses taps
    // from the start, and one fading in takes them at once.
    SetInteractable(alpha > 0.5f);
}

void UnlockFacilityUI::SetVisibleInPicture(bool visible) {
    if (!layerGroup) return;
    // This is the root's group, not the plate's, so hiding the sign for a picture leaves a running
    // fade and the shown state untouched.
    layerGroup->set_alpha(visible ? 1.0f : 0.0f);
    layerGroup->blocksRaycasts = visible;
}

void UnlockFacilityUI::LateUpdate() {
    FollowFacility();
}

// The sign stands on the screen over the facility's label point, wherever the camera looks.
void UnlockFacilityUI::FollowFacility() {
    if (!IsShown() || !facility) return;
    // A building may lack the label point; the facility's own position serves then.
    Transform* anchor = facility->uiTransform ? facility->uiTransform.get() : facility->transform();
    Camera* cam = Camera::main();
    auto* rect = dynamic_cast<RectTransform*>(canvasGroup->transform());
    auto* parent = rect ? dynamic_cast<RectTransform*>(rect->parent()) : nullptr;
    if (!anchor || !cam || !parent) return;
    const glm::vec3 screen = cam->WorldToScreenPoint(anchor->position());
    // Behind the camera: off screen.
    if (screen.z <= 0) {
        // A point behind the camera can still project to coordinates within the screen, so the
        // plate is moved far out instead of being placed there.
        rect->set_anchoredPosition({-100000, -100000});
        return;
    }
    glm::vec2 local{0};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {screen.x, screen.y}, nullptr,
                                                                  local))
        return;
    // Shown only while it fits whole inside the safe area: the sign of a facility at the screen's
    // edge (or under a notch) would be cut off and hard to tap, so it waits, folded away, until the
    // camera brings its facility into view.
    const Rect safe = Screen::safeArea();
    // If the safe area can't be converted, the sign counts as fitting and is placed without
    // limits.
    glm::vec2 lo{0}, hi{0};
    bool fits = true;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {safe.xMin(), safe.yMin()}, nullptr,
                                                                 lo) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {safe.xMax(), safe.yMax()}, nullptr,
                                                                 hi)) {
        const Rect own = rect->rect();
        // The range the sign's position may take is the safe area less the sign's own extent. With
        // a safe area from -500 to 500 and a sign 220 wide around its centre, x may run from -390
        // to 390.
        const glm::vec2 from{lo.x - own.xMin(), lo.y - own.yMin()}, to{hi.x - own.xMax(), hi.y - own.yMax()};
        fits = local.x >= from.x && local.x <= to.x && local.y >= from.y && local.y <= to.y;
        // The fit was judged on the unclamped position; after clamping it would pass every time.
        // An area smaller than the sign gives a lower bound above the upper one, which std::clamp
        // doesn't allow, so that axis is left alone.
        if (from.x <= to.x) local.x = std::clamp(local.x, from.x, to.x);
        if (from.y <= to.y) local.y = std::clamp(local.y, from.y, to.y);
    }
    rect->set_anchoredPosition(local);
    // The sign is folded by scale and not switched off, because an inactive plate would make
    // FollowFacility return early and the sign would never unfold again.
    rect->set_localScale(fits ? glm::vec3(1.0f) : glm::vec3(0.0f));
}

// ---- the window -----------------------------------------------------------------------------------

std::string FacilityUnlockPopup::SuggestionId(const std::string& facilityKey) {
    // These ids must equal the ID of a shop product. An empty result means that closing the window
    // brings no offer.
    if (facilityKey == "tubelent") return "suggestion_tubelent";
    if (facilityKey == "ship01") return "suggestion_ship01";
    return {};
}

bool FacilityUnlockPopup::IsQuestCompleted(const std::string& questId) {
    // With the quests in the game they answer; otherwise the save's main quest chain does.
    if (QuestBoardPort::IsInstalled()) return QuestBoardPort::Get().IsQuestCompleted(questId);
    SaveData* save = PlayData::Data();
    if (!save || !Progress::IsTutorialCompleteAll() || !save->mainQuest) return false;
    const auto& chain = GameData::Instance()->mainQuests;
    const auto at = [&chain](const std::string& id) {
        return std::find_if(chain.begin(), chain.end(), [&id](const QuestData& q) { return q.id == id; });
    };
    const auto quest = at(questId);
    const auto current = at(save->mainQuest->questId);
    return quest != chain.end() && current != chain.end() && quest < current;
}

std::string FacilityUnlockPopup::LeftTimeText(double seconds, bool* showGroup) {
    constexpr double day = 86400;
    // From two days on only rounded days are given: 200000 s is 2.31 days and reads 2. Below that
    // the parts are split, so 90061 s gives 1 day, 1 hour, 1 minute and 1 second. The flag tells
    // the caller whether to show the countdown group.
    if (seconds >= 2 * day) {
        if (showGroup) *showGroup = false;
        return Format("{0:0}{1}", std::round(seconds / day), Locale::Get("ui.popup.unlockfacility.days"));
    }
    if (showGroup) *showGroup = true;
    // A negative time, which means the price is already covered, becomes 0 here, and fractions of
    // a second are dropped.
    const int64_t total = static_cast<int64_t>(std::max(0.0, seconds));
    return Locale::Get("ui.left_time_overday", total / 86400, total % 86400 / 3600, total % 3600 / 60,
                       total % 60);
}

void FacilityUnlockPopup::Show(Facility* target) {
    facility = Ref<Facility>(target);
    if (!target || !target->data) {
        Log::Error("FacilityUnlockPopup: no facility to show");
        return;
    }
    const std::string key = target->data->key;
    SetTitle(Locale::Get("ui.popup.unlockfacility.title"));
    SetMessage(Locale::Get("facilityName." + key + ".desc"));
    if (facilityNameText) facilityNameText->set_text(Locale::Get("facilityName." + key));
    if (facilityUnlockText) facilityUnlockText->set_text(Locale::Get("ui.popup.unlockfacility.unlock"));
    if (facilityThumbnailIcon) facilityThumbnailIcon->set_sprite(ImageData::Get("Facility." + key));
    UpdateLeftTime();
    SetUnlockButton();
    // The callback holds a Ref instead of the bare pointer, so it can tell whether the window
    // still exists when it runs.
    Ref<FacilityUnlockPopup> self(this);
    onClose.Add([self] {
        if (self) self->OnClose();
    });
    FacilityManager* manager = FacilityManager::Instance();
    // Only the atelier waits for a quest. While that quest is open the window shows the request in
    // place of the unlock button; the two are never shown together.
    const bool gated = manager && manager->Atelier() == target && !IsQuestCompleted(AtelierQuestId);
    if (requestQuestComplete) requestQuestComplete->SetActive(gated);
    if (unlockButton) unlockButton->gameObject()->SetActive(!gated);
    Popup::Show();
}

void FacilityUnlockPopup::UpdateLeftTime() {
    // A routine from an earlier call is stopped first, or two loops would write the same texts.
    if (countdown_) StopRoutine(countdown_);
    countdown_ = StartRoutine(Countdown(Ref<FacilityUnlockPopup>(this)));
}

Routine FacilityUnlockPopup::Countdown(Ref<FacilityUnlockPopup> self) {
    if (!self) co_return;
    if (self->leftTimeTitleText)
        self->leftTimeTitleText->set_text(Locale::Get("ui.popup.unlockfacility.remaining_time") + ": ");
    while (self && self->facility && self->facility->data) {
        const ::FacilityBaseData* row = self->facility->data->FacilityBaseData();
        const double cost = row ? row->unlockCost : 0;
        if (self->unlockButton) self->unlockButton->SetAddtionalEnableCondition(Wallet::HaveGold(cost));
        FacilityManager* manager = FacilityManager::Instance();
        double rate = manager ? manager->GetElapseTimeGoldEarningWithoutBonus(1) : 0;
        if (rate == 0) rate = 1;
        const double left = (cost - Wallet::Golds().Value()) / rate;
        bool showGroup = true;
        const std::string text = LeftTimeText(left, &showGroup);
        // Nothing to wait for once the price is in the purse.
        if (left <= 0) showGroup = false;
        if (self->leftTimeText) self->leftTimeText->set_text(text);
        if (self->leftTimeRoot) self->leftTimeRoot->SetActive(showGroup);
        co_await WaitForSeconds{1.0f};
    }
}

void FacilityUnlockPopup::SetUnlockButton() {
    if (!unlockButton || !facility || !facility->data) return;
    const ::FacilityBaseData* row = facility->data->FacilityBaseData();
    if (unlockButton->costText)
        unlockButton->costText->set_text(Numbers::NumberFormat(row ? row->unlockCost : 0));
    Ref<FacilityUnlockPopup> self(this);
    unlockButton->AddOnClickListener([self] {
        // Everything is looked up at the moment of the tap, since window or facility may have
        // changed after the listener was added.
        if (!self || !self->facility || !self->facility->data) return;
        FacilityManager* manager = FacilityManager::Instance();
        if (!manager) return;
        // The manager has the last word on the purchase. If it refuses, the window stays open with
        // nothing changed by this listener.
        if (!manager->UnlockFacility(self->facility->data->key, true, false)) return;
        if (self->unlockButton) self->unlockButton->SetAddtionalEnableCondition(false);
        self->OnUnlock();
        TouchBlock::PreventTouchUntil(10);
    });
}

void FacilityUnlockPopup::OnUnlock() {
    // The sign is hidden before the manager looks for the next facility; in the other order a sign
    // put up for that one would be hidden again.
    if (UnlockFacilityUI::HasInstance()) UnlockFacilityUI::Instance()->Hide();
    if (FacilityManager* manager = FacilityManager::Instance()) manager->ShowNextUnlockableFacility();
    Close();
    TouchBlock::PreventTouchUntil(10);
}

void FacilityUnlockPopup::OnClose() {
    if (countdown_) StopRoutine(countdown_);
    // The offer depends on the facility alone, so it is considered whether the window closes after
    // a purchase or without one.
    const std::string id = facility && facility->data ? SuggestionId(facility->data->key) : std::string();
    if (!id.empty()) {
        const auto& products = GameData::Instance()->shopProducts;
        const auto product = std::find_if(products.begin(), products.end(),
                                          [&id](const ShopProductData& p) { return p.ID == id; });
        if (product == products.end()) {
            // A table without the offer's product: nothing to offer.
            Log::Warning("FacilityUnlockPopup: no shop product " + id + "; the offer is skipped");
        } else if (SuggestionShop& shop = SuggestionShopPort::Get(); !shop.IsShopProductLimitReached(product->ID)) {
            // A product that has reached its limit is left out. Otherwise it is added to the
            // suggestion shop before the popup for it is opened.
            shop.AddSuggestionShopItem(product->ID);
            shop.OpenSuggestionPopup(product->ID);
        }
    }
    TouchBlock::PreventTouchUntil(10);
}

UnlockFacilityUI* UnlockFacilityUI::Build(Transform* parent) {
    namespace ub = ui_build;
    GameObject* root = ub::Stretch("UnlockFacilityUI", parent ? parent->gameObject() : nullptr);
    auto* sign = root->AddComponent<UnlockFacilityUI>();
    // Two groups work at different levels: this one covers the whole layer for pictures, and the
    // plate's own serves fading and showing.
    sign->layerGroup = root->AddComponent<CanvasGroup>();
    // The sign itself: a plate with the facility's icon over the price.
    // The whole sign is its button: the plate and the price under it are both part of it.
    GameObject* plate = ub::Rect("Sign", root, {0, 0}, {220, 260});
    sign->canvasGroup = plate->AddComponent<CanvasGroup>();
    // The plate above the price pill, which tucks a little under it.
    ub::Lay<VerticalLayoutGroup>(plate, -16, {}, TextAnchor::MiddleCenter);
    Image* back = ub::Image("Plate", plate, {0, 0}, {200, 200});
    UIStyle::Panel(back, true);
    ub::Sized(back->gameObject(), 200, 200);
    // The padding takes 50 from the 200 square on both axes, which leaves exactly the 150 the icon
    // needs.
    ub::Lay<VerticalLayoutGroup>(back->gameObject(), 0, RectOffset{25, 25, 11, 39}, TextAnchor::MiddleCenter);
    auto* button = plate->AddComponent<Button>();
    button->targetGraphic = back;
    plate->AddComponent<PlayClickFx>();
    sign->button = button;
    Image* icon = ub::Icon(back->gameObject(), "Icon", 150);
    sign->icon = icon;
    Image* pill = ub::Image("Price", plate, {0, 0}, {220, 64});
    pill->set_sprite(UIStyle::Skin("button.green"));
    pill->type = Image::Type::Sliced;
    pill->raycastTarget = false;
    // Plate and pill together take 200 + 64 - 16 = 248 in height, within the 260 of the sign.
    ub::Sized(pill->gameObject(), 220, 64);
    // The coin before the price, which shrinks to fit before it would reach the coin.
    ub::Lay<HorizontalLayoutGroup>(pill->gameObject(), 2, RectOffset{8, 13, 2, 2}, TextAnchor::MiddleLeft);
    ub::Icon(pill->gameObject(), "GoldIcon", 48)->set_sprite(UIStyle::Icon("Price.Gold"));
    Text* cost = ub::SizedLabel(pill->gameObject(), "CostText", "", 32, 60, -1, 1, TextAnchor::MiddleCenter);
    UIStyle::ButtonLabel(cost);
    // The sizes are set after the label style so that they hold whatever the style brings. The
    // upper limit is set with the font size, so fitting can only shrink the price.
    cost->fontSize = cost->resizeTextMaxSize = 32;
    cost->alignment = TextAnchor::MiddleCenter;
    sign->costText = cost;
    Ref<UnlockFacilityUI> self(sign);
    button->onClick.AddPersistentListener([self] {
        if (self) self->Unlock();
    });
    // The sign starts hidden, and Show switches the plate on once there is a facility to point at.
    plate->SetActive(false);
    return sign;
}
