#pragma once
// Giving costume parts from the player's stock to a cat and taking them back. The windows (the
// giving window, its confirmation and the dress-up window) list and check through these rules and
// move parts only through Give and Return, which look at every part again when the player confirms:
// a part the cat holds by then, or whose last unit is gone, is skipped and costs nothing.
#include <string>
#include <vector>

#include "costumes/costume_data.h"

class CatData;
class CatCostume;

enum class CatCostumeTradeMode : int { None = -1, Give = 0, Receive = 1 };

namespace costume_trade {

// Why a tap on a part does not select it (None: it may be selected).
enum class Refusal { None, NoCat, CatHasNot, NoStock, CatHas };
// The warning the giving window logs for a refusal ("no cat data!", "This cat hasn't item!",
// "Haven't item!", "HaveCostume").
const char* RefusalText(Refusal refusal);
// The refusals in their order: no cat, (returning) the cat lacks the part, (giving) no unit in
// stock, (giving) the cat holds it already.
Refusal CheckSelect(CatCostumeTradeMode mode, const CatData* cat, const CostumePartData& part);

// The units of a part in the stock; 0 without a record (no record is made).
int StockCount(const std::string& key);

// The parts the giving window lists: the stock's records with units, in stock order, that are among
// `listed` (the released parts); and the cat's given parts, in their order, among `listed`.
std::vector<const CostumePartData*> GiveList(const std::vector<const CostumePartData*>& listed);
std::vector<const CostumePartData*> ReturnList(const CatData& cat, const std::vector<const CostumePartData*>& listed);

// Moves each part of the selection from the stock to the cat (one unit each): a part the cat holds
// already, a part without a unit in stock and a second copy of a part in the selection are skipped
// (logged). Returns the keys given. One save after the move.
std::vector<std::string> Give(CatData& cat, const std::vector<const CostumePartData*>& parts);
// Takes each part back from the cat (off the live cat first when it wears it) and puts one unit back
// into the stock; a part the cat does not hold is skipped (logged). No quest event. Returns the keys
// returned. One save after the move.
std::vector<std::string> Return(CatData& cat, CatCostume* costume, const std::vector<const CostumePartData*>& parts);

// The cat's costume bonus before and after a move, in percent, and whether a given part is above the
// cat's grade (the note the confirmation shows when giving).
struct BonusPreview {
    float before = 0;
    float after = 0;
    bool underGrade = false;
};
BonusPreview Preview(const CatData& cat, const std::vector<const CostumePartData*>& parts, bool returning);
// (0.15 special + 0.08 rare + 0.04 normal + 0.02 under-grade) x 100, summed in single precision.
float BonusPercent(int special, int rare, int normal, int underGrade);
// A bonus in whole percent: "{0:0}%" (the preview) or "{0:0} %" (the dress-up window's total).
std::string PercentText(float percent, bool blankBeforeSign);

}  // namespace costume_trade
