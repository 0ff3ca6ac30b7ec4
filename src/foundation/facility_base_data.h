#pragma once
// The static row of a facility: its build price, the coefficients of its upgrade-price, income and
// score curves, its major levels with their gold multipliers and the price lists of its extra seats,
// special levels and favourite-cat slots. The operations turn a level into a price, a score and an
// income; nothing is cached, every call recomputes from the row and the live values of the moment.
//
// The live values that belong to other features (the cats' and decorations' gold bonus, the gold
// buff, the player's special add-on items) come through FacilityFormulaPort, which the game installs;
// its null object counts as no bonus, no buff and no items.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/data_table.h"
#include "foundation/game_enums.h"
#include "foundation/port.h"

// One major level of a facility.
struct FacilityLevelBonusData {
    std::string key;  // a name for the authors; the game does not read it
    int level = 0;
    float bonusMul = 1;  // 1.5: +50 % income from this level on

    template <class V>
    void VisitFields(V& v) {
        v("key", key);
        v("level", level);
        v("bonusMul", bonusMul);
    }
};

// What the facility formulas read of features built elsewhere. The game installs the owners'
// answers; the null object answers no bonus (0), no buff (a factor of 1) and no items.
struct FacilityFormulaSources {
    virtual ~FacilityFormulaSources() = default;
    // The resident cats' gold bonus plus the decoration sets' bonus, a fraction (0.25: +25 %).
    virtual float TotalCatGoldBonus() = 0;
    // 1, or 2 while the gold buff runs.
    virtual float GoldBuffFactor() = 0;
    // How many of an inventory item the player holds.
    virtual int InvenItemCount(const std::string& itemKey) = 0;
};

struct NullFacilityFormulaSources final : FacilityFormulaSources {
    float TotalCatGoldBonus() override { return 0; }
    float GoldBuffFactor() override { return 1; }
    int InvenItemCount(const std::string&) override { return 0; }
};

using FacilityFormulaPort = Port<FacilityFormulaSources, NullFacilityFormulaSources>;

// What a facility's income is made of besides its row and level.
struct IncomeBonuses {
    float bonusFactor = 1;          // the cats' and decorations' gold bonus as a factor (1.25: +25 %)
    float addOnGoldPerSecond = 0;   // the special add-on items' gold per second
    float buffFactor = 1;           // 2 while the gold buff runs
};

// The figures of a save record the cloud preview reads (another device's save, not the live one).
struct FacilitySaveFigures {
    float catGoldBonus = 0;   // the sum of the resident records' CatGoldBonus
    float decoGoldBonus = 0;  // the decoration sets' bonus of that save
    // The count of the save's first inventory entry with that key (0 when none).
    std::function<int(const std::string& itemKey)> invenItemCount;
};

class FacilityBaseData : public DataTable<FacilityBaseData> {
public:
    std::string key;
    double unlockCost = 0;
    float goldEarningInterval = 0;
    double costBase = 0;
    float costLevelCoefficient = 0;
    float costExpCoefficient = 0;
    float costExpFactor = 0;
    float goldBase = 0;
    float goldLevelCoefficient = 0;
    float goldExpCoefficient = 0;
    float goldExpFactor = 0;
    float scorePoint = 0;
    // Authoring forms of the arrays below (comma-separated); Initialize converts them.
    std::string favoriteCatUpgradeCost;
    std::string specialUpgradeCost;  // not stored with the row
    std::string seatNumberUpgradeCost;
    int usingTime = 0;  // seconds a cat spends using the facility
    ScoreType scoreType = ScoreType::none;
    std::string islandKey;
    // Entry specialLevel - 1 belongs to the current special level.
    std::vector<int> dropCardProbabilities;
    // Gold price of the next special level: entry specialLevel goes to specialLevel + 1.
    std::vector<double> specialUpgradeCosts;
    // Levels of the upgrade-price curve: the next seat costs GetUpgradeCost(entry seatLevel - 1); the
    // length is the number of seats that can be bought.
    std::vector<int> addSeatCosts;
    // The major levels, in ascending order of level.
    std::vector<FacilityLevelBonusData> levelBonuses;
    // Levels of the upgrade-price curve: the next favourite slot costs GetUpgradeCost(entry
    // favoriteLevel).
    std::vector<int> favoriteCatUpgradeCosts;
    // Gold per second per owned special add-on item.
    static constexpr float SpecialAddOnBonus = 0.3f;

    std::string GetID() const override { return key; }

    // Converts the non-empty authoring texts into their arrays. False (logged) when a piece is not a
    // number; the arrays converted before it keep their new content.
    bool Initialize();

    // The key of the facility's special add-on item 1 or 2: key + "S" + n.
    static std::string SpecialAddOnItemKey(const std::string& facilityKey, int n);

    double GetUpgradeCost(int L) const;
    int GetScorePoints(int L) const;
    float GetAccumulatedGoldBonus(int L) const;
    float GetSpecialAddOnBonus() const;
    // The one income formula: gold per second at level L with these bonuses. The live income, the
    // buffed income and another device's save's income are this formula over their own bonuses.
    double IncomePerSecond(int L, const IncomeBonuses& bonuses) const;
    // The live bonuses of the moment (FacilityFormulaPort), with or without the gold buff.
    IncomeBonuses LiveBonuses(bool withBuff) const;
    double GetGoldsEarningPerSecondWithoutTemporaryBonus(int L) const;
    double GetGoldsEarningPerSecond(int L) const;
    double GetGoldsEarningPerInterval(int L) const;
    int GetCurrentBonusLevel(int L) const;
    int GetMaxBonusLevel() const { return static_cast<int>(levelBonuses.size()); }
    float GetCurrentGoldBonus(int L) const;
    float GetNextGoldBonus(int L) const;
    // The major-level section holding L: (from, to); to is -1 past the last major level.
    std::pair<int, int> GetNextBonusLevelSection(int L) const;
    // The income a save record would give; the ships earn nothing there.
    double GetGoldsEarningPerSecondWithoutTemporaryBonusForCloud(const FacilitySaveFigures& save,
                                                                 int L) const;
    float GetSpecialAddOnBonusForCloud(const FacilitySaveFigures& save) const;

    template <class V>
    void VisitFields(V& v) {
        v("key", key);
        v("unlockCost", unlockCost);
        v("goldEarningInterval", goldEarningInterval);
        v("costBase", costBase);
        v("costLevelCoefficient", costLevelCoefficient);
        v("costExpCoefficient", costExpCoefficient);
        v("costExpFactor", costExpFactor);
        v("goldBase", goldBase);
        v("goldLevelCoefficient", goldLevelCoefficient);
        v("goldExpCoefficient", goldExpCoefficient);
        v("goldExpFactor", goldExpFactor);
        v("scorePoint", scorePoint);
        v("favoriteCatUpgradeCost", favoriteCatUpgradeCost);
        v("seatNumberUpgradeCost", seatNumberUpgradeCost);
        v("usingTime", usingTime);
        v("scoreType", scoreType);
        v("islandKey", islandKey);
        v("dropCardProbabilities", dropCardProbabilities);
        v("specialUpgradeCosts", specialUpgradeCosts);
        v("addSeatCosts", addSeatCosts);
        v("levelBonuses", levelBonuses);
        v("favoriteCatUpgradeCosts", favoriteCatUpgradeCosts);
    }

private:
    // The income curve with the major levels, the coefficient and the bonus factor, before the flat
    // add-on bonus (single precision, in the order the formula gives).
    float CurveIncome(int L, float bonusFactor) const;
};
