/*
 * Checks the choice of word forms at three levels: the rule and count functions alone, whole texts
 * passed through ChooseForms, and the string table, where Locale::Get both picks the form and
 * fills in the number. The first cases are tables whose rows carry input and expected result, and
 * a failure prints the language or text concerned. The last test runs over the shipped texts and
 * counts their forms with a small scanner of its own, so it does not lean on the parser under
 * test.
 */
#include "foundation/plural.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/locale.h"
#include "testing/test_support.h"

using L = SystemLanguage;

namespace {

TEST(PluralTest, EachLanguagePicksTheFormOfItsOwnRule) {
    struct Case {
        L language;
        std::vector<int> forms;  // the form of 0, 1, 2, 3, 5, 11, 21, 22, 25, 101, 112, -1
    };
    // The counts sit at the edges of the Russian rule: 11 and 112 are exceptions to the last
    // digit, while 21, 22 and 101 follow it. A new count needs an entry in each row below, in the
    // same position, which the size check enforces.
    const std::vector<int64_t> counts = {0, 1, 2, 3, 5, 11, 21, 22, 25, 101, 112, -1};
    for (const Case& c : {Case{L::English, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                          Case{L::German, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                          Case{L::Spanish, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                          Case{L::French, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                          Case{L::Portuguese, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                          Case{L::Russian, {2, 0, 1, 1, 2, 2, 0, 1, 2, 0, 2, 0}},
                          Case{L::Korean, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          Case{L::Japanese, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          Case{L::ChineseSimplified, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          Case{L::ChineseTraditional, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}) {
        ASSERT_EQ(c.forms.size(), counts.size());
        for (size_t i = 0; i < counts.size(); ++i) {
            EXPECT_EQ(plural::FormIndex(c.language, counts[i]), c.forms[i])
                << Enums::Name(c.language) << " " << counts[i];
            // Ties the two functions together: no expected form may reach the number of forms
            // FormCount gives for the language.
            EXPECT_LT(c.forms[i], plural::FormCount(c.language));
        }
    }
}

TEST(PluralTest, TheCountOfAnArgument) {
    EXPECT_EQ(plural::CountOf(engine::FormatArg(3)), 3);
    EXPECT_EQ(plural::CountOf(engine::FormatArg(size_t{4})), 4);
    EXPECT_EQ(plural::CountOf(engine::FormatArg(1.0)), 1);
    EXPECT_EQ(plural::CountOf(engine::FormatArg(1.5)), std::nullopt);
    EXPECT_EQ(plural::CountOf(engine::FormatArg("12")), 12);
    EXPECT_EQ(plural::CountOf(engine::FormatArg("-1")), -1);
    // The last text has sixteen digits, one more than a written-out count may have. "1.5" and
    // "12a" show that one character other than a digit spoils the whole text; no leading part is
    // used.
    for (const char* text : {"", "-", "one", "1.5", "12a", "1234567890123456"})
        EXPECT_EQ(plural::CountOf(engine::FormatArg(text)), std::nullopt) << text;
}

TEST(PluralTest, ChoicesInAText) {
    using Args = std::vector<engine::FormatArg>;
    struct Case {
        const char* text;
        L language;
        Args args;
        const char* chosen;
    };
    // The plain "{0}" is expected unchanged, because ChooseForms settles only the word. In
    // "{1|a|b} {0|c|d}" the number names the argument, not the order in the text: argument 1 is 1
    // and gives "a", argument 0 is 2 and gives "d".
    for (const Case& c : std::vector<Case>{
             {"{0} {0|gift|gifts}", L::English, {1}, "{0} gift"},
             {"{0} {0|gift|gifts}", L::English, {2}, "{0} gifts"},
             {"{0} {0|gift|gifts}", L::English, {0}, "{0} gifts"},
             {"{0} {0|подарок|подарка|подарков}", L::Russian, {22}, "{0} подарка"},
             {"{0} {0|подарок|подарка|подарков}", L::Russian, {11}, "{0} подарков"},
             {"{1} of {0|room|rooms}", L::English, {1, "x"}, "{1} of room"},
             {"{1|a|b} {0|c|d}", L::English, {2, 1}, "a d"},
             {"{0|gift|gifts}", L::English, {}, "gifts"},          // no argument: the last form
             {"{0|gift|gifts}", L::English, {"one"}, "gifts"},     // a word is no count
             {"{0|gift|gifts}", L::English, {"1"}, "gift"},        // digits are
             {"{0|gift|gifts}", L::English, {1.5}, "gifts"},       // nor a fraction
             {"{0|подарок|подарки}", L::Russian, {5}, "подарки"},  // fewer forms than the rule
             {"{0|선물}", L::Korean, {5}, "선물"},
             {"{{0|a|b}} {0}", L::English, {1}, "{{0|a|b}} {0}"},  // escaped braces stay
             {"a | b {0:N0}", L::English, {1}, "a | b {0:N0}"},
             {"{x|a} {0|a", L::English, {1}, "{x|a} {0|a"},  // no choice: left to the formatter
         }) {
        EXPECT_EQ(plural::ChooseForms(c.text, c.language, c.args), c.chosen) << c.text;
    }
}

class PluralLocaleTest : public engine::testing::EngineTest {};

// Both steps together: with 1 the English row becomes "{0} gift collected" and then "1 gift
// collected". The Korean row offers no choice, so only its number is filled in.
TEST_F(PluralLocaleTest, TheStringTableFillsTheCountAndItsWord) {
    StringData row;
    row.stringKey = "gifts";
    row.English = "{0} {0|gift|gifts} collected";
    row.Russian = "{0} {0|подарок|подарка|подарков}";
    row.Korean = "선물 {0}개";
    StringData::InitTable({row});
    EXPECT_EQ(Locale::Get(L::English, "gifts", 1), "1 gift collected");
    EXPECT_EQ(Locale::Get(L::English, "gifts", 3), "3 gifts collected");
    EXPECT_EQ(Locale::Get(L::Russian, "gifts", 21), "21 подарок");
    EXPECT_EQ(Locale::Get(L::Russian, "gifts", 3), "3 подарка");
    EXPECT_EQ(Locale::Get(L::Russian, "gifts", 5), "5 подарков");
    EXPECT_EQ(Locale::Get(L::Korean, "gifts", 1), "선물 1개");
}

using ShippedPluralTest = engine::testing::ShippedContentTest;

// The form counts of the choices ("{N|...}") in a text: one per bar.
std::vector<size_t> ChoiceSizes(const std::string& text) {
    std::vector<size_t> sizes;
    // The search goes on one character past each brace, so a brace that starts no choice does not
    // hide a later one.
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        size_t i = open + 1;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == open + 1 || i >= text.size() || text[i] != '|') continue;
        const size_t close = text.find('}', i);
        if (close == std::string::npos) {
            // A choice that is not closed counts as zero forms. No language has zero, so the
            // comparison with FormCount fails instead of passing over the broken text.
            sizes.push_back(0);
            break;
        }
        // The range starts at the bar behind the number, so bars and forms come out equal:
        // "{0|a|b}" has two of each.
        sizes.push_back(static_cast<size_t>(std::count(text.begin() + i, text.begin() + close, '|')));
    }
    return sizes;
}

// Every counted word of the shipped table lists as many forms as its language's rule tells apart,
// and the table has some (the offline gifts count their word).
TEST_F(ShippedPluralTest, TheShippedChoicesListEveryForm) {
    int choices = 0;
    for (const StringData& row : LocaleData::Instance()->stringList) {
        for (SystemLanguage language : Locale::availableLanguage()) {
            for (size_t forms : ChoiceSizes(row.Column(language))) {
                EXPECT_EQ(forms, static_cast<size_t>(plural::FormCount(language)))
                    << row.stringKey << " in " << Enums::Name(language);
                ++choices;
            }
        }
    }
    // If the scanner found no choice at all, the loops above would pass without comparing
    // anything; this line makes that a failure.
    EXPECT_GT(choices, 0);
    // The loops read the shipped list directly, but Locale::Get reads the string table, which has
    // to be filled first.
    StringData::InitTable(LocaleData::Instance()->stringList);
    // A find result of 0 means the text begins with the number and its word; what follows can be
    // reworded without touching this test.
    EXPECT_EQ(Locale::Get(L::English, "ui.popup.offlinereward.gift.message", 1).find("1 gift "), 0u);
    EXPECT_EQ(Locale::Get(L::English, "ui.popup.offlinereward.gift.message", 2).find("2 gifts "), 0u);
}

}  // namespace
