/*
 * Checks text measuring, line breaking, best fit and UTF-8 conversion against the default font and
 * a font whose file is missing. Expected widths are mostly taken from other measured texts or
 * given a tolerance, so they do not depend on exact glyph sizes. Only the missing font, with its
 * fixed advance, allows exact numbers.
 */
#include "platform/core/log.h"
#include "platform/ui/ui_test_support.h"

using namespace engine;

namespace {
class TextTest : public engine::testing::UITest {
protected:
    // Sets the size directly and the text through its setter; the tests then change other fields
    // on the returned component.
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
    // Face 0 is the main font and face 1 the fallback.
    EXPECT_EQ(font->FaceIndexFor(U'A'), 0);
    EXPECT_EQ(font->FaceIndexFor(U'猫'), 1);
    EXPECT_EQ(font->FaceIndexFor(U'ね'), 1);
    EXPECT_EQ(font->FaceIndexFor(U'고'), 1);
    const float cjk = MakeText("猫の島")->preferredWidth();
    // Ideographs are square: about one em each.
    EXPECT_NEAR(cjk, 3 * 40.0f, 6.0f);
    // 72 is what three characters would measure with the fixed advance used when no font is
    // loaded.
    EXPECT_NE(cjk, 3 * 0.6f * 40.0f);
}

TEST_F(TextTest, WrapsToTheWidthForThePreferredHeight) {
    Text* t = MakeText("one two three four five six", 20);
    auto* rt = t->rectTransform();
    const float one = t->lineHeight();
    rt->set_sizeDelta({10000, 100});
    EXPECT_FLOAT_EQ(t->preferredHeight(), one);
    // At two fifths of its full width the text needs at least three lines.
    rt->set_sizeDelta({t->preferredWidth() / 2.5f, 100});
    const auto lines = t->LayoutLines(rt->rect().width);
    EXPECT_GE(lines.size(), 3u);
    for (const auto& l : lines) EXPECT_LE(l.width, rt->rect().width + 0.01f);
    EXPECT_FLOAT_EQ(t->preferredHeight(), one * static_cast<float>(lines.size()));
    // CJK text breaks between characters.
    Text* cjk = MakeText("猫猫猫猫猫猫", 20);
    // An ideograph at size 20 is about 20 wide, so two fit in 45 and six need three lines.
    EXPECT_EQ(cjk->LayoutLines(45).size(), 3u);
}

TEST_F(TextTest, MarkupIsMeasuredAsTypedUnlessRichTextIsOn) {
    Text* t = MakeText("<b>ab</b>");
    const float raw = t->preferredWidth();
    // Assigned after a measurement on purpose: the cached width must not be returned for the new
    // setting.
    t->supportRichText = true;
    EXPECT_NEAR(t->preferredWidth(), MakeText("ab")->preferredWidth(), 0.01f);
    EXPECT_GT(raw, t->preferredWidth());
}

TEST_F(TextTest, AMissingFontFileIsLoggedAndFallsBackToAFixedAdvance) {
    LogCapture log;
    auto font = Font::Create("Missing", {"/nonexistent/font.ttf"});
    EXPECT_FALSE(font->loaded());
    EXPECT_TRUE(log.Contains("cannot read /nonexistent/font.ttf"));
    // The fixed metrics are 0.6 and 1.2 times the size, so at size 10 the four letters below
    // measure 4 * 6 = 24.
    EXPECT_FLOAT_EQ(font->Advance(U'W', 10), 6.0f);
    EXPECT_FLOAT_EQ(font->LineHeight(10), 12.0f);
    Text* t = MakeText("abcd", 10);
    t->font = font;
    EXPECT_FLOAT_EQ(t->preferredWidth(), 24.0f);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9猫"), std::u32string(U"aé猫"));
    // The literal is split because a hex escape would otherwise take the "b" as one more digit.
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b"),
              std::u32string(U"a\uFFFDb"));
    // A three-byte sequence cut short after two bytes gives one replacement character, not two.
    EXPECT_EQ(DecodeUtf8("\xE7\x8C"), std::u32string(U"\uFFFD"));
    EXPECT_EQ(EncodeUtf8(U"aé猫😺"), std::string("a\xC3\xA9猫😺"));
}

TEST_F(TextTest, LinesNeverBreakInsideAWord) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::u32string> lines;
    };
    Text* probe = MakeText("Aufgaben", 20);
    // The box widths for Latin and Korean are scaled from this word, so the cases do not rest on
    // exact glyph widths.
    const float word = probe->preferredWidth();
    // In the last case the box of 25 holds one ideograph of about 20. The closing mark still stays
    // on the first line and makes it wider than the box.
    for (const Case& c : std::vector<Case>{
             // A word wider than the box stands alone on its line instead of breaking.
             {"Aufgaben", word / 2, {U"Aufgaben"}},
             {"Neue Aufgaben", word * 1.2f, {U"Neue", U"Aufgaben"}},
             // Korean breaks at spaces only; katakana runs stay whole; kanji and kana may break.
             {"고양이 집", word * 0.75f, {U"고양이", U"집"}},
             {"クエスト", 30, {U"クエスト"}},
             // A closing mark stays with the character before it.
             {"猫。猫", 25, {U"猫。", U"猫"}},
         }) {
        Text* t = MakeText(c.text, 20);
        std::vector<std::u32string> got;
        for (const auto& l : t->LayoutLines(c.width)) got.push_back(l.text);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST_F(TextTest, BestFitShrinksToTheLargestSizeThatFitsAndStopsAtTheMinimum) {
    Text* t = MakeText("Soundeffekte einstellen", 40);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    const glm::vec2 roomy{2000, 100};
    EXPECT_EQ(t->DrawnFontSize(roomy), 40) << "a text that fits keeps its size";
    // One line high at size 40 but under a third of the text's width, so size 40 cannot fit. The
    // preferred sizes ignore best fit and still describe size 40.
    const glm::vec2 tight{t->preferredWidth() * 0.3f, t->lineHeight() * 1.1f};
    const int fitted = t->DrawnFontSize(tight);
    EXPECT_LT(fitted, 40);
    EXPECT_TRUE(t->FitsAt(tight, fitted));
    // Failing one size up shows that the search did not stop too early.
    EXPECT_FALSE(t->FitsAt(tight, fitted + 1)) << "the largest size that fits";
    // A box too small for any size: the minimum, which still overflows.
    EXPECT_EQ(t->DrawnFontSize({5, 5}), 10);
    EXPECT_FALSE(t->FitsAt({5, 5}, 10));
    // The size must return to fontSize although a fitted size for this same box may have been
    // cached.
    t->resizeTextForBestFit = false;
    EXPECT_EQ(t->DrawnFontSize(tight), 40);
}
