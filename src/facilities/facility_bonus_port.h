#pragma once
// The bonuses on the facilities' income that other features hold: the decoration sets' gold bonus
// (a share added to the cats' bonus) and the gold buff's factor. The game installs the owners'
// answers; the null object answers no bonus (0) and no buff (a factor of 1).
#include "foundation/port.h"

struct FacilityBonus {
    virtual ~FacilityBonus() = default;
    virtual float DecorationSetsGoldBonus() = 0;
    virtual float GoldBuffFactor() = 0;
};

struct NullFacilityBonus final : FacilityBonus {
    float DecorationSetsGoldBonus() override { return 0; }
    float GoldBuffFactor() override { return 1; }
};

using FacilityBonusPort = Port<FacilityBonus, NullFacilityBonus>;
