#include "world/screenshot.h"

#include <cctype>
#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/locale.h"
#include "foundation/quest_events.h"
#include "foundation/touch_block_test_support.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/render/screen.h"
#include "platform/services/sharing.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_test_support.h"
#include "world/world_services.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The windows a save or a refusal opens, as texts.
struct NotedWindows final : WorldWindows {
    std::vector<std::string> alerts, messages;
    void SetBackNoMoreToClose(std::function<void()>) override {}
    bool Confirm(ConfirmRequest) override { return false; }
    bool Alert(const std::string&, const std::string& message, std::function<void()>) override {
        alerts.push_back(message);
        return true;
    }
    int OpenMessage(const MessageRequest& request) override {
        messages.push_back(request.text);
        return static_cast<int>(messages.size());
    }
    void CloseMessage(int) override {}
    bool ExistPopup() override { return false; }
    bool IsWaitingPopupOpen() override { return false; }
    bool OpenCollectedDropsReward(const std::vector<RewardBoxData>&) override { return false; }
};

// The two times differ only by twelve hours, which a 12-hour format would turn into the same name.
TEST(ScreenshotNameTest, TwentyFourHourNamesKeepMorningAndEveningShotsApart) {
    const std::string morning = Screenshot::NameForTime(DateTime::FromParts(2026, 3, 7, 9, 30, 15));
    const std::string evening = Screenshot::NameForTime(DateTime::FromParts(2026, 3, 7, 21, 30, 15));
    EXPECT_EQ(morning, "Tindrelle_20260307093015.png");
    EXPECT_EQ(evening, "Tindrelle_20260307213015.png");
    // Ten characters of prefix, 14 digits and 4 for ".png" make 28; the digits are therefore at
    // indexes 10 to 23.
    ASSERT_EQ(evening.size(), std::string("Tindrelle_").size() + 14 + 4);
    for (size_t i = 10; i < 24; ++i)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(evening[i]))) << evening;
}

// A screen of one red panel, drawn headless, with the flash and a screenshot component.
class ScreenshotTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(108, 192);
        screen = ScreenRenderer::CreateHeadless();
        if (!screen) GTEST_SKIP() << "no headless rendering on this machine";
        screen->Attach(engine());
        GameObject* canvas = MakeCanvas("HUD");
        Image* panel = MakeImage("panel", canvas, {0, 0}, {2000, 2000});
        panel->set_color({1, 0, 0, 1});
        GameObject* flashCanvas = MakeCanvas("Flash", 100);
        Image* flash = MakeImage("flash", flashCanvas, {0, 0}, {2000, 2000});
        flash->gameObject()->SetActive(false);
        shot = GameObject::Create("Screenshot")->AddComponent<Screenshot>();
        shot->flash = Ref<Image>(flash);
        QuestEvents::Get().onShare.Subscribe([this] { ++shares; });
        windows = std::make_shared<NotedWindows>();
        WorldWindowsPort::Install(windows);
        TouchBlockPort::Install(std::make_shared<TouchBlocksInto>(blocks));
        DeviceClock::SetUtcOffsetMinutes(0);
        DeviceClock::SetUtcNow(DateTime::FromParts(2026, 12, 27, 21, 5, 9, 0, DateTimeKind::Utc));
    }
    void TearDown() override {
        if (screen) screen->Detach();
        DeviceClock::UseSystemClock();
    }
    void Take() {
        bool ended = false;
        shot->StartRoutine(shot->TakeScreenshot([&ended] { ended = true; }));
        Step();
        EXPECT_TRUE(shot->flash->gameObject()->activeSelf()) << "the flash shows after the capture";
        Step(20);
        EXPECT_TRUE(ended);
        EXPECT_FALSE(shot->flash->gameObject()->activeSelf());
    }

    std::unique_ptr<ScreenRenderer> screen;
    Screenshot* shot = nullptr;
    int shares = 0;
    std::shared_ptr<NotedWindows> windows;
    std::vector<int> blocks;
};

TEST_F(ScreenshotTest, TheCaptureIsTheWholePictureWrittenAsPng) {
    Take();
    ASSERT_TRUE(shot->capture);
    EXPECT_EQ(shot->screenshotName, "Tindrelle_20261227210509.png");
    const auto png = ReadPngFile(shot->FilePath());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 108);
    EXPECT_EQ(png->height, 192);
    // The centre of the 108 by 192 picture. The limits leave room for small colour differences,
    // yet a white flash in the picture would push green far above 40. Alpha is exactly 255 because
    // the capture forces it.
    const uint8_t* p = png->At(54, 96);
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[1], 40);
    EXPECT_EQ(p[3], 255);
}

TEST_F(ScreenshotTest, SharesGoToTheOutboxAndCountOncePerPress) {
    Take();
    shot->OnTwitterButtonClick();
    shot->OnOtherShareButtonClick();
    EXPECT_EQ(shares, 2);
    EXPECT_EQ(blocks, (std::vector<int>{10, 10})) << "each press blocks touches";
    EXPECT_TRUE(shot->screenshotShared);
    EXPECT_TRUE(fs::exists(fs::path(NativeShare::OutboxFolder()) / shot->screenshotName));
}

TEST_F(ScreenshotTest, ARefusedGalleryPermissionSavesNothingAndCountsNothing) {
    Take();
    NativeGallery::SetPermissionAnswer(NativeGallery::Permission::Denied);
    shot->OnDownloadButtonClick();
    EXPECT_EQ(shares, 0);
    EXPECT_FALSE(shot->screenshotShared);
    EXPECT_EQ(windows->alerts, std::vector<std::string>{Locale::Get("ui.popup.share.permissionrequired")});

    NativeGallery::SetPermissionAnswer(NativeGallery::Permission::Granted);
    shot->OnDownloadButtonClick();
    EXPECT_EQ(shares, 1);
    EXPECT_TRUE(shot->screenshotShared);
    EXPECT_EQ(windows->messages, std::vector<std::string>{Locale::Get("ui.screenshot.downloadfinished")});
    EXPECT_TRUE(fs::exists(fs::path(NativeGallery::PicturesFolder()) / "Tindrelle" / shot->screenshotName));
}

}  // namespace
