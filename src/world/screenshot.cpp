#include "world/screenshot.h"

#include <cstdio>
#include <filesystem>

#include "foundation/locale.h"
#include "foundation/quest_events.h"
#include "foundation/touch_block.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "platform/services/sharing.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_tweens.h"
#include "world/world_services.h"

using namespace engine;

std::string Screenshot::HashTag() {
    return Locale::Get("etc.hashtag");
}

std::string Screenshot::NameForTime(const DateTime& t) {
    char buf[32];
    // Fourteen digits and the terminator need 15 bytes, well within the buffer for four-digit
    // years.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return AppName() + "_" + buf + ".png";
}

std::string Screenshot::NewScreenshotName() {
    return NameForTime(DeviceClock::Now());
}

std::string Screenshot::FilePath() const {
    return (std::filesystem::path(Application::temporaryCachePath()) / screenshotName).string();
}

void Screenshot::ShowAlert(const std::string& messageKey) {
    WorldWindowsPort::Get().Alert(Locale::Get("ui.popup.error.title"), Locale::Get(messageKey), nullptr);
}

void Screenshot::BlockTouches() {
    TouchBlock::PreventTouchUntil(10);
}

Routine Screenshot::TakeScreenshot(std::function<void()> onEnd) {
    // The panel stays out of the picture.
    if (CanvasGroup* g = uiGroup.get()) g->set_alpha(0.0f);
    // The panel was only just made transparent, so a new frame has to be drawn before the picture
    // is read; the wait below lasts until that frame ends.
    if (Engine* e = Engine::Current()) e->RequestRender();
    co_await WaitForEndOfFrame{};

    if (Image* f = flash.get()) {
        // The flash is switched on only after the wait, which keeps its white out of the frame
        // being captured.
        f->gameObject()->SetActive(true);
        f->set_color({1, 1, 1, 0});
        Sequence s = DOTween::Sequence();
        s.Append(DOColor(f, {1, 1, 1, 1}, FlashTime * 0.5f));
        s.Append(DOColor(f, {1, 1, 1, 0}, FlashTime));
    }

    ScreenRenderer* screen = ScreenRenderer::Attached();
    std::optional<PixelImage> frame = screen ? screen->ReadLastFrame() : std::nullopt;
    // On failure the earlier capture and name stay in place, and the routine still restores the
    // panel and calls onEnd.
    if (!frame) {
        Log::Error("Screenshot: there is no drawn picture to capture");
    } else {
        // Alpha is the fourth byte of each pixel, at 3, 7, 11 and so on.
        for (size_t i = 3; i < frame->rgba.size(); i += 4) frame->rgba[i] = 255;  // the picture is opaque
        // Stored before the file is written, so a failed write still leaves a picture for the
        // gallery save. The frame's contents are moved out and must not be read after this.
        capture = std::make_shared<PixelImage>(std::move(*frame));
        screenshotName = NewScreenshotName();
        const std::string path = FilePath();
        if (WritePngFile(*capture, path)) {
            Log::Info("Screenshot saved at " + path);
        } else {
            Log::Error("Screenshot: could not write " + path);
        }
    }

    if (CanvasGroup* g = uiGroup.get()) g->set_alpha(1.0f);
    co_await WaitForSeconds{FlashTime};
    if (Image* f = flash.get()) f->gameObject()->SetActive(false);
    if (onEnd) onEnd();
}

void Screenshot::Shared() {
    screenshotShared = true;
    // The share quests count it.
    QuestEvents::Raise(&QuestEvents::onShare);
}

void Screenshot::ShareTo(const std::string& packageId, const std::string& subject) {
    NativeShare share;
    share.AddFile(FilePath()).SetSubject(subject).SetText(HashTag());
    if (!packageId.empty()) share.SetTarget(packageId);
    // A share sheet the player dismisses still counts; one that never opened does not.
    if (share.Share()) Shared();
    BlockTouches();
}

void Screenshot::OnDownloadButtonClick() {
    std::optional<std::vector<uint8_t>> png = capture ? EncodePng(*capture) : std::nullopt;
    if (!png) {
        Log::Error("Screenshot: nothing to save");
        BlockTouches();
        return;
    }
    if (NativeGallery::CheckPermission() != NativeGallery::Permission::Granted)
        NativeGallery::RequestPermission();
    if (NativeGallery::CheckPermission() != NativeGallery::Permission::Granted) {
        // Refused: nothing was saved, so nothing counts as shared.
        ShowAlert("ui.popup.share.permissionrequired");
    } else if (NativeGallery::SaveImageToGallery(*png, AppName(), screenshotName)) {
        // A short note over the preview, which stays open.
        MessageRequest note;
        note.text = Locale::Get("ui.screenshot.downloadfinished");
        note.delay = 1.0f;
        note.topMargin = 1300.0f;
        WorldWindowsPort::Get().OpenMessage(note);
        Shared();
    } else {
        ShowAlert("ui.screenshot.savefailed");
    }
    BlockTouches();
}
