#pragma once
// Counted words: a text of the string table names the forms of a word that follows a number, as
// "{0} {0|gift|gifts}", and the form is picked by the number of argument 0 and the language's own
// rule. The forms are listed in the order of the language's rule (PluralForms): one and other for
// English, German, Spanish, Portuguese and French; one, few and many for Russian ("1 подарок",
// "2 подарка", "5 подарков"); the languages that do not change a word by its number write one form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/game_enums.h"
#include "platform/core/text_format.h"

namespace plural {

// The number of forms a language's rule tells apart (1, 2 or 3).
int FormCount(SystemLanguage language);
// The form a count takes in a language: 0 for the first form listed, and so on.
int FormIndex(SystemLanguage language, int64_t count);
// The count an argument gives: a whole number, a double that is whole, or a text of digits ("12");
// none for other values (words, a fraction), which take the last form.
std::optional<int64_t> CountOf(const engine::FormatArg& arg);
// The text with each "{N|form|form...}" replaced by the form argument N's count takes. A choice
// whose argument is missing, or gives no count, takes its last form; a choice with fewer forms than
// the rule has takes the last it lists. Escaped braces ("{{") and plain placeholders stay as they
// are for the formatter.
std::string ChooseForms(std::string_view text, SystemLanguage language, const std::vector<engine::FormatArg>& args);

}  // namespace plural
