/*
 * Keeps a table from template path to a function that opens that window with sample data, and
 * picks the data that takes the most room. Open uses the table and falls back to plain creation
 * for a path without an entry. The pickers measure formatted or localised text, so their answers
 * depend on the language and number format in use when they are called.
 */
#include "foundation/popup_samples.h"

#include <map>

#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "platform/ui/font.h"

namespace {

// The table is built on first use, so registration works even during static initialisation of
// other files.
std::map<std::string, PopupSamples::Opener>& Openers() {
    static std::map<std::string, PopupSamples::Opener> openers;
    return openers;
}

// Counts decoded characters, not bytes: "조" is one, though it takes three bytes in UTF-8.
size_t Length(const std::string& s) {
    return engine::DecodeUtf8(s).size();
}

}  // namespace

void PopupSamples::Register(const std::string& templatePath, Opener opener) {
    Openers()[templatePath] = std::move(opener);
}

bool PopupSamples::Has(const std::string& templatePath) {
    return Openers().count(templatePath) > 0;
}

Popup* PopupSamples::Open(PopupManager& manager, const std::string& templatePath) {
    auto it = Openers().find(templatePath);
    if (it != Openers().end()) return it->second(manager);
    return manager.CreatePopup(templatePath);
}

double PopupSamples::LargestAmount() {
    // Of the amounts a late game reaches (up to 10^16), the one the current format writes longest
    // ("8,888.8조", "888.8T"); eights are the widest digits of the font.
    double best = 0;
    size_t bestLength = 0;
    for (double amount = 8.88888; amount < 1e16; amount *= 10) {
        const size_t n = Length(Numbers::NumberFormat(amount));
        // Amounts grow each turn, so on equal length the larger one wins.
        if (n >= bestLength) {
            best = amount;
            bestLength = n;
        }
    }
    return best;
}

std::string PopupSamples::LongestKey(const std::vector<std::string>& keys) {
    std::string best;
    size_t bestLength = 0;
    for (const std::string& key : keys) {
        const size_t n = Length(Locale::Get(key));
        // The first key is taken even if its text has length 0; on a tie the earlier key stays.
        if (best.empty() || n > bestLength) {
            best = key;
            bestLength = n;
        }
    }
    return best;
}

std::string PopupSamples::LongestText(const std::vector<std::string>& keys) {
    const std::string key = LongestKey(keys);
    return key.empty() ? std::string() : Locale::Get(key);
}
