/*
 * Exercises the 2D renderer on a headless GL context, and the PNG functions by themselves. The
 * fixture starts a black 64 x 48 picture on an off-screen target; a test draws, calls End() so the
 * gathered quads reach the target, and reads pixels back to compare. Without such a context the
 * fixture tests are skipped, while the plain PNG test still runs.
 */
#include "platform/render/renderer_2d.h"

#include <gtest/gtest.h>

#include "platform/render/gl_context.h"
#include "platform/render/png_io.h"
#include "testing/test_support.h"

namespace engine {
namespace {

class Renderer2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        context_ = GLContext::CreateHeadless(&why);
        // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does,
        // with the three pointers null.
        if (!context_) GTEST_SKIP() << "no EGL surfaceless display on this machine: " << why;
        target_ = RenderTarget::Create(64, 48);
        ASSERT_TRUE(target_);
        renderer_ = std::make_unique<Renderer2D>();
        ASSERT_TRUE(renderer_->ok());
        target_->Bind();
        renderer_->Begin(64, 48);
        renderer_->Clear({0, 0, 0, 1});
    }
    void TearDown() override {
        // Renderer and target own GL objects, so they go while their context still exists.
        renderer_.reset();
        target_.reset();
        context_.reset();
    }
    static std::array<int, 4> Px(const PixelImage& img, int x, int y) {
        const uint8_t* p = img.At(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    std::unique_ptr<GLContext> context_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<Renderer2D> renderer_;
};

TEST_F(Renderer2DTest, RectAndClearColoursLandWhereDrawnWithBottomLeftOrigin) {
    // Covers x 8 to 24 and y 4 to 12, so (16, 8) is inside, (16, 20) above it and (40, 8) to its
    // right.
    renderer_->DrawRect(Rect(8, 4, 16, 8), {1, 0, 0, 1});
    renderer_->End();
    const PixelImage img = target_->ReadPixels();
    ASSERT_EQ(img.width, 64);
    EXPECT_EQ(Px(img, 16, 8), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Px(img, 16, 20), (std::array<int, 4>{0, 0, 0, 255}));  // above the rect
    EXPECT_EQ(Px(img, 40, 8), (std::array<int, 4>{0, 0, 0, 255}));
    // Row 0 of the stored picture is the top of the screen.
    EXPECT_EQ(img.rgba[0], 0);
}

TEST_F(Renderer2DTest, TexturesMultiplyTheColourAndAlphaTexturesDrawWhite) {
    const uint8_t rgba[4 * 4] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    auto green = GpuTexture::CreateRGBA(2, 2, rgba);
    const uint8_t alpha[4] = {255, 255, 255, 255};
    auto glyph = GpuTexture::CreateAlpha(2, 2, alpha);
    renderer_->DrawRect(Rect(0, 0, 10, 10), {1, 1, 1, 1}, green.get());
    renderer_->DrawRect(Rect(20, 0, 10, 10), {0, 0, 1, 1}, glyph.get());
    // A texture that has no GPU pixels (named only) is a placeholder: plain colour.
    Texture named;
    named.name = "Sprites/missing";
    renderer_->DrawRect(Rect(40, 0, 10, 10), {1, 1, 0, 1}, &named);
    renderer_->End();
    const PixelImage img = target_->ReadPixels();
    EXPECT_EQ(Px(img, 5, 5), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Px(img, 25, 5), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(Px(img, 45, 5), (std::array<int, 4>{255, 255, 0, 255}));
    // Three different textures in a row cannot share a batch, so at least three calls are
    // expected.
    EXPECT_GE(renderer_->drawCalls(), 3);
}

TEST_F(Renderer2DTest, ScissorClipsAndHalfAlphaBlends) {
    renderer_->SetScissor(Rect(0, 0, 32, 48));
    renderer_->DrawRect(Rect(0, 0, 64, 48), {1, 1, 1, 0.5f});
    renderer_->SetScissor(std::nullopt);
    renderer_->End();
    const PixelImage img = target_->ReadPixels();
    // White at alpha 0.5 over black gives 0.5 * 255 = 127.5; the tolerance leaves room for
    // rounding. The next check, at x = 50, lies beyond the scissor's right edge at 32.
    EXPECT_NEAR(img.At(10, 10)[0], 128, 2);
    EXPECT_EQ(img.At(50, 10)[0], 0);
}

TEST_F(Renderer2DTest, PngOfAReadBackDecodesToTheSamePixels) {
    renderer_->DrawRect(Rect(3, 5, 7, 9), {0.2f, 0.4f, 0.8f, 1});
    renderer_->DrawTriangle({30, 5}, {60, 5}, {45, 40}, {1, 0.5f, 0, 1});
    renderer_->End();
    const PixelImage img = target_->ReadPixels();
    const auto png = EncodePng(img);
    ASSERT_TRUE(png);
    const auto back = DecodePng(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, img.width);
    EXPECT_EQ(back->height, img.height);
    // PNG is lossless, so the comparison is exact, however the GPU rounded the colours.
    EXPECT_EQ(back->rgba, img.rgba);

    const std::string path = ::testing::TempDir() + "/renderer_2d_test.png";
    ASSERT_TRUE(WritePngFile(img, path));
    const auto fromFile = ReadPngFile(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->rgba, img.rgba);
}

TEST(PngIo, RefusesBrokenInput) {
    EXPECT_FALSE(DecodePng({}));
    EXPECT_FALSE(DecodePng({0x89, 'P', 'N', 'G', 1, 2, 3}));
    PixelImage wrong;
    wrong.width = 2;
    wrong.height = 2;
    // A 2 x 2 RGBA picture needs 16 bytes; with 3, both the encoder and the file writer have to
    // refuse.
    wrong.rgba.resize(3);
    EXPECT_FALSE(EncodePng(wrong));
    EXPECT_FALSE(WritePngFile(wrong, ::testing::TempDir() + "/never.png"));
    EXPECT_FALSE(ReadPngFile("/nonexistent/dir/x.png"));
}

}  // namespace
}  // namespace engine
