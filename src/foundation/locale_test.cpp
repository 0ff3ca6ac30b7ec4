/*
 * Checks how Locale picks, stores and announces the language and how lookups turn a key into text.
 * The fixture installs a small string table before each test, and the tests then drive Locale
 * through its static calls, reading results back from the preferences, a listener's counter or
 * captured log errors. Lookups that name no language depend on the current one, so those tests
 * call SetLocale or Init first. The last two tests work on LocaleData directly, with their own
 * rows instead of the fixture's table.
 */
#include "foundation/locale.h"

#include <gtest/gtest.h>

#include "platform/storage/player_prefs.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "foundation/prefs_keys.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;
using L = SystemLanguage;

namespace {

// English comes before Korean here, unlike the column order of the table file. Columns not passed
// stay empty, which the tests of empty texts rely on.
StringData Row(std::string key, std::string english, std::string korean = {}, std::string japanese = {}) {
    StringData s;
    s.stringKey = std::move(key);
    s.English = std::move(english);
    s.Korean = std::move(korean);
    s.Japanese = std::move(japanese);
    return s;
}

class LocaleTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        // "ui.bad" wants two arguments and "ui.brace" holds an unpaired brace, so that the
        // formatting errors can be provoked. The Japanese text of "ui.hello" is empty on purpose.
        StringData::InitTable({Row("ui.pair", "{0}/{1}"), Row("ui.hello", "Hello", "안녕", ""),
                               Row("ui.bad", "{0} and {1}"), Row("ui.brace", "a } b")});
    }
};

TEST_F(LocaleTest, FirstStartFollowsTheDeviceLanguage) {
    struct Case {
        const char* device;
        L expected;
    };
    // Italian is a language the enum knows but the table has no column for, while "Klingon" is no
    // known name at all; both must end in English.
    for (const Case& c : {Case{"Italian", L::English}, Case{"Portuguese", L::Portuguese},
                          Case{"Korean", L::Korean}, Case{"Klingon", L::English}}) {
        // Resetting first destroys the old engine before the next is built; assignment alone would
        // construct the new one while the old still lived.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        // With no stored language, Init has to go by the device name set below.
        engine::PlayerPrefs::DeleteKey(PrefsKeys::LANGUAGE);
        engine::Application::Facts().systemLanguage = c.device;
        Locale::Init();
        EXPECT_EQ(Locale::currentLanguage(), c.expected) << c.device;
        // The outcome is stored, not the device's own language: an Italian device leaves the
        // number of English in the preference.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefsKeys::LANGUAGE), static_cast<int>(c.expected)) << c.device;
        EXPECT_TRUE(Locale::Initialized());
    }
    const auto& offered = Locale::availableLanguage();
    EXPECT_EQ(std::count(offered.begin(), offered.end(), L::Portuguese), 1) << "the picker offers Portuguese";
    EXPECT_EQ(offered.size(), 10u) << "every language of the string table is offered";
}

TEST_F(LocaleTest, StoredLanguageIsUsedAsStored) {
    // Init keeps a stored number even if it is unsupported, whereas SetLocale would replace it
    // with English. So the index stays 21 and the code "it", and only the column read falls back
    // to English.
    engine::PlayerPrefs::SetInt(PrefsKeys::LANGUAGE, 21);  // Italian: not supported
    Locale::Init();
    EXPECT_EQ(Locale::Index(), 21);
    EXPECT_EQ(Locale::Get("ui.hello"), "Hello") << "reads the English column";
    EXPECT_EQ(Locale::Code(), "it");
}

TEST_F(LocaleTest, InitRaisesTheChangeEventOnceAndOnlyOnce) {
    int calls = 0;
    const int id = Locale::AddLanguageChangeListener([&] { ++calls; });
    Locale::Init();
    // The second Init must not announce again, so the counter stays at 1.
    Locale::Init();
    EXPECT_EQ(calls, 1);
    Locale::SetLocale(L::Korean);
    EXPECT_EQ(calls, 1) << "SetLocale raises no event";
    Locale::SendLanguageChangeEvent();
    EXPECT_EQ(calls, 2);
    Locale::RemoveLanguageChangeListener(id);
    Locale::SendLanguageChangeEvent();
    EXPECT_EQ(calls, 2);
}

TEST_F(LocaleTest, LookupsFormatAndNeverFailHard) {
    // Setting the language is enough for lookups; Init is not needed here.
    Locale::SetLocale(L::English);
    EXPECT_EQ(Locale::Get("ui.pair", 3, 5), "3/5");
    LogCapture logs;
    EXPECT_EQ(Locale::Get("no.such.key"), "[no.such.key]");
    EXPECT_EQ(logs.Count(LogLevel::Error, "No exist locale key: no.such.key"), 1);

    // Clearing between lookups ties each error count to the one lookup before it.
    logs.Clear();
    EXPECT_EQ(Locale::Get("ui.bad", 1), "1 and {1}") << "a placeholder without an argument stays literal";
    EXPECT_GE(logs.Count(LogLevel::Error), 1);
    logs.Clear();
    EXPECT_EQ(Locale::Get("ui.brace"), "a } b");
    EXPECT_GE(logs.Count(LogLevel::Error), 1);
}

TEST_F(LocaleTest, ColumnsPerLanguageWithoutFallbackForEmptyTexts) {
    EXPECT_EQ(Locale::Get(L::Korean, "ui.hello"), "안녕");
    // Only a language without a column reads English. Japanese has one, so its empty text is
    // returned as it is.
    EXPECT_EQ(Locale::Get(L::Japanese, "ui.hello"), "") << "an empty column stays empty";
    EXPECT_EQ(Locale::Get(L::Italian, "ui.hello"), "Hello");
    EXPECT_EQ(Locale::Get(L::Unknown, "ui.hello"), "Hello");
}

TEST_F(LocaleTest, LanguageCodes) {
    Locale::SetLocale(L::ChineseTraditional);
    EXPECT_EQ(Locale::Code(), "zh");
    EXPECT_EQ(LanguageHelper::Get2LetterISOCodeFromLanguage(L::Unknown), "EN");
    // Hebrew is expected under its older code IW, not HE.
    EXPECT_EQ(LanguageHelper::Get2LetterISOCodeFromLanguage(L::Hebrew), "IW");
    EXPECT_EQ(LanguageHelper::Get2LetterISOCodeFromLanguage(static_cast<L>(99)), "EN");
    engine::Application::Facts().systemLanguage = "Belarusian";
    EXPECT_EQ(LanguageHelper::Get2LetterISOCodeFromSystemLanguage(), "BY");
}

TEST_F(LocaleTest, StringTableFileReadsEscapesAndSkipsBrokenLines) {
    LogCapture logs;
    // The header sets three fields per row. "a.b" ends in CRLF and carries a backslash and an n
    // that must become a real line break. The blank line is skipped without an error, and "short"
    // is kept with its missing English left empty. The row without a key and the row with four
    // fields are dropped with one error each, giving two rows and two errors.
    const std::string tsv =
        "key\tKorean\tEnglish\r\n"
        "a.b\t가\tline\\none\r\n"
        "\n"
        "short\t단\n"
        "\tnokey\tx\n"
        "too.many\t1\t2\t3\n";
    auto rows = LocaleData::ParseTsv(tsv, "test.tsv");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].stringKey, "a.b");
    EXPECT_EQ(rows[0].English, "line\none");
    EXPECT_EQ(rows[1].Korean, "단");
    EXPECT_EQ(rows[1].English, "");
    EXPECT_EQ(logs.Count(LogLevel::Error), 2);
}

TEST_F(LocaleTest, CatTalkLengthsCountNumberedLines) {
    LocaleData data;
    // Counting runs from #0 and stops at the first gap: shy has #0, #1 and #3, so its length is 2
    // and the line after the gap is not counted.
    data.stringList = {Row("catTalk.Visit.shy#0", "a"), Row("catTalk.Visit.shy#1", "b"),
                       Row("catTalk.Visit.shy#3", "gap"), Row("catTalk.interactionSulk.clumsy#0", "c")};
    data.InitCatTalkLength();
    ASSERT_EQ(data.talkLength.size(), 105u);
    EXPECT_EQ(data.GetCatTalkLenth(CatTalkSituation::Visit, CatCharacter::shy), 2);
    EXPECT_EQ(data.GetCatTalkLenth(CatTalkSituation::Visit, CatCharacter::lovely), 0);
    EXPECT_EQ(data.GetCatTalkLenth(CatTalkSituation::interactionSulk, CatCharacter::clumsy), 1);
}

}  // namespace
