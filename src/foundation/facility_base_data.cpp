#include "foundation/facility_base_data.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "foundation/game_data.h"
#include "platform/core/checked_number.h"
#include "platform/core/log.h"

namespace {

// Splits an authoring text at every comma and parses each piece; false at the first piece that is
// not a number (an empty piece included).
template <class T>
bool ParseList(const std::string& text, std::vector<T>& out, const std::string& rowKey, const char* field) {
    // Pieces gather here first, so a bad piece leaves `out` untouched: "5,,6" fails at the second
    // piece and the 5 is dropped with it.
    std::vector<T> parsed;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        T value{};
        bool ok = !piece.empty();
        if (ok) {
            if constexpr (std::is_integral_v<T>) {
                const char* first = piece.data();
                const char* last = first + piece.size();
                while (first < last && *first == ' ') ++first;
                while (last > first && last[-1] == ' ') --last;
                // from_chars stops at the first character that is no digit, so `end` must reach
                // `last`: "1.5" stops at the point and is refused for an integer list.
                auto [end, ec] = std::from_chars(first, last, value);
                ok = ec == std::errc() && end == last;
            } else {
                // Read wide, then converted only when finite and within the field's type.
                char* end = nullptr;
                const double read = std::strtod(piece.c_str(), &end);
                while (end && *end == ' ') ++end;
                const std::optional<T> checked = engine::CheckedNumber<T>(read);
                ok = end && *end == '\0' && end != piece.c_str() && checked;
                if (ok) value = *checked;
            }
        }
        if (!ok) {
            engine::Log::Error("[FacilityBaseData] " + rowKey + " " + field + ": \"" + piece +
                               "\" is not a number");
            return false;
        }
        parsed.push_back(value);
        // Tested after the push because the last piece has no comma behind it; "5," therefore
        // yields one more, empty piece, which is refused.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    out = std::move(parsed);
    return true;
}

// The nearest integer, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
int RoundHalfToEven(float v) {
    // NaN would slip past both range checks below, and converting it to int is undefined.
    if (std::isnan(v)) return 0;
    const double d = v;
    double r = std::floor(d + 0.5);
    // The floor above sends halves upward, so an odd result of an exact half steps back: 2.5
    // becomes 3, then 2, while 3.5 becomes 4 and stays.
    if (r - d == 0.5 && std::fmod(r, 2.0) != 0.0) r -= 1.0;
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

float GoldEarningCoefficient() {
    const GameData* data = GameData::Instance();
    return data ? data->goldEarningCoefficient : 1.0f;
}

float CatGoldBonus() {
    return FacilityFormulaPort::Get().TotalCatGoldBonus();
}

float GoldBuffBonus() {
    return FacilityFormulaPort::Get().GoldBuffFactor();
}

// The flat bonus of the facility's two special add-on items, counted by `count`.
float AddOnBonus(const std::string& facilityKey, const std::function<int(const std::string&)>& count) {
    // An empty `count` leaves the total at 0, since calling an empty std::function throws. Two S1
    // items and one S2 item give 3 x 0.3 = 0.9.
    int total = 0;
    if (count)
        for (int j = 1; j <= 2; ++j) {
            const int held = count(FacilityBaseData::SpecialAddOnItemKey(facilityKey, j));
            if (held >= 1) total += held;
        }
    return static_cast<float>(total) * FacilityBaseData::SpecialAddOnBonus;
}

}  // namespace

bool FacilityBaseData::Initialize() {
    // An empty text skips ParseList, which would refuse it as one empty piece; the stored array
    // stays in force.
    if (!specialUpgradeCost.empty() &&
        !ParseList(specialUpgradeCost, specialUpgradeCosts, key, "specialUpgradeCost"))
        return false;
    if (!seatNumberUpgradeCost.empty() &&
        !ParseList(seatNumberUpgradeCost, addSeatCosts, key, "seatNumberUpgradeCost"))
        return false;
    if (!favoriteCatUpgradeCost.empty() &&
        !ParseList(favoriteCatUpgradeCost, favoriteCatUpgradeCosts, key, "favoriteCatUpgradeCost"))
        return false;
    return true;
}

std::string FacilityBaseData::SpecialAddOnItemKey(const std::string& facilityKey, int n) {
    return facilityKey + "S" + std::to_string(n);
}

double FacilityBaseData::GetUpgradeCost(int L) const {
    // Levels count from 1, so level 1 has no linear term and a power of 1: base 20 and coefficient
    // 10 cost 30.
    const float n = static_cast<float>(L - 1);
    const float a = costLevelCoefficient * n;
    const float b = costExpCoefficient * std::pow(costExpFactor, n);
    return (costBase + static_cast<double>(a)) + static_cast<double>(b);
}

int FacilityBaseData::GetScorePoints(int L) const {
    return RoundHalfToEven(scorePoint * static_cast<float>(L + 10));
}

// The multipliers of the levels reached stack: 1.5 at 10 and 2 at 25 give 3 at level 25, where
// GetCurrentGoldBonus gives only 2.
float FacilityBaseData::GetAccumulatedGoldBonus(int L) const {
    float m = 1.0f;
    for (const auto& entry : levelBonuses)
        if (entry.level <= L) m *= entry.bonusMul;
    return m;
}

float FacilityBaseData::GetSpecialAddOnBonus() const {
    return AddOnBonus(key, [](const std::string& item) { return FacilityFormulaPort::Get().InvenItemCount(item); });
}

// With base 12, exponential coefficient 1 and neutral factors, level 1 gives (12 + 0 + 1) / 10 =
// 1.3.
float FacilityBaseData::CurveIncome(int L, float bonusFactor) const {
    const float n = static_cast<float>(L - 1);
    const float p = std::pow(goldExpFactor, n);
    const float base = (goldBase + goldLevelCoefficient * n) + goldExpCoefficient * p;
    const float m = GetAccumulatedGoldBonus(L);
    const float g = GoldEarningCoefficient();
    return (((m * base) * g) * bonusFactor) / 10.0f;
}

double FacilityBaseData::IncomePerSecond(int L, const IncomeBonuses& bonuses) const {
    const float x = CurveIncome(L, bonuses.bonusFactor);
    return static_cast<double>(bonuses.addOnGoldPerSecond + x) * static_cast<double>(bonuses.buffFactor);
}

IncomeBonuses FacilityBaseData::LiveBonuses(bool withBuff) const {
    return {CatGoldBonus() + 1.0f, GetSpecialAddOnBonus(), withBuff ? GoldBuffBonus() : 1.0f};
}

double FacilityBaseData::GetGoldsEarningPerSecondWithoutTemporaryBonus(int L) const {
    return IncomePerSecond(L, LiveBonuses(false));
}

double FacilityBaseData::GetGoldsEarningPerSecond(int L) const { return IncomePerSecond(L, LiveBonuses(true)); }

double FacilityBaseData::GetGoldsEarningPerInterval(int L) const {
    return GetGoldsEarningPerSecond(L) * static_cast<double>(goldEarningInterval);
}

// The count doubles as an index for the two methods below: entry k - 1 is the last one reached and
// entry k the next. That holds only while levelBonuses ascends by level.
int FacilityBaseData::GetCurrentBonusLevel(int L) const {
    int k = 0;
    for (const auto& entry : levelBonuses)
        if (entry.level <= L) ++k;
    return k;
}

float FacilityBaseData::GetCurrentGoldBonus(int L) const {
    const int k = GetCurrentBonusLevel(L);
    return k > 0 ? levelBonuses[k - 1].bonusMul : 1.0f;
}

float FacilityBaseData::GetNextGoldBonus(int L) const {
    const int k = GetCurrentBonusLevel(L);
    return k < GetMaxBonusLevel() ? levelBonuses[k].bonusMul : 1.0f;
}

std::pair<int, int> FacilityBaseData::GetNextBonusLevelSection(int L) const {
    if (levelBonuses.empty()) return {1, 1};
    if (L < levelBonuses.front().level) return {1, levelBonuses.front().level};
    // A section includes its lower level and excludes its upper one; what falls through the loop
    // is at or past the last major level.
    for (size_t i = 0; i + 1 < levelBonuses.size(); ++i)
        if (L >= levelBonuses[i].level && L < levelBonuses[i + 1].level)
            return {levelBonuses[i].level, levelBonuses[i + 1].level};
    return {levelBonuses.back().level, -1};
}

double FacilityBaseData::GetGoldsEarningPerSecondWithoutTemporaryBonusForCloud(
    const FacilitySaveFigures& save, int L) const {
    if (key == "ship01" || key == "ship02") return 0;
    return IncomePerSecond(L, {(save.catGoldBonus + 1.0f) + save.decoGoldBonus, GetSpecialAddOnBonusForCloud(save), 1.0f});
}

float FacilityBaseData::GetSpecialAddOnBonusForCloud(const FacilitySaveFigures& save) const {
    return AddOnBonus(key, save.invenItemCount);
}
