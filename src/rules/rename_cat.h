#pragma once
// Naming a cat: a resident's new name costs gold (the name window shows the price); the name given
// at the invite is free. A name that is no valid UTF-8 text is refused (the save could not be read
// back); a blank name takes the custom name away, so the kind's name shows in the language of the
// moment. The execute checks again, spends the gold, sets the name and keeps both with one write
// within a moment (reason `catRename`), then raises `RuleEvents::catRenamed`.
#include <memory>
#include <string>

#include "rules/rule_result.h"

class CatData;

namespace rules {

// Refusals: noRecord, nothingNamed (no record given), badText, notEnoughGold. A price of 0 or less
// is free.
RuleResult CanRenameCat(const CatData* cat, const std::string& name, double goldPrice);
RuleResult RenameCat(const std::shared_ptr<CatData>& cat, const std::string& name, double goldPrice);

}  // namespace rules
