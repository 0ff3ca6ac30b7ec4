/*
 * Writes a table of amounts and their formatted texts to the log, one block per language.
 * TestNumberFormat walks Languages(), and Block runs each entry of Values() through that
 * language's formatter. Nothing is compared with an expected result, so the outcome has to be read
 * from the log.
 */
#include "devtools/number_format_check.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <cstdio>
#include <cstdlib>

#include "foundation/enums.h"
#include "foundation/numbers.h"
#include "platform/core/log.h"

namespace NumberFormatCheck {

namespace {
const std::string kDigits = "123456789012345678901234567890";

// Parsing the digits as text gives the double nearest to the whole number, with no error built up
// by repeated arithmetic. Leading(3) is 123; beyond 17 digits the result is generally only the
// closest double.
double Leading(size_t count) { return std::strtod(kDigits.substr(0, count).c_str(), nullptr); }

// An amount as the check writes it: the shortest text that reads back to the same double.
std::string ValueText(double value) {
    char buffer[64];
    // Seventeen significant digits are enough for any finite double to read back unchanged, so the
    // loop finds a match by then. For 123 it tries "1e+02" and "1.2e+02", which read back as 100
    // and 120, and stops at "123".
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}
}  // namespace

const std::vector<double>& Values() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<double> values = [] {
        std::vector<double> v{0.0};
        for (size_t n : {3, 4, 7, 8, 9, 11, 13, 15, 17, 19}) v.push_back(Leading(n));
        // Stands where Leading(20) would fall, but is a different double: its digits end in 70000,
        // not 67890.
        v.push_back(1.234567890123457e19);
        for (size_t n = 21; n <= 30; ++n) v.push_back(Leading(n));
        return v;
    }();
    return values;
}

const std::vector<SystemLanguage>& Languages() {
    static const std::vector<SystemLanguage> languages{
        SystemLanguage::Unknown,           SystemLanguage::English,  SystemLanguage::Korean,
        SystemLanguage::ChineseSimplified, SystemLanguage::ChineseTraditional, SystemLanguage::Japanese,
        SystemLanguage::Hungarian};
    return languages;
}

std::string Block(SystemLanguage language) {
    const NumberFormatter& formatter = Numbers::FormatterOf(language);
    std::string text;
    // Every line ends in a newline, the last one included, and the whole block goes to the log as
    // a single message.
    for (double value : Values()) text += ValueText(value) + " => " + formatter.Format(value) + "\n";
    return text;
}

void TestNumberFormat() {
    engine::Log::Warning("!!!TestNumberFormat");
    for (SystemLanguage language : Languages()) {
        engine::Log::Info("NumberFormatTest: " + Enums::Name(language));
        engine::Log::Info(Block(language));
    }
}

}  // namespace NumberFormatCheck
#endif
