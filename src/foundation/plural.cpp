/*
 * Replaces each counted-word choice in a text by one of its listed forms. ChooseForms walks the
 * text once and copies the rest through; at a brace that starts a choice it reads the argument's
 * number, turns that argument into a count with CountOf, and FormIndex maps the count to a
 * position by the language's rule. It has to run before the placeholders are filled, since it
 * needs the braces intact. Nothing here keeps state, so a result depends on the arguments alone.
 */
#include "foundation/plural.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace plural {
namespace {

using L = SystemLanguage;

// French and Portuguese count 0 with 1 ("0 nouvelle installation"); English, German and Spanish
// only 1.
bool OneTakesZero(SystemLanguage language) { return language == L::French || language == L::Portuguese; }

// The last two digits decide: 21 gives 0 and 22 gives 1, but 11 to 14 give 2, as does 112 with
// lastTwo = 12. The sign is dropped first because % keeps it: -1 % 10 is -1 and would fall through
// to 2.
int RussianForm(int64_t count) {
    const int64_t n = count < 0 ? -count : count;
    const int64_t last = n % 10;
    const int64_t lastTwo = n % 100;
    if (last == 1 && lastTwo != 11) return 0;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return 1;
    return 2;
}

// The digits of "N" in "{N|": its number and the position of the bar; none when the brace at
// `open` starts no choice.
std::optional<std::pair<size_t, size_t>> ChoiceAt(std::string_view text, size_t open) {
    size_t i = open + 1;
    size_t index = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        index = index * 10 + static_cast<size_t>(text[i] - '0');
        ++i;
    }
    // At least one digit must stand before the bar, so "{|a}", "{x|a}" and "{0:N0}" start no
    // choice.
    if (i == open + 1 || i >= text.size() || text[i] != '|') return std::nullopt;
    return std::make_pair(index, i);
}

// The views point into the caller's text and live no longer than it does. The result has at least
// one entry, even without a bar, so ChooseForms can use size() - 1 unchecked.
std::vector<std::string_view> SplitForms(std::string_view forms) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t bar = forms.find('|', start);
        out.push_back(forms.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

// A count the caller wrote out ("12"): digits only, with an optional minus.
std::optional<int64_t> WholeNumberIn(const std::string& text) {
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    // At most fifteen digits, which keeps n far inside int64_t; an empty text or a lone minus
    // gives no count.
    if (text.size() == first || text.size() - first > 15) return std::nullopt;
    int64_t n = 0;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        n = n * 10 + (text[i] - '0');
    }
    return first ? -n : n;
}

}  // namespace

int FormCount(SystemLanguage language) {
    switch (language) {
        case L::Korean:
        case L::Japanese:
        case L::ChineseSimplified:
        case L::ChineseTraditional: return 1;
        case L::Russian: return 3;
        default: return 2;
    }
}

int FormIndex(SystemLanguage language, int64_t count) {
    switch (FormCount(language)) {
        case 1: return 0;
        case 3: return RussianForm(count);
        default: return count == 1 || (count == 0 && OneTakesZero(language)) ? 0 : 1;
    }
}

std::optional<int64_t> CountOf(const engine::FormatArg& arg) {
    return std::visit(
        [](const auto& v) -> std::optional<int64_t> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int64_t>) {
                return v;
            } else if constexpr (std::is_same_v<T, uint64_t>) {
                // Clamped, so that a huge unsigned value does not turn negative in the cast.
                return static_cast<int64_t>(std::min<uint64_t>(v, INT64_MAX));
            } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
                const double d = static_cast<double>(v);
                // 9e15 lies just below 2^53, up to which a double holds whole numbers exactly.
                if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
                return static_cast<int64_t>(d);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return WholeNumberIn(v);
            } else {
                return std::nullopt;
            }
        },
        arg.value());
}

std::string ChooseForms(std::string_view text, SystemLanguage language, const std::vector<engine::FormatArg>& args) {
    if (text.find('|') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('{', i);
        if (open == std::string_view::npos) break;
        out.append(text.substr(i, open - i));
        // Both braces are passed over together; otherwise the second would be taken for the start
        // of a choice.
        if (open + 1 < text.size() && text[open + 1] == '{') {
            out.append("{{");
            i = open + 2;
            continue;
        }
        const auto choice = ChoiceAt(text, open);
        const size_t close = text.find('}', open);
        if (!choice || close == std::string_view::npos) {
            out += '{';
            i = open + 1;
            continue;
        }
        const auto forms = SplitForms(text.substr(choice->second + 1, close - choice->second - 1));
        const auto count = choice->first < args.size() ? CountOf(args[choice->first]) : std::nullopt;
        // No count means the last form. The min below covers short lists: 5 in Russian gives form
        // 2, but with two forms listed the second is used.
        const size_t form = count ? static_cast<size_t>(FormIndex(language, *count)) : forms.size() - 1;
        out.append(forms[std::min(form, forms.size() - 1)]);
        i = close + 1;
    }
    if (i < text.size()) out.append(text.substr(i));
    return out;
}

}  // namespace plural
