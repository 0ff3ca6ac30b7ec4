#include "rules/rename_cat.h"

#include <algorithm>
#include <cctype>

#include "records/cat_data.h"
#include "platform/core/log.h"
#include "platform/core/utf8_text.h"
#include "player/play_data.h"
#include "player/save_commit.h"
#include "player/wallet.h"
#include "rules/rule_events.h"

namespace rules {
namespace {

// Empty text counts as blank too. The bytes are read as unsigned because std::isspace is undefined
// for negative values, which UTF-8 bytes above 127 can become.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

RuleResult CanRenameCat(const CatData* cat, const std::string& name, double goldPrice) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (!cat) return {Refusal::nothingNamed};
    if (!engine::IsValidUtf8(name)) return {Refusal::badText};
    if (goldPrice > 0 && !Wallet::HaveGold(goldPrice)) return {Refusal::notEnoughGold};
    return {};
}

RuleResult RenameCat(const std::shared_ptr<CatData>& cat, const std::string& name, double goldPrice) {
    const RuleResult check = CanRenameCat(cat.get(), name, goldPrice);
    if (!check) {
        const std::string key = cat ? cat->key : std::string("(no cat)");
        engine::Log::Error("RenameCat: " + key + " keeps its name (" + RefusalName(check.refusal) + ")");
        return check;
    }
    if (goldPrice > 0) Wallet::AddGold(-goldPrice);
    cat->name = IsBlank(name) ? std::string() : name;
    SaveCommit::Soon(SaveReason::catRename);
    RuleEvents::Get().catRenamed.Invoke(cat);
    return {};
}

}  // namespace rules
