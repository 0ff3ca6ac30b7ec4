#include "platform/ui/shape_painter.h"

#include <gtest/gtest.h>

#include "platform/ui/sprite_atlas.h"

namespace engine {
namespace {

TEST(ShapePainterTest, RoundedBoxDistanceIsNegativeInsideAndRoundsItsCorners) {
    const glm::vec2 c{50, 50}, h{40, 20};
    EXPECT_FLOAT_EQ(RoundedBoxDistance(c, c, h, Corners::All(10)), -20.0f);
    EXPECT_FLOAT_EQ(RoundedBoxDistance({95, 50}, c, h, Corners::All(10)), 5.0f);
    // The corner point of the box lies outside a rounded corner, inside a square one.
    EXPECT_GT(RoundedBoxDistance({89, 69}, c, h, Corners::All(10)), 0.0f);
    EXPECT_LT(RoundedBoxDistance({89, 69}, c, h, Corners::Top(0)), 0.0f);
    // Only the top corners of a tab are round.
    EXPECT_GT(RoundedBoxDistance({10.5f, 69.5f}, c, h, Corners::Top(10)), 0.0f);
    EXPECT_LT(RoundedBoxDistance({10.5f, 30.5f}, c, h, Corners::Top(10)), 0.0f);
}

TEST(ShapePainterTest, LayersPaintGradientsRingsAndSoftEdgesOver) {
    Bitmap b(40, 40);
    ShapeLayer face;
    face.box = {0, 0, 40, 40};
    face.top = {1, 0, 0, 1};
    face.bottom = {0, 0, 1, 1};
    PaintShape(b, face);
    EXPECT_GT(b.At(20, 38)[0], 240);  // near the top: red
    EXPECT_GT(b.At(20, 1)[2], 240);   // near the bottom: blue
    EXPECT_EQ(b.At(20, 20)[3], 255);

    ShapeLayer ring = face;
    ring.top = ring.bottom = {1, 1, 1, 1};
    ring.ring = 4;
    PaintShape(b, ring);
    EXPECT_EQ(b.At(1, 20)[1], 255);  // the border is white
    EXPECT_EQ(b.At(20, 20)[1], 0);   // the middle is left as it was

    Bitmap soft(40, 40);
    ShapeLayer shadow;
    shadow.box = {10, 10, 30, 30};
    shadow.top = shadow.bottom = {0, 0, 0, 0.5f};
    shadow.softness = 8;
    PaintShape(soft, shadow);
    EXPECT_NEAR(soft.At(20, 20)[3], 128, 1);
    EXPECT_GT(soft.At(12, 20)[3], soft.At(8, 20)[3]);  // fading out across the edge
    EXPECT_GT(soft.At(8, 20)[3], 0);
    EXPECT_EQ(soft.At(0, 0)[3], 0);
}

TEST(ShapePainterTest, CapsulesDrawRoundEndedStrokes) {
    Bitmap b(40, 40);
    PaintCapsule(b, {10, 20}, {30, 20}, 3, {1, 1, 1, 1});
    EXPECT_EQ(b.At(20, 20)[3], 255);
    EXPECT_EQ(b.At(8, 20)[3], 255);  // the round end reaches past the end point
    EXPECT_EQ(b.At(20, 25)[3], 0);
}

TEST(SpriteAtlasTest, PacksInShelvesWithPaddingAndStartsNewPagesWhenFull) {
    SpriteAtlas atlas("test", 32, 1);
    Bitmap b(14, 14);
    b.rgba.assign(b.rgba.size(), 200);
    const Sprite a = atlas.Add("a", b), c = atlas.Add("c", b), d = atlas.Add("d", b),
                 last = atlas.Add("last", b);
    const Sprite e = atlas.Add("e", b);
    ASSERT_TRUE(a.texture && e.texture);
    EXPECT_EQ(a.texture, last.texture);
    EXPECT_NE(a.texture, e.texture);  // four 16-pixel cells fill a 32-pixel page
    EXPECT_EQ(atlas.pages().size(), 2u);
    EXPECT_EQ(a.size, glm::vec2(14, 14));
    EXPECT_FLOAT_EQ(a.uv.x, 1.0f / 32);
    EXPECT_FLOAT_EQ(c.uv.x, 17.0f / 32);
    EXPECT_FLOAT_EQ(d.uv.y, 17.0f / 32);
    const auto& page = *atlas.pages()[0];
    EXPECT_EQ(page.pixels.At(0, 0)[3], 0);  // padding stays clear
    EXPECT_EQ(page.pixels.At(1, 1)[3], 200);

    Bitmap huge(40, 40);
    const Sprite refused = atlas.Add("huge", huge);
    EXPECT_FALSE(refused.texture);
    EXPECT_EQ(refused.name, "huge");
}

}  // namespace
}  // namespace engine
