#include "foundation/numbers.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/locale.h"
#include "platform/storage/player_prefs.h"
#include "foundation/prefs_keys.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;
using L = SystemLanguage;

namespace {

using ShippedNumbersTest = engine::testing::ShippedContentTest;

class NumbersTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        StringData units;
        units.stringKey = "countUnit_local";
        units.English = "3, K, M, B, T";
        units.Korean = "4,만,억,조";
        units.Japanese = "4\xE3\x80\x81万\xE3\x80\x81億";  // ideographic commas
        units.ChineseSimplified = "4";                    // too short: no unit after the marker
        StringData::InitTable({units});
    }
};

TEST_F(NumbersTest, AlphabeticUnitsAcrossTheBoundaries) {
    const NumberFormatter& f = Numbers::alphabetFormatter();
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{999.5, "1000"}, Case{1000, "1A"}, Case{1250, "1.2A"},
                          Case{1990, "1.9A"}, Case{4100, "4.1A"}, Case{9999, "9.9A"}, Case{10000, "10A"},
                          Case{999999, "999.9A"}, Case{1.2e6, "1.2B"}, Case{-5000, "-5000"}, Case{12.4, "12"},
                          Case{93.6, "94"}, Case{93.4, "93"}})
        EXPECT_EQ(f.Format(c.value), c.text) << c.value;
    EXPECT_EQ(Numbers::UnitsAlphabet().size(), 36u);
    EXPECT_EQ(Numbers::UnitsAlphabet()[27], "aa");
    EXPECT_EQ(Numbers::UnitsAlphabet().back(), "aj");
}

TEST_F(NumbersTest, MyriadUnits) {
    NumberFormatter f(L::Korean, {"4", "만", "억"});
    EXPECT_TRUE(f.isDigit4);
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c :
         {Case{1234, "1,234"}, Case{9999, "9,999"}, Case{10000, "1만"}, Case{12345, "1.2만"},
          Case{123456789, "1.2억"}, Case{12.34, "12"}, Case{262.4, "262"}, Case{93.6, "94"},
          Case{-20000.4, "-20,000"}})
        EXPECT_EQ(f.Format(c.value), c.text) << c.value;
}

TEST_F(NumbersTest, NonFiniteAmountsAndTheEndOfTheUnitList) {
    const NumberFormatter& f = Numbers::alphabetFormatter();
    LogCapture logs;
    EXPECT_EQ(f.Format(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(f.Format(std::nan("")), "0");
    EXPECT_EQ(logs.Count(LogLevel::Error), 2);
    // Past the last unit the value keeps growing under that unit instead of reading past the list.
    EXPECT_EQ(f.Format(1e108), "1000aj");
    NumberFormatter shortList(L::English, {"3", "K"});
    EXPECT_EQ(shortList.Format(2.5e6), "2500K");
}

TEST_F(NumbersTest, UnitsPerLanguage) {
    engine::Application::Facts().systemLanguage = "Korean";
    LogCapture logs;
    Numbers::Init();
    EXPECT_EQ(logs.Count(LogLevel::Error, "countUnit_local of ChineseSimplified has no units"), 1);
    Numbers::SetNumberFormatMode(NumberFormatMode::Auto);
    EXPECT_EQ(Numbers::numberFormatMode(), NumberFormatMode::Auto);

    struct Case {
        L ui;
        double value;
        const char* text;
    };
    for (const Case& c : {Case{L::Korean, 12345, "1.2만"}, Case{L::English, 1500, "1.5K"},
                          Case{L::Japanese, 123456789, "1.2億"}, Case{L::German, 1500, "1.5A"},
                          Case{L::ChineseSimplified, 1500, "1.5A"}, Case{static_cast<L>(99), 1500, "1.5A"}}) {
        EXPECT_EQ(Numbers::FormatterOf(c.ui).Format(c.value), c.text) << static_cast<int>(c.ui);
    }
    Locale::SetLocale(L::Korean);
    EXPECT_EQ(Numbers::NumberFormat(12345), "1.2만");
    Locale::SetLocale(L::German);
    EXPECT_EQ(Numbers::NumberFormat(1500), "1.5A");
    // A stored language outside the platform's list is used as stored: it gets the alphabetic units.
    engine::PlayerPrefs::SetInt(PrefsKeys::LANGUAGE, 99);
    Locale::Init();
    EXPECT_EQ(Locale::Index(), 99);
    EXPECT_EQ(Numbers::NumberFormat(1500), "1.5A");
}

TEST_F(NumbersTest, FormatModes) {
    engine::Application::Facts().systemLanguage = "French";
    Numbers::Init();
    Numbers::SetNumberFormatFirstTime();
    EXPECT_EQ(Numbers::numberFormatMode(), NumberFormatMode::Alphabet);
    Locale::SetLocale(L::English);
    EXPECT_EQ(Numbers::NumberFormat(1500), "1.5A") << "alphabetic mode ignores the UI language";

    engine::Application::Facts().systemLanguage = "Korean";
    Numbers::SetNumberFormatMode(NumberFormatMode::Korean);
    EXPECT_EQ(Numbers::numberFormatMode(), NumberFormatMode::Alphabet) << "every mode but Auto is Alphabet";
    EXPECT_EQ(Numbers::NumberFormat(12345, true), "1.2만") << "forced: the device language's units";
    Numbers::SetNumberFormatMode(NumberFormatMode::Auto);
    EXPECT_EQ(Numbers::NumberFormat(1500), "1.5K");
}

TEST_F(NumbersTest, BeforeInitEveryLanguageGetsTheAlphabet) {
    EXPECT_EQ(Numbers::FormatterOf(L::Korean).Format(12345), "12.3A");
}

// The same amounts in each of the ten languages, with the shipped unit rows: a price is rounded
// the same way everywhere, and only the unit words differ.
TEST_F(ShippedNumbersTest, TheSameAmountsInEveryLanguage) {
    // A device whose language has its own units keeps the Auto mode, so each UI language's own
    // formatter is used.
    engine::Application::Facts().systemLanguage = "English";
    StringData::InitTable(LocaleData::Instance()->stringList);
    LogCapture logs;
    Numbers::Init();
    Numbers::SetNumberFormatMode(NumberFormatMode::Auto);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    const std::vector<double> amounts = {93.6, 999.5, 1234, 12345, 1.2e6, 123456789};
    struct Row {
        L language;
        std::vector<std::string> texts;
    };
    const std::vector<std::string> alphabet = {"94", "1000", "1.2A", "12.3A", "1.2B", "123.4B"};
    const std::vector<Row> rows = {
        {L::Korean, {"94", "1,000", "1,234", "1.2만", "120만", "1.2억"}},
        {L::English, {"94", "1000", "1.2K", "12.3K", "1.2M", "123.4M"}},
        {L::Japanese, {"94", "1,000", "1,234", "1.2万", "120万", "1.2億"}},
        {L::ChineseSimplified, {"94", "1,000", "1,234", "1.2万", "120万", "1.2亿"}},
        {L::ChineseTraditional, {"94", "1,000", "1,234", "1.2萬", "120萬", "1.2億"}},
        {L::Russian, alphabet},
        {L::French, alphabet},
        {L::German, alphabet},
        {L::Spanish, alphabet},
        {L::Portuguese, alphabet},
    };
    ASSERT_EQ(rows.size(), Locale::availableLanguage().size());
    for (const Row& row : rows) {
        Locale::SetLocale(row.language);
        ASSERT_EQ(Locale::currentLanguage(), row.language);
        for (size_t i = 0; i < amounts.size(); ++i)
            EXPECT_EQ(Numbers::NumberFormat(amounts[i]), row.texts[i])
                << Enums::Name(row.language) << " " << amounts[i];
    }
}

}  // namespace
