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
        units.German = "3,K,M,B";
        units.Russian = "3, K, M, B";  // spaces between the entries are no part of a unit
        StringData::InitTable({units});
    }
};

TEST_F(NumbersTest, AlphabeticUnitsAcrossTheBoundaries) {
    const NumberFormatter& f = Numbers::alphabetFormatter();
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{999.4, "999"}, Case{999.5, "1A"}, Case{1000, "1A"}, Case{1250, "1.2A"},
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
         {Case{1234, "1,234"}, Case{9999, "9,999"}, Case{9999.5, "1만"}, Case{10000, "1만"}, Case{12345, "1.2만"},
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
    // Every language of the game reads its own row; one whose row is empty or too short gets the
    // alphabetic units, as does a language outside the game's ten.
    for (const Case& c : {Case{L::Korean, 12345, "1.2만"}, Case{L::English, 1500, "1.5K"},
                          Case{L::Japanese, 123456789, "1.2億"}, Case{L::German, 1500, "1.5K"},
                          Case{L::Russian, 2.5e6, "2.5M"}, Case{L::German, 999, "999"},
                          Case{L::French, 1500, "1.5A"}, Case{L::ChineseSimplified, 1500, "1.5A"},
                          Case{L::Italian, 1500, "1.5A"}, Case{static_cast<L>(99), 1500, "1.5A"}}) {
        EXPECT_EQ(Numbers::FormatterOf(c.ui).Format(c.value), c.text) << static_cast<int>(c.ui);
    }
    EXPECT_EQ(logs.Count(LogLevel::Error, "countUnit_local of French has no units"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "countUnit_local of German"), 0);
    Locale::SetLocale(L::Korean);
    EXPECT_EQ(Numbers::NumberFormat(12345), "1.2만");
    Locale::SetLocale(L::German);
    EXPECT_EQ(Numbers::NumberFormat(1500), "1.5K");
    // A stored language outside the platform's list is used as stored: it gets the alphabetic units.
    engine::PlayerPrefs::SetInt(PrefsKeys::LANGUAGE, 99);
    Locale::Init();
    EXPECT_EQ(Locale::Index(), 99);
    EXPECT_EQ(Numbers::NumberFormat(1500), "1.5A");
}

TEST_F(NumbersTest, FormatModes) {
    // A device language outside the game's ten starts alphabetic; one of the ten keeps Auto.
    struct DeviceCase {
        const char* device;
        NumberFormatMode mode;
    };
    for (const DeviceCase& c : {DeviceCase{"Italian", NumberFormatMode::Alphabet},
                                DeviceCase{"Klingon", NumberFormatMode::Alphabet},
                                DeviceCase{"German", NumberFormatMode::Auto},
                                DeviceCase{"Russian", NumberFormatMode::Auto},
                                DeviceCase{"Korean", NumberFormatMode::Auto}}) {
        engine::Application::Facts().systemLanguage = c.device;
        Numbers::SetNumberFormatFirstTime();
        EXPECT_EQ(Numbers::numberFormatMode(), c.mode) << c.device;
    }
    engine::Application::Facts().systemLanguage = "Italian";
    Numbers::Init();
    Numbers::SetNumberFormatFirstTime();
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

// The same amounts in each of the ten languages, with the shipped unit rows: an amount is rounded
// the same way everywhere, the separators are the same ("." decimals, "," groups of the myriad
// languages), and only the unit words differ.
TEST_F(ShippedNumbersTest, TheSameAmountsInEveryLanguage) {
    // A device whose language is one of the ten keeps the Auto mode, so each UI language's own
    // formatter is used.
    engine::Application::Facts().systemLanguage = "English";
    StringData::InitTable(LocaleData::Instance()->stringList);
    LogCapture logs;
    Numbers::Init();
    Numbers::SetNumberFormatMode(NumberFormatMode::Auto);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    const std::vector<double> amounts = {93.4, 93.6, 999.5, 1234, 9999, 12345, 1.2e6, 123456789, 4.5e9, 1.5e12};
    struct Row {
        L language;
        std::vector<std::string> texts;
    };
    // The five languages that count in thousands share the units K, M, B, T of their rows.
    const std::vector<std::string> thousands = {"93",   "94",     "1K",     "1.2K", "9.9K",
                                                "12.3K", "1.2M", "123.4M", "4.5B", "1.5T"};
    const std::vector<Row> rows = {
        {L::Korean, {"93", "94", "1,000", "1,234", "9,999", "1.2만", "120만", "1.2억", "45억", "1.5조"}},
        {L::English, thousands},
        {L::Japanese, {"93", "94", "1,000", "1,234", "9,999", "1.2万", "120万", "1.2億", "45億", "1.5兆"}},
        {L::ChineseSimplified, {"93", "94", "1,000", "1,234", "9,999", "1.2万", "120万", "1.2亿", "45亿", "1.5兆"}},
        {L::ChineseTraditional, {"93", "94", "1,000", "1,234", "9,999", "1.2萬", "120萬", "1.2億", "45億", "1.5兆"}},
        {L::Russian, thousands},
        {L::French, thousands},
        {L::German, thousands},
        {L::Spanish, thousands},
        {L::Portuguese, thousands},
    };
    ASSERT_EQ(rows.size(), Locale::availableLanguage().size());
    for (const Row& row : rows) {
        Locale::SetLocale(row.language);
        ASSERT_EQ(Locale::currentLanguage(), row.language);
        ASSERT_EQ(row.texts.size(), amounts.size());
        for (size_t i = 0; i < amounts.size(); ++i)
            EXPECT_EQ(Numbers::NumberFormat(amounts[i]), row.texts[i])
                << Enums::Name(row.language) << " " << amounts[i];
        // The player's alphabetic choice reads alike in every language.
        Numbers::SetNumberFormatMode(NumberFormatMode::Alphabet);
        EXPECT_EQ(Numbers::NumberFormat(1234), "1.2A") << Enums::Name(row.language);
        EXPECT_EQ(Numbers::NumberFormat(93.6), "94") << Enums::Name(row.language);
        Numbers::SetNumberFormatMode(NumberFormatMode::Auto);
    }
}

}  // namespace
