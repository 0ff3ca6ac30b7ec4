#include "cats/cat_attach_ui.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/image_data.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"

using namespace engine;

namespace {

// The UI is drawn at this many world units per canvas unit.
constexpr float kWorldScale = 0.006f;

float Now() {
    return static_cast<float>(Time::timeSinceLevelLoad());
}

// The picture is a square of the given size; preserveAspect keeps a non-square sprite undistorted
// inside it, and with raycastTarget off it takes no pointer input.
Image* Icon(const std::string& name, GameObject* parent, const std::string& sprite, float size) {
    Image* image = ui_build::Image(name, parent, {0, 0}, {size, size});
    image->set_sprite(ImageData::Get(sprite));
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// In canvas units: 110 * 0.006 gives 0.66 world units before the cat's own scale. ShowTalkUI
// multiplies the same constant, so a change here also resizes the talk balloon.
constexpr float kBalloonSize = 110;

// A rounded balloon holding one picture, sized by the row it stands in.
GameObject* Balloon(const std::string& name, GameObject* row, float size) {
    Image* back = ui_build::Image(name, row, {0, 0}, {size, size});
    UIStyle::Panel(back);
    back->raycastTarget = false;
    // The row controls its children's sizes, so the balloon's size comes from these preferred
    // values and not from the rect given above.
    auto* element = back->gameObject()->AddComponent<LayoutElement>();
    element->set_preferredWidth(size);
    element->set_preferredHeight(size);
    return back->gameObject();
}

}  // namespace

CatAttachUI* CatAttachUI::Build(Transform* cat, float height) {
    BuildScope scope;
    GameObject* root = GameObject::CreateWith<RectTransform>("CatAttachUI", cat);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    ui_build::RectOf(root)->set_sizeDelta({360, 140});
    root->transform()->set_localPosition({0, height, 0});
    root->transform()->set_localScale(glm::vec3(kWorldScale));
    auto* ui = root->AddComponent<CatAttachUI>();

    // The balloons stand side by side over the head, centred, whichever of them are shown.
    GameObject* row = ui_build::Rect("Balloons", root, {0, 0}, {360, 120});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 10;
    layout->childAlignment = TextAnchor::LowerCenter;
    // Controlled sizes without forced expansion give each balloon exactly the preferred size it
    // asks for, instead of stretching a lone balloon across the row.
    layout->childControlWidth = layout->childControlHeight = true;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;

    GameObject* guest = Balloon("GuestBalloon", row, kBalloonSize);
    ui->guestImage = Ref<Image>(Icon("guestImage", guest, "Guest.guest", 84));
    ui->GuestBalloonGO = Ref<GameObject>(guest);
    guest->SetActive(false);  // only a visitor's arrival or departure shows it

    GameObject* talk = Balloon("TalkUI", row, kBalloonSize);
    // ShowTalkUI fades the balloon through this group; without it the fade would be skipped and
    // the balloon would stay opaque.
    talk->AddComponent<CanvasGroup>();
    ui->talkUI = Ref<GameObject>(talk);
    ui->talkUI_talk = Ref<GameObject>(Icon("talk", talk, "Balloon.talk", 56)->gameObject());
    ui->talkUI_question = Ref<GameObject>(Icon("question", talk, "Balloon.question", 56)->gameObject());

    GameObject* request = Balloon("RequestBalloon", row, kBalloonSize);
    Icon("request", request, "Guest.request", 84);
    ui->RequestBalloonGO = Ref<GameObject>(request);

    GameObject* invite = Balloon("InviteIcon", row, kBalloonSize);
    Icon("invite", invite, "Guest.invite", 84);
    ui->inviteIcon = Ref<GameObject>(invite);

    // The rising label's template: the treat's icon and the amount, side by side.
    GameObject* rising = ui_build::Rect("RisingUI", root, {0, -20}, {240, 70});
    // Instantiate copies this group along with the template, and RisingUI fades each copy through
    // its own.
    rising->AddComponent<CanvasGroup>();
    auto* risingRow = rising->AddComponent<HorizontalLayoutGroup>();
    risingRow->spacing = 6;
    risingRow->childAlignment = TextAnchor::MiddleCenter;
    risingRow->childControlWidth = risingRow->childControlHeight = true;
    risingRow->childForceExpandWidth = risingRow->childForceExpandHeight = false;
    Image* icon = Icon("resourceIcon", rising, "Resource.churu", 56);
    auto* iconSize = icon->gameObject()->AddComponent<LayoutElement>();
    iconSize->set_preferredWidth(56);
    iconSize->set_preferredHeight(56);
    Text* amount = ui_build::Text("resouceText", rising, {0, 0}, {120, 64}, "0");
    amount->fontSize = 48;
    amount->alignment = TextAnchor::MiddleLeft;
    amount->raycastTarget = false;
    UIStyle::Title(amount);
    // These point into the template, not into a copy, so they must be set before RisingUI clones
    // it.
    ui->resourceIcon = Ref<Image>(icon);
    ui->resouceText = Ref<Text>(amount);
    ui->risingUI = Ref<GameObject>(rising);
    return ui;
}

void CatAttachUI::Start() {
    if (risingUI) {
        // Recorded once from the resting template; every copy starts its rise from this height.
        originY = risingUI->transform()->localPosition().y;
        risingUI->SetActive(false);
    }
    if (talkUI) talkUI->SetActive(false);
    if (inviteIcon) inviteIcon->SetActive(false);
    if (RequestBalloonGO) RequestBalloonGO->SetActive(false);
    // Starts the interval that DiplayChuru checks, so a label asked for within 0.12 s of Start is
    // dropped.
    lastDisplayedTime = Now();
}

void CatAttachUI::Show(bool show) {
    gameObject()->SetActive(show);
}

void CatAttachUI::DisplayRequestInteraction(bool show) {
    if (RequestBalloonGO) RequestBalloonGO->SetActive(show);
}

// One balloon serves both directions of travel, with only its sprite swapped. Residents and the
// tutorial cat hide it but leave the last sprite in place.
void CatAttachUI::DisplayGuestBalloon(CatType type) {
    if (!GuestBalloonGO) return;
    switch (type) {
        case CatType::ready:
            GuestBalloonGO->SetActive(true);
            if (guestImage) guestImage->set_sprite(ImageData::Get("Guest.guestOut"));
            break;
        case CatType::guest:
            GuestBalloonGO->SetActive(true);
            if (guestImage) guestImage->set_sprite(ImageData::Get("Guest.guest"));
            break;
        case CatType::resident:
        case CatType::tutorial:
            GuestBalloonGO->SetActive(false);
            break;
    }
}

// A call that comes too soon is dropped, not queued, and its amount is not added to a later label.
// After a label at 10.00 s, a call at 10.10 s does nothing and one at 10.15 s shows its own
// number.
void CatAttachUI::DiplayChuru(int num) {
    const float now = Now();
    if (!(now - lastDisplayedTime > 0.12f)) return;
    if (resourceIcon) resourceIcon->set_sprite(ImageData::Get("Resource.churu"));
    if (resouceText) resouceText->set_text(std::to_string(num));
    StartRoutine(RisingUI());
    lastDisplayedTime = now;
}

// Each label is a clone of the template, so several can be on screen at once, while the three
// tween fields follow only the newest one.
Routine CatAttachUI::RisingUI() {
    if (!risingUI || !risingUI->transform()->parent()) co_return;
    GameObject* copy = Instantiate(risingUI.get(), risingUI->transform()->parent());
    Ref<GameObject> label(copy);
    // Refs to copies that are already destroyed test false and are dropped here, which keeps the
    // list from growing with every treat.
    risingCopies_.erase(std::remove_if(risingCopies_.begin(), risingCopies_.end(),
                                       [](const Ref<GameObject>& r) { return !r; }),
                        risingCopies_.end());
    risingCopies_.push_back(label);
    glm::vec3 at = copy->transform()->localPosition();
    at.y = originY;
    copy->transform()->set_localPosition(at);
    // The template was switched off in Start, so its clone has to be switched on.
    copy->SetActive(true);
    // The copy goes after its 1.8 s even when the UI is hidden meanwhile (which ends this routine).
    Destroy(copy, 1.8f);

    // Stops the fade of the previous label; that older copy is still removed by its own timed
    // Destroy.
    if (risingUISequence && risingUISequence.IsActive()) risingUISequence.Kill();
    if (auto* group = copy->GetComponent<CanvasGroup>()) {
        group->set_alpha(0);
        Sequence s = DOTween::Sequence();
        // 0.4 + 0.8 + 0.4 = 1.6 s, so the fade ends before the copy is destroyed at 1.8 s.
        s.Append(DOFade(group, 1, 0.4f)).AppendInterval(0.8f).Append(DOFade(group, 0, 0.4f));
        Ref<CatAttachUI> self(this);
        // The tween can outlive this component, so the callback goes through a Ref and checks it
        // before clearing the field.
        s.OnComplete([self] {
            if (self) self->risingUISequence = {};
        });
        risingUISequence = s;
    }
    if (risingUIMoveTween && risingUIMoveTween.IsActive()) risingUIMoveTween.Kill();
    {
        Ref<CatAttachUI> self(this);
        // The rise takes 1.0 s and ends before the fade-out begins at 1.2 s. With originY at -20
        // it stops at 25.
        risingUIMoveTween =
            DOLocalMoveY(copy->transform(), originY + 45, 1.0f).SetEase(Ease::OutCubic).OnComplete([self] {
                if (self) self->risingUIMoveTween = {};
            });
    }
    if (risingUIScaleTween && risingUIScaleTween.IsActive()) risingUIScaleTween.Kill();
    {
        Ref<CatAttachUI> self(this);
        Ref<Transform> t(copy->transform());
        // Swells to 1.2 and then settles back to 1.0. The settling tween is not kept in a field,
        // so a later Kill does not reach it.
        risingUIScaleTween =
            DOScale(copy->transform(), 1.2f, 0.2f).SetEase(Ease::InOutSine).OnComplete([self, t] {
                if (t) DOScale(t.get(), 1.0f, 0.15f).SetEase(Ease::InOutSine);
                if (self) self->risingUIScaleTween = {};
            });
    }
    co_await WaitForSeconds{1.8f};
}

void CatAttachUI::DisplayCatTalkUI(TalkBallonType type) {
    StartRoutine(ShowTalkUI(type));
}

Routine CatAttachUI::ShowTalkUI(TalkBallonType type) {
    if (!talkUI) co_return;
    talkUI->SetActive(true);
    // Both marks go off first, so a call with the other type doesn't leave the earlier mark
    // showing.
    if (talkUI_question) talkUI_question->SetActive(false);
    if (talkUI_talk) talkUI_talk->SetActive(false);
    float size = 1.0f;
    if (type == TalkBallonType::question) {
        if (talkUI_question) talkUI_question->SetActive(true);
    } else {
        if (talkUI_talk) talkUI_talk->SetActive(true);
        // The speech mark gets a larger balloon: 110 * 1.5 = 165, with its 56-unit icon scaled to
        // 84, the size of the other balloons' pictures.
        size = 1.5f;
    }
    // The row makes room for the balloon at its size (a scaled balloon would cover its neighbours,
    // the guest's sign among them); the pop below is a short swell over that.
    if (auto* element = talkUI->GetComponent<LayoutElement>()) {
        element->set_preferredWidth(kBalloonSize * size);
        element->set_preferredHeight(kBalloonSize * size);
    }
    for (GameObject* icon : {talkUI_talk.get(), talkUI_question.get()})
        if (icon) icon->transform()->set_localScale(glm::vec3(size));
    // The same balloon is reused for every line, so an older fade must stop before alpha is reset,
    // or two sequences would write to one group.
    if (talkCanvasGroupSequence && talkCanvasGroupSequence.IsActive()) talkCanvasGroupSequence.Kill();
    if (auto* group = talkUI->GetComponent<CanvasGroup>()) {
        group->set_alpha(0);
        Sequence s = DOTween::Sequence();
        // With the default talkUIShowTime of 3 this lasts 0.4 + 3 + 0.4 = 3.8 s; the wait at the
        // end, 4 s, outlasts it.
        s.Append(DOFade(group, 1, 0.4f)).AppendInterval(talkUIShowTime).Append(DOFade(group, 0, 0.4f));
        talkCanvasGroupSequence = s;
    }
    if (showTalkUITween && showTalkUITween.IsActive()) showTalkUITween.Kill();
    Ref<Transform> balloon(talkUI->transform());
    showTalkUITween = DOScale(talkUI->transform(), 1.2f, 0.2f).SetEase(Ease::InOutSine).OnComplete([balloon] {
        if (balloon) DOScale(balloon.get(), 1.0f, 0.15f).SetEase(Ease::InOutSine);
    });
    co_await WaitForSeconds{talkUIShowTime + 1.0f};
}

namespace {
bool SameTurn(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

void CatAttachUI::LateUpdate() {
    // The UI faces the camera (found again only when the one it had is gone or off).
    if (!camera_ || !camera_->enabled()) camera_ = Ref<Camera>(Camera::main());
    if (!camera_) return;
    Transform* t = transform();
    const glm::quat facing = camera_->transform()->rotation();
    const glm::quat above = t->parent() ? t->parent()->rotation() : glm::quat(1, 0, 0, 0);
    // The camera and the cat turned as they were when the UI was last turned, and the UI was not
    // turned since: turning it again would give it the very turn it has (to the last bit).
    if (faced_ && SameTurn(facing, facedCamera_) && SameTurn(above, facedCat_) &&
        SameTurn(t->localRotation(), facedLocal_))
        return;
    t->set_rotation(facing);
    faced_ = true;
    facedCamera_ = facing;
    facedCat_ = above;
    facedLocal_ = t->localRotation();
}

void CatAttachUI::OnDestroy() {
    // Labels still waiting for their timed removal go together with the UI.
    for (const auto& copy : risingCopies_)
        if (copy) Destroy(copy.get());
    risingCopies_.clear();
}
