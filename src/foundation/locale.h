#pragma once
// Localisation: every text a player sees is looked up by a dotted key in one string table with ten
// language columns and filled with the caller's arguments. Locale holds the current language (chosen
// at start-up from the stored preference or the device language) and announces a change of language
// through one event.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/data_table.h"
#include "foundation/game_enums.h"
#include "foundation/singleton.h"
#include "platform/core/text_format.h"

// One row of the string table.
class StringData : public DataTable<StringData> {
public:
    std::string stringKey;
    std::string Korean;
    std::string English;
    std::string Japanese;
    std::string ChineseSimplified;
    std::string ChineseTraditional;
    std::string Russian;
    std::string French;
    std::string German;
    std::string Spanish;
    std::string Portuguese;

    std::string GetID() const override { return stringKey; }
    // The column a language reads: its own for the ten supported ones, English for every other.
    const std::string& Column(SystemLanguage language) const;
};

class LocaleTable : public StringData {};

// The string-table asset, read from content/locale/strings.tsv.
class LocaleData : public ScriptableSingleton<LocaleData> {
public:
    std::vector<StringData> stringList;
    std::vector<int> talkLength;

    // The number of talk lines of a situation and cat character (0 when not counted).
    int GetCatTalkLenth(CatTalkSituation situation, CatCharacter catCharacter) const;
    // Counts the numbered talk lines "catTalk.<situation>.<character>#n" of stringList.
    void InitCatTalkLength();

    // The column names of the table file, in order after "key".
    static const std::vector<std::string>& ColumnNames();
    // Parses the TSV text (a header line, then one row per key); broken lines are logged and skipped.
    static std::vector<StringData> ParseTsv(const std::string& text, const std::string& source);
    static std::shared_ptr<LocaleData> LoadStored();
    inline static const std::string TablePath = "locale/strings.tsv";
};

class LanguageHelper {
public:
    // The upper-case two-letter code; "EN" for any number above ChineseTraditional.
    static std::string Get2LetterISOCodeFromLanguage(SystemLanguage language);
    static std::string Get2LetterISOCodeFromSystemLanguage();
};

class Locale {
public:
    // The languages offered in the settings window, in order.
    static const std::vector<SystemLanguage>& availableLanguage();
    static bool IsSupported(SystemLanguage language);
    // The language of every lookup; 0 (Afrikaans) until Init runs.
    static SystemLanguage currentLanguage();
    static bool Initialized();
    // The device language, by the platform's language name (Unknown for a name it does not know).
    static SystemLanguage DeviceLanguage();

    static void Init();
    // Sets (a supported language, else English) and stores the language; raises no event.
    static void SetLocale(SystemLanguage language);
    static void SendLanguageChangeEvent();
    // Stores the current language (not the argument) under the preference "language".
    static void SaveLanguageSetting(SystemLanguage language);

    // The language change event: listeners run in the order they were added.
    static int AddLanguageChangeListener(std::function<void()> listener);
    static void RemoveLanguageChangeListener(int id);
    static int LanguageChangeListenerCount();

    template <class... Args>
    static std::string Get(const std::string& key, const Args&... args) {
        return GetArgs(currentLanguage(), key, {engine::FormatArg(args)...});
    }
    template <class... Args>
    static std::string Get(SystemLanguage language, const std::string& key, const Args&... args) {
        return GetArgs(language, key, {engine::FormatArg(args)...});
    }
    static std::string GetArgs(SystemLanguage language, const std::string& key, const std::vector<engine::FormatArg>& args);
    static bool IsExist(const std::string& key);

    // The lower-case code and the number of the current language.
    static std::string Code();
    static int Index();
};
