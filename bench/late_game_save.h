/*
 * Builds a large player record in memory from constants and loop counters, reading no tables and
 * using no random source, so each call returns equal data. Every call also allocates its own
 * objects, so a caller may change its copy without touching another's. The main scene's benchmark
 * does so: it replaces the facilities, residents and installed decorations with ones its tables
 * know, and keeps the inventories, quests and cooldowns. The function is inline so that several
 * sources can include it.
 */
#pragma once
// A late-game save for the benchmarks: three islands of facilities, 40 cats with costumes and poses,
// 300 decorations and every quest list.
#include <memory>
#include <string>

#include "player/save_data.h"

inline SaveData LateGameSave() {
    SaveData s;
    s.playingTime = 987654321.0;
    s.golds = 3.2e18;
    s.gems = 12345;
    s.currentIslandIndex = 2;
    s.tutorialProgress = 1535;
    // Islands count from 1 here because the number goes into the key, while the decorations below
    // use islandIndex 0 to 2. This makes 3 * 14 = 42 facilities.
    for (int island = 1; island <= 3; ++island) {
        for (int i = 0; i < 14; ++i) {
            auto f = std::make_shared<FacilityData>();
            f->key = "velmora0" + std::to_string(island) + "_facility" + std::to_string(i);
            f->level = 150 + i;
            f->seatLevel = 3;
            f->specialLevel = 1;
            f->favoriteLevel = 4;
            f->remainGoldEarningTime = 12.75f;
            f->favoriteCats = {"cat_1", "cat_2", "cat_3"};
            s.facilityDatas.push_back(f);
        }
    }
    for (int i = 0; i < 40; ++i) {
        auto c = std::make_shared<CatData>("cat_" + std::to_string(i));
        c->type = CatType::resident;
        c->level = 30 + i;
        c->grade = 1 + i % 5;
        c->xp = 1234;
        c->visitCount = 17;
        c->name = "Nabi " + std::to_string(i);
        // Six parts per cat with no overlap: cat 0 owns parts 0 to 5, cat 39 owns 234 to 239. The
        // three equipped ones are taken from the cat's own list.
        for (int k = 0; k < 6; ++k) c->costumes.push_back("costume_part_" + std::to_string(i * 6 + k));
        c->equippedCostumes = {c->costumes[0], c->costumes[1], c->costumes[2]};
        // Slots 0 and 1 are of the "level" sort with 10 and 20, slot 2 is "gem" with 30; the poses
        // are 4096, 4097 and 4098.
        for (int p = 0; p < 3; ++p)
            c->poseDatas.emplace_back(
                PoseSlotInfo{"slot" + std::to_string(p), p == 2 ? "gem" : "level", 10 * (p + 1)},
                static_cast<CatAnimState>(4096 + p));
        s.residentCatDatas.push_back(c);
        s.inviteItemCollectedCats.push_back(c->key);
    }
    for (int i = 0; i < 120; ++i)
        s.invenItems.push_back(std::make_shared<InvenItemData>("item_" + std::to_string(i), i, i % 7 == 0));
    for (int i = 0; i < 150; ++i)
        s.costumeItems.push_back(std::make_shared<InvenItemData>("costume_" + std::to_string(i), 1, false));
    s.mainQuest = std::make_shared<QuestStatus>("main_0123");
    for (int i = 0; i < 3; ++i)
        s.dailyQuests.push_back(std::make_shared<QuestStatus>("daily_" + std::to_string(i)));
    s.dailyAllQuest = std::make_shared<QuestStatus>("DailyAllQuest");
    for (int i = 0; i < 5; ++i)
        s.currentSeasonEventQuests.push_back(std::make_shared<QuestStatus>("season_" + std::to_string(i)));
    for (int i = 0; i < 30; ++i) s.eventLevels.push_back(std::make_shared<EventLevel>());
    s.repeatEventLevel = std::make_shared<EventLevel>();
    for (int i = 0; i < 300; ++i) {
        auto d = std::make_shared<InstalledDecoData>();
        // The set number repeats every 12, so decoration 13 is "[set1]deco_13". The recipes below
        // use the same formula, so their 80 names equal those of the first 80 decorations.
        d->name = "[set" + std::to_string(i % 12) + "]deco_" + std::to_string(i);
        d->x = 1.25f * i;
        d->y = 0.5f;
        d->z = -0.75f * i;
        d->addY = 0.1f;
        d->rotY = 90;
        d->islandIndex = i % 3;
        s.decoData.installedDecos.push_back(d);
    }
    for (int i = 0; i < 40; ++i)
        s.decoData.inventoryDecos.push_back(
            std::make_shared<InventoryDecoData>(InventoryDecoData{"stored_" + std::to_string(i), 2}));
    for (int i = 0; i < 80; ++i)
        s.decoRecipes.push_back("[set" + std::to_string(i % 12) + "]deco_" + std::to_string(i));
    for (int i = 0; i < 4; ++i) s.catVisits.push_back(std::make_shared<MarinaSlotData>());
    for (int i = 0; i < 2; ++i)
        s.resourceSearchData.push_back(std::make_shared<DecoResourceSearchSlotData>());
    // The LL suffix keeps the sum in 64 bits; adding i gives each cooldown a different value.
    for (int i = 0; i < 12; ++i) s.cooldowns.Add("cooldown_" + std::to_string(i), 638400000000000000LL + i);
    for (int i = 0; i < 5; ++i) {
        // Declared inside the loop, so each box starts empty and ends with a single AddInvenItem
        // call's worth of items.
        RewardBoxData r;
        r.ID = "hairball";
        r.gold = 100;
        r.AddInvenItem("woolBall_00", 2);
        s.skippedCatVisitRewards.push_back(r);
    }
    for (int i = 0; i < 10; ++i) s.coupons.push_back("COUPON" + std::to_string(i));
    s.suggestionShopData.push_back(std::make_shared<SuggestionShopData>("suggestion_ship01"));
    return s;
}
