#include "foundation/image_data.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/image_utility.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/ui/icon_painter.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Fills the shared catalogue by hand, so lookups need neither the content file nor an emoji font.
// The two sprites differ in size, which lets a test tell a real hit (64 by 64) from the
// placeholder (16 by 16).
class ImageDataTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        ImageData* data = ImageData::Instance();
        // Add follows a Clear because the instance is shared: entries already in the map would
        // otherwise mix with these two.
        data->keySpriteMap.Clear();
        data->keySpriteMap.Add("Etc.dummy", Sprite{"Etc.dummy", {16, 16}});
        data->keySpriteMap.Add("Cat.coco", Sprite{"Cat.coco", {64, 64}});
        data->colorRare = Color{0, 0, 1, 1};
    }
};

// The same missing key is asked for twice and must be logged twice: a miss is neither remembered
// nor silenced after the first report.
TEST_F(ImageDataTest, MissingKeysGiveThePlaceholderEachTime) {
    EXPECT_EQ(ImageData::Get("Cat.coco").size, glm::vec2(64, 64));
    LogCapture logs;
    EXPECT_EQ(ImageData::Get("Cat.nobody").name, "Etc.dummy");
    EXPECT_EQ(ImageData::Get("Cat.nobody").name, "Etc.dummy");
    EXPECT_EQ(logs.Count(LogLevel::Error, "no image key exists: Cat.nobody"), 2);
}

// The match is case-sensitive, so "rare" falls through to opaque black with one warning. In
// "#FF000080" the last pair is the alpha: hexadecimal 80 is 128, giving 128/255.
TEST_F(ImageDataTest, GradeColoursAreExact) {
    EXPECT_EQ(ImageData::GetGradeColor("Rare"), Color(0, 0, 1, 1));
    LogCapture logs;
    EXPECT_EQ(ImageData::GetGradeColor("rare"), Color(0, 0, 0, 1));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no such grade color: rare"), 1);
    EXPECT_EQ(ImageData::ParseColor("#FF000080"), Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_FALSE(ImageData::ParseColor("red").has_value());
}

// Walks one picture through save, load, copy and removal in the test data folder, after checking
// that unusable names are refused.
TEST_F(ImageDataTest, ImageFilesStayInsideTheImagesFolder) {
    engine::Application::Facts().persistentDataPath = engine::testing::TestDataDir();
    LogCapture logs;
    for (const char* bad : {"../escape.png", "a/b.png", "a\\b.png", "..", ""}) EXPECT_FALSE(ImageUtility::GetPath(bad)) << bad;
    // Five names, five errors: each refusal logs exactly once, the empty name included.
    EXPECT_EQ(logs.Count(LogLevel::Error), 5);

    // Four bytes are enough, since the helper stores and returns bytes without decoding them as a
    // picture.
    const std::vector<uint8_t> png{0x89, 'P', 'N', 'G'};
    ASSERT_TRUE(ImageUtility::SaveThumbnail(png, "shot.png"));
    auto path = ImageUtility::GetPath("shot.png");
    ASSERT_TRUE(path);
    EXPECT_EQ(ImageUtility::LoadImage(*path), png);
    EXPECT_EQ(ImageUtility::CopyImage("shot.png", "copy.png"), png);
    logs.Clear();
    // The suffix is added to a finished path, so this reaches the missing-file branch of LoadImage
    // and not the name check in GetPath.
    EXPECT_FALSE(ImageUtility::LoadImage(*path + ".missing"));
    EXPECT_TRUE(logs.Contains("File does not exist: " + *path + ".missing"));
    ImageUtility::RemoveCacheImages();
    EXPECT_FALSE(std::filesystem::exists(*path));
}

TEST_F(ImageDataTest, SpriteListFindsByName) {
    AssetSpriteList list;
    list.SpriteList = {Sprite{"a", {8, 8}}};
    EXPECT_EQ(list.Get("a")->size, glm::vec2(8, 8));
    LogCapture logs;
    EXPECT_FALSE(list.Get("b").has_value());
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

TEST_F(ImageDataTest, ContentEntriesAreCodePointsWithOptionalTintAndLabel) {
    EXPECT_EQ(ImageData::ParseCodepoint("U+1F431"), U'\U0001F431');
    EXPECT_EQ(ImageData::ParseCodepoint("U+2754"), U'\u2754');
    // In order: no prefix, no digits, a letter that is not hexadecimal, a value above Unicode's
    // last code point 10FFFF, fewer than four digits, a lower-case prefix, and a trailing space.
    for (const char* bad : {"1F431", "U+", "U+1F43G", "U+110000", "U+0", "u+1F431", "U+1F431 "})
        EXPECT_FALSE(ImageData::ParseCodepoint(bad).has_value()) << bad;
}

// The sources are drawn from the emoji font into one atlas; a tint recolours, a label adds pixels,
// and a code point the font has no picture for shows the placeholder under its own key.
TEST_F(ImageDataTest, SourcesArePackedIntoAtlasPicturesAndUndrawableOnesShowThePlaceholder) {
    // A separate catalogue, so packing does not replace the sprites the fixture put into the
    // shared one.
    ImageData data;
    data.spriteSources.Add("Etc.dummy", SpriteSource{U'\u2754', std::nullopt, ""});
    data.spriteSources.Add("Cat.coco", SpriteSource{U'\U0001F431', std::nullopt, ""});
    data.spriteSources.Add("Cat.blue", SpriteSource{U'\U0001F431', Color(0, 0, 1, 1), ""});
    data.spriteSources.Add("Cat.three", SpriteSource{U'\U0001F431', std::nullopt, "3"});
    // U+F0000 lies in a private use plane, where Unicode assigns no character, so an emoji font is
    // not expected to have a picture for it.
    data.spriteSources.Add("Cat.private", SpriteSource{U'\U000F0000', std::nullopt, ""});
    LogCapture logs;
    data.PackSprites();
    // The skip comes after PackSprites, so packing itself still runs on a machine without the
    // font; only the checks on the drawn pixels are left out.
    if (!engine::IconPainter::Emoji(U'\U0001F431')) GTEST_SKIP() << "no colour emoji font on this machine";
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Cat.private"), 1);
    ASSERT_EQ(data.atlasPages.size(), 1u);
    const Sprite coco = data._Get("Cat.coco"), blue = data._Get("Cat.blue"), three = data._Get("Cat.three");
    EXPECT_EQ(coco.texture, data.atlasPages[0]);
    EXPECT_GT(coco.size.x, 64);
    // Adds up one channel (0 red, 2 blue, 3 alpha) over a sprite's rectangle. The uv origin is a
    // fraction of the page, so it is scaled back to pixels: 0.25 on a page 512 wide starts at
    // column 128. It reads page 0 only, which holds because exactly one page was asserted above.
    const auto sum = [&](const Sprite& s, int channel) {
        const auto& page = *data.atlasPages[0];
        const int x0 = static_cast<int>(s.uv.x * page.width), y0 = static_cast<int>(s.uv.y * page.height);
        double total = 0;
        for (int y = 0; y < static_cast<int>(s.size.y); ++y)
            for (int x = 0; x < static_cast<int>(s.size.x); ++x)
                total += page.pixels.At(x0 + x, y0 + y)[channel];
        return total;
    };
    EXPECT_GT(sum(coco, 0), sum(coco, 2));   // a yellow cat: more red than blue
    EXPECT_LT(sum(blue, 0), sum(blue, 2));   // tinted blue
    EXPECT_GT(sum(three, 3), sum(coco, 3));  // the label's outline covers more
    const Sprite stand = data._Get("Cat.private");
    EXPECT_EQ(stand.name, "Cat.private");
    // Equal uv means that the undrawable key points at the placeholder's own atlas area, while its
    // name stays its own key.
    EXPECT_EQ(stand.uv, data._Get("Etc.dummy").uv);
}

// A picture the painter does not keep is read from the font again, the same to the last pixel.
TEST_F(ImageDataTest, AnEmojiPictureNotKeptIsReadAgainTheSame) {
    const std::optional<engine::Bitmap> first = engine::IconPainter::Emoji(U'\U0001F431');
    if (!first) GTEST_SKIP() << "no colour emoji font on this machine";
    engine::IconPainter::SetKeepPictures(false);
    const std::optional<engine::Bitmap> again = engine::IconPainter::Emoji(U'\U0001F431');
    const std::optional<engine::Bitmap> third = engine::IconPainter::Emoji(U'\U0001F431');
    engine::IconPainter::SetKeepPictures(true);
    ASSERT_TRUE(again);
    ASSERT_TRUE(third);
    for (const engine::Bitmap* b : {&*again, &*third}) {
        EXPECT_EQ(b->width, first->width);
        EXPECT_EQ(b->height, first->height);
        EXPECT_EQ(b->rgba, first->rgba);
    }
}

}  // namespace
