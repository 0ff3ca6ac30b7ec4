// The content holds every reward box the code names by key.
#include <gtest/gtest.h>

#include "foundation/game_data.h"
#include "foundation/reward_box_data.h"
#include "testing/test_support.h"

namespace {

using RewardContentTest = engine::testing::EngineTest;

TEST_F(RewardContentTest, EveryRewardBoxTheCodeNamesExists) {
    // Loads the game's content in place of hand-made rows, so a key missing from the tables fails
    // here.
    GameData::Instance()->Initialize();
    std::vector<std::string> keys = {"DailyQuestReward_completeAll", "interaction_rub", "hairball", "free_lucky_box",
                                     "costume_box_01", "mileage", "sandGlass_01", "visitCatRewardNormal",
                                     "visitCatRewardRare", "visitCatRewardSpecial"};
    // Each resource adds one shop key and three search keys, 16 on top of the 10 above. The search
    // keys, such as "decoResourceSearchResult_fail_wood", follow the form GetResourceRewardData
    // looks up.
    for (const char* res : {"wood", "cloth", "seed", "shootingStar"}) {
        keys.push_back(std::string("shop_") + res + "_1000");
        for (const char* result : {"fail", "success_normal", "success_great"})
            keys.push_back(std::string("decoResourceSearchResult_") + result + "_" + res);
    }
    for (const auto& key : keys) {
        EXPECT_TRUE(RewardBoxData::IsExist(key)) << key;
        // Reads the stored row without drawing a prize. A missing row is already reported above
        // and the loop goes on, hence the null check.
        const RewardBoxData* row = DataTable<RewardBoxData>::Find(key);
        if (row && row->IsRandomBox()) {
            EXPECT_TRUE(RandomBoxData::IsExist(row->randomBox)) << key;
        }
    }
}

// Random boxes draw cat items by grade: the shipped items give every grade a candidate.
TEST_F(RewardContentTest, EveryCatItemGradeHasRandomBoxCandidates) {
    GameData::Instance()->Initialize();
    for (Grade grade : {Grade::Normal, Grade::Rare, Grade::Special}) {
        // Counts by grade and category together, because a grade with add-ons alone would leave a
        // cat item draw without a candidate.
        int candidates = 0;
        for (const auto& item : GameData::Instance()->RandomBoxItems())
            if (item.grade == grade && item.category == InvenItemCategory::CatItem) ++candidates;
        EXPECT_GT(candidates, 0) << static_cast<int>(grade);
    }
}

}  // namespace
