#include "rules/rename_cat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "records/cat_data.h"
#include "foundation/game_data.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/save_commit.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "rules/rule_events.h"
#include "testing/test_support.h"

namespace {

class RenameCatRuleTest : public engine::testing::ShippedContentTest {
protected:
    RenameCatRuleTest() {
        GameData::Instance()->Initialize();
        RuleEvents::Get().catRenamed.Subscribe([this](const std::shared_ptr<CatData>&) { ++followed; });
        cat = std::make_shared<CatData>("butter");
        cat->type = CatType::resident;
        cat->grade = 1;
        cat->name = "Old";
    }
    std::shared_ptr<CatData> cat;
    int followed = 0;
};

TEST_F(RenameCatRuleTest, EachRefusalKeepsTheNameAndTheGold) {
    EXPECT_EQ(rules::CanRenameCat(cat.get(), "Mochi", 0).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    struct Case {
        const char* name;
        bool named;
        std::string text;
        double gold, price;
        Refusal refusal;
    };
    const Case cases[] = {
        {"no record named", false, "Mochi", 500, 120, Refusal::nothingNamed},
        {"a broken sequence", true, "Mi\xFFmi", 500, 120, Refusal::badText},
        {"a lone surrogate, free", true, "Mo\xED\xA0\x80", 500, 0, Refusal::badText},
        {"no gold", true, "Mochi", 0, 120, Refusal::notEnoughGold},
        {"a coin short", true, "Mochi", 119, 120, Refusal::notEnoughGold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wallet::SetGold(c.gold);
        ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
        const std::shared_ptr<CatData> record = c.named ? cat : nullptr;
        EXPECT_EQ(rules::CanRenameCat(record.get(), c.text, c.price).refusal, c.refusal);
        engine::LogCapture log;
        EXPECT_EQ(rules::RenameCat(record, c.text, c.price).refusal, c.refusal);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "RenameCat"), 1);
        EXPECT_EQ(cat->name, "Old");
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), c.gold);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(followed, 0);
    }
}

TEST_F(RenameCatRuleTest, ARenameSpendsSetsTheNameAndKeepsBothInOneWrite) {
    ASSERT_TRUE(PlayData::Load());
    PlayData::Data()->residentCatDatas.push_back(cat);
    struct Case {
        const char* name;
        std::string text;
        double price;
        std::string kept;  // the record's custom name after it
        double goldAfter;
    };
    const Case cases[] = {
        {"a paid name", "Sir Butter", 120, "Sir Butter", 380},
        {"a free name (the invite's)", "Mochi", 0, "Mochi", 500},
        {"a blank name takes the custom name away", "   ", 50, "", 450},
        {"exactly the gold held", "Pudding", 500, "Pudding", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        followed = 0;
        Wallet::SetGold(500);
        ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
        EXPECT_TRUE(rules::CanRenameCat(cat.get(), c.text, c.price));
        ASSERT_TRUE(rules::RenameCat(cat, c.text, c.price));
        EXPECT_EQ(cat->name, c.kept);
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), c.goldAfter);
        EXPECT_EQ(followed, 1);
        // The name and the gold wait for one write within a moment, with the rename's reason.
        EXPECT_TRUE(SaveCommit::IsPending());
        EXPECT_EQ(SaveService::LastMarkReason(), SaveReason::catRename);
        SaveCommit::Tick(SaveCommit::DelaySeconds);
        EXPECT_FALSE(SaveService::IsMarked());
        const auto stored = PlayData::LoadFromDiskAndServer();
        ASSERT_TRUE(stored.has_value());
        ASSERT_EQ(stored->residentCatDatas.size(), 1u);
        EXPECT_EQ(stored->residentCatDatas[0]->name, c.kept);
        EXPECT_DOUBLE_EQ(stored->golds, c.goldAfter);
    }
}

}  // namespace
