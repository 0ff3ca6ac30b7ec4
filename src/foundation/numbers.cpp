#include "foundation/numbers.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "foundation/locale.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"

namespace {

struct NumbersState {
    NumberFormatMode mode = NumberFormatMode::Auto;
    std::map<SystemLanguage, NumberFormatter> languageUnitMap;
    std::optional<NumberFormatter> alphabet;
};
engine::EngineStatic<NumbersState> state;

}  // namespace

NumberFormatter::NumberFormatter(SystemLanguage lang, std::vector<std::string> unitList)
    : language(lang), units(std::move(unitList)) {
    if (!units.empty() && units[0] == "4") {
        format = format4;
        formatNoUnit = format4NoUnit;
        isDigit4 = true;
        unitNumber = 10000;
    } else {
        format = format3;
        formatNoUnit = format3NoUnit;
        isDigit4 = false;
        unitNumber = 1000;
    }
}

std::string NumberFormatter::Format(double number) const {
    if (!std::isfinite(number)) {
        engine::Log::Error(engine::Format("[Numbers] cannot show the amount {0}; shown as 0", number));
        return "0";
    }
    // Divide while a whole group is left, but never past the last unit of the list.
    const size_t lastUnit = units.empty() ? 0 : units.size() - 1;
    size_t divisions = 0;
    // An amount below the first unit is whole in every language (no "262.4" gold), rounded once
    // and the same way for all of them: a price of 93.6 reads 94 in English and in Japanese, and
    // 999.5 rounds up to the first unit's 1 (1K) as 1000 itself does.
    double value = std::abs(number) < unitNumber ? std::round(number) : number;
    while (value >= unitNumber && divisions < lastUnit) {
        value /= unitNumber;
        ++divisions;
    }
    const std::string unit = divisions > 0 ? units[divisions] : std::string();
    if (unit.empty()) {
        // Whole as well where the unit list ends at its marker.
        const double whole = std::round(value);
        if (isDigit4) return engine::Format(formatNoUnit, whole, std::string());
        return engine::Format(format3NoUnit, whole);
    }
    // Truncate to one decimal; the small allowance keeps 4100 / 1000 * 10 from flooring to 40.
    const double truncated = std::floor(value * 10.0 + 1e-9) / 10.0;
    return engine::Format(format, truncated, unit);
}

const std::vector<SystemLanguage>& Numbers::knownLanguage() { return Locale::availableLanguage(); }

bool Numbers::IsKnown(SystemLanguage language) { return Locale::IsSupported(language); }

const std::vector<std::string>& Numbers::UnitsAlphabet() {
    static const std::vector<std::string> units = [] {
        std::vector<std::string> u = {"3"};
        for (char c = 'A'; c <= 'Z'; ++c) u.emplace_back(1, c);
        for (const char* s : {"aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "aj"}) u.emplace_back(s);
        return u;
    }();
    return units;
}

NumberFormatMode Numbers::numberFormatMode() { return state->mode; }

const NumberFormatter& Numbers::alphabetFormatter() {
    auto& s = *state;
    if (!s.alphabet) s.alphabet.emplace(SystemLanguage::Unknown, UnitsAlphabet());
    return *s.alphabet;
}

std::vector<std::string> Numbers::SplitUnits(const std::string& text) {
    std::string compact;
    for (size_t i = 0; i < text.size(); ++i) {
        // The ideographic comma (U+3001, E3 80 81 in UTF-8) separates like ",".
        if (text.compare(i, 3, "\xE3\x80\x81") == 0) {
            compact += ',';
            i += 2;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(text[i]))) continue;
        compact += text[i];
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = compact.find(',', start);
        parts.push_back(compact.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

void Numbers::Init() {
    auto& s = *state;
    for (SystemLanguage language : Enums::Get<SystemLanguage>()) {
        if (!IsKnown(language)) {
            s.languageUnitMap.insert_or_assign(language, NumberFormatter(language, UnitsAlphabet()));
            continue;
        }
        // Each of the game's languages counts in the units its own "countUnit_local" row names.
        std::vector<std::string> units = SplitUnits(Locale::Get(language, "countUnit_local"));
        if (units.size() < 2) {
            // No unit after the grouping marker: amounts of a group or more could not be shown.
            engine::Log::Error("[Numbers] countUnit_local of " + Enums::Name(language) +
                               " has no units; the alphabetic units are used");
            units = UnitsAlphabet();
        }
        s.languageUnitMap.insert_or_assign(language, NumberFormatter(language, std::move(units)));
    }
}

const NumberFormatter& Numbers::FormatterOf(SystemLanguage language) {
    const auto& map = state->languageUnitMap;
    auto it = map.find(language);
    return it == map.end() ? alphabetFormatter() : it->second;
}

std::string Numbers::NumberFormat(double number, bool forceFormatMode) {
    if (forceFormatMode) return FormatterOf(Locale::DeviceLanguage()).Format(number);
    if (state->mode != NumberFormatMode::Auto) return alphabetFormatter().Format(number);
    return FormatterOf(Locale::currentLanguage()).Format(number);
}

std::string Numbers::Progress(int64_t count, int64_t total) { return engine::Format("{0}/{1}", count, total); }

void Numbers::SetNumberFormatMode(NumberFormatMode mode) {
    if (mode == NumberFormatMode::Auto)
        state->mode = IsKnown(Locale::DeviceLanguage()) ? NumberFormatMode::Auto : NumberFormatMode::Alphabet;
    else
        state->mode = NumberFormatMode::Alphabet;
}

void Numbers::SetNumberFormatFirstTime() { SetNumberFormatMode(NumberFormatMode::Auto); }
