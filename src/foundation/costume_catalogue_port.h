#pragma once
// The costume catalogue as the rewards and the cats' records ask it: a part's rarity and the
// intimacy grade it needs, and the parts a random costume box of a rarity draws from. The costume
// catalogue is not in this game yet; until the game installs it the null object knows no part
// (owned parts count nowhere) and no box has a candidate.
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/port.h"

struct CostumePart {
    Grade costumeGrade = Grade::Normal;
    int intimacyGrade = 0;
};

struct CostumeCatalogue {
    virtual ~CostumeCatalogue() = default;
    // The part of a costume key; none for a key without a part.
    virtual std::optional<CostumePart> PartOf(const std::string& costumeKey) = 0;
    // The part names of the random-box group of a rarity.
    virtual std::vector<std::string> RandomBoxGroup(Grade grade) = 0;
};

struct NullCostumeCatalogue final : CostumeCatalogue {
    std::optional<CostumePart> PartOf(const std::string&) override { return std::nullopt; }
    std::vector<std::string> RandomBoxGroup(Grade) override { return {}; }
};

using CostumeCataloguePort = Port<CostumeCatalogue, NullCostumeCatalogue>;
