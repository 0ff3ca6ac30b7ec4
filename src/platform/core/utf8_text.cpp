#include "platform/core/utf8_text.h"

namespace engine {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at text[i] (1 to 4), or 0 when the bytes there are not one.

// The value of the four hex digits after "\u" at text[i] ("\" at i), or -1 when there are none.
int EscapedUnit(std::string_view text, size_t i) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    int value = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        const char c = text[k];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool IsHigh(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Copies the UTF-8 sequence at text[i] (or U+FFFD for an invalid byte); answers the bytes read.
size_t CopySequence(std::string_view text, size_t i, std::string& out, int& repairs) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
        out += kReplacement;
        ++repairs;
        return 1;
    }
    out.append(text.substr(i, length));
    return length;
}

// Copies the escape at text[i] ("\" at i) inside a JSON string; answers the bytes read.
size_t CopyEscape(std::string_view text, size_t i, std::string& out, int& repairs) {
    const int unit = EscapedUnit(text, i);
    if (unit < 0 || !(IsHigh(unit) || IsLow(unit))) {
        // Any other escape: the backslash and the escaped character as they are.
        const size_t length = i + 1 < text.size() ? 2 : 1;
        out.append(text.substr(i, length));
        return length;
    }
    if (IsHigh(unit) && IsLow(EscapedUnit(text, i + 6))) {
        out.append(text.substr(i, 12));
        return 12;
    }
    out += "\\uFFFD";
    ++repairs;
    return 6;
}

}  // namespace

size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    const auto cont = [&](size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return i + k < text.size() && byte(i + k) >= lo && byte(i + k) <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string RepairUtf8(std::string_view text, int* repairs) {
    std::string out;
    out.reserve(text.size());
    int count = 0;
    for (size_t i = 0; i < text.size();) i += CopySequence(text, i, out, count);
    if (repairs) *repairs = count;
    return out;
}

std::string RepairJsonText(std::string_view text, int* repairs) {
    std::string out;
    out.reserve(text.size());
    int count = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString && c == '\\') {
            i += CopyEscape(text, i, out, count);
            continue;
        }
        if (c == '"') inString = !inString;
        i += CopySequence(text, i, out, count);
    }
    if (repairs) *repairs = count;
    return out;
}

}  // namespace engine
