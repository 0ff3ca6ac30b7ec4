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
    // What the action works on is not in the state it needs (a search slot closed, busy, not
    // finished yet, or its finish already passed).
    notReady,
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
