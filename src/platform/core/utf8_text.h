#pragma once
// Checks and repairs of UTF-8 text: the stored texts of the game (the save, names) are UTF-8, and a
// text with a broken byte sequence is mended rather than refused as a whole.
#include <string>
#include <string_view>

namespace engine {

// The length of the valid UTF-8 sequence that starts at text[i] (1 to 4), or 0 when none does
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
size_t Utf8SequenceLength(std::string_view text, size_t i);

// True when every byte sequence of `text` is valid UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` with every invalid UTF-8 sequence replaced by U+FFFD. `*repairs` (when given) is the number
// of replacements.
std::string RepairUtf8(std::string_view text, int* repairs = nullptr);

// JSON text with its invalid UTF-8 sequences replaced by U+FFFD and, inside its strings, every
// "\u" escape of a lone surrogate (a high one not followed by a low one, or a low one alone)
// replaced by "\uFFFD". Everything else is left byte for byte. `*repairs` counts the replacements.
std::string RepairJsonText(std::string_view text, int* repairs = nullptr);

}  // namespace engine
