#include "platform/core/log.h"
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {
class TextTest : public engine::testing::UITest {
protected:
    Text* MakeText(const std::string& s, int size = 40) {
        GameObject* go = GameObject::CreateWith<RectTransform>("Text");
        auto* t = go->AddComponent<Text>();
        t->fontSize = size;
        t->set_text(s);
        return t;
    }
};
}  // namespace

TEST_F(TextTest, PreferredWidthComesFromTheRealGlyphs) {
    ASSERT_TRUE(Font::GetDefault()->loaded());
    const float ww = MakeText("WW")->preferredWidth();
    const float ii = MakeText("ii")->preferredWidth();
    EXPECT_GT(ww, 2 * ii);
    // Proportional to the size.
    EXPECT_NEAR(MakeText("WW", 80)->preferredWidth(), 2 * ww, 0.01f);
    // The longest line counts.
    EXPECT_NEAR(MakeText("ii\nWW")->preferredWidth(), ww, 0.01f);
}

TEST_F(TextTest, ChineseJapaneseAndKoreanAreMeasuredWithTheFallbackFont) {
    auto font = Font::GetDefault();
    EXPECT_EQ(font->FaceIndexFor(U'A'), 0);
    EXPECT_EQ(font->FaceIndexFor(U'猫'), 1);
    EXPECT_EQ(font->FaceIndexFor(U'ね'), 1);
    EXPECT_EQ(font->FaceIndexFor(U'고'), 1);
    const float cjk = MakeText("猫の島")->preferredWidth();
    // Ideographs are square: about one em each.
    EXPECT_NEAR(cjk, 3 * 40.0f, 6.0f);
    EXPECT_NE(cjk, 3 * 0.6f * 40.0f);
}

TEST_F(TextTest, WrapsToTheWidthForThePreferredHeight) {
    Text* t = MakeText("one two three four five six", 20);
    auto* rt = t->rectTransform();
    const float one = t->lineHeight();
    rt->set_sizeDelta({10000, 100});
    EXPECT_FLOAT_EQ(t->preferredHeight(), one);
    rt->set_sizeDelta({t->preferredWidth() / 2.5f, 100});
    const auto lines = t->LayoutLines(rt->rect().width);
    EXPECT_GE(lines.size(), 3u);
    for (const auto& l : lines) EXPECT_LE(l.width, rt->rect().width + 0.01f);
    EXPECT_FLOAT_EQ(t->preferredHeight(), one * static_cast<float>(lines.size()));
    // CJK text breaks between characters.
    Text* cjk = MakeText("猫猫猫猫猫猫", 20);
    EXPECT_EQ(cjk->LayoutLines(45).size(), 3u);
}

TEST_F(TextTest, MarkupIsMeasuredAsTypedUnlessRichTextIsOn) {
    Text* t = MakeText("<b>ab</b>");
    const float raw = t->preferredWidth();
    t->supportRichText = true;
    EXPECT_NEAR(t->preferredWidth(), MakeText("ab")->preferredWidth(), 0.01f);
    EXPECT_GT(raw, t->preferredWidth());
}

TEST_F(TextTest, AMissingFontFileIsLoggedAndFallsBackToAFixedAdvance) {
    LogCapture log;
    auto font = Font::Create("Missing", {"/nonexistent/font.ttf"});
    EXPECT_FALSE(font->loaded());
    EXPECT_TRUE(log.Contains("cannot read /nonexistent/font.ttf"));
    EXPECT_FLOAT_EQ(font->Advance(U'W', 10), 6.0f);
    EXPECT_FLOAT_EQ(font->LineHeight(10), 12.0f);
    Text* t = MakeText("abcd", 10);
    t->font = font;
    EXPECT_FLOAT_EQ(t->preferredWidth(), 24.0f);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9猫"), std::u32string(U"aé猫"));
    EXPECT_EQ(DecodeUtf8("a\xFF" "b"), std::u32string(U"a\uFFFDb"));
    EXPECT_EQ(DecodeUtf8("\xE7\x8C"), std::u32string(U"\uFFFD"));
    EXPECT_EQ(EncodeUtf8(U"aé猫😺"), std::string("a\xC3\xA9猫😺"));
}
