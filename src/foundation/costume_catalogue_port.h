#pragma once
// The costume catalogue as the rewards, the cats' records and the shop ask it: a part's rarity, slot
// and the intimacy grade it needs, the parts a random costume box of a rarity draws from and the
// parts exchanged for costume mileage. The game installs the catalogue (costumes/costume_data.h);
// the null object knows no part (owned parts count nowhere) and no box has a candidate.
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/port.h"

struct CostumePart {
    Grade costumeGrade = Grade::Normal;
    int intimacyGrade = 0;
    // The slot (the costume category's number, 1 to 6) and the set ("" or "0": none).
    int category = -1;
    std::string setName;
};

struct CostumeCatalogue {
    virtual ~CostumeCatalogue() = default;
    // The part of a costume key; none for a key without a part.
    virtual std::optional<CostumePart> PartOf(const std::string& costumeKey) = 0;
    // The part names of the random-box group of a rarity.
    virtual std::vector<std::string> RandomBoxGroup(Grade grade) = 0;
    // The parts exchanged for costume mileage, in table order (none unless the catalogue answers).
    virtual std::vector<std::string> MileageParts() { return {}; }
};

struct NullCostumeCatalogue final : CostumeCatalogue {
    std::optional<CostumePart> PartOf(const std::string&) override { return std::nullopt; }
    std::vector<std::string> RandomBoxGroup(Grade) override { return {}; }
};

using CostumeCataloguePort = Port<CostumeCatalogue, NullCostumeCatalogue>;
