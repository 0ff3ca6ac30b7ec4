/*
 * Checks the painted skin by reading pixels straight from the atlas page behind each sprite. A
 * sprite carries its texture, its place on the page, its size and its slice borders, and two small
 * helpers turn these into one pixel and a colour distance. The tests go from the full set of
 * parts, through palette and grade colours, to the fallbacks, with captured logs proving how many
 * warnings were raised.
 */
#include "foundation/ui_skin.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

using UISkinTest = engine::testing::ShippedContentTest;

// The pixel of a sprite at a point given in the sprite's own pixels.
const uint8_t* PixelOf(const engine::Sprite& s, int x, int y) {
    // The cast gives null for any other kind of texture, so the first test asserts the type before
    // it reads a pixel.
    const auto* page = dynamic_cast<const engine::PixelTexture*>(s.texture.get());
    // The sprite's uv origin is a fraction of the page: uv.x 0.25 on a page 512 wide starts at
    // pixel 128, and x counts on from there.
    const int px = static_cast<int>(s.uv.x * page->width) + x,
              py = static_cast<int>(s.uv.y * page->height) + y;
    return page->pixels.At(px, py);
}

// Bytes are scaled to 0..1 and alpha is left out, so 0 means the same colour and black against
// white gives about 1.73.
float Distance(const uint8_t* px, Color c) {
    return glm::length(glm::vec3(px[0], px[1], px[2]) / 255.0f - glm::vec3(c));
}

TEST_F(UISkinTest, EveryAgreedPartHasPixelsAndBordersThatFitWithoutWarnings) {
    LogCapture logs;
    const std::vector<std::string> agreed = {
        "panel",        "panel.inner",   "button",       "button.pressed", "button.disabled",
        "button.green", "button.yellow", "button.close", "tab.on",         "tab.off",
        "badge",        "dot",           "bar.back",     "bar.fill",       "toggle.on",
        "toggle.off",   "frame.Normal",  "frame.Rare",   "frame.Special",  "frame.None"};
    for (const std::string& name : agreed) {
        const engine::Sprite s = UISkin::Get(name);
        ASSERT_TRUE(dynamic_cast<const engine::PixelTexture*>(s.texture.get())) << name;
        EXPECT_GT(s.size.x, 0) << name;
        // The left and right borders together must stay below the width, or no middle would be
        // left to stretch; the next check does the same for the height.
        EXPECT_LT(s.border.x + s.border.z, s.size.x) << name;
        EXPECT_LT(s.border.y + s.border.w, s.size.y) << name;
        // Opaque in the middle: every part is a solid shape.
        EXPECT_GT(PixelOf(s, static_cast<int>(s.size.x / 2), static_cast<int>(s.size.y / 2))[3], 200) << name;
    }
    // Vector equality also fixes the order of the names, so a new part must be added to both lists
    // at the same place.
    EXPECT_EQ(UISkin::Names(), agreed);
    EXPECT_EQ(logs.Count(LogLevel::Warning) + logs.Count(LogLevel::Error), 0);
}

TEST_F(UISkinTest, PartsTakeThePaletteAndTheGradeColours) {
    const engine::Sprite green = UISkin::Get("button.green");
    const Color top = UISkin::PaletteColor("button.green.top"),
                bottom = UISkin::PaletteColor("button.green.bottom");
    const uint8_t* middle = PixelOf(green, 64, 60);
    // Halfway down, the gradient should be near the even mix of its two ends; the tolerance leaves
    // room for shading.
    EXPECT_LT(Distance(middle, glm::mix(top, bottom, 0.5f)), 0.12f);
    // The grade frame's rim is the grade's own colour.
    for (const char* grade : {"Normal", "Rare", "Special"}) {
        const engine::Sprite frame = UISkin::Get(std::string("frame.") + grade);
        EXPECT_LT(Distance(PixelOf(frame, 5, 56), ImageData::GetGradeColor(grade)), 0.02f) << grade;
    }
    EXPECT_NE(UISkin::Get("toggle.on").texture, nullptr);
    EXPECT_EQ(UISkin::Get("toggle.on").texture, UISkin::Get("panel").texture);  // one atlas page
}

TEST_F(UISkinTest, UnknownNamesAndColoursFallBackVisiblyWithOneWarningEach) {
    LogCapture logs;
    const engine::Sprite a = UISkin::Get("button.purple"), b = UISkin::Get("button.purple");
    EXPECT_EQ(a, b);
    // The fallback keeps a border, so it can still be drawn sliced at any size.
    EXPECT_NE(a.border, glm::vec4(0.0f));
    EXPECT_EQ(PixelOf(a, 16, 16)[0], 255);
    EXPECT_EQ(PixelOf(a, 16, 16)[3], 255);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "[UISkin] no skin part: button.purple"), 1);

    EXPECT_EQ(UISkin::PaletteColor("no.such.colour"), Color(1, 0, 1, 1));
    EXPECT_EQ(UISkin::PaletteColor("no.such.colour"), Color(1, 0, 1, 1));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "[UISkin] no palette colour: no.such.colour"), 1);
    EXPECT_EQ(UISkin::PaletteColor("text"), *ImageData::ParseColor("#5B3A29"));
}

}  // namespace
