#include "platform/ui/ui_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_kit.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_test_support.h"

namespace engine {
namespace {

using Px = std::array<int, 4>;

// Common ground for the picture tests. Positions count from the bottom-left corner with y upwards,
// both for the rectangles given to Colour and for the pixels read by At, so the same numbers serve
// for placing and checking.
class UIRendererTest : public testing::UITest {
protected:
    // Where no context can be made, GTEST_SKIP leaves SetUp at once: canvas_ stays null and the
    // test body does not run, though TearDown still does.
    void SetUp() override {
        Screen::SetResolution(200, 160);
        screen_ = ScreenRenderer::CreateHeadless();
        if (!screen_)
            GTEST_SKIP() << "no EGL surfaceless display on this machine; render tests need Mesa's EGL";
        // Opaque black, so that whatever no graphic covers reads exactly 0, 0, 0, 255; Lit counts
        // against this background.
        screen_->ui().clearColor = {0, 0, 0, 1};
        canvas_ = MakeCanvas("Canvas");
    }
    // Also runs after a skipped SetUp, when the pointer is null and the reset does nothing.
    void TearDown() override { screen_.reset(); }

    // Draws at once, without the engine's Render phase, so changes made just before the call are
    // in the picture. A missing frame fails the test but does not stop it; the caller then gets an
    // empty image.
    PixelImage Render() {
        screen_->RenderFrame();
        auto img = screen_->ReadLastFrame();
        EXPECT_TRUE(img);
        return img ? *img : PixelImage{};
    }
    // Copies the four channels into an array of ints, so that a pixel compares with a Px in one
    // step and prints as numbers when it differs.
    static Px At(const PixelImage& img, int x, int y) {
        const uint8_t* p = img.At(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in [x0, x1) x [y0, y1) that differ from the background.
    static int Lit(const PixelImage& img, int x0, int y0, int x1, int y1) {
        // Only red and green are looked at, so a pure blue pixel counts as background; the tests
        // that count draw in white. The ranges are cut to the image, and since their ends are
        // exclusive, neighbouring areas can be added up without counting a pixel twice.
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
                n += img.At(x, y)[0] > 0 || img.At(x, y)[1] > 0;
        return n;
    }
    // An image of a colour at a screen rectangle (the canvas covers the 200 x 160 screen, centre 100, 80).
    Image* Colour(GameObject* parent, Rect screenRect, Color c, const std::string& name = "Image") {
        // Turns the screen rectangle into an offset from the screen's centre: Rect(20, 30, 40, 20)
        // has its centre at (40, 40), which gives (-60, -40). The image lands on that rectangle
        // when its parent is centred on the screen, as the canvas is.
        Image* img = MakeImage(name, parent, screenRect.center() - glm::vec2(100, 80), screenRect.size());
        img->set_color(c);
        return img;
    }

    // Null when no headless context could be made.
    std::unique_ptr<ScreenRenderer> screen_;
    GameObject* canvas_ = nullptr;
};

TEST_F(UIRendererTest, TheScreenEffectsLieOverTheWorldAndUnderTheUI) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>();
    Colour(canvas_, Rect(0, 0, 20, 20), {0, 1, 0, 1});
    // The picture without effects is the baseline, so the checks below need not know the colours
    // of the sky.
    const PixelImage plain = Render();
    EXPECT_EQ(At(plain, 10, 10), (Px{0, 255, 0, 255}));

    // The vignette darkens the corners of the world view, not its centre nor the UI.
    QualitySettings::set_vignette(true);
    PixelImage img = Render();
    EXPECT_EQ(At(img, 100, 80), At(plain, 100, 80));
    // The corner must lose more than 20 levels of blue, so a difference of mere rounding does not
    // pass.
    EXPECT_LT(At(img, 199, 159)[2] + 20, At(plain, 199, 159)[2]);
    EXPECT_EQ(At(img, 10, 10), (Px{0, 255, 0, 255}));

    // The vignette goes off first, so that the opaque red overlay alone decides the world's colour
    // and can be checked exactly.
    QualitySettings::set_vignette(false);
    QualitySettings::set_colorOverlay({1, 0, 0, 1});
    img = Render();
    EXPECT_EQ(At(img, 100, 80), (Px{255, 0, 0, 255}));
    EXPECT_EQ(At(img, 10, 10), (Px{0, 255, 0, 255}));
}

TEST_F(UIRendererTest, ABelowScreenRenderResolutionScalesTheWorldUpAndKeepsTheUI) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>();
    Colour(canvas_, Rect(0, 0, 20, 20), {0, 1, 0, 1});
    const PixelImage full = Render();
    // Half the screen in each direction. The picture read back must still be 200 x 160, since only
    // the world is drawn smaller and then scaled up.
    QualitySettings::SetRenderResolution(100, 80);
    const PixelImage half = Render();
    ASSERT_EQ(half.width, 200);
    ASSERT_EQ(half.height, 160);
    // The sky's gradient comes out nearly the same, the UI exactly.
    for (int y : {20, 80, 150})
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(At(half, 100, y)[c], At(full, 100, y)[c], 6) << y;
    // An exact match, unlike the sky's tolerance of 6: the UI is drawn after the scaling, at full
    // size.
    EXPECT_EQ(At(half, 10, 10), (Px{0, 255, 0, 255}));
}

TEST_F(UIRendererTest, ImageColourFillsItsRectAndNothingElse) {
    Colour(canvas_, Rect(20, 30, 40, 20), {1, 0, 0, 1});
    const PixelImage img = Render();
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 160);
    EXPECT_EQ(At(img, 40, 40), (Px{255, 0, 0, 255}));
    // The rectangle covers x 20 to 60 and y 30 to 50. This point lies just inside its lower left
    // corner; the next two lie two pixels beyond its left and top edges.
    EXPECT_EQ(At(img, 21, 31), (Px{255, 0, 0, 255}));
    EXPECT_EQ(At(img, 18, 40), (Px{0, 0, 0, 255}));
    EXPECT_EQ(At(img, 40, 52), (Px{0, 0, 0, 255}));
    EXPECT_EQ(At(img, 150, 120), (Px{0, 0, 0, 255}));
}

TEST_F(UIRendererTest, CanvasGroupAlphaBlendsWithWhatIsBelow) {
    GameObject* group = MakeRect("Group", canvas_, {0, 0}, {200, 160});
    group->AddComponent<CanvasGroup>()->set_alpha(0.5f);
    Colour(canvas_, Rect(0, 0, 200, 160), {0, 0, 1, 1}, "Below");
    // "Below" was created after the group and would cover it; moving the group to the end makes it
    // draw last.
    group->transform()->SetAsLastSibling();
    Colour(group, Rect(50, 50, 50, 50), {1, 0, 0, 1}, "Half");
    const PixelImage img = Render();
    const Px p = At(img, 75, 75);
    // Half of red over half of blue gives 127.5 in each channel, so either rounding is accepted.
    EXPECT_NEAR(p[0], 128, 2);
    EXPECT_NEAR(p[2], 128, 2);
    EXPECT_EQ(At(img, 10, 10), (Px{0, 0, 255, 255}));
}

TEST_F(UIRendererTest, InactiveObjectsAndDisabledGraphicsDrawNothing) {
    Image* hidden = Colour(canvas_, Rect(10, 10, 50, 50), {1, 1, 1, 1}, "Hidden");
    hidden->gameObject()->SetActive(false);
    Image* disabled = Colour(canvas_, Rect(100, 10, 50, 50), {1, 1, 1, 1}, "Disabled");
    disabled->set_enabled(false);
    GameObject* parent = MakeRect("Parent", canvas_, {0, 0}, {200, 160});
    Colour(parent, Rect(10, 100, 50, 50), {1, 1, 1, 1}, "UnderInactive");
    parent->SetActive(false);
    const PixelImage img = Render();
    EXPECT_EQ(Lit(img, 0, 0, 200, 160), 0);

    // Showing one object again proves that the black picture came from the inactive state and not
    // from a frame that draws nothing.
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(At(Render(), 35, 35), (Px{255, 255, 255, 255}));
}

TEST_F(UIRendererTest, TextDrawsGlyphsInsideItsRectOnly) {
    GameObject* go = MakeRect("Label", canvas_, {0, 0}, {120, 40});  // screen 40..160 x 60..100
    auto* text = go->AddComponent<Text>();
    text->set_text("HELLO");
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleCenter;
    text->set_color({1, 1, 1, 1});
    const PixelImage img = Render();
    EXPECT_GT(Lit(img, 40, 60, 160, 100), 100);
    // Four strips that together cover everything outside the label's rectangle: below, above, left
    // and right.
    EXPECT_EQ(Lit(img, 0, 0, 200, 60) + Lit(img, 0, 100, 200, 160) + Lit(img, 0, 60, 40, 100) +
                  Lit(img, 160, 60, 200, 100),
              0);
    // Laid out by the font's own advances: the ink spans about the measured width, centred.
    const float measured = text->font->MeasureWidth(U"HELLO", 24);
    // Starts with the bounds crossed, so the first lit pixel sets both. With no ink the width
    // comes out as -200 and the check fails.
    int minX = 200, maxX = -1;
    for (int y = 60; y < 100; ++y)
        for (int x = 40; x < 160; ++x)
            if (img.At(x, y)[0] > 0) minX = std::min(minX, x), maxX = std::max(maxX, x);
    EXPECT_NEAR(maxX - minX + 1, measured, 6.0f);
    EXPECT_NEAR((minX + maxX) * 0.5f, 100.0f, 4.0f);
}

TEST_F(UIRendererTest, HigherSortingOrderDrawsOnTopWhateverTheCreationOrder) {
    GameObject* top = MakeCanvas("Top", 5);
    GameObject* bottom = MakeCanvas("Bottom", 1);
    Colour(top, Rect(50, 50, 100, 60), {0, 1, 0, 1});
    Colour(bottom, Rect(50, 50, 100, 60), {1, 0, 0, 1});
    EXPECT_EQ(At(Render(), 100, 80), (Px{0, 255, 0, 255}));
    // Now 0 against the other canvas's 1, so the order flips; the change must count in the very
    // next frame.
    top->GetComponent<Canvas>()->sortingOrder = 0;
    EXPECT_EQ(At(Render(), 100, 80), (Px{255, 0, 0, 255}));
}

TEST_F(UIRendererTest, SiblingsDrawInHierarchyOrderAsTheyAreHit) {
    Colour(canvas_, Rect(0, 0, 100, 100), {1, 0, 0, 1}, "First");
    Colour(canvas_, Rect(50, 50, 100, 100), {0, 0, 1, 1}, "Second");
    const PixelImage img = Render();
    // The two squares share x and y from 50 to 100; the later sibling wins there, while (25, 25)
    // belongs to the first alone.
    EXPECT_EQ(At(img, 75, 75), (Px{0, 0, 255, 255}));
    EXPECT_EQ(At(img, 25, 25), (Px{255, 0, 0, 255}));
}

TEST_F(UIRendererTest, RectMask2DClipsChildren) {
    GameObject* viewport = MakeRect("Viewport", canvas_, {-50, 0}, {100, 160});  // left half
    viewport->AddComponent<RectMask2D>();
    // Twice as wide as the viewport, so without clipping it would spill past x = 100.
    Colour(viewport, Rect(0, 0, 200, 160), {1, 1, 1, 1}, "Content");
    const PixelImage img = Render();
    EXPECT_EQ(At(img, 50, 80), (Px{255, 255, 255, 255}));
    EXPECT_EQ(Lit(img, 100, 0, 200, 160), 0);
}

TEST_F(UIRendererTest, MaskWithoutItsGraphicShowsOnlyTheClippedChildren) {
    Image* maskImage = Colour(canvas_, Rect(0, 0, 100, 160), {1, 0, 0, 1}, "Mask");
    maskImage->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Colour(maskImage->gameObject(), Rect(50, 0, 100, 80), {0, 1, 0, 1}, "Child");
    const PixelImage img = Render();
    EXPECT_EQ(At(img, 75, 40), (Px{0, 255, 0, 255}));
    // Inside the mask's rectangle but above the child, so red here would mean that the mask's own
    // graphic was drawn.
    EXPECT_EQ(At(img, 25, 120), (Px{0, 0, 0, 255}));  // mask graphic hidden
    EXPECT_EQ(At(img, 125, 40), (Px{0, 0, 0, 255}));  // child clipped
}

// One fill setting with a point that must be covered and one that must stay bare. What origin
// means depends on the method: for horizontal fills 0 is left and 1 right, for vertical ones 0 is
// bottom and 1 top.
struct FillCase {
    Image::FillMethod method;
    int origin;
    float amount;
    glm::vec2 filledPoint, emptyPoint;  // fractions of the image's rectangle
};

class UIRendererFillTest : public UIRendererTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UIRendererFillTest, FilledImagesShowTheirShare) {
    const FillCase& c = GetParam();
    Image* img = Colour(canvas_, Rect(40, 20, 120, 120), {1, 1, 1, 1});
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->set_fillAmount(c.amount);
    const PixelImage pic = Render();
    auto at = [&](glm::vec2 f) {
        // Fractions run from the lower left corner: (0.25, 0.5) becomes pixel (70, 80).
        return At(pic, static_cast<int>(40 + f.x * 120), static_cast<int>(20 + f.y * 120))[0];
    };
    // The points keep well away from the fill's edge, so the exact values 255 and 0 hold without
    // any tolerance.
    EXPECT_EQ(at(c.filledPoint), 255);
    EXPECT_EQ(at(c.emptyPoint), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fills, UIRendererFillTest,
    ::testing::Values(FillCase{Image::FillMethod::Horizontal, 0, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
                      FillCase{Image::FillMethod::Horizontal, 1, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
                      FillCase{Image::FillMethod::Vertical, 0, 0.25f, {0.5f, 0.1f}, {0.5f, 0.5f}},
                      FillCase{Image::FillMethod::Vertical, 1, 0.25f, {0.5f, 0.9f}, {0.5f, 0.5f}},
                      // From the top, clockwise: a quarter is the top-right quadrant.
                      FillCase{Image::FillMethod::Radial360, 2, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
                      FillCase{Image::FillMethod::Radial360, 0, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
                      FillCase{Image::FillMethod::Radial90, 0, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
                      FillCase{Image::FillMethod::Radial180, 0, 0.5f, {0.1f, 0.2f}, {0.9f, 0.2f}}));

TEST_F(UIRendererTest, RawImageDrawsItsTextureAndMissingSpritesDrawAsTheirColour) {
    const uint8_t blue[4] = {0, 0, 255, 255};
    auto* raw = MakeRect("Raw", canvas_, {-50, 0}, {40, 40})->AddComponent<RawImage>();
    // A single texel, stretched over the whole 40 x 40 rectangle.
    raw->texture = GpuTexture::CreateRGBA(1, 1, blue);
    Image* placeholder = Colour(canvas_, Rect(130, 60, 40, 40), {1, 1, 0, 1}, "Placeholder");
    // Has a name and a size but no picture. With checkerPlaceholders left off, it must come out as
    // plain yellow.
    placeholder->set_sprite(Sprite{"Icon/never_shipped", {64, 64}, {}, 100.0f, nullptr});
    const PixelImage img = Render();
    EXPECT_EQ(At(img, 50, 80), (Px{0, 0, 255, 255}));
    EXPECT_EQ(At(img, 150, 80), (Px{255, 255, 0, 255}));
}

// Two pictures on one CPU-made atlas page: each image shows only its own part, and a sliced image
// keeps its corners' colour while its middle stretches.
TEST_F(UIRendererTest, AtlasSpritesDrawTheirOwnPartAndSliceInsideIt) {
    SpriteAtlas atlas("test", 64, 1);
    Bitmap red(8, 8), framed(12, 12);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = red.At(x, y);
            // Green and blue are not written; the pure red expected below relies on a new bitmap
            // holding zeros.
            p[0] = 255, p[3] = 255;
        }
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // A green frame 4 pixels thick around a 4 x 4 blue middle, matching the borders given
            // to the atlas.
            const bool edge = x < 4 || y < 4 || x >= 8 || y >= 8;
            uint8_t* p = framed.At(x, y);
            p[1] = edge ? 255 : 0, p[2] = edge ? 0 : 255, p[3] = 255;
        }
    const Sprite first = atlas.Add("red", red);
    const Sprite second = atlas.Add("framed", framed, {4, 4, 4, 4});
    // Both must share one page, otherwise the test could not show that each image keeps to its own
    // part.
    ASSERT_EQ(first.texture, second.texture);
    Colour(canvas_, Rect(10, 10, 40, 40), {1, 1, 1, 1}, "Red")->set_sprite(first);
    Image* sliced = Colour(canvas_, Rect(80, 20, 100, 100), {1, 1, 1, 1}, "Sliced");
    sliced->set_sprite(second);
    sliced->type = Image::Type::Sliced;
    const PixelImage img = Render();
    EXPECT_EQ(At(img, 30, 30), (Px{255, 0, 0, 255}));
    EXPECT_EQ(At(img, 130, 70), (Px{0, 0, 255, 255}));   // the middle, stretched
    EXPECT_EQ(At(img, 130, 118), (Px{0, 255, 0, 255}));  // the top edge stays 4 pixels
    // Tells slicing from plain stretching: stretched from 12 to 100 pixels, the frame would be
    // about 33 thick and this point green.
    EXPECT_EQ(At(img, 130, 100), (Px{0, 0, 255, 255}));
    EXPECT_EQ(At(img, 82, 22), (Px{0, 255, 0, 255}));
}

// A drawn-only atlas page gives its pixels to the GPU: they go once it is drawn and the cache writer
// is done with them, the picture stays the same, a sprite cut out later is read back from the
// renderer's copy, and a renderer of another context reads the page again from where it was kept.
TEST_F(UIRendererTest, ADrawnOnlyPageLetsItsPixelsGoOnceDrawnAndIsReadBackFromTheGpu) {
    SpriteAtlas atlas("test", 64, 1);
    Bitmap picture(12, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            uint8_t* p = picture.At(x, y);
            p[0] = static_cast<uint8_t>(20 * x), p[1] = static_cast<uint8_t>(25 * y), p[2] = 90, p[3] = 255;
        }
    const Sprite sprite = atlas.Add("picture", picture);
    const auto page = std::dynamic_pointer_cast<PixelTexture>(sprite.texture);
    ASSERT_TRUE(page);
    const Bitmap whole = page->pixels;
    Colour(canvas_, Rect(20, 20, 48, 40), {1, 1, 1, 1}, "Picture")->set_sprite(sprite);
    const PixelImage kept = Render();  // as a page that keeps its pixels draws it
    EXPECT_EQ(At(kept, 44, 40)[2], 90);

    page->drawnOnly = true;
    auto writer = std::make_shared<const int>(0);
    page->readers = writer;
    EXPECT_EQ(Render().rgba, kept.rgba);
    EXPECT_TRUE(page->pixels.valid()) << "the writer still reads them";
    writer.reset();
    EXPECT_EQ(Render().rgba, kept.rgba);
    EXPECT_FALSE(page->pixels.valid());

    // Cut out now, the sprite comes from the renderer's copy, pixel for pixel.
    screen_->Attach(engine());
    const auto cut = std::dynamic_pointer_cast<PixelTexture>(SpriteOwnTexture(sprite));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixels.rgba, picture.rgba);
    screen_->Detach();

    // A renderer of its own context holds no copy: it reads the page again, once.
    int reads = 0;
    page->reload = [&reads, whole] {
        ++reads;
        return std::optional<Bitmap>(whole);
    };
    {
        auto other = ScreenRenderer::CreateHeadless();
        ASSERT_TRUE(other);
        other->ui().clearColor = {0, 0, 0, 1};
        other->RenderFrame();
        other->RenderFrame();
        const auto last = other->ReadLastFrame();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->rgba, kept.rgba);
        EXPECT_EQ(reads, 1);
        EXPECT_FALSE(page->pixels.valid());
    }
    // With nowhere to read them from, the page is not drawn (the image shows its colour), told once.
    page->reload = nullptr;
    LogCapture logs;
    auto third = ScreenRenderer::CreateHeadless();
    ASSERT_TRUE(third);
    third->RenderFrame();
    third->RenderFrame();
    EXPECT_EQ(logs.Count(LogLevel::Error, "cannot be had again"), 1);
    const auto last = third->ReadLastFrame();
    ASSERT_TRUE(last);
    EXPECT_EQ(At(*last, 44, 40), (Px{255, 255, 255, 255}));
}

TEST_F(UIRendererTest, RendersThroughTheEngineHookOnlyWhenAsked) {
    Colour(canvas_, Rect(0, 0, 200, 160), {1, 1, 1, 1});
    screen_->Attach(engine());
    // A whole engine step with the hook attached but no request made; the same step after
    // RequestRender must give a picture.
    Step();
    EXPECT_FALSE(screen_->ReadLastFrame());  // headless: no picture unless asked
    engine().RequestRender();
    Step();
    auto img = screen_->ReadLastFrame();
    ASSERT_TRUE(img);
    EXPECT_EQ(At(*img, 100, 80), (Px{255, 255, 255, 255}));

    const std::string path = ::testing::TempDir() + "/ui_renderer_test_shot.png";
    ASSERT_TRUE(screen_->SaveLastFrame(path));
    auto back = ReadPngFile(path);
    ASSERT_TRUE(back);
    // PNG is lossless, so the file must give back every byte.
    EXPECT_EQ(back->rgba, img->rgba);
    // Takes the hook off while the renderer still exists; TearDown destroys it next.
    screen_->Detach();
}

TEST_F(UIRendererTest, TheWorldDrawsUnderTheUiAndWorldSpaceLabelsStandAtTheirPlace) {
    // A camera sees a green box; an overlay bar covers the top; a world-space label floats over the
    // box's right.
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform()->set_position({0, 0, -5});
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 1, 1};
    ModelBuilder kit;
    kit.AddBox({0, 0, 0}, {1, 1, 1}, {0, 1, 0, 1});
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<MeshFilter>()->sharedMesh = kit.Build("box");
    box->AddComponent<MeshRenderer>()->set_sharedMaterial(std::make_shared<Material>("Velmora/Unlit"));
    Colour(canvas_, Rect(0, 140, 200, 20), {1, 1, 1, 1}, "TopBar");
    GameObject* label = MakeCanvas("Label");
    auto* labelCanvas = label->GetComponent<Canvas>();
    labelCanvas->renderMode = RenderMode::WorldSpace;
    labelCanvas->worldCamera = Ref<Camera>(cam);
    auto* rt = dynamic_cast<RectTransform*>(label->transform());
    rt->set_sizeDelta({40, 40});
    label->transform()->set_position({1.5f, 0, 0});
    // Canvas units become world units here: 40 x 0.01 makes a label 0.4 wide, centred at x = 1.5.
    label->transform()->set_localScale(glm::vec3(0.01f));
    MakeImage("Tag", label, {0, 0}, {40, 40})->set_color({1, 0, 0, 1});
    const PixelImage img = Render();
    EXPECT_EQ(At(img, 100, 80), (Px{0, 255, 0, 255}));       // the world's box
    EXPECT_EQ(At(img, 10, 20), (Px{0, 0, 255, 255}));        // the camera's background, not the UI clear
    EXPECT_EQ(At(img, 100, 150), (Px{255, 255, 255, 255}));  // the overlay over the world
    // The camera's own projection says where the label should appear, so the check does not depend
    // on its field of view.
    const glm::vec3 tag = cam->WorldToScreenPoint({1.5f, 0, 0});
    EXPECT_EQ(At(img, static_cast<int>(tag.x), static_cast<int>(tag.y)), (Px{255, 0, 0, 255}));
}

TEST_F(UIRendererTest, ACameraRenderedOnRequestFillsItsTextureAtOnce) {
    GameObject* camGo = GameObject::Create("BackgroundCamera");
    camGo->transform()->set_position({0, 0, -5});
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {1, 0.5f, 0, 1};
    auto rt = RenderTexture::Create(12, 20, 24, "capture");
    cam->targetTexture = rt;
    // Fills the texture without any screen frame being drawn; the fixture's Render is not called
    // in this test.
    cam->Render();
    cam->targetTexture = nullptr;  // as a capture does: back to the screen afterwards
    auto pixels = rt->ReadPixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 12);
    // Green of 0.5 is 127.5 in bytes and is expected rounded up to 128.
    EXPECT_EQ(At(*pixels, 6, 10), (Px{255, 128, 0, 255}));
    rt->Release();
}

TEST_F(UIRendererTest, ALineRendererDrawsARibbonThroughItsPoints) {
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform()->set_position({0, 0, -5});
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-2, -1, 0}, {2, -1, 0}});
    line->startWidth = line->endWidth = 0.3f;
    line->startColor = line->endColor = {1, 1, 0, 1};
    const PixelImage img = Render();
    // The first point lies halfway between the two ends, so it is lit only if the ribbon joins
    // them. The second is one unit higher, well outside a ribbon that reaches 0.15 to each side.
    const glm::vec3 mid = cam->WorldToScreenPoint({0, -1, 0}), off = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_EQ(At(img, static_cast<int>(mid.x), static_cast<int>(mid.y)), (Px{255, 255, 0, 255}));
    EXPECT_EQ(At(img, static_cast<int>(off.x), static_cast<int>(off.y)), (Px{0, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
