/*
 * Fills '{index,alignment:format}' patterns and formats single values by standard formats such as
 * 'F2' or custom ones such as '#,##0.00'. Finite numbers first become Digits, a string of decimal
 * digits with a scale and a sign, and later rounding, scaling and layout work on that text, not on
 * binary floating point. FormatOne picks the route by the value's type and returns nullopt for a
 * format the value cannot take; Format then keeps the placeholder as written, and FormatNumber
 * falls back to the empty format. Bad patterns are logged, and the set of those already reported
 * is shared behind a mutex.
 */
#include "platform/core/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace engine {
namespace {

// These two caps also stop the digit loops in ParseItem before they can overflow; a width of 10000
// is accepted, an index of 1000000 is not.
constexpr int kMaxAlignment = 10'000;
constexpr size_t kMaxIndex = 1'000'000;
constexpr size_t kMaxReported = 512;

// ---- Reporting bad patterns once --------------------------------------------------------------------

std::mutex& ReportMutex() {
    static std::mutex m;
    return m;
}
EngineStatic<std::unordered_set<std::string>> g_reported;

void ReportOnce(std::string_view key, std::string_view pattern, std::string_view problem) {
    {
        std::lock_guard lock(ReportMutex());
        // Get may rebuild the set for a new engine, so it too has to run under the lock.
        auto& seen = g_reported.Get();
        if (seen.count(std::string(key))) return;
        if (seen.size() >= kMaxReported) seen.clear();  // bounded: a flood of bad texts may repeat
        seen.emplace(key);
    }
    // Logged after the lock is released: the mutex is not recursive, and a log sink that formats a
    // bad text would lock it again.
    Log::Error("Format: " + std::string(problem) + " in \"" + std::string(pattern) + "\"");
}

// ---- Decimal digits of a value ------------------------------------------------------------------------

// value = 0.d1d2d3... x 10^scale, sign apart; no digits for zero.
struct Digits {
    // Trailing zeros are dropped: 1200 is d = '12' with scale 4, and 0.05 is d = '5' with scale
    // -1.
    std::string d;
    int scale = 0;
    bool negative = false;
};

Digits FromMagnitude(uint64_t mag, bool negative) {
    Digits n;
    if (mag == 0) return n;
    n.d = std::to_string(mag);
    n.scale = static_cast<int>(n.d.size());
    while (n.d.back() == '0') n.d.pop_back();
    n.negative = negative;
    return n;
}

// A finite floating value written with `precision` significant digits (correctly rounded): the
// decimal digits every format then rounds again, so a value shows the digits it was typed with.
Digits FromFloating(double v, int precision) {
    Digits n;
    if (v == 0) return n;
    char buf[64];
    // Prints one digit before the mark, so the scale is the exponent plus one: 0.05 at 15 digits
    // prints as 5.00000000000000e-02, which becomes d = '5' and scale -1.
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    const char* p = buf;
    if (*p == '-') {
        n.negative = true;
        ++p;
    }
    // Copies digits only, so the decimal mark is skipped whatever the C locale makes it.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') n.d += *p;
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    n.scale = exponent + 1;
    while (!n.d.empty() && n.d.back() == '0') n.d.pop_back();
    if (n.d.empty()) n = Digits{};
    return n;
}

// Keeps `pos` digits (counted from the first), the next one rounding half away from zero.
void Round(Digits& n, int pos) {
    // pos may be zero or negative, when the cut falls at or before the first digit: 0.6 to no
    // decimals has pos 0 and becomes 1, 0.06 has pos -1 and becomes zero.
    const int size = static_cast<int>(n.d.size());
    int i = 0;
    while (i < pos && i < size) ++i;
    if (i == pos && i < size && n.d[i] >= '5') {
        while (i > 0 && n.d[i - 1] == '9') --i;
        if (i > 0) {
            ++n.d[i - 1];
        } else {
            // All kept digits were nines, or none were kept: 9.996 to two decimals has d = '9996',
            // scale 1 and pos 3, and becomes d = '1' with scale 2, which is 10.
            ++n.scale;
            n.d[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && n.d[i - 1] == '0') --i;
    }
    if (i == 0) {
        n = Digits{};  // nothing left: zero, without a sign
        return;
    }
    n.d.resize(i);
}

char DigitAt(const Digits& n, int pos) {
    // Positions outside the digits read as '0', which supplies the zero between the mark and the 5
    // of 0.05 and the trailing ones of 1200.
    return pos >= 0 && pos < static_cast<int>(n.d.size()) ? n.d[pos] : '0';
}

void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
    out += expChar;
    if (value < 0) {
        out += '-';
    } else if (positiveSign) {
        out += '+';
    }
    std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

// ---- Standard formats ---------------------------------------------------------------------------------

struct Standard {
    char letter;    // as written
    int precision;  // -1: the default
};

std::optional<Standard> ParseStandard(std::string_view f) {
    // A letter and at most two digits make a standard format. A longer text or another first
    // character goes to the custom formatter, while an unknown letter such as 'Q' still parses
    // here and is refused by FormatStandard.
    if (f.empty() || f.size() > 3) return std::nullopt;
    const char c = f[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return std::nullopt;
    int precision = -1;
    if (f.size() > 1) {
        precision = 0;
        for (char d : f.substr(1)) {
            if (d < '0' || d > '9') return std::nullopt;
            precision = precision * 10 + (d - '0');
        }
    }
    return Standard{c, precision};
}

std::string IntegerPart(const Digits& n, bool grouped) {
    if (n.scale <= 0) return "0";
    std::string out;
    for (int k = 0; k < n.scale; ++k) {
        // A comma goes where the digits still to come are a multiple of three: for 1234567 that is
        // before k = 1 and k = 4.
        if (grouped && k > 0 && (n.scale - k) % 3 == 0) out += ',';
        out += DigitAt(n, k);
    }
    return out;
}

void AppendFraction(std::string& out, const Digits& n, int count) {
    if (count <= 0) return;
    out += '.';
    for (int k = 0; k < count; ++k) out += DigitAt(n, n.scale + k);
}

// The general form: fixed notation unless the exponent is beyond the precision or below -5.
std::string General(const Digits& n, int precision, char expChar) {
    std::string out = n.negative ? "-" : "";
    int digPos = n.scale;
    bool scientific = false;
    // digPos counts integer digits. 0.00012 has scale -3 and stays fixed, 0.000012 has scale -4
    // and becomes 1.2E-05; 1234 rounded to three digits has scale 4 and becomes 1.23E+03.
    if (digPos > precision || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    size_t cur = 0;
    if (digPos > 0) {
        for (; digPos > 0; --digPos) out += cur < n.d.size() ? n.d[cur++] : '0';
    } else {
        out += '0';
    }
    if (cur < n.d.size() || digPos < 0) {
        out += '.';
        for (; digPos < 0; ++digPos) out += '0';
        out.append(n.d, cur);
    }
    if (scientific) AppendExponent(out, n.scale - 1, expChar, 2, true);
    return out;
}

std::optional<std::string> FormatStandard(Digits n, Standard s, bool isInteger, int generalPrecision) {
    const char upper = static_cast<char>(s.letter >= 'a' ? s.letter - 'a' + 'A' : s.letter);
    switch (upper) {
        case 'D': {
            if (!isInteger) return std::nullopt;
            // An integer's scale is at least its digit count, since only trailing zeros were
            // dropped, so the difference is never negative.
            std::string digits = n.d.empty() ? "0" : n.d + std::string(n.scale - n.d.size(), '0');
            if (static_cast<int>(digits.size()) < s.precision)
                digits.insert(0, static_cast<size_t>(s.precision) - digits.size(), '0');
            return (n.negative ? "-" : "") + digits;
        }
        case 'F':
        case 'N':
        case 'P': {
            const int p = s.precision < 0 ? 2 : s.precision;
            // Moving the scale two places multiplies by a hundred without touching the digits:
            // 0.1234 in P1 keeps three digits and gives '12.3 %'.
            if (upper == 'P' && !n.d.empty()) n.scale += 2;
            // Integer digits plus decimals are kept. A value rounded to nothing loses its sign
            // here, so -0.001 in F2 gives 0.00.
            Round(n, n.scale + p);
            std::string out = n.negative ? "-" : "";
            out += IntegerPart(n, upper != 'F');
            AppendFraction(out, n, p);
            if (upper == 'P') out += " %";
            return out;
        }
        case 'E': {
            const int p = s.precision < 0 ? 6 : s.precision;
            // One digit stands before the mark: 1234.5 in E2 keeps '123' and gives 1.23E+003.
            Round(n, p + 1);
            std::string out = n.negative ? "-" : "";
            out += DigitAt(n, 0);
            if (p > 0) {
                out += '.';
                for (int k = 1; k <= p; ++k) out += DigitAt(n, k);
            }
            AppendExponent(out, n.d.empty() ? 0 : n.scale - 1, s.letter == 'e' ? 'e' : 'E', 3, true);
            return out;
        }
        case 'G': {
            // G0 means the default too. For integers that is 20 digits, the length of the largest
            // uint64_t, so a plain G never turns an integer into exponent form.
            const int p = s.precision <= 0 ? generalPrecision : s.precision;
            Round(n, p);
            return General(n, p, s.letter == 'g' ? 'e' : 'E');
        }
        default:
            return std::nullopt;
    }
}

// ---- Custom formats -----------------------------------------------------------------------------------

constexpr std::string_view kPerMille = "\xE2\x80\xB0";  // U+2030

// Start of section `section` (0..2) of a custom format; the first section when it is absent or empty.
size_t FindSection(std::string_view f, int section) {
    if (section == 0) return 0;
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i++];
        if (c == '\'' || c == '"') {
            while (i < f.size() && f[i++] != c) {
            }
        } else if (c == '\\') {
            if (i < f.size()) ++i;
        } else if (c == ';') {
            if (--section != 0) continue;
            // A missing or empty section falls back to 0, and Write prints a minus only for
            // section 0: -5 gives '-5' with '0' and '(5)' with '0;(0)'.
            if (i < f.size() && f[i] != ';') return i;
            return 0;
        }
    }
    return 0;
}

bool ExponentFollows(std::string_view f, size_t i) {
    return (i < f.size() && f[i] == '0') ||
           (i + 1 < f.size() && (f[i] == '+' || f[i] == '-') && f[i + 1] == '0');
}

// What a section of a custom format asks for, found by scanning it once.
struct CustomLayout {
    // For '#,##0.00' the scan gives digitCount 6, decimalPos 4, firstDigit 3, lastDigit 6,
    // thousandPos 1 and thousandSeps set.
    int digitCount = 0;           // digit placeholders ('#' and '0')
    int decimalPos = -1;          // placeholders before the decimal mark
    int firstDigit = 0x7FFFFFFF;  // placeholders before the first '0'
    int lastDigit = 0;            // placeholders up to the last '0'
    int thousandPos = -1;
    int thousandCount = 0;
    int scaleAdjust = 0;  // powers of ten from '%', per mille and "0," scaling
    bool scientific = false;
    bool thousandSeps = false;
};

// Step 1: the placeholders, marks and scalings of the section starting at `section`.
CustomLayout ScanSection(std::string_view f, size_t section) {
    CustomLayout l;
    for (size_t i = section; i < f.size() && f[i] != ';';) {
        const char c = f[i++];
        switch (c) {
            case '#':
                ++l.digitCount;
                break;
            case '0':
                if (l.firstDigit == 0x7FFFFFFF) l.firstDigit = l.digitCount;
                ++l.digitCount;
                l.lastDigit = l.digitCount;
                break;
            case '.':
                if (l.decimalPos < 0) l.decimalPos = l.digitCount;
                break;
            case ',':
                // A comma counts only after a placeholder and before the decimal mark. Repeated
                // commas at one spot add up, and a comma at a later spot turns the earlier one
                // into grouping.
                if (l.digitCount > 0 && l.decimalPos < 0) {
                    if (l.thousandPos >= 0) {
                        if (l.thousandPos == l.digitCount) {
                            ++l.thousandCount;
                            break;
                        }
                        l.thousandSeps = true;
                    }
                    l.thousandPos = l.digitCount;
                    l.thousandCount = 1;
                }
                break;
            case '%':
                l.scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (i < f.size() && f[i++] != c) {
                }
                break;
            case '\\':
                if (i < f.size()) ++i;
                break;
            case 'E':
            case 'e':
                if (ExponentFollows(f, i)) {
                    while (++i < f.size() && f[i] == '0') {
                    }
                    l.scientific = true;
                }
                break;
            default:
                if (f.substr(i - 1, kPerMille.size()) == kPerMille) {
                    l.scaleAdjust += 3;
                    i += kPerMille.size() - 1;
                }
                break;
        }
    }
    if (l.decimalPos < 0) l.decimalPos = l.digitCount;
    if (l.thousandPos >= 0) {
        // Commas right before the mark scale, others group: 1234567 gives '1' with '0,,' and
        // '1,234,567' with '#,##0'.
        if (l.thousandPos == l.decimalPos) {
            l.scaleAdjust -= l.thousandCount * 3;  // "0," divides by a thousand
        } else {
            l.thousandSeps = true;
        }
    }
    return l;
}

// Step 2: the section for the number's sign (positive; negative; zero), the number scaled and
// rounded to it; a number that rounds to zero takes the zero section when there is one.
size_t ChooseSection(Digits& n, std::string_view f, CustomLayout& layout) {
    size_t section = FindSection(f, n.d.empty() ? 2 : n.negative ? 1 : 0);
    for (;;) {
        layout = ScanSection(f, section);
        if (n.d.empty()) {
            n.scale = 0;
            return section;
        }
        n.scale += layout.scaleAdjust;
        // Fixed notation keeps the number's integer digits plus one digit for each placeholder
        // after the mark; exponent form keeps as many digits as there are placeholders.
        Round(n, layout.scientific ? layout.digitCount : n.scale + layout.digitCount - layout.decimalPos);
        if (!n.d.empty()) return section;
        // Rounded away: the zero section, if there is one, is scanned and written for a zero.
        const size_t zero = FindSection(f, 2);
        if (zero == section) return section;
        // n is zero by now, so the next pass scans this section and returns: 0.3 with '#;-#;nil'
        // gives 'nil'.
        section = zero;
    }
}

// Step 3: writing the section, placeholder by placeholder, with the number's digits.
class CustomWriter {
public:
    CustomWriter(const Digits& n, const CustomLayout& layout) : n_(n), l_(layout) {
        // From here on positions count from the decimal mark: 1 is the units digit, 0 and below
        // are decimals. With '#,##0.00' firstDigit_ is 1 and lastDigit_ is -2, so the units and
        // two decimals are written even when they are zero.
        firstDigit_ = l_.firstDigit < l_.decimalPos ? l_.decimalPos - l_.firstDigit : 0;
        lastDigit_ = l_.lastDigit > l_.decimalPos ? l_.decimalPos - l_.lastDigit : 0;
        if (l_.scientific) {
            digPos_ = l_.decimalPos;
            adjust_ = 0;
        } else {
            digPos_ = std::max(n_.scale, l_.decimalPos);
            // The number's integer digits less the integer placeholders. Positive means digits to
            // write ahead of the first placeholder, negative means placeholders to pass before the
            // first digit: 5 in '000' has -2.
            adjust_ = n_.scale - l_.decimalPos;
        }
        scientific_ = l_.scientific;
        if (l_.thousandSeps) {
            // Positions (counted in integer digits from the decimal mark) after which a separator goes.
            const int totalDigits = digPos_ + (adjust_ < 0 ? adjust_ : 0);
            // The integer digits really written decide the groups, forced zeros included: 5 gives
            // '0,005' with '0,000' but '5' with '#,###'.
            const int numDigits = std::max(firstDigit_, totalDigits);
            for (int g = 3; numDigits > g; g += 3) groupAt_.push_back(g);
        }
        groupIndex_ = static_cast<int>(groupAt_.size()) - 1;
    }

    std::string Write(std::string_view f, size_t section) {
        if (n_.negative && section == 0) out_ += '-';
        for (size_t i = section; i < f.size() && f[i] != ';';) {
            const char c = f[i++];
            // 12345 in '00-00' has one digit too many, so '1' goes out before the first
            // placeholder and the result is '123-45'.
            if (adjust_ > 0 && (c == '#' || c == '0' || c == '.')) LeadingDigits();
            switch (c) {
                case '#':
                case '0':
                    Placeholder();
                    break;
                case '.':
                    DecimalMark();
                    break;
                case '%':
                    out_ += '%';
                    break;
                case ',':
                    break;
                case '\'':
                case '"':
                    while (i < f.size() && f[i] != c) out_ += f[i++];
                    if (i < f.size()) ++i;
                    break;
                case '\\':
                    if (i < f.size()) out_ += f[i++];
                    break;
                case 'E':
                case 'e':
                    i = Exponent(f, i, c);
                    break;
                default:
                    // The three bytes of the per mille sign also pass through here, one by one.
                    out_ += c;
                    break;
            }
        }
        // The text is moved out and the counters are used up, so a writer serves one call.
        return std::move(out_);
    }

private:
    char NextDigit() { return cur_ < n_.d.size() ? n_.d[cur_++] : 0; }

    void SeparatorAfterDigit() {
        // Groups are used up from the left: for 1234567 groupAt_ is {3, 6}, and commas follow the
        // digits at positions 7 and 4.
        if (l_.thousandSeps && digPos_ > 1 && groupIndex_ >= 0 && digPos_ == groupAt_[groupIndex_] + 1) {
            out_ += ',';
            --groupIndex_;
        }
    }

    // More integer digits than placeholders: the extra ones go before the first placeholder.
    void LeadingDigits() {
        for (; adjust_ > 0; --adjust_, --digPos_) {
            const char d = NextDigit();
            out_ += d ? d : '0';
            SeparatorAfterDigit();
        }
    }

    void Placeholder() {
        char d = 0;
        if (adjust_ < 0) {
            ++adjust_;
            d = digPos_ <= firstDigit_ ? '0' : 0;
        } else {
            d = NextDigit();
            // Digits have run out: zeros still fill integer places and decimals up to the last '0'
            // placeholder, so 1.5 in '0.00#' gives 1.50.
            if (!d) d = digPos_ > lastDigit_ ? '0' : 0;
        }
        if (d) {
            out_ += d;
            SeparatorAfterDigit();
        }
        --digPos_;
    }

    void DecimalMark() {
        if (digPos_ != 0 || decimalWritten_) return;
        // With only '#' after the mark, it is written when digits remain: 5 in '0.##' gives '5',
        // 5.1 gives '5.1'.
        if (lastDigit_ < 0 || (l_.decimalPos < l_.digitCount && cur_ < n_.d.size())) {
            out_ += '.';
            decimalWritten_ = true;
        }
    }

    // An 'E' or 'e' at f[i - 1]: the exponent where the layout found one, else literal text.
    // Answers where the format goes on.
    size_t Exponent(std::string_view f, size_t i, char c) {
        // Zeros after a second exponent mark are copied as text here, since ScanSection skipped
        // them and they have no place among the placeholders.
        if (!scientific_) {
            out_ += c;
            if (i < f.size() && (f[i] == '+' || f[i] == '-')) out_ += f[i++];
            while (i < f.size() && f[i] == '0') out_ += f[i++];
            return i;
        }
        if (!ExponentFollows(f, i)) {
            out_ += c;
            return i;
        }
        const bool positiveSign = f[i] == '+';
        int zeros = f[i] == '0' ? 1 : 0;
        while (++i < f.size() && f[i] == '0') ++zeros;
        // The exponent is the scale less the digits before the mark: 1234 in '0.00E+00' gives
        // 1.23E+03.
        AppendExponent(out_, n_.d.empty() ? 0 : n_.scale - l_.decimalPos, c, std::min(zeros, 10),
                       positiveSign);
        scientific_ = false;
        return i;
    }

    const Digits& n_;
    const CustomLayout& l_;
    std::string out_;
    size_t cur_ = 0;
    int firstDigit_ = 0;
    int lastDigit_ = 0;
    int digPos_ = 0;
    int adjust_ = 0;
    bool scientific_ = false;
    bool decimalWritten_ = false;
    std::vector<int> groupAt_;
    int groupIndex_ = -1;
};

std::string FormatCustom(Digits n, std::string_view f) {
    CustomLayout layout;
    const size_t section = ChooseSection(n, f, layout);
    return CustomWriter(n, layout).Write(f, section);
}

// ---- Values -------------------------------------------------------------------------------------------

std::optional<std::string> FormatDigits(const Digits& n, std::string_view f, bool isInteger,
                                        int generalPrecision) {
    if (f.empty()) return FormatStandard(n, {'G', -1}, isInteger, generalPrecision);
    if (auto s = ParseStandard(f)) return FormatStandard(n, *s, isInteger, generalPrecision);
    return FormatCustom(n, f);
}

// Doubles carry 15 significant digits (floats 7); only the longer E and G forms ask for more.
std::optional<std::string> FormatFloating(double v, std::string_view f, bool isFloat) {
    const auto s = ParseStandard(f);
    if (s && (s->letter == 'D' || s->letter == 'd')) return std::nullopt;
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    // Fewer digits than the type can hold hide binary noise: 2.675 is stored slightly lower, yet
    // its digits come out as '2675' and F2 gives 2.68. E has one more digit before the mark, so
    // E15 already needs 16.
    const int base = isFloat ? 7 : 15;
    int precision = base;
    if (s && (s->letter == 'E' || s->letter == 'e') && s->precision > base - 1) precision = isFloat ? 9 : 17;
    if (s && (s->letter == 'G' || s->letter == 'g') && s->precision > base) precision = isFloat ? 9 : 17;
    return FormatDigits(FromFloating(v, precision), f, false, base);
}

std::optional<std::string> FormatOne(const FormatArg& arg, std::string_view f) {
    struct Visitor {
        std::string_view f;
        std::optional<std::string> operator()(int64_t v) const {
            // Subtracting as unsigned gives the magnitude even of the lowest int64_t, whose
            // negation would overflow.
            const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            return FormatDigits(FromMagnitude(mag, v < 0), f, true, 20);
        }
        std::optional<std::string> operator()(uint64_t v) const {
            return FormatDigits(FromMagnitude(v, false), f, true, 20);
        }
        std::optional<std::string> operator()(double v) const { return FormatFloating(v, f, false); }
        std::optional<std::string> operator()(float v) const { return FormatFloating(v, f, true); }
        std::optional<std::string> operator()(bool v) const { return v ? "True" : "False"; }
        std::optional<std::string> operator()(const std::string& v) const { return v; }
        std::optional<std::string> operator()(DateTime v) const { return TryFormatDateTime(v, f); }
        std::optional<std::string> operator()(TimeSpan v) const { return TryFormatTimeSpan(v, f); }
    };
    return std::visit(Visitor{f}, arg.value());
}

// ---- Composite patterns -------------------------------------------------------------------------------

struct Item {
    size_t index = 0;
    int alignment = 0;
    std::string_view format;
};

bool IsSpace(char c) {
    return c == ' ';
}

std::optional<Item> ParseItem(std::string_view s) {
    Item item;
    size_t k = 0;
    // '0,-8:F2' gives index 0, alignment -8 and format 'F2'. Spaces are skipped after the index,
    // the comma and the width, but not before the index or after the minus.
    if (k >= s.size() || s[k] < '0' || s[k] > '9') return std::nullopt;
    for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k) {
        item.index = item.index * 10 + static_cast<size_t>(s[k] - '0');
        if (item.index >= kMaxIndex) return std::nullopt;
    }
    while (k < s.size() && IsSpace(s[k])) ++k;
    if (k < s.size() && s[k] == ',') {
        ++k;
        while (k < s.size() && IsSpace(s[k])) ++k;
        const bool left = k < s.size() && s[k] == '-';
        if (left) ++k;
        if (k >= s.size() || s[k] < '0' || s[k] > '9') return std::nullopt;
        int width = 0;
        for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k) {
            width = width * 10 + (s[k] - '0');
            if (width > kMaxAlignment) return std::nullopt;
        }
        item.alignment = left ? -width : width;
        while (k < s.size() && IsSpace(s[k])) ++k;
    }
    if (k < s.size() && s[k] == ':') {
        item.format = s.substr(k + 1);
        k = s.size();
    }
    if (k != s.size()) return std::nullopt;
    return item;
}

size_t CodePoints(std::string_view s) {
    // Continuation bytes of UTF-8 are left out, so a two-byte letter counts as one column.
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void AppendAligned(std::string& out, const std::string& text, int alignment) {
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    const size_t length = CodePoints(text);
    const size_t pad = width > length ? width - length : 0;
    // Positive alignment pads on the left, negative on the right; a longer text is not cut.
    if (alignment > 0) out.append(pad, ' ');
    out += text;
    if (alignment < 0) out.append(pad, ' ');
}

}  // namespace

std::string Format(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    std::string problem;
    const auto note = [&](std::string what) {
        if (problem.empty()) problem = std::move(what);
    };
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '{') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
                out += '{';
                i += 2;
                continue;
            }
            // A second opening brace before the closing one makes the first plain text: '{a {0}'
            // with 5 gives '{a 5'.
            const size_t close = pattern.find_first_of("{}", i + 1);
            if (close == std::string_view::npos || pattern[close] == '{') {
                note("unclosed '{'");
                out += '{';
                ++i;
                continue;
            }
            const std::string_view whole = pattern.substr(i, close - i + 1);
            i = close + 1;
            const auto item = ParseItem(whole.substr(1, whole.size() - 2));
            if (!item) {
                note("bad placeholder " + std::string(whole));
                out += whole;
                continue;
            }
            if (item->index >= args.size()) {
                note("no argument for " + std::string(whole) + " (" + std::to_string(args.size()) +
                     " given)");
                out += whole;
                continue;
            }
            const auto text = FormatOne(args[item->index], item->format);
            if (!text) {
                note("format the value cannot take " + std::string(whole));
                out += whole;
                continue;
            }
            AppendAligned(out, *text, item->alignment);
        } else if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                i += 2;
            } else {
                note("stray '}'");
                ++i;
            }
            out += '}';
        } else {
            const size_t next = std::min(pattern.find_first_of("{}", i), pattern.size());
            out += pattern.substr(i, next - i);
            i = next;
        }
    }
    if (!problem.empty()) ReportOnce(pattern, pattern, problem);
    return out;
}

std::string FormatNumber(const FormatArg& value, std::string_view format) {
    if (auto text = FormatOne(value, format)) return *std::move(text);
    // The prefix keeps this key apart from that of a pattern with the same text.
    ReportOnce("\x01number:" + std::string(format), format, "format the value cannot take");
    // The empty format means the general form for numbers and is accepted for bools and strings,
    // so for these the result exists.
    return *FormatOne(value, {});
}

}  // namespace engine
