#include "platform/ui/sprite_atlas.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "testing/test_support.h"

namespace engine {
namespace {

// A picture whose every pixel tells where it is: (x, y, x ^ y, 255).
Bitmap Gradient(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.At(x, y);
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    return b;
}

class SpriteOwnTextureTest : public testing::EngineTest {
protected:
    SpriteOwnTextureTest() : atlas_("test", 64, 2) {
        atlas_.Add("first", Gradient(10, 6));
        sprite_ = atlas_.Add("second", Gradient(7, 9));
        page_ = std::dynamic_pointer_cast<PixelTexture>(sprite_.texture);
    }
    // The sprite's own pixels as its page holds them now.
    static std::vector<uint8_t> Own(const Texture* t) {
        auto* p = dynamic_cast<const PixelTexture*>(t);
        return p ? p->pixels.rgba : std::vector<uint8_t>{};
    }

    SpriteAtlas atlas_;
    Sprite sprite_;
    std::shared_ptr<PixelTexture> page_;
};

TEST_F(SpriteOwnTextureTest, ASpriteIsCutOutOfAPageThatKeepsItsPixelsAfreshEachTime) {
    ASSERT_TRUE(page_);
    const auto a = SpriteOwnTexture(sprite_), b = SpriteOwnTexture(sprite_);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->width, 7);
    EXPECT_EQ(a->height, 9);
    EXPECT_EQ(Own(a.get()), Gradient(7, 9).rgba);
}

// The keep-and-let-go rules of a drawn-only page: a page still read elsewhere, not marked or already
// without pixels keeps what it has.
TEST_F(SpriteOwnTextureTest, APageLetsItsPixelsGoOnlyWhenDrawnOnlyAndReadByNobodyElse) {
    struct Case {
        bool drawnOnly, readerHolds, pixelsThere, mayGo;
    };
    for (const Case c : {Case{false, false, true, false}, Case{true, true, true, false},
                         Case{true, false, false, false}, Case{true, false, true, true}}) {
        PixelTexture page;
        page.pixels = Gradient(4, 4);
        page.drawnOnly = c.drawnOnly;
        auto reader = std::make_shared<const int>(0);
        if (c.readerHolds) page.readers = reader;
        if (!c.pixelsThere) page.LetPixelsGo();
        EXPECT_EQ(page.MayLetPixelsGo(), c.mayGo) << c.drawnOnly << c.readerHolds << c.pixelsThere;
    }
    PixelTexture page;
    page.pixels = Gradient(4, 4);
    page.drawnOnly = true;
    auto reader = std::make_shared<const int>(0);
    page.readers = reader;
    EXPECT_FALSE(page.MayLetPixelsGo());
    reader.reset();  // the writer is done
    EXPECT_TRUE(page.MayLetPixelsGo());
    page.LetPixelsGo();
    EXPECT_TRUE(page.pixelsLetGo());
    EXPECT_FALSE(page.ReadAgain());  // nowhere to read them from
}

// With no renderer to read from, the page is read again once, and the cut is kept for the next ask.
TEST_F(SpriteOwnTextureTest, ASpriteOfAPageWhosePixelsWentIsReadAgainOnceAndCutTheSame) {
    ASSERT_TRUE(page_);
    const Bitmap whole = page_->pixels;
    int reads = 0;
    page_->drawnOnly = true;
    page_->reload = [&reads, whole]() -> std::optional<Bitmap> {
        ++reads;
        return whole;
    };
    page_->LetPixelsGo();
    const auto cut = SpriteOwnTexture(sprite_);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->name, "second");
    EXPECT_EQ(Own(cut.get()), Gradient(7, 9).rgba);
    EXPECT_EQ(SpriteOwnTexture(sprite_), cut);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(page_->pixels.valid());  // the page itself stays without them
}

TEST_F(SpriteOwnTextureTest, ASpriteWhosePixelsCannotBeHadIsNoneAndToldOf) {
    ASSERT_TRUE(page_);
    page_->drawnOnly = true;
    page_->reload = [] { return std::optional<Bitmap>{}; };
    page_->LetPixelsGo();
    LogCapture logs;
    EXPECT_EQ(SpriteOwnTexture(sprite_), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error, "'second' cannot be had"), 1);
    // A page read again at another size is not this page.
    page_->reload = [] { return std::optional<Bitmap>(Gradient(32, 32)); };
    EXPECT_EQ(SpriteOwnTexture(sprite_), nullptr);
}

// A run that draws nothing keeps the page's size and no pixels: the sprite answers its page, as before.
TEST_F(SpriteOwnTextureTest, APageWithoutPixelsThatIsNotDrawnOnlyAnswersItself) {
    ASSERT_TRUE(page_);
    page_->LetPixelsGo();
    EXPECT_EQ(SpriteOwnTexture(sprite_), sprite_.texture);
    EXPECT_EQ(SpriteOwnTexture(Sprite{"nameOnly"}), nullptr);
}

}  // namespace
}  // namespace engine
