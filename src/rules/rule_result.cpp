#include "rules/rule_result.h"

#include "platform/core/log.h"

const char* RefusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::none: return "none";
        case Refusal::noRecord: return "noRecord";
        case Refusal::nothingNamed: return "nothingNamed";
        case Refusal::badText: return "badText";
        case Refusal::notEnoughGold: return "notEnoughGold";
        case Refusal::notEnoughGems: return "notEnoughGems";
        case Refusal::notEnoughItems: return "notEnoughItems";
        case Refusal::atLimit: return "atLimit";
        case Refusal::alreadyResident: return "alreadyResident";
        case Refusal::alreadyClaimed: return "alreadyClaimed";
        case Refusal::notReady: return "notReady";
        case Refusal::alreadyOwned: return "alreadyOwned";
        case Refusal::notOwned: return "notOwned";
        case Refusal::catBusy: return "catBusy";
    }
    return "unknown";
}

void LogRefusal(const char* rule, const std::string& what, Refusal refusal) {
    const std::string line =
        std::string(rule) + ": " + what + " refused (" + RefusalName(refusal) + "); nothing changes";
    const bool fault =
        refusal == Refusal::noRecord || refusal == Refusal::nothingNamed || refusal == Refusal::badText;
    if (fault)
        engine::Log::Error(line);
    else
        engine::Log::Warning(line);
}
