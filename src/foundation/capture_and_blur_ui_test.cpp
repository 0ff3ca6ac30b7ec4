// The backdrop blur: the box blur's maths on its own, and the capture that feeds it.
#include "foundation/capture_and_blur_ui.h"

#include <gtest/gtest.h>

#include "foundation/popup_test_support.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/ui/screen_capture.h"

using namespace engine;

namespace {

// A grey picture one row high: the three channels are equal, so checking red is enough.
RgbImage Row(std::vector<float> values) {
    RgbImage img(static_cast<int>(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i) img.pixels[i] = glm::vec3(values[i]);
    return img;
}

TEST(BoxBlur, OnePassAveragesTheWindowAndRepeatsTheEdgePixels) {
    // Radius 1: each pixel is the mean of itself and its two neighbours, the edges counted twice.
    const RgbImage out = CaptureAndBlurUI::OneDimensialBlur(Row({0, 0, 3, 0, 0, 6}), 1, true);
    // The last value shows the repeated edge: (0 + 6 + 6) / 3 = 4.
    const std::vector<float> expected{0, 1, 1, 1, 2, 4};
    for (int x = 0; x < 6; ++x) EXPECT_NEAR(out.At(x, 0).r, expected[x], 1e-5f) << x;
}

TEST(BoxBlur, TheRunningSumMatchesTheDirectMeanForAnyRadius) {
    RgbImage img(9, 1);
    // A ramp, a repeating step and a single spike, one per channel, so a window that is shifted or
    // has the wrong width shows up in at least one of them.
    for (int x = 0; x < 9; ++x) img.At(x, 0) = {x * 0.1f, (x % 3) * 0.3f, x == 4 ? 1.0f : 0.0f};
    // Radius 0 is a window of one pixel; radius 12 spans 25, wider than the row of 9, so most of
    // its reads are repeated edge pixels.
    for (int radius : {0, 1, 2, 5, 12}) {
        const RgbImage out = CaptureAndBlurUI::OneDimensialBlur(img, radius, true);
        for (int x = 0; x < 9; ++x) {
            glm::vec3 sum(0.0f);
            // Adds up the whole window anew for each pixel, independent of the running sum under
            // test.
            for (int k = -radius; k <= radius; ++k) sum += img.At(std::clamp(x + k, 0, 8), 0);
            const glm::vec3 mean = sum / static_cast<float>(2 * radius + 1);
            EXPECT_NEAR(out.At(x, 0).r, mean.r, 1e-5f) << radius << "," << x;
            EXPECT_NEAR(out.At(x, 0).g, mean.g, 1e-5f) << radius << "," << x;
            EXPECT_NEAR(out.At(x, 0).b, mean.b, 1e-5f) << radius << "," << x;
        }
    }
}

TEST(BoxBlur, TheVerticalPassRunsDownTheColumns) {
    RgbImage img(2, 3);
    // Only the middle of the left column is lit. Each window of three holds it exactly once, also
    // at the ends where the edge row counts twice, so all three rows become 3 / 3 = 1. The right
    // column staying 0 shows that nothing leaks sideways.
    img.At(0, 1) = glm::vec3(3.0f);
    const RgbImage out = CaptureAndBlurUI::OneDimensialBlur(img, 1, false);
    for (int y = 0; y < 3; ++y) {
        EXPECT_NEAR(out.At(0, y).r, 1.0f, 1e-5f);
        EXPECT_NEAR(out.At(1, y).r, 0.0f, 1e-5f);
    }
}

TEST(BoxBlur, RadiusZeroAndNoIterationsGiveTheCaptureBack) {
    RgbImage img(4, 3);
    for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = glm::vec3(i * 0.05f, 1 - i * 0.05f, 0.5f);
    // Two separate ways to change nothing: a window of one pixel, and no rounds at all, where the
    // radius of 3 has no effect.
    for (const RgbImage& out : {CaptureAndBlurUI::Blur(img, 0, 2), CaptureAndBlurUI::Blur(img, 3, 0)})
        for (size_t i = 0; i < img.pixels.size(); ++i)
            EXPECT_NEAR(glm::distance(out.pixels[i], img.pixels[i]), 0, 1e-5f);
}

TEST(BoxBlur, AUniformPictureStaysUniformEdgesIncluded) {
    // Every sum is divided by the full window width, so edge pixels that were left out instead of
    // repeated would darken the border.
    const RgbImage img(64, 115, {0.2f, 0.6f, 0.9f});
    const RgbImage out = CaptureAndBlurUI::Blur(img, 2, 2);
    for (const glm::vec3& p : out.pixels) EXPECT_NEAR(glm::distance(p, img.pixels[0]), 0, 1e-5f);
}

TEST(BoxBlur, DownscalingAveragesEachBlock) {
    PixelImage frame{4, 2, std::vector<uint8_t>(4 * 2 * 4, 0)};
    // Bottom row: white on the left half. Rows in the picture run top-down.
    for (int x = 0; x < 2; ++x) {
        // Row 1 of 2 is the bottom one, as the picture is stored top-down. Each block is 2 x 2
        // pixels, so the left one has two white pixels out of four and averages 0.5.
        uint8_t* p = &frame.rgba[(1 * 4 + x) * 4];
        p[0] = p[1] = p[2] = 255;
    }
    const RgbImage small = RgbImage::Downscale(frame, 2, 1);
    EXPECT_NEAR(small.At(0, 0).r, 0.5f, 1e-5f);
    EXPECT_NEAR(small.At(1, 0).r, 0.0f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------

class BackdropTest : public PopupSceneTest {
protected:
    // A 1080 x 1920 picture: blue at the top, green at the bottom.
    static PixelImage Frame() {
        // Filling with 255 makes the picture opaque; the loop then sets only the three colours.
        PixelImage f{1080, 1920, std::vector<uint8_t>(1080u * 1920u * 4u, 255)};
        for (int y = 0; y < 1920; ++y)
            for (int x = 0; x < 1080; ++x) {
                uint8_t* p = &f.rgba[(static_cast<size_t>(y) * 1080 + x) * 4];
                const bool top = y < 960;
                p[0] = 0;
                p[1] = top ? 0 : 200;
                p[2] = top ? 200 : 0;
            }
        return f;
    }
};

TEST_F(BackdropTest, TheBackdropIsABlurredSmallCopyOfTheScreenFadedIn) {
    ScreenCapture::SetSource([] { return std::optional<PixelImage>(Frame()); });
    auto* confirm = manager->Confirm("T", "M", "", "", nullptr);
    auto* blur = confirm->GetComponent<CaptureAndBlurUI>();
    ASSERT_TRUE(blur);
    Image* image = blur->blurImage.get();
    // The cast gives access to the texture's pixels in memory, so the result can be checked
    // without drawing anything.
    const auto* texture = dynamic_cast<const PixelTexture*>(image->sprite().texture.get());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 115);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f) << "starts fully transparent";
    // Far from the seam the colours are kept; at the seam they mix.
    auto at = [&](int x, int y) { return texture->pixels.At(x, y); };
    // Rows count from the bottom here, so row 5 is green. Rows 5 and 110 are much further from the
    // seam than the blur reaches. Row 57 averages picture rows 951 to 967 from the bottom, across
    // the seam at 960, so it holds both colours even before the blur.
    EXPECT_EQ(at(30, 5)[1], 200);
    EXPECT_EQ(at(30, 110)[2], 200);
    EXPECT_GT(at(30, 57)[1], 0);
    EXPECT_GT(at(30, 57)[2], 0);
    // Just past the default fade of 0.3 seconds, so the image must have reached full opacity.
    Seconds(0.35f);
    EXPECT_EQ(image->color(), Color(1, 1, 1, 1));
}

TEST_F(BackdropTest, WithoutAUICameraTheBackdropIsSkippedWithAWarning) {
    ScreenCapture::SetSource([] { return std::optional<PixelImage>(Frame()); });
    // Must come before the alert: the shared reference is then empty and the search by name finds
    // nothing either.
    DestroyImmediate(uiCamera->gameObject());
    LogCapture logs;
    auto* alert = manager->Alert("T", "M");
    ASSERT_TRUE(alert);
    // Counts warnings of every text, so the missing camera must be reported once and nothing else
    // may warn.
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
    EXPECT_FALSE(alert->GetComponent<Image>()->sprite().texture);
    // The image's colour is set to transparent only after a capture succeeded, so a skipped
    // backdrop leaves it visible.
    EXPECT_GT(alert->GetComponent<Image>()->color().a, 0.0f) << "the plain dim stays";
}

TEST_F(BackdropTest, ADisabledBlurOrNoPictureOpensWithoutACapture) {
    // Created without being shown, which leaves time to disable the blur before Show.
    auto* alert = manager->CreatePopupAs<DialogPopup>(manager->alertPopupPrefab);
    alert->GetComponent<CaptureAndBlurUI>()->set_enabled(false);
    ScreenCapture::SetSource([] { return std::optional<PixelImage>(Frame()); });
    alert->Show("", "");
    EXPECT_FALSE(alert->GetComponent<Image>()->sprite().texture);

    // The other half: the blur stays enabled, but no source can supply a picture.
    ScreenCapture::SetSource(nullptr);
    auto* second = manager->Alert("T", "M");
    EXPECT_FALSE(second->GetComponent<Image>()->sprite().texture);
}

TEST_F(BackdropTest, TheCamerasAreFoundAgainAfterTheyWereReplaced) {
    ScreenCapture::SetSource([] { return std::optional<PixelImage>(Frame()); });
    manager->Alert("T", "M");
    EXPECT_EQ(CaptureAndBlurUI::uiCamera(), uiCamera);
    // No background camera exists yet. The empty answer must not be remembered, or the one created
    // below would never be found.
    EXPECT_EQ(CaptureAndBlurUI::backgroundCamera(), nullptr);
    DestroyImmediate(uiCamera->gameObject());
    auto* again = GameObject::Create("UICamera")->AddComponent<Camera>();
    auto* background = GameObject::Create("BackgroundCamera")->AddComponent<Camera>();
    // The second alert has to replace both shared references: the one whose camera was destroyed
    // and the one that was empty from the start.
    manager->Alert("T", "M");
    EXPECT_EQ(CaptureAndBlurUI::uiCamera(), again);
    EXPECT_EQ(CaptureAndBlurUI::backgroundCamera(), background);
}

}  // namespace
