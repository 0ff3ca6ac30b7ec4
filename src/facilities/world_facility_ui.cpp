/*
 * Shows one facility's earning progress in the world and floats short-lived texts above it. Build
 * makes the hidden object tree; Show binds a facility, subscribes to its payouts and turns the
 * object on, and Close undoes all of that. While a facility is bound, LateUpdate works out the
 * bar, the counter and the rotation afresh from its data. Payouts and bonuses both go through
 * Rise, which clones the hidden template, remembers the clone in rising_ and starts RisingUI to
 * animate and destroy it.
 */
#include "facilities/world_facility_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "facilities/facility.h"
#include "foundation/numbers.h"
#include "foundation/ui_builder.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"

using namespace engine;

namespace {

// The label is drawn at this many world units per canvas unit.
constexpr float kWorldScale = 0.012f;

}  // namespace

WorldFacilityUI* WorldFacilityUI::Current() {
    // The label is inactive while no facility is shown, so the search has to count inactive
    // objects too.
    return FindObjectOfType<WorldFacilityUI>(true);
}

WorldFacilityUI* WorldFacilityUI::Build(Transform* parent) {
    GameObject* root = GameObject::CreateWith<RectTransform>("WorldFacilityUI", parent);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    ui_build::RectOf(root)->set_sizeDelta({220, 120});
    // The 220 by 120 canvas becomes 2.64 by 1.44 world units at this scale.
    root->transform()->set_localScale(glm::vec3(kWorldScale));
    auto* label = root->AddComponent<WorldFacilityUI>();
    label->canvasGroup = Ref<CanvasGroup>(root->AddComponent<CanvasGroup>());

    Image* back = ui_build::Image("barBack", root, {0, -20}, {180, 22});
    back->set_color({0.15f, 0.12f, 0.1f, 0.75f});
    Image* bar = ui_build::Image("progressBar", root, {0, -20}, {174, 16});
    bar->set_color({1.0f, 0.8f, 0.2f, 1});
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    label->progressBar = Ref<Image>(bar);
    Text* time = ui_build::Text("timeText", root, {0, 8}, {180, 30}, "0.0");
    time->fontSize = 22;
    time->set_color({1, 1, 1, 1});
    time->alignment = TextAnchor::MiddleCenter;
    label->timeText = Ref<Text>(time);

    GameObject* rising = ui_build::Rect("risingUI", root, {0, 40}, {200, 40});
    // RisingUI fades a clone through this group; a clone without one would skip the fade.
    rising->AddComponent<CanvasGroup>();
    Text* risingText = ui_build::Text("Text", rising, {0, 0}, {200, 40}, "");
    risingText->fontSize = 26;
    risingText->set_color({1, 0.86f, 0.25f, 1});
    risingText->alignment = TextAnchor::MiddleCenter;
    label->risingUI = Ref<GameObject>(rising);
    label->originY = rising->transform()->position().y;
    rising->SetActive(false);
    root->SetActive(false);
    return label;
}

void WorldFacilityUI::Start() {
    if (risingUI) {
        originY = risingUI->transform()->position().y;
        risingUI->SetActive(false);
    }
}

bool WorldFacilityUI::IsShown() const {
    return gameObject()->activeSelf() && facility;
}

// Null is ignored. A label already in use is closed first, so there is at most one subscription at
// a time and no clone of the previous facility stays behind.
void WorldFacilityUI::Show(Facility* shown) {
    if (!shown) return;
    if (facility) Close();
    Log::Info("WorldFacilityUI:+" + shown->gameObject()->name());
    earningSubscription_ = shown->onGoldEarning.Subscribe([this](double gold) { DisplayGoldEarnUI(gold); });
    facility = Ref<Facility>(shown);
    if (shown->uiTransform) transform()->set_position(shown->uiTransform->position());
    gameObject()->SetActive(true);
    // Run by hand so that the bar, counter and rotation are right at once, not left at the
    // previous facility's values until the next frame.
    LateUpdate();
}

// Does nothing when no facility is bound, so a second call is harmless. The reference is cleared
// last because the log line and the unsubscribing still go through it.
void WorldFacilityUI::Close() {
    if (!facility) return;
    Log::Info("WorldFacilityUI:-" + facility->gameObject()->name());
    facility->onGoldEarning.Unsubscribe(earningSubscription_);
    earningSubscription_ = 0;
    for (const auto& copy : rising_)
        if (copy) Destroy(copy.get());
    rising_.clear();
    gameObject()->SetActive(false);
    facility = nullptr;
}

std::string WorldFacilityUI::ElapsedText(float elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(elapsed));
    return text;
}

// Rounds instead of cutting: 1.15f is stored slightly below 1.15, so the product is about
// 14.999998, which a plain cast would turn into 14 instead of 15.
std::string WorldFacilityUI::BonusText(float percent) {
    return "+" + std::to_string(static_cast<int>(std::lround((percent - 1.0f) * 100.0f))) + "%";
}

void WorldFacilityUI::LateUpdate() {
    if (!facility) return;
    // With an interval of 4 s and 1 s remaining, 3 s have elapsed: the bar is filled to 0.75 and
    // the counter reads "3.0". A missing row counts as interval 0, and the bar then stays empty
    // instead of dividing by zero.
    const FacilityBaseData* row = facility->data->FacilityBaseData();
    const float interval = row ? row->goldEarningInterval : 0.0f;
    const float elapsed = interval - facility->data->remainGoldEarningTime;
    if (progressBar) progressBar->set_fillAmount(interval > 0 ? elapsed / interval : 0.0f);
    if (timeText) timeText->set_text(ElapsedText(elapsed));
    // The label faces the camera (found once: the search walks the whole scene).
    if (!camera_ || !camera_->enabled()) camera_ = Ref<Camera>(Camera::main());
    if (camera_) transform()->set_rotation(camera_->transform()->rotation());
}

// Callers must have checked risingUI, which is used here untested. The clone gets the template's
// parent, so it shares the label's scale.
GameObject* WorldFacilityUI::Rise(const glm::vec3* position) {
    GameObject* copy = Instantiate(risingUI.get(), risingUI->transform()->parent());
    if (position) copy->transform()->set_position(*position);
    // Clones destroy themselves when their routine ends; dropping their dead references here keeps
    // the list from growing while the label stays open.
    rising_.erase(std::remove_if(rising_.begin(), rising_.end(), [](const Ref<GameObject>& r) { return !r; }),
                  rising_.end());
    rising_.emplace_back(copy);
    StartRoutine(RisingUI(Ref<GameObject>(copy), 2.0f));
    return copy;
}

void WorldFacilityUI::DisplayGoldEarnUI(double gold) {
    if (!IsShown() || !risingUI) return;
    GameObject* copy = Rise(nullptr);
    if (Text* text = copy->GetComponentInChildren<Text>(true)) text->set_text(Numbers::NumberFormat(gold));
}

void WorldFacilityUI::DisplayGoldBonusUI(float percent, glm::vec3 position) {
    if (!IsShown() || !risingUI) return;
    // The clone starts 2 units above the given point and RisingUI lifts it 2 more, so a point at
    // height 2 gives a path from 4 to 6.
    const glm::vec3 above = position + glm::vec3(0, 2, 0);
    GameObject* copy = Rise(&above);
    if (Text* text = copy->GetComponentInChildren<Text>(true)) {
        // Only the clone is restyled; the template keeps its size and colour for the payout
        // labels.
        text->fontSize = 15;
        text->set_color({1, 0.6f, 0, 1});
        text->set_text(BonusText(percent));
    }
}

Routine WorldFacilityUI::RisingUI(Ref<GameObject> go, float upOffset) {
    if (!risingUI || !risingUI->transform()->parent() || !go) co_return;
    go->SetActive(true);
    if (CanvasGroup* group = go->GetComponent<CanvasGroup>()) {
        // Starts transparent, so the text does not flash at full strength before the fade-in.
        group->set_alpha(0);
        Sequence s = DOTween::Sequence();
        s.Append(DOFade(group, 1, 0.4f)).AppendInterval(0.8f).Append(DOFade(group, 0, 0.4f));
    }
    Transform* t = go->transform();
    // The offset is in world units; the label's own scale turns it into canvas units.
    DOMoveY(t, t->position().y + upOffset, 1.0f).SetEase(Ease::OutCubic);
    DOScale(t, 1.2f, 0.2f).SetEase(Ease::InOutSine).OnComplete([go] {
        if (go) DOScale(go->transform(), 1.0f, 0.15f).SetEase(Ease::InOutSine);
    });
    // The fades take 0.4 + 0.8 + 0.4 = 1.6 s and the rise 1 s, so both are over before the clone
    // goes at 1.8 s. The reference is tested again because Close may have destroyed the clone
    // during the wait.
    co_await WaitForSeconds{1.8f};
    if (go) Destroy(go.get());
}
