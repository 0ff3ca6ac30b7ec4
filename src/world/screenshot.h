#pragma once
// Screenshots: the capture with its white flash (the whole picture, world and HUD, read back at the
// end of the frame), the PNG file in the temporary cache folder, and sharing or saving it to the
// gallery. Every share and every successful gallery save raises the goal event `onShare` (the
// share-a-screenshot quest counts it). The message and alert windows open through the world's
// windows port; the screenshot panel that hosts the capture goes back to its shutter after a share
// itself.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/datetime.h"
#include "platform/core/routine.h"
#include "platform/render/png_io.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

class Screenshot : public engine::Component {
public:
    inline static const std::string Facebook = "com.facebook.katana";
    inline static const std::string Twitter = "com.twitter.android";
    inline static const std::string Instagram = "com.instagram.android";

    // The screenshot panel's own group: hidden while the picture is taken.
    engine::Ref<engine::CanvasGroup> uiGroup;
    engine::Ref<engine::Image> flash;
    float FlashTime = 0.3f;
    std::string shareSubject;
    std::string screenshotName;
    std::shared_ptr<engine::PixelImage> capture;
    // A share or save happened (the share mini tutorial reads and clears it).
    bool screenshotShared = false;

    static std::string AppName() { return "Tindrelle"; }
    static std::string HashTag();
    // "Tindrelle_" and the local time as yyyyMMddHHmmss (24-hour, so shots twelve hours apart differ).
    static std::string NameForTime(const engine::DateTime& local);
    static std::string NewScreenshotName();
    std::string FilePath() const;

    engine::Routine TakeScreenshot(std::function<void()> onEnd);
    void RemoveCapture() { capture.reset(); }

    void OnFaceBookButtonClick() { ShareTo(Facebook, shareSubject); }
    void OnInstagramButtonClick() { ShareTo(Instagram, shareSubject); }
    void OnTwitterButtonClick() { ShareTo(Twitter, shareSubject); }
    void OnOtherShareButtonClick() { ShareTo("", "Title"); }
    void OnDownloadButtonClick();

private:
    void ShareTo(const std::string& packageId, const std::string& subject);
    void Shared();
    // The error alert with this message.
    static void ShowAlert(const std::string& messageKey);
    void BlockTouches();
};
