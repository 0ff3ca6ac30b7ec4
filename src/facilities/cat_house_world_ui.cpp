/*
 * Makes the cat house's sign and keeps its number and its bounce. Build creates the canvas, panel,
 * icon and label and returns the component without setting it up; InitInScene runs Init on the
 * signs it finds, which stores the panel and its rest scale. InviteSignEvent needs that stored
 * panel: before Init it changes the number and stops. The count is read afresh from the save's
 * resident list at each update.
 */
#include "facilities/cat_house_world_ui.h"

#include "facilities/cat_house_invite_fx.h"
#include "foundation/game_data.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/core/tween.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "world/world_label_fade.h"

using namespace engine;

namespace {

// Without a loaded save the count is 0.
int ResidentCount() {
    const SaveData* data = PlayData::Data();
    return data ? static_cast<int>(data->residentCatDatas.size()) : 0;
}

}  // namespace

// The component sits on the label, so its parent is the panel. Call this while the sign is at
// rest, because the scale found now becomes the one later bounces return to.
void CatHouseWorldUI::Init() {
    UpdateCatNum(false);
    Transform* sign = transform()->parent();
    parent = Ref<Transform>(sign);
    if (sign) originalScale = sign->localScale();
}

void CatHouseWorldUI::UpdateCatNum(bool minusOne) {
    if (catNum) catNum->set_text(Format("x{0}", ResidentCount() - (minusOne ? 1 : 0)));
}

void CatHouseWorldUI::InviteSignEvent() {
    UpdateCatNum(false);
    Transform* sign = parent.get();
    if (!sign) return;
    const glm::vec3 rest = originalScale;
    // Each step aims at a fixed scale, so a bounce begun during another still comes back to rest.
    Ref<Transform> target(sign);
    // The handle is tested again in the callbacks, since the sign may be destroyed between two
    // steps.
    DOScale(sign, rest * 1.3f, 0.15f).SetEase(Ease::InOutSine).OnComplete([target, rest] {
        if (!target) return;
        DOScale(target.get(), rest * 0.8f, 0.15f).SetEase(Ease::InOutSine).OnComplete([target, rest] {
            if (target) DOScale(target.get(), rest, 0.1f).SetEase(Ease::InOutSine);
        });
    });
}

CatHouseWorldUI* CatHouseWorldUI::Build(Transform* building) {
    Transform* anchor = building->Find("uiTransform");
    if (!anchor) anchor = building;
    GameObject* signRoot = GameObject::CreateWith<RectTransform>("CatHouseSign", anchor);
    Canvas* canvas = signRoot->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    auto* rt = static_cast<RectTransform*>(signRoot->transform());
    rt->set_sizeDelta({220, 110});
    signRoot->transform()->set_localPosition({0, 0.9f, 0});
    // At this scale the 220 by 110 canvas units measure 2.2 by 1.1 in the anchor's space.
    signRoot->transform()->set_localScale(glm::vec3(0.01f));
    // A camera flying past the house does not see the sign from inches away.
    WorldLabelFade::AddTo(signRoot);
    // The panel is separate from the canvas root so that the bounce scales the panel and leaves
    // the root's 0.01 alone.
    GameObject* sign = GameObject::CreateWith<RectTransform>("Sign", signRoot->transform());
    static_cast<RectTransform*>(sign->transform())->set_sizeDelta({220, 110});
    Image* back = sign->AddComponent<Image>();
    UIStyle::Panel(back);
    back->raycastTarget = false;
    GameObject* icon = GameObject::CreateWith<RectTransform>("Icon", sign->transform());
    auto* iconRect = static_cast<RectTransform*>(icon->transform());
    iconRect->set_sizeDelta({80, 80});
    iconRect->set_anchoredPosition({-50, 0});
    Image* iconImage = icon->AddComponent<Image>();
    iconImage->set_sprite(UIStyle::Icon("Facility.catHouse"));
    iconImage->raycastTarget = false;
    GameObject* label = GameObject::CreateWith<RectTransform>("CatNum", sign->transform());
    auto* labelRect = static_cast<RectTransform*>(label->transform());
    labelRect->set_sizeDelta({120, 90});
    labelRect->set_anchoredPosition({45, 0});
    Text* text = label->AddComponent<Text>();
    text->font = Font::GetDefault();
    text->fontSize = 56;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    UIStyle::Title(text);
    CatHouseWorldUI* ui = label->AddComponent<CatHouseWorldUI>();
    ui->catNum = Ref<Text>(text);
    return ui;
}

void CatHouseWorldUI::InitInScene() {
    for (CatHouseWorldUI* ui : FindObjectsOfType<CatHouseWorldUI>()) ui->Init();
}
