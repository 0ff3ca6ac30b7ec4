/*
 * Brings a SaveData within what the game can hold, changing it in place. SaveBounds::Apply passes
 * it through a fixed series of checks that share one Checker, which repairs a value, logs the
 * repair and counts it. Numbers are clamped, unknown enumeration values take a default, long lists
 * are cut and unusable entries are left out. The limits on islands and cats come from the game
 * data when it is loaded, and from constants otherwise. The order of the checks matters, because
 * later ones rely on ranges and lists that earlier ones have put right.
 */
#include "player/save_bounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "player/save_data.h"

namespace {

// The repairs the checks are made of. Each leaves a good value alone without a word, and reports a
// bad one through Note before it is replaced or dropped.
class Checker {
public:
    // Counts notes, not entries: a list cut from 500 to 100 adds one, while a filter adds one for
    // each entry it refuses with a note.
    int changes = 0;

    // Only logs and counts. The caller makes the repair itself, so a repair without a Note would
    // be missing from Apply's result.
    void Note(const std::string& where, const std::string& what) {
        ++changes;
        engine::Log::Error("SaveBounds: '" + where + "' " + what);
    }

    // An integer kept within [lo, hi] by clamping.
    template <class T>
    void Clamp(T& value, T lo, T hi, const std::string& where) {
        // Both ends are allowed. A NaN fails both comparisons here and would then be taken as hi,
        // which is why floating values go through ClampReal.
        if (value >= lo && value <= hi) return;
        const T clamped = value < lo ? lo : hi;
        Note(where, "is " + std::to_string(value) + ", outside " + std::to_string(lo) + " to " +
                        std::to_string(hi) + "; taken as " + std::to_string(clamped));
        value = clamped;
    }
    // A floating value: not finite becomes `fallback`, else clamped.
    template <class T>
    void ClampReal(T& value, T lo, T hi, T fallback, const std::string& where) {
        // Infinities take the fallback as well, not the nearest limit: infinite gold becomes 0 and
        // not the maximum.
        if (!std::isfinite(value)) {
            Note(where, "is not a finite number; taken as " + std::to_string(fallback));
            value = fallback;
            return;
        }
        Clamp(value, lo, hi, where);
    }
    // An enumeration: a number outside [lo, hi] (or not one of `known`) takes the default.
    template <class E>
    void Enum(E& value, E fallback, int lo, int hi, const std::string& where) {
        // Only the range is tested, so the values between lo and hi have to be gapless for this to
        // catch every bad one. A quest phase of 7 with the range -1 to 4 takes the fallback, since
        // the nearest limit would be a real phase with a meaning of its own.
        const int n = static_cast<int>(value);
        if (n >= lo && n <= hi) return;
        Note(where, "is " + std::to_string(n) + ", no value of the field; taken as " +
                        std::to_string(static_cast<int>(fallback)));
        value = fallback;
    }
    // A real that a record cannot do without: false (the record is left out) when not finite or
    // outside [-limit, limit].
    bool Finite(float value, float limit, const std::string& where) {
        // Changes nothing itself; the caller must drop the record on false. The finite test comes
        // first and the limit itself is still accepted.
        if (std::isfinite(value) && std::fabs(value) <= limit) return true;
        Note(where,
             "is " + std::to_string(value) + ", outside what the game can hold; the record is left out");
        return false;
    }
    // A list cut to what the game can hold.
    template <class L>
    void Cap(L& list, size_t most, const std::string& where) {
        // The entries at the front are kept, so a pass that removes bad entries should come before
        // the cut wherever good ones could stand behind them.
        if (list.size() <= most) return;
        Note(where, "holds " + std::to_string(list.size()) + " entries, more than the " +
                        std::to_string(most) + " the game can hold; the rest are left out");
        list.resize(most);
    }
    // Leaves out the entries `keep` refuses.
    template <class L, class Keep>
    void Filter(L& list, Keep keep) {
        // Counts positions in the list as it was before anything was removed, so the notes name
        // the original index. The lambda holds it by reference, so the count survives when
        // remove_if copies the predicate. Callers that remember the keys they have seen rely on
        // the entries being visited from front to back.
        size_t i = 0;
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& entry) { return !keep(entry, i++); }),
                   list.end());
    }
};

// Builds the path used in the log: At("invenItems", 2) gives invenItems[2].
std::string At(const std::string& list, size_t i) {
    return list + "[" + std::to_string(i) + "]";
}

// Notes a tick count outside DateTime's range but cannot repair it, as no nearby date would mean
// anything; on false the caller leaves the entry out.
bool Ticks(Checker& c, int64_t ticks, const std::string& where) {
    if (ticks >= engine::DateTime::MinTicks && ticks <= engine::DateTime::MaxTicks) return true;
    c.Note(where, "is " + std::to_string(ticks) + ", no date; the entry is left out");
    return false;
}

void CheckReward(Checker& c, RewardBoxData& r, const std::string& where) {
    // The first element is written as std::pair so that the compiler can deduce the list's type;
    // the braced ones after it take the same type. The pointers let one Clamp serve all the
    // fields, and a negative count becomes 0.
    for (auto [field, name] : {std::pair{&r.churu, "churu"},
                               {&r.gold, "gold"},
                               {&r.goldSecond, "goldSecond"},
                               {&r.gem, "gem"},
                               {&r.adTicket, "adTicket"},
                               {&r.catnip, "catnip"},
                               {&r.seasonEventPass, "seasonEventPass"},
                               {&r.seasonEventPoint, "seasonEventPoint"},
                               {&r.sandGlass, "sandGlass"}})
        c.Clamp<int32_t>(*field, 0, SaveBounds::MaxCount, where + "." + name);
    // Only the counts are limited. The keys are not looked up, and an entry clamped to 0 stays in
    // its dictionary.
    for (auto* dictionary : {&r.invenItemDic, &r.costumeDic})
        for (auto& [key, count] : *dictionary)
            c.Clamp<int32_t>(count, 0, SaveBounds::MaxCount, where + "." + key);
}

// The values here may be negative, down to -MaxCount, unlike the counters, which stop at 0. Null
// entries stay in the list and are passed over.
void CheckItems(Checker& c, SharedList<InvenItemData>& items, const std::string& name) {
    c.Cap(items, SaveBounds::MaxListEntries, name);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i])
            c.Clamp<int32_t>(items[i]->value, -SaveBounds::MaxCount, SaveBounds::MaxCount,
                             At(name, i) + ".value");
}

// Progress is limited only by the general maximum, not by the goal of the quest it belongs to.
void CheckQuest(Checker& c, QuestStatus& q, const std::string& where) {
    c.Clamp<int32_t>(q.questProgress, 0, SaveBounds::MaxCount, where + ".questProgress");
    c.Enum(q.questPhase, QuestPhase::None, -1, 4, where + ".questPhase");
}

// The free and the pass reward are judged apart, so a bad phase in one leaves the other as it was.
void CheckEventLevel(Checker& c, EventLevel& e, const std::string& where) {
    c.Enum(e.freeRewardPhase, EventRewardPhase::None, -1, 2, where + ".freeRewardPhase");
    c.Enum(e.passRewardPhase, EventRewardPhase::None, -1, 2, where + ".passRewardPhase");
}

}  // namespace

namespace {

// The player's counters, currencies and settings.
void CheckPlayerFields(Checker& c, SaveData& d) {
    c.ClampReal(d.playingTime, 0.0, SaveBounds::MaxPlayingMilliseconds, 0.0, "playingTime");
    for (auto [field, name] : {std::pair{&d.mileage, "mileage"},
                               {&d.mileageLevel, "mileageLevel"},
                               {&d.costumeMileage, "costumeMileage"},
                               {&d.costumeMileageLevel, "costumeMileageLevel"},
                               {&d.gems, "gems"},
                               {&d.adTicket, "adTicket"},
                               {&d.marinaAdWatchCount, "marinaAdWatchCount"},
                               {&d.eventQuestRefreshCount, "eventQuestRefreshCount"}})
        c.Clamp<int32_t>(*field, 0, SaveBounds::MaxCount, name);
    // The highest index is one below the number of islands: with three islands, 7 becomes 2.
    // IslandCount must therefore never give 0.
    c.Clamp<int32_t>(d.currentIslandIndex, 0, SaveBounds::IslandCount() - 1, "currentIslandIndex");
    c.ClampReal(d.golds, 0.0, SaveBounds::MaxGold, 0.0, "golds");
    c.ClampReal(d.additionalRewardGold, 0.0, SaveBounds::MaxGold, 0.0, "additionalRewardGold");
    c.Enum(d.numberFormatMode, NumberFormatMode::Auto, -1, 11, "numberFormatMode");
    // 2047 has the lowest eleven bits set. This clamps and does not mask, so a larger number such
    // as 5000 becomes 2047 with every bit set, and a negative one becomes 0.
    c.Clamp<int32_t>(d.tutorialProgress, 0, 2047, "tutorialProgress");
    // The list is cut to 64 before its entries are tested, so entries past the 64th are dropped
    // even when some of the first ones are refused.
    c.Cap(d.miniTutorialProgress, 64, "miniTutorialProgress");
    c.Filter(d.miniTutorialProgress, [&](MiniTutorial m, size_t i) {
        if (static_cast<int>(m) >= 0 && static_cast<int>(m) < 64) return true;
        c.Note(At("miniTutorialProgress", i),
               "is " + std::to_string(static_cast<int>(m)) + ", no tutorial; left out");
        return false;
    });
    // An unknown setting becomes high, not the lowest value of the range.
    c.Enum(d.graphicSetting, GraphicSetting::high, 0, 4, "graphicSetting");
    c.Enum(d.autoQualtiySetting, SaveData::AutoQualtiySetting::NotYetInited, 0, 2, "autoQualtiySetting");
}

// The facilities.
void CheckFacilities(Checker& c, SaveData& d) {
    c.Cap(d.facilityDatas, SaveBounds::MaxFacilities, "facilityDatas");
    for (size_t i = 0; i < d.facilityDatas.size(); ++i) {
        FacilityData* f = d.facilityDatas[i].get();
        // A null entry is kept, so the facilities after it do not change their index.
        if (!f) continue;
        const std::string at = At("facilityDatas", i);
        c.Clamp(f->level, 0, SaveBounds::MaxFacilityLevel, at + ".level");
        // The seat and favourite levels start at 1, while level and specialLevel may be 0.
        // CheckFavourites later takes 1 from favoriteLevel to get the number of slots.
        c.Clamp(f->seatLevel, 1, SaveBounds::MaxFacilityLevel, at + ".seatLevel");
        c.Clamp(f->specialLevel, 0, SaveBounds::MaxFacilityLevel, at + ".specialLevel");
        c.Clamp(f->favoriteLevel, 1, SaveBounds::MaxFacilityLevel, at + ".favoriteLevel");
        c.Clamp(f->maxFavoriteLevel, 1, SaveBounds::MaxFacilityLevel, at + ".maxFavoriteLevel");
        c.ClampReal(f->remainGoldEarningTime, 0.0f, SaveBounds::MaxHours, 0.0f,
                    at + ".remainGoldEarningTime");
        // A rough cut that only limits the list's size; CheckFavourites makes the exact one from
        // the slots bought.
        c.Cap(f->favoriteCats, static_cast<size_t>(SaveBounds::MaxFacilityLevel), at + ".favoriteCats");
    }
}

// The resident cats.
void CheckCats(Checker& c, SaveData& d) {
    // CheckRoster has already removed repeated and unknown kinds, so they cannot push a good cat
    // past the cut. With two kinds and the list a, a, b, cutting first would lose b.
    c.Cap(d.residentCatDatas, static_cast<size_t>(SaveBounds::MaxCats()), "residentCatDatas");
    for (size_t i = 0; i < d.residentCatDatas.size(); ++i) {
        CatData* cat = d.residentCatDatas[i].get();
        if (!cat) continue;
        const std::string at = At("residentCatDatas", i);
        c.Enum(cat->type, CatType::resident, 0, 3, at + ".type");
        // A resident's level starts at 1 but its grade at 0. CheckGradeRewards compares against
        // this grade, so it has to be in range by then.
        c.Clamp(cat->level, 1, SaveBounds::MaxCatLevel, at + ".level");
        c.Clamp(cat->grade, 0, CatData::MaxGrade, at + ".grade");
        c.Clamp(cat->xp, 0, SaveBounds::MaxCount, at + ".xp");
        c.Clamp(cat->visitCount, 0, SaveBounds::MaxCount, at + ".visitCount");
        for (auto [field, name] : {std::pair{&cat->costumeNormalCount, "costumeNormalCount"},
                                   {&cat->costumeRareCount, "costumeRareCount"},
                                   {&cat->costumeSpecialCount, "costumeSpecialCount"},
                                   {&cat->costumeUnderGradeCount, "costumeUnderGradeCount"}})
            c.Clamp(*field, 0, SaveBounds::MaxListEntries, at + "." + name);
        c.Cap(cat->costumes, SaveBounds::MaxListEntries, at + ".costumes");
        c.Cap(cat->equippedCostumes, SaveBounds::MaxListEntries, at + ".equippedCostumes");
        c.Cap(cat->poseDatas, SaveBounds::MaxListEntries, at + ".poseDatas");
        for (size_t p = 0; p < cat->poseDatas.size(); ++p)
            c.Enum(cat->poseDatas[p].anim, PoseData::NoAnim, -1, 1 << 16, At(at + ".poseDatas", p) + ".anim");
        // The index in this list is the grade, from 0 to MaxGrade, hence the 1 added to the size.
        c.Cap(cat->gradeRewardStatus, static_cast<size_t>(CatData::MaxGrade + 1), at + ".gradeRewardStatus");
        for (size_t g = 0; g < cat->gradeRewardStatus.size(); ++g)
            c.Enum(cat->gradeRewardStatus[g], GradeRewardStatus::None, -1, 2,
                   At(at + ".gradeRewardStatus", g));
    }
    // Only the length is limited here; repeated or unknown keys in this list are left as they are.
    c.Cap(d.inviteItemCollectedCats, static_cast<size_t>(SaveBounds::MaxCats()), "inviteItemCollectedCats");
}

// Items and quests.
void CheckItemsAndQuests(Checker& c, SaveData& d) {
    CheckItems(c, d.invenItems, "invenItems");
    CheckItems(c, d.costumeItems, "costumeItems");

    if (d.mainQuest) CheckQuest(c, *d.mainQuest, "mainQuest");
    if (d.dailyAllQuest) CheckQuest(c, *d.dailyAllQuest, "dailyAllQuest");
    // The two quest lists get the same treatment, so they are handled as pairs of a pointer and
    // the name used in the log.
    for (auto [list, name] : {std::pair{&d.dailyQuests, "dailyQuests"},
                              {&d.currentSeasonEventQuests, "currentSeasonEventQuests"}}) {
        c.Cap(*list, SaveBounds::MaxListEntries, name);
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i]) CheckQuest(c, *(*list)[i], At(name, i));
    }
}

// The decorations.
void CheckDecorations(Checker& c, SaveData& d) {
    DecoData& deco = d.decoData;
    c.Cap(deco.havingDefaultDecos, SaveBounds::MaxListEntries, "decoData.havingDefaultDecos");
    c.Cap(deco.installedDecos, SaveBounds::MaxListEntries, "decoData.installedDecos");
    // A record whose position cannot be used is dropped here without going back to the inventory,
    // unlike in the next pass. The chain stops at the first bad number, so a record adds one note
    // however many of its fields are bad.
    c.Filter(deco.installedDecos, [&](const std::shared_ptr<InstalledDecoData>& entry, size_t i) {
        if (!entry) return true;
        const std::string at = At("decoData.installedDecos", i);
        const InstalledDecoData& e = *entry;
        // The four rotation components have a much tighter limit of their own: 1.2 passes, while 2
        // drops the record.
        const DecoRotation& r = e.islandDecoRot;
        return c.Finite(e.x, SaveBounds::MaxCoordinate, at + ".x") &&
               c.Finite(e.y, SaveBounds::MaxCoordinate, at + ".y") &&
               c.Finite(e.z, SaveBounds::MaxCoordinate, at + ".z") &&
               c.Finite(e.addY, SaveBounds::MaxCoordinate, at + ".addY") &&
               c.Finite(e.rotY, SaveBounds::MaxCoordinate, at + ".rotY") &&
               c.Finite(r.x, 1.5f, at + ".islandDecoRot.x") && c.Finite(r.y, 1.5f, at + ".islandDecoRot.y") &&
               c.Finite(r.z, 1.5f, at + ".islandDecoRot.z") && c.Finite(r.w, 1.5f, at + ".islandDecoRot.w");
    });
    // A decoration placed on an island that does not exist goes back to the inventory.
    c.Filter(deco.installedDecos, [&](const std::shared_ptr<InstalledDecoData>& entry, size_t i) {
        // Has to run before the clamp further down, which would move the decoration to the last
        // island instead. With three islands, an index of 5 returns it to the inventory here; the
        // clamp would have put it on island 2. Negative indices pass and are left to that clamp.
        if (!entry || entry->islandIndex < SaveBounds::IslandCount()) return true;
        c.Note(At("decoData.installedDecos", i) + ".islandIndex",
               "is " + std::to_string(entry->islandIndex) + ", an island that does not exist; \"" +
                   entry->name + "\" goes back to the inventory");
        // Called while installedDecos is being filtered, so StoreDeco must not add to or remove
        // from that list. The inventory is checked below, after this, so a count raised here still
        // meets its limits.
        deco.StoreDeco(entry->name, 1);
        return false;
    });
    for (size_t i = 0; i < deco.installedDecos.size(); ++i) {
        if (!deco.installedDecos[i]) continue;
        const std::string at = At("decoData.installedDecos", i);
        // Indices above the last island are already gone, so only one below -1 can still change
        // here.
        c.Clamp(deco.installedDecos[i]->islandIndex, -1, SaveBounds::IslandCount() - 1, at + ".islandIndex");
        c.Clamp(deco.installedDecos[i]->defaultDecoIndex, -1, SaveBounds::MaxListEntries,
                at + ".defaultDecoIndex");
    }
    c.Cap(deco.inventoryDecos, SaveBounds::MaxListEntries, "decoData.inventoryDecos");
    for (size_t i = 0; i < deco.inventoryDecos.size(); ++i) {
        InventoryDecoData* e = deco.inventoryDecos[i].get();
        if (!e) continue;
        const std::string at = At("decoData.inventoryDecos", i);
        // A count of 0 is accepted and its entry stays in the inventory.
        c.Clamp(e->count, 0, SaveBounds::MaxCount, at + ".count");
        c.Clamp(e->islandIndex, -1, SaveBounds::IslandCount() - 1, at + ".islandIndex");
        c.Clamp(e->defaultDecoIndex, -1, SaveBounds::MaxListEntries, at + ".defaultDecoIndex");
    }
    c.Cap(d.decoRecipes, SaveBounds::MaxListEntries, "decoRecipes");
}

// Season levels, marina visits and resource searches.
void CheckEventsVisitsAndSearches(Checker& c, SaveData& d) {
    c.Cap(d.eventLevels, SaveBounds::MaxListEntries, "eventLevels");
    // Entries keep their place even when null, and one whose phases were reset stays too.
    for (size_t i = 0; i < d.eventLevels.size(); ++i)
        if (d.eventLevels[i]) CheckEventLevel(c, *d.eventLevels[i], At("eventLevels", i));
    if (d.repeatEventLevel) CheckEventLevel(c, *d.repeatEventLevel, "repeatEventLevel");

    // One visit slot per marina level at most.
    c.Cap(d.catVisits, static_cast<size_t>(SaveBounds::MaxFacilityLevel), "catVisits");
    for (size_t i = 0; i < d.catVisits.size(); ++i) {
        MarinaSlotData* slot = d.catVisits[i].get();
        if (!slot) continue;
        // An unknown phase resets the slot to None; the slot itself stays in the list.
        c.Enum(slot->phase, CatVisitPhase::None, -1, 2, At("catVisits", i) + ".phase");
        c.ClampReal(slot->reducedHours, 0.0f, SaveBounds::MaxHours, 0.0f,
                    At("catVisits", i) + ".reducedHours");
    }
    c.Cap(d.resourceSearchData, SaveBounds::MaxListEntries, "resourceSearchData");
    for (size_t i = 0; i < d.resourceSearchData.size(); ++i) {
        DecoResourceSearchSlotData* slot = d.resourceSearchData[i].get();
        if (!slot) continue;
        const std::string at = At("resourceSearchData", i);
        c.Enum(slot->phase, SearchPhase::None, -1, 2, at + ".phase");
        c.ClampReal(slot->reducedHours, 0.0f, SaveBounds::MaxHours, 0.0f, at + ".reducedHours");
        // The upper end is only a loose guard against absurd numbers and does not prove that the
        // resource exists.
        c.Enum(slot->resource, DecoResource::none, -1, 1 << 16, at + ".resource");
        c.Cap(slot->searchCatDatas, SaveBounds::MaxListEntries, at + ".searchCatDatas");
        for (size_t s = 0; s < slot->searchCatDatas.size(); ++s) {
            SearchCatData& searching = slot->searchCatDatas[s];
            c.Enum(searching.resource, DecoResource::none, -1, 1 << 16,
                   At(at + ".searchCatDatas", s) + ".resource");
            c.Enum(searching.searchResult, SearchResult::None, -1, 1 << 16,
                   At(at + ".searchCatDatas", s) + ".searchResult");
        }
    }
}

// Cooldowns, skipped rewards, coupons and offers.
void CheckTimesAndRewards(Checker& c, SaveData& d) {
    // The good entries are gathered in a new map, and the save's own map is replaced only when one
    // was left out. Without a bad entry the original is not touched.
    StringLongMap cooldowns;
    size_t index = 0;
    for (const auto& [id, ticks] : d.cooldowns) {
        // The index counts refused entries too, so it gives the entry's place in the order the map
        // is walked.
        if (Ticks(c, ticks, At("cooldowns._values", index++))) cooldowns.Add(id, ticks);
    }
    if (cooldowns.size() != d.cooldowns.size()) d.cooldowns = std::move(cooldowns);

    c.Cap(d.skippedCatVisitRewards, SaveBounds::MaxListEntries, "skippedCatVisitRewards");
    // Rewards the player skipped are kept, however odd their counts; only the counts are clamped.
    for (size_t i = 0; i < d.skippedCatVisitRewards.size(); ++i)
        CheckReward(c, d.skippedCatVisitRewards[i], At("skippedCatVisitRewards", i));
    c.Cap(d.coupons, SaveBounds::MaxListEntries, "coupons");
    c.Cap(d.suggestionShopData, SaveBounds::MaxListEntries, "suggestionShopData");
    c.Filter(d.suggestionShopData, [&](const std::shared_ptr<SuggestionShopData>& s, size_t i) {
        // A null offer stays. One without a valid start date is dropped, since a made-up date
        // would change how long it has been running.
        return !s || Ticks(c, s->startDateTick, At("suggestionShopData", i) + ".startDateTick");
    });
    // The purchase ledger is never shortened: a transaction left out could be granted again. A state
    // the game never wrote counts as granted, so the store's redelivery grants nothing twice.
    for (size_t i = 0; i < d.purchaseLedger.size(); ++i)
        if (const auto& r = d.purchaseLedger[i])
            c.Enum(r->state, PurchaseState::granted, 0, 3, At("purchaseLedger", i) + ".state");
}

// ---- what the content allows -----------------------------------------------------------------

bool IsKnownCat(const GameData& game, const std::string& key) {
    // The whole key has to match exactly. Callers must first make sure the table has rows, because
    // an empty one knows no cat.
    return std::any_of(game.catBaseDatas.begin(), game.catBaseDatas.end(),
                       [&](const CatBaseData& row) { return row.key == key; });
}

// One resident per cat kind of the cat table: a kind twice (its bonus would count twice) or a kind
// the table does not know is left out.
void CheckRoster(Checker& c, SaveData& d) {
    const GameData* game = GameData::Instance();
    // Without a loaded cat table every kind would look unknown and the whole roster would be lost,
    // so then only repeated kinds are removed.
    const bool withTable = game && !game->catBaseDatas.empty();
    std::vector<std::string> seen;
    c.Filter(d.residentCatDatas, [&](const std::shared_ptr<CatData>& cat, size_t i) {
        if (!cat) return true;
        const std::string at = At("residentCatDatas", i) + ".key";
        if (withTable && !IsKnownCat(*game, cat->key)) {
            c.Note(at, "is \"" + cat->key + "\", no kind of cat; the cat is left out");
            return false;
        }
        // The first cat of a kind stays, whatever the levels: of a, b, a the last one goes, even
        // if it is the more advanced.
        if (std::find(seen.begin(), seen.end(), cat->key) != seen.end()) {
            c.Note(at, "is \"" + cat->key + "\" a second time; the second is left out");
            return false;
        }
        seen.push_back(cat->key);
        return true;
    });
}

// Grade rewards only from grade 2 up, and claimable only at a grade the cat has reached.
void CheckGradeRewards(Checker& c, SaveData& d) {
    for (size_t i = 0; i < d.residentCatDatas.size(); ++i) {
        CatData* cat = d.residentCatDatas[i].get();
        if (!cat) continue;
        auto& status = cat->gradeRewardStatus;
        for (size_t g = 0; g < status.size(); ++g) {
            const std::string at = At(At("residentCatDatas", i) + ".gradeRewardStatus", g);
            const int grade = static_cast<int>(g);
            // Grades 0 and 1 have no reward, so any other status there is cleared, whatever the
            // cat's grade.
            if (grade < 2 && status[g] != GradeRewardStatus::None) {
                c.Note(at, "is a reward of a grade that has none; taken as none");
                status[g] = GradeRewardStatus::None;
            } else if (grade >= 2 && grade > cat->grade && status[g] == GradeRewardStatus::Available) {
                // Only Available is taken back; other statuses above the cat's grade are left as
                // they are.
                c.Note(at, "is claimable above the cat's grade " + std::to_string(cat->grade) +
                               "; taken as not reached");
                status[g] = GradeRewardStatus::GradeNotMet;
            }
        }
    }
}

// A facility's favourites: each cat once, and no more than the slots bought (one a level past 1,
// at most the game's number of favourite slots).
void CheckFavourites(Checker& c, SaveData& d) {
    for (size_t i = 0; i < d.facilityDatas.size(); ++i) {
        FacilityData* f = d.facilityDatas[i].get();
        if (!f) continue;
        const std::string at = At("facilityDatas", i) + ".favoriteCats";
        std::vector<std::string> seen;
        c.Filter(f->favoriteCats, [&](const std::string& key, size_t slot) {
            // An empty key is not treated as a repeat, so several may stay; they still count as
            // entries when the list is cut.
            if (key.empty()) return true;
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                c.Note(At(at, slot), "is \"" + key + "\" a second time; the second is left out");
                return false;
            }
            seen.push_back(key);
            return true;
        });
        // Level 1 gives no slot and level 4 gives three, unless the game's maximum is lower.
        // CheckFacilities must already have limited favoriteLevel.
        const int slots = std::min(f->favoriteLevel - 1, GameData::MaxFacilityFavoriteCatCount);
        // The lower limit of 0 matters because a negative number turned into size_t would become a
        // huge limit and cut nothing.
        c.Cap(f->favoriteCats, static_cast<size_t>(std::max(slots, 0)), at);
    }
}

// The tutorial's stages are done in order: a stage's bit brings the bits of every stage before it.
void CheckTutorialStages(Checker& c, SaveData& d) {
    // Must stay in rising order, as each stage requires all those listed before it. 512 is not
    // listed, so that bit is neither required nor filled in.
    constexpr int kStages[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 1024};
    int needed = 0;
    for (int stage : kStages) {
        if (d.tutorialProgress & stage) {
            // The required bits that are not set. For a progress of 4 the stages 1 and 2 are
            // needed, so 3 is missing and the result is 7. For 1028, stage 4 first gives 1031 and
            // stage 1024 then gives 1535, with two notes.
            const int missing = needed & ~d.tutorialProgress;
            if (missing) {
                c.Note("tutorialProgress", "is " + std::to_string(d.tutorialProgress) +
                                               ", a stage without the stages before it; taken as " +
                                               std::to_string(d.tutorialProgress | missing));
                d.tutorialProgress |= missing;
            }
        }
        // Added whether or not the player has done the stage, so later stages require it as well.
        // The bits filled in belong to stages already passed, so one walk is enough.
        needed |= stage;
    }
}

}  // namespace

// Gives a count, while the constant is a highest index, hence the 1 added. An empty table is
// treated like a missing one: a count of 0 would make the upper limit -1, and a clamp starting at
// 0 would then turn the valid index 0 into -1.
int SaveBounds::IslandCount() {
    const GameData* game = GameData::Instance();
    if (!game || game->islands.empty()) return MaxIslandIndexWithoutContent + 1;
    return static_cast<int>(game->islands.size());
}

// An empty table falls back to the constant too, because a limit of 0 would cut every resident
// from the save.
int SaveBounds::MaxCats() {
    const GameData* game = GameData::Instance();
    if (!game || game->catBaseDatas.empty()) return MaxCatsWithoutContent;
    return static_cast<int>(game->catBaseDatas.size());
}

// Returns the number of notes, 0 when nothing had to be put right. The Checker is new on each
// call, so counts do not add up between saves.
int SaveBounds::Apply(SaveData& d) {
    Checker c;
    CheckPlayerFields(c, d);
    // Needs the progress already clamped: a negative number has its high bits set and would look
    // like many finished stages.
    CheckTutorialStages(c, d);
    CheckFacilities(c, d);
    CheckFavourites(c, d);
    // Comes before CheckCats for the sake of its cut, and so the indices that CheckCats and
    // CheckGradeRewards log are those of the roster after this removal.
    CheckRoster(c, d);
    CheckCats(c, d);
    CheckGradeRewards(c, d);
    CheckItemsAndQuests(c, d);
    CheckDecorations(c, d);
    CheckEventsVisitsAndSearches(c, d);
    CheckTimesAndRewards(c, d);
    return c.changes;
}
