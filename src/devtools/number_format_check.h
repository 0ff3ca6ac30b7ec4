#pragma once
// The number format check of development builds: how the big-number formatter writes a fixed series
// of amounts in seven languages, logged for the developer (the console's TestNumberFormat).
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
namespace NumberFormatCheck {

// The 22 amounts, in the order the check writes them: 0, then the numbers made of the leading 3, 4,
// 7, 8, 9, 11, 13, 15, 17 and 19 digits of "123456789012345678901234567890", then 1.234567890123457e19,
// then those of its leading 21 to 30 digits.
const std::vector<double>& Values();
// The languages in the order the check writes them.
const std::vector<SystemLanguage>& Languages();
// One language's block: a line "{value} => {formatted}" per amount.
std::string Block(SystemLanguage language);
// Logs the check ("!!!TestNumberFormat", then per language its name and its block).
void TestNumberFormat();

}  // namespace NumberFormatCheck
#endif
