#pragma once
// What a player's action answers: done, or the one reason it cannot happen. A rule's query answers
// the same value its execute would, so a window can grey a button with the reason the tap would get.
#include <string>

enum class Refusal {
    none = 0,
    // No save record is loaded: no action can change it.
    noRecord,
    // The action names nothing (an empty record or key).
    nothingNamed,
    // A text the save could not read back (a name holding a broken UTF-8 sequence).
    badText,
    notEnoughGold,
    notEnoughGems,
    notEnoughItems,
    // A level, a seat count or a list is full.
    atLimit,
    // The cat already lives on the island.
    alreadyResident,
    // The reward or claim was taken before.
    alreadyClaimed,
    // Not yet: a quest's goal not reached, a grade the cat has not reached, a search slot closed,
    // busy, not finished yet or its finish already passed.
    notReady,
    // Held already: a facility built, a recipe owned.
    alreadyOwned,
    // Not held: a recipe the player does not own yet.
    notOwned,
    // A cat named is already busy elsewhere (on another resource search).
    catBusy,
};

// The refusal's name, as the log and the tests spell it.
const char* RefusalName(Refusal refusal);

struct RuleResult {
    Refusal refusal = Refusal::none;

    bool Done() const { return refusal == Refusal::none; }
    explicit operator bool() const { return Done(); }
    friend bool operator==(const RuleResult& a, const RuleResult& b) { return a.refusal == b.refusal; }
};

// The log line of a refused action: "<rule>: <what> refused (<refusal>); nothing changes". A
// refusal no tap should meet (no record, nothing named, a broken text) is an error; the everyday
// ones (too little gold, a full list, a claim taken) are warnings.
void LogRefusal(const char* rule, const std::string& what, Refusal refusal);
