#include "facilities/mini_upgrade_button.h"

#include <algorithm>
#include <vector>

#include "facilities/facility.h"
#include "facilities/facility_manager.h"
#include "facilities/upgrade_button.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/numbers.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"
#include "player/wallet.h"
#include "player/progress.h"

using namespace engine;
namespace ub = ui_build;


// The rest position has to be read before the first slide, or a shifted position would be taken
// for it. Build() places the root before adding this component.
void MiniUpgradeButton::Awake() {
    rect = dynamic_cast<RectTransform*>(transform());
    if (rect) defaultPosition = rect->anchoredPosition();
}

void MiniUpgradeButton::Init() {
    if (upgradeText) upgradeText->set_text(Locale::Get("facilityUpgradePopup.upgrade"));
    GetLowestFacility();
    ShowNextUpgrade();
    if (initialized_) return;
    initialized_ = true;
    Wallet::Golds().Subscribe([this](double) { OnGoldChanged(); }).AddTo(this);
}

void MiniUpgradeButton::OnGoldChanged() {
    if (!Progress::IsTutorialCompleteAll()) {
        Hide();
        return;
    }
    if (ShopWindowStatePort::Get().IsShopPopupOpen()) {
        if (tweenFade.IsActive()) tweenFade.Kill();
        if (tweenMove.IsActive()) tweenMove.Kill();
        Hide(0);
        return;
    }
    if (CanUpgrade() && GroupInteractable()) {
        ShowNextUpgrade();
        return;
    }
    GetLowestFacility();
}

// The HUD lets the shortcut take input when no group over it (its own included) forbids it.
bool MiniUpgradeButton::GroupInteractable() const {
    for (Transform* t = transform(); t; t = t->parent()) {
        auto* group = t->gameObject()->GetComponent<CanvasGroup>();
        if (!group || !group->enabled()) continue;
        if (!group->interactable) return false;
        // A group that ignores its parents ends the walk, so a blocked group further up no longer
        // counts.
        if (group->ignoreParentGroups) break;
    }
    return true;
}

// Picks the cheapest candidate whether or not the gold reaches; affordability is left to
// CanUpgrade(). Without a manager or island data the list stays empty and the target is cleared.
void MiniUpgradeButton::GetLowestFacility() {
    FacilityManager* manager = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
    const IslandBaseData* island = manager ? FacilityManager::CurrentIslandData() : nullptr;
    std::vector<Facility*> candidates;
    if (island) {
        for (Facility* f : manager->CatUsableFacilities()) {
            if (!f || !f->data || f->data->level >= island->maxLv) continue;
            const std::string& key = f->data->key;
            // The two ships have a cap of their own. With maxLv 50 and moveNextIslandLv 10, a ship
            // at level 10 drops out while any other facility at level 10 stays in.
            if ((key == "ship01" || key == "ship02") && f->data->level >= island->moveNextIslandLv) continue;
            candidates.push_back(f);
        }
    }
    // The stable sort keeps the manager's order among equal costs: for 300, 200, 200 the first of
    // the two 200s is offered each time.
    std::stable_sort(candidates.begin(), candidates.end(), [](Facility* a, Facility* b) {
        return a->data->UpgradeCost() < b->data->UpgradeCost();
    });
    if (candidates.empty()) {
        // Nothing left to offer: forget the old target, so a hold cannot go on upgrading it.
        targetFacility = nullptr;
        targetCost = 0;
        Hide();
        return;
    }
    targetFacility = Ref<Facility>(candidates.front());
    targetCost = candidates.front()->data->UpgradeCost();
}

bool MiniUpgradeButton::CanUpgrade() const {
    FacilityManager* manager = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
    const IslandBaseData* island = manager ? FacilityManager::CurrentIslandData() : nullptr;
    if (!island || !targetFacility || !targetFacility->data) return false;
    const auto usable = manager->CatUsableFacilities();
    const bool anyBelowCap = std::any_of(usable.begin(), usable.end(), [island](Facility* f) {
        return f && f->data && f->data->level < island->maxLv;
    });
    // The offered one itself must still be below the cap: a hold never upgrades a capped facility.
    return anyBelowCap && targetFacility->data->level < island->maxLv && Wallet::HaveGold(targetCost);
}

void MiniUpgradeButton::ShowNextUpgrade() {
    // Passing this check also guarantees that targetFacility and its data exist, which the lines
    // below rely on.
    if (!CanUpgrade()) {
        Hide();
        return;
    }
    Show();
    const FacilityData& data = *targetFacility->data;
    if (upgradeButton && upgradeButton->costText)
        upgradeButton->costText->set_text(Numbers::NumberFormat(targetCost));
    if (facilityThumbnail) facilityThumbnail->set_sprite(ImageData::Get("Facility." + data.key));
    if (facilityNameText) facilityNameText->set_text(Locale::Get("facilityName." + data.key));
    if (facilityLevelText) facilityLevelText->set_text(Format("Lv.{0}", data.level));
    if (!upgradeButton) return;
    // The listener holds a Ref instead of a raw pointer, so it can tell when the shortcut has been
    // destroyed.
    Ref<MiniUpgradeButton> self(this);
    upgradeButton->AddOnHoldListener([self] {
        if (!self) return;
        // The choice is checked again at every repeat: a target that reached the cap (or that the
        // last re-choice cleared) is never upgraded.
        if (self->CanUpgrade()) self->targetFacility->Upgrade();
        // The upgrade raised the price, so the choice is made anew before drawing. If A costs 100
        // and B 120, and A rises to 150, the next repeat of the same hold upgrades B.
        self->GetLowestFacility();
        self->ShowNextUpgrade();
    });
}

void MiniUpgradeButton::Show(float duration) {
    if (duration < 0) duration = transitionDuration;
    if (upgradeButton) upgradeButton->set_enabled(true);
    tweenFade = Fade(1, duration);
    tweenMove = MoveUI(true, duration);
    if (canvasGroup) canvasGroup->blocksRaycasts = true;
    isShowing = true;
}

void MiniUpgradeButton::Hide(float duration) {
    if (duration < 0) duration = transitionDuration;
    if (upgradeButton) {
        // The press is ended before the button is disabled, so it does not stay pressed while
        // hidden.
        upgradeButton->SetPressed(false);
        upgradeButton->set_enabled(false);
    }
    tweenFade = Fade(0, duration);
    tweenMove = MoveUI(false, duration);
    // Hidden, it lets touches through to the island.
    if (canvasGroup) canvasGroup->blocksRaycasts = false;
    isShowing = false;
}

// Only x changes: with a rest x of -20 and moveOffset 300, the hidden x is 280. Without a rect the
// result is an empty tween, so callers test IsActive() before killing it.
Tween MiniUpgradeButton::MoveUI(bool visible, float duration) {
    if (!rect) return {};
    // It slides in from the right edge, so on its way it never passes over the Photo button or the
    // feature row below it.
    return DOAnchorPos(rect.get(),
                       {visible ? defaultPosition.x : defaultPosition.x + moveOffset, defaultPosition.y},
                       duration);
}

Tween MiniUpgradeButton::Fade(float alpha, float duration) {
    if (!canvasGroup) return {};
    return DOFade(canvasGroup.get(), alpha, duration);
}

// Ends the press only; the shortcut stays visible and enabled, and a new press can start another
// hold.
void MiniUpgradeButton::StopUpgrade() {
    if (upgradeButton) upgradeButton->ReleasePress();
}

MiniUpgradeButton* MiniUpgradeButton::Build(GameObject* parent, glm::vec2 pos) {
    // Icon, name and level, and the price button side by side, laid out by a row: the texts take
    // the room the icon and the button leave and shrink before they would reach the button.
    GameObject* root = ub::Rect("MiniUpgradeButton", parent, {0, 0}, {580, 150});
    RectTransform* rt = ub::RectOf(root);
    // Anchors and pivot share the bottom right corner, so `pos` is measured from there: {-20, 300}
    // puts the root's corner 20 units in from the right edge and 300 up.
    rt->SetAnchors({1, 0}, {1, 0});
    rt->set_pivot({1, 0});
    rt->set_anchoredPosition(pos);
    auto* group = root->AddComponent<CanvasGroup>();
    // Starts in the same state Hide() leaves behind, matching isShowing = false.
    group->set_alpha(0);
    group->blocksRaycasts = false;
    auto* row = root->AddComponent<HorizontalLayoutGroup>();
    row->padding = {14, 14, 8, 8};
    row->spacing = 12;
    row->childAlignment = TextAnchor::MiddleLeft;
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    Image* plate = ub::Image("Plate", root, {0, 0}, {580, 150});
    UIStyle::Panel(plate, true);
    plate->raycastTarget = false;
    // The plate is a child of the row but must not take a column in it. Left out of the layout, it
    // stretches over the whole root, and as the first child it is drawn behind the rest.
    plate->gameObject()->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    ub::RectOf(plate->gameObject())->SetAnchors({0, 0}, {1, 1});
    ub::RectOf(plate->gameObject())->set_sizeDelta({0, 0});
    Image* icon = ub::Image("FacilityThumbnail", root, {0, 0}, {96, 96});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    ub::LayoutSize(icon->gameObject(), 96, 96);
    GameObject* texts = ub::Rect("Texts", root, {0, 0}, {180, 120});
    auto* column = texts->AddComponent<VerticalLayoutGroup>();
    // The three lines need 56 + 34 + 34 plus two gaps of 2, which is 128, and fit the 134 left
    // inside the vertical padding.
    column->spacing = 2;
    column->childAlignment = TextAnchor::MiddleLeft;
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    // The texts are the only flexible column. Of the 580 width, padding takes 28, gaps 24, the
    // icon 96 and the button 200, which leaves them 232.
    ub::LayoutSize(texts, -1, -1, 1);
    auto line = [texts](const std::string& name, float height, const std::string& text) {
        Text* t = ub::Text(name, texts, {0, 0}, {180, height}, text);
        t->fontSize = 26;
        t->alignment = TextAnchor::MiddleLeft;
        t->raycastTarget = false;
        ub::LayoutSize(t->gameObject(), -1, height);
        return t;
    };
    // A long name takes two lines.
    Text* name = line("FacilityNameText", 56, "");
    Text* level = line("FacilityLevelText", 34, "");
    Text* caption = line("UpgradeText", 34, Locale::Get("facilityUpgradePopup.upgrade"));
    caption->gameObject()->AddComponent<LocaleText>()->key = "facilityUpgradePopup.upgrade";
    UpgradeButton* button = UpgradeButton::Build("UpgradeButton", root, {0, 0}, {200, 100});
    ub::LayoutSize(button->gameObject(), 200, 100);
    auto* mini = root->AddComponent<MiniUpgradeButton>();
    // These references are set after AddComponent, so Awake() cannot count on them; it uses only
    // the transform.
    mini->upgradeButton = button;
    mini->facilityThumbnail = icon;
    mini->facilityNameText = name;
    mini->facilityLevelText = level;
    mini->upgradeText = caption;
    mini->canvasGroup = group;
    mini->rect = rt;
    mini->defaultPosition = pos;
    return mini;
}
