// The screenshot mode's panel, put together in code: the back button, the round shutter, the
// preview (the blurred screen, the tilted photo in its white frame, the share help and the row of
// share buttons), and beside the panel the capture with its white flash.
#include "foundation/capture_and_blur_ui.h"
#include "foundation/locale.h"
#include "foundation/locale_text.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "hud/screenshot_previewer.h"
#include "hud/screenshot_ui.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "world/screenshot.h"

using namespace engine;
namespace ub = ui_build;

namespace {

// The photo is shown at this share of the screen.
constexpr float kPhotoScale = 0.62f;
const glm::vec2 kScreen{1080, 1920};

// Uses one point as anchor and pivot, so `pos` is the distance from that point of the parent to
// the same point of the object. The back button's {0, 1} with {24, -24} puts its top left corner
// 24 in and 24 down from the parent's. The position comes last because it is measured from the
// other two.
GameObject* Pin(GameObject* go, glm::vec2 anchor, glm::vec2 pos) {
    RectTransform* rt = ub::RectOf(go);
    rt->SetAnchors(anchor, anchor);
    rt->set_pivot(anchor);
    rt->set_anchoredPosition(pos);
    return go;
}

Button* LabelledButton(const std::string& name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size, UIStyle::ButtonKind kind, const std::string& labelKey) {
    // Built at the centre first; Pin then gives it its real place. The same key fills the label
    // now and is kept in its LocaleText.
    Button* b = ub::Button(name, parent, {0, 0}, size, kind, Locale::Get(labelKey));
    Pin(b->gameObject(), anchor, pos);
    if (Text* label = ub::LabelOf(b)) {
        label->fontSize = 34;
        label->gameObject()->AddComponent<LocaleText>()->key = labelKey;
    }
    return b;
}

// Builds the preview as a root that stays active and a container below it that is shown and
// hidden. The blur, frame, help and buttons all hang under the container, so its one CanvasGroup
// fades them together. They are created from back to front, as later siblings are drawn over
// earlier ones.
ScreenshotPreviewer* BuildPreviewer(GameObject* panel, ScreenshotUI* ui, Screenshot* shot,
                                    RectTransform* overlay) {
    GameObject* root = ub::Rect("ScreenshotPreviewer", panel, {0, 0}, kScreen);
    auto* previewer = root->AddComponent<ScreenshotPreviewer>();
    previewer->screenshot = Ref<Screenshot>(shot);
    previewer->canvasOverlay = Ref<RectTransform>(overlay);
    previewer->rect = Ref<RectTransform>(ub::RectOf(root));

    GameObject* container = ub::Stretch("CapturedImageContainer", root);
    previewer->capturedImageContainer = Ref<GameObject>(container);
    previewer->capturedImageCanvas = Ref<CanvasGroup>(container->AddComponent<CanvasGroup>());

    // The blurred screen behind the photo; it takes the touches that miss the buttons.
    GameObject* blurGo = ub::Stretch("BlurUI", container);
    auto* blurImage = blurGo->AddComponent<Image>();
    UIStyle::Dim(blurImage);
    auto* blur = blurGo->AddComponent<CaptureAndBlurUI>();
    blur->blurImage = Ref<Image>(blurImage);
    previewer->blurUI = Ref<CaptureAndBlurUI>(blur);

    Image* frame = ub::Image("Frame", container, {0, 70}, kScreen + glm::vec2(60, 60));
    frame->set_color({1, 1, 1, 1});
    // The frame and the photo let touches through to the blur behind them.
    frame->raycastTarget = false;
    // The scale also shrinks the photo inside: 1080 by 1920 is shown as 669.6 by 1190.4. The frame
    // is 60 larger each way, which leaves a white border of 30 a side, or 18.6 once scaled.
    frame->transform()->set_localScale(glm::vec3(kPhotoScale, kPhotoScale, 1.0f));
    previewer->frame = Ref<RectTransform>(ub::RectOf(frame->gameObject()));
    GameObject* photoGo = ub::Rect("CapturedImage", frame->gameObject(), {0, 0}, kScreen);
    auto* photo = photoGo->AddComponent<RawImage>();
    photo->raycastTarget = false;
    previewer->capturedImage = Ref<RawImage>(photo);

    Text* help =
        ub::Text("ShareHelpText", container, {0, 0}, {960, 80}, Locale::Get("ui.screenshot.shareHelp"));
    // The share row below reaches up to 60 + 100 = 160, so the help at 190 clears it by 30.
    Pin(help->gameObject(), {0.5f, 0}, {0, 190});
    UIStyle::Title(help);
    help->fontSize = 36;
    help->raycastTarget = false;
    help->gameObject()->AddComponent<LocaleText>()->key = "ui.screenshot.shareHelp";
    // The help is drawn with the preview but belongs to the panel, which hides it in Start and
    // shows it after a shot.
    ui->shareHelpText = Ref<GameObject>(help->gameObject());

    // The share row along the bottom.
    struct Entry {
        const char* name;
        const char* label;
        UIStyle::ButtonKind kind;
        // Names the panel's field that receives the button, so one loop can fill five different
        // members.
        Ref<Button> ScreenshotUI::*field;
    };
    const Entry row[] = {
        {"FaceBookButton", "ui.screenshot.facebook", UIStyle::ButtonKind::Normal,
         &ScreenshotUI::faceBookButton},
        {"InstagramButton", "ui.screenshot.instagram", UIStyle::ButtonKind::Normal,
         &ScreenshotUI::instagramButton},
        {"TwitterButton", "ui.screenshot.twitter", UIStyle::ButtonKind::Normal, &ScreenshotUI::twitterButton},
        {"OtherShareButton", "ui.screenshot.share", UIStyle::ButtonKind::Yellow,
         &ScreenshotUI::otherShareButton},
        {"DownloadButton", "ui.screenshot.download", UIStyle::ButtonKind::Green,
         &ScreenshotUI::downloadButton},
    };
    // Five buttons 200 wide at steps of 212 leave gaps of 12. Their centres run from -424 to 424,
    // so the row spans 1048 of the 1080 units and is centred; another button needs a new start and
    // step.
    float x = -424;
    for (const Entry& e : row) {
        Button* b = LabelledButton(e.name, container, {0.5f, 0}, {x, 60}, {200, 100}, e.kind, e.label);
        ub::RectOf(b->gameObject())->set_pivot({0.5f, 0});
        ub::RectOf(b->gameObject())->set_anchoredPosition({x, 60});
        ui->*e.field = Ref<Button>(b);
        x += 212;
    }
    return previewer;
}

}  // namespace

ScreenshotUI* ScreenshotUI::Build(Transform* overlay, std::vector<Ref<CanvasGroup>> hudGroups) {
    BuildScope scope;
    // Without an overlay the parts get a null parent, and the previewer has no canvas to take its
    // size from, so it keeps the size built here.
    GameObject* parent = overlay ? overlay->gameObject() : nullptr;

    // The capture lives beside the panel: the panel is hidden outside the mode, the capture never.
    GameObject* shotGo = ub::Stretch("Screenshot", parent);
    auto* shot = shotGo->AddComponent<Screenshot>();

    GameObject* panel = ub::Stretch("ScreenshotUI", parent);
    auto* group = panel->AddComponent<CanvasGroup>();
    // Starts transparent, so the first FadeIn has something to fade from.
    group->set_alpha(0.0f);
    auto* ui = panel->AddComponent<ScreenshotUI>();
    ui->canvasGroup = Ref<CanvasGroup>(group);
    ui->screenshot = Ref<Screenshot>(shot);
    // The order matters: the first group is the one that comes back when the mode is left over a
    // cat's window.
    ui->targetCanvasGroups = std::move(hudGroups);
    // Set here as well as in Start, so the shot knows the group before the panel's first frame.
    shot->uiGroup = ui->canvasGroup;

    ui->backButton = Ref<Button>(LabelledButton("BackButton", panel, {0, 1}, {24, -24}, {200, 96},
                                                UIStyle::ButtonKind::Normal, "ui.screenshot.back"));
    Button* shutter = ub::Button("CameraShotButton", panel, {0, 0}, {220, 220}, UIStyle::ButtonKind::Yellow);
    Pin(shutter->gameObject(), {0.5f, 0}, {0, 110});
    // The shutter has a group of its own, so it can fade out while the rest of the panel stays
    // visible.
    ui->cameraShotButtonCanvas = Ref<CanvasGroup>(shutter->gameObject()->AddComponent<CanvasGroup>());
    Image* lens = ub::Image("Icon", shutter->gameObject(), {0, 0}, {140, 140});
    lens->set_sprite(UIStyle::Icon("Etc.camera"));
    // Taps on the icon go to the button beneath it.
    lens->raycastTarget = false;
    ui->cameraShotButton = Ref<Button>(shutter);

    ui->screenshotPreviewer = Ref<ScreenshotPreviewer>(
        BuildPreviewer(panel, ui, shot, overlay ? dynamic_cast<RectTransform*>(overlay) : nullptr));
    // The back button stays over the preview: back leaves the preview for the shutter.
    ui->backButton->transform()->SetAsLastSibling();

    // The flash covers everything, the panel included.
    GameObject* flashGo = ub::Stretch("Flash", shotGo);
    auto* flash = flashGo->AddComponent<Image>();
    flash->set_color({1, 1, 1, 0});
    flash->raycastTarget = false;
    flashGo->SetActive(false);
    shot->flash = Ref<Image>(flash);
    // The capture was created before the panel and would otherwise be drawn under it.
    shotGo->transform()->SetAsLastSibling();

    // An inactive panel is what ScreenshotReady reads as the mode being off.
    panel->SetActive(false);
    return ui;
}
