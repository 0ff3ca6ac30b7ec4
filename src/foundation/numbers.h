#pragma once
// Shortened amounts: every amount a player sees goes through Numbers::NumberFormat, which groups by
// 1000 (a unit per group: the language's own units, K, M, B ... in the European languages, or the
// alphabetic list A, B, C ... the player may choose instead) or, for languages that count in
// myriads, by 10000 with that language's words, truncating to one decimal. An amount is computed
// once and only its text depends on the language: the digits, the rounding and the separators ("."
// decimals, "," groups) are the same in all ten.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/game_enums.h"

class NumberFormatter {
public:
    inline static const std::string format3 = "{0:###.#}{1}";
    inline static const std::string format3NoUnit = "{0:0}";
    inline static const std::string format4 = "{0:#,0.#}{1}";
    inline static const std::string format4NoUnit = "{0:#,0.#}{1}";

    // units[0] is the grouping marker ("4": groups of 10000); units[k] the unit after k divisions.
    NumberFormatter(SystemLanguage language, std::vector<std::string> units);

    std::string Format(double number) const;

    SystemLanguage language = SystemLanguage::Unknown;
    int unitNumber = 1000;
    std::vector<std::string> units;
    std::string format;
    std::string formatNoUnit;
    bool isDigit4 = false;
};

class Numbers {
public:
    // The languages with units of their own (the row "countUnit_local"): the game's ten.
    static const std::vector<SystemLanguage>& knownLanguage();
    static bool IsKnown(SystemLanguage language);
    static const std::vector<std::string>& UnitsAlphabet();

    static NumberFormatMode numberFormatMode();
    // One formatter per language of the platform's list (after the string table is ready).
    static void Init();
    static std::string NumberFormat(double number, bool forceFormatMode = false);
    // A count out of a whole, as the bars and counters show it ("3/10"): the same in every language.
    static std::string Progress(int64_t count, int64_t total);
    // Auto stays Auto on a device whose language is one of the game's ten; anything else is Alphabet.
    static void SetNumberFormatMode(NumberFormatMode mode);
    static void SetNumberFormatFirstTime();

    static const NumberFormatter& alphabetFormatter();
    // The formatter of a language; the alphabetic one for a language without an entry.
    static const NumberFormatter& FormatterOf(SystemLanguage language);
    // Splits a "countUnit_local" text into its entries.
    static std::vector<std::string> SplitUnits(const std::string& text);
};
