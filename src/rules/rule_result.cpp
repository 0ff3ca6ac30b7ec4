#include "rules/rule_result.h"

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
        case Refusal::catBusy: return "catBusy";
    }
    return "unknown";
}
