#include "records/cat_data.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "foundation/content_reader.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/quest_events.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "player/play_data.h"
#include "testing/saved_records_test_support.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// The costume parts as a test sets them.
struct SetCostumeCatalogue final : CostumeCatalogue {
    std::map<std::string, CostumePart> parts;
    // A key that is not in the map gives nullopt, which is how a test presents a costume part the
    // catalogue does not know.
    std::optional<CostumePart> PartOf(const std::string& key) override {
        const auto it = parts.find(key);
        if (it == parts.end()) return std::nullopt;
        return it->second;
    }
    std::vector<std::string> RandomBoxGroup(Grade) override { return {}; }
};

// The roster's poses and the pose reward window as a test sets them.
struct SetCatRecordServices final : CatRecordServices {
    // Left unset, this answers AllPoses with nullopt; a test that wants its own candidates has to
    // fill it in.
    std::optional<std::vector<CatAnimState>> poses;
    std::vector<PoseData> shown;
    std::optional<std::vector<CatAnimState>> AllPoses() override { return poses; }
    // Keeps a copy of each pose shown, so a test can count the reward windows as well as read
    // their contents.
    void ShowPoseReward(const PoseData& pose) override { shown.push_back(pose); }
};

// The returned pointer is the same object the port was given, so a test can still set the poses
// and read what was shown after the installation.
std::shared_ptr<SetCatRecordServices> InstallCatRecordServices() {
    auto services = std::make_shared<SetCatRecordServices>();
    CatRecordServicesPort::Install(services);
    return services;
}

// The shipped tables and texts, in English, with level rules the tests can reckon with.
class CatDataTest : public engine::testing::ShippedContentTest {
protected:
    CatDataTest() {
        engine::testing::InstallSavedRecords();
        data = GameData::Instance();
        data->Initialize();
        StringData::InitTable(LocaleData::Instance()->stringList);
        Locale::SetLocale(SystemLanguage::English);
        CatCommonData& c = data->catCommonData;
        c.goldEarningCoefficient = 0.01f;
        c.baseCost = 10;
        c.levelCoefficient = 5;
        c.expCoefficient = 2;
        c.expFactor = 2;
        c.levelUpLimits = {5, 10, 15, 20};
        CatGradeStatData rare;
        rare.grade = Grade::Rare;
        rare.inviteItemCost = 10;
        rare.baseGoldBonus = 0.1f;
        rare.gradeUpCosts = {5, 8, 12, 18};
        rare.gradeUpBonuses = {0.1f, 0.15f, 0.2f, 0.3f, 0.4f};
        rare.gradeUpGemRewards = {0, 20, 30, 50, 80};
        data->catGradeStatDatas[1] = rare;
    }
    // "coco" is a Rare kind in the shipped table.
    static CatData Rare(int grade = 1, int level = 1) {
        CatData cat("coco");
        cat.type = CatType::resident;
        cat.grade = grade;
        cat.level = level;
        return cat;
    }
    GameData* data = nullptr;
};

TEST_F(CatDataTest, TheExperienceCurveIsSinglePrecisionAndTruncated) {
    const CatCommonData& c = data->catCommonData;
    // Level 1: baseCost + expCoefficient (the power term is 1).
    EXPECT_EQ(c.GetNextXP(1), 12);
    EXPECT_EQ(c.GetNextXP(2), 19);  // 10 + 5 + 2 x 2
    EXPECT_EQ(c.GetNextXP(4), 41);  // 10 + 15 + 2 x 8
    CatCommonData fractional = c;
    // With the level term at zero and the power at 1, the sum is 1.9 + 0.05, which rounding to
    // nearest would turn into 2 instead of 1.
    fractional.baseCost = 1.9f;
    fractional.expCoefficient = 0.05f;
    fractional.levelCoefficient = 0;
    EXPECT_EQ(fractional.GetNextXP(1), 1);  // 1.95 truncates
    // A curve past the int range stops at its top instead of wrapping to a negative need.
    EXPECT_EQ(c.GetNextXP(200), std::numeric_limits<int>::max());
}

TEST_F(CatDataTest, TheLevelLimitFollowsTheGrade) {
    const CatCommonData& c = data->catCommonData;
    for (int level : {1, 5, 50, 1000}) {
        EXPECT_TRUE(c.CanLevelUp(level, 0)) << level;
        EXPECT_TRUE(c.CanLevelUp(level, 5)) << level;
    }
    for (int g = 1; g <= 4; ++g) {
        const int limit = c.levelUpLimits[g - 1];
        // The limit itself is included: at grade 1 a cat of level 5 may still rise, while one of
        // level 6 may not.
        EXPECT_TRUE(c.CanLevelUp(limit, g)) << g;
        EXPECT_FALSE(c.CanLevelUp(limit + 1, g)) << g;
    }
    // IsMaxGrade goes by the four level limits, whereas GradeUp goes by the five bonuses, so the
    // two do not share one top grade.
    EXPECT_FALSE(c.IsMaxGrade(3));
    EXPECT_TRUE(c.IsMaxGrade(4));  // the length of the limit list
    EXPECT_EQ(Rare(2, 10).CanLevelUp(), true);
    EXPECT_EQ(Rare(2, 11).CanLevelUp(), false);
}

TEST_F(CatDataTest, AddXpCoveringTwoLevelsRaisesOneAndKeepsTheRest) {
    CatData cat = Rare(1, 1);
    int changes = 0, levelUps = 0, questLevelUps = 0;
    cat.onChange = [&](CatData&) { ++changes; };
    cat.onLevelUp = [&] {
        // Counting before comparing makes the two counters equal here just when the quest event
        // has already been raised for this same level.
        ++levelUps;
        EXPECT_EQ(questLevelUps, levelUps);  // the quests hear it first
    };
    QuestEvents::Get().onCatLevelUp.Subscribe([&] { ++questLevelUps; });
    // Clears any mark left by the setup, so the mark checked below can come from AddXp alone.
    SaveService::ForgetMark();
    LogCapture logs;

    // Level 1 takes 12 of the 34 and leaves 22. That already covers the 19 of level 2, yet one
    // call raises one level at most.
    cat.AddXp(12 + 19 + 3);  // enough for level 1 -> 2 and 2 -> 3
    EXPECT_EQ(cat.level, 2);
    EXPECT_EQ(cat.xp, 19 + 3);
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(questLevelUps, 1);
    // onChange fires once per call, whether or not a level was gained; after the three calls of
    // this test it stands at 3 against two level-ups.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(SaveService::IsMarked());
    EXPECT_TRUE(logs.Contains("AddXp xp: 0, amount: 34"));

    // Adding nothing still runs the level check: 22 - 19 leaves 3 at level 3.
    cat.AddXp(0);  // the surplus reaches the next level at the next call
    EXPECT_EQ(cat.level, 3);
    EXPECT_EQ(cat.xp, 3);

    // Level 3 needs 28, so 4 points change the experience and leave the level alone.
    cat.AddXp(1);
    EXPECT_EQ(cat.level, 3);
    EXPECT_EQ(cat.xp, 4);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(levelUps, 2);
}

TEST_F(CatDataTest, GradeUpStopsAtTheHighestGradeAndOpensTheRewards) {
    // Five bonuses make 5 the highest grade, and a further GradeUp leaves the record there.
    CatData top = Rare(5);
    top.GradeUp();
    EXPECT_EQ(top.grade, 5);

    CatData cat = Rare(1);
    cat.GradeUp();
    EXPECT_EQ(cat.grade, 2);
    // The reward status is indexed by the grade itself, unlike the bonus and gem lists, which are
    // read at grade - 1. Slot 3 stays unmet until that grade is reached.
    EXPECT_EQ(cat.gradeRewardStatus[2], GradeRewardStatus::Available);
    EXPECT_EQ(cat.gradeRewardStatus[1], GradeRewardStatus::None);
    EXPECT_EQ(cat.gradeRewardStatus[3], GradeRewardStatus::GradeNotMet);
    EXPECT_TRUE(cat.IsGradeRewardAvailable());

    CatData invited("coco");
    invited.GradeUp();  // the invite: 0 -> 1 carries no reward
    EXPECT_EQ(invited.grade, 1);
    EXPECT_FALSE(invited.IsGradeRewardAvailable());

    // The highest grade is the length of the rarity's bonus list.
    data->catGradeStatDatas[1].gradeUpBonuses = {0.1f, 0.2f, 0.3f};
    CatData short3 = Rare(3);
    short3.GradeUp();
    EXPECT_EQ(short3.grade, 3);
    // FixCatGrade pulls a grade beyond the list back to its end, here from 7 to 3, as when the
    // table has become shorter than the record expects.
    CatData over = Rare(7);
    over.FixCatGrade();
    EXPECT_EQ(over.grade, 3);
}

TEST_F(CatDataTest, TheGoldBonusAddsGradeLevelAndCostumes) {
    struct Case {
        int grade, level;
        float levelBonus;
    };
    // The expected value is the grade's bonus, the base 0.1 and 0.01 per level above the first:
    // grade 5 at level 30 gives 0.4 + 0.1 + 0.29 = 0.79.
    const Case cases[] = {
        {1, 1, 0.1f + 0.1f},
        {2, 1, 0.15f + 0.1f},
        {3, 11, 0.2f + (0.1f + 0.01f * 10)},
        {5, 30, 0.4f + (0.1f + 0.01f * 29)},
    };
    for (const auto& c : cases) {
        CatData cat = Rare(c.grade, c.level);
        EXPECT_FLOAT_EQ(cat.CatLevelBonus(), c.levelBonus) << c.grade << "/" << c.level;
        EXPECT_FLOAT_EQ(cat.CatGoldBonus(), c.levelBonus) << "no costumes";
        // Setting the count directly skips the catalogue and shows that costumes are added on top
        // of the level bonus, 0.08 for one Rare part.
        cat.costumeRareCount = 1;
        EXPECT_FLOAT_EQ(cat.CatGoldBonus(), c.levelBonus + 0.08f);
    }
    CatData cat = Rare(3);
    EXPECT_FLOAT_EQ(cat.GradeUpBonus(), 0.2f);
    // The gem reward is asked for a given grade, not the cat's own: this cat is grade 3, yet 2
    // reads the second entry and 5 the fifth.
    EXPECT_EQ(cat.GradeUpGemReward(2), 20);
    EXPECT_EQ(cat.GradeUpGemReward(5), 80);
    EXPECT_EQ(cat.InviteItemCost(), 10);
    EXPECT_EQ(cat.FavoriteCatItem(), "featherToy_00");
    ASSERT_NE(cat.catGradeStatData(), nullptr);
    EXPECT_EQ(cat.catGradeStatData()->grade, Grade::Rare);
    EXPECT_EQ(cat.NextXP(), 12);
}

TEST_F(CatDataTest, FiguresOutsideTheTablesAreLoggedAndZero) {
    LogCapture logs;
    CatData stranger("noSuchCat");
    // Grade 1 would be valid for a known kind, so the zeros below come from the missing kind and
    // not from the grade.
    stranger.grade = 1;
    EXPECT_EQ(stranger.InviteItemCost(), 0);
    EXPECT_FLOAT_EQ(stranger.GradeUpBonus(), 0.0f);
    EXPECT_EQ(stranger.FavoriteCatItem(), "");
    EXPECT_GT(logs.Count(LogLevel::Error, "noSuchCat"), 0);
    logs.Clear();
    // Now the kind is known but the figures are not: grade 0 lies before the first entry and
    // reward 6 past the fifth, one error each.
    CatData notInvited = Rare(0);
    EXPECT_FLOAT_EQ(notInvited.GradeUpBonus(), 0.0f);
    EXPECT_EQ(notInvited.GradeUpGemReward(6), 0);
    EXPECT_EQ(logs.Count(LogLevel::Error), 2);
}

// The bonus is asked for on every income figure: a record of a grade without a bonus is reported
// once, however often it is asked and by however many copies; another grade is reported again.
TEST_F(CatDataTest, ARecordWithoutAGradeUpBonusIsReportedOnce) {
    LogCapture logs;
    CatData first = Rare(0);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(first.GradeUpBonus(), 0.0f);
    EXPECT_EQ(logs.Count(LogLevel::Error, "gradeUpBonus"), 1);
    EXPECT_FLOAT_EQ(Rare(0).GradeUpBonus(), 0.0f);
    EXPECT_EQ(logs.Count(LogLevel::Error, "gradeUpBonus"), 1);
    // Grade 9 is a second grade without a bonus, so it gets its own report, and the message names
    // the grade.
    EXPECT_FLOAT_EQ(Rare(9).GradeUpBonus(), 0.0f);
    EXPECT_EQ(logs.Count(LogLevel::Error, "gradeUpBonus of grade 9"), 1);
}

TEST_F(CatDataTest, CostumeBonusCountsPartsByRarityAndRequiredGrade) {
    auto catalogue = std::make_shared<SetCostumeCatalogue>();
    // A part of no slot and no set: only its rarity and the grade it asks for count here.
    const auto part = [](Grade rarity, int grade) {
        CostumePart p;
        p.costumeGrade = rarity;
        p.intimacyGrade = grade;
        return p;
    };
    catalogue->parts = {{"hat_rare", part(Grade::Rare, 3)}, {"bow_normal", part(Grade::Normal, 1)}};
    CostumeCataloguePort::Install(catalogue);
    int questCostumes = 0;
    QuestEvents::Get().onAddCostume.Subscribe([&] { ++questCostumes; });

    CatData cat = Rare(2);
    EXPECT_FLOAT_EQ(cat.CostumeBonus(), 0.0f);
    cat.AddCostume("hat_rare");
    EXPECT_FLOAT_EQ(cat.CostumeBonus(), 0.02f);  // needs grade 3
    cat.GradeUp();
    EXPECT_FLOAT_EQ(cat.CostumeBonus(), 0.02f);  // a grade-up does not recount
    cat.UpdateCostumeBonus();
    EXPECT_FLOAT_EQ(cat.CostumeBonus(), 0.08f);
    cat.AddCostume("bow_normal");
    cat.AddCostume("unknown_part");
    EXPECT_FLOAT_EQ(cat.CostumeBonus(), 0.12f);
    EXPECT_EQ(questCostumes, 3);
    LogCapture logs;
    cat.AddCostume("hat_rare");  // already owned: no event
    EXPECT_EQ(questCostumes, 3);
    EXPECT_TRUE(logs.Contains("AddCostume: already have hat_rare!"));
}

TEST_F(CatDataTest, NamesOfResidentsAndVisitors) {
    struct Case {
        CatType type;
        std::string custom;
        std::string shown;
    };
    // A custom name replaces the kind's name, and the guest prefix goes in front of either. Guests
    // and tutorial cats carry the prefix; residents and ready cats do not.
    const Case cases[] = {
        {CatType::resident, "", "Coco"},
        {CatType::resident, "Mittens", "Mittens"},
        {CatType::ready, "", "Coco"},
        {CatType::guest, "", "[Guest] Coco"},
        {CatType::guest, "Mittens", "[Guest] Mittens"},
        {CatType::tutorial, "", "[Guest] Coco"},
    };
    for (const auto& c : cases) {
        CatData cat("coco");
        cat.type = c.type;
        cat.name = c.custom;
        EXPECT_EQ(cat.Name(), c.shown) << static_cast<int>(c.type) << " " << c.custom;
    }
    EXPECT_EQ(CatData::GradeToString(2), "Friendly");
    EXPECT_EQ(CatData("coco").GetIcon().name, "Cat.coco");
    EXPECT_TRUE(CatData("coco").GetIcon().texture);
    LogCapture logs;
    // An unknown kind falls back to the dummy image, so a caller still gets a sprite to draw.
    EXPECT_EQ(CatData("noSuchCat").GetIcon().name, ImageData::Get(ImageData::DummyKey).name);
}

TEST_F(CatDataTest, AVisitWithoutARewardKeyKeepsTheReward) {
    CatData cat("coco");
    cat.type = CatType::guest;
    int changes = 0;
    cat.onChange = [&](CatData&) { ++changes; };
    const std::string key = "visitCatRewardRare";
    // The key goes in as a pointer, so null can mean "no new reward" and leave the earlier one in
    // place; the visit is counted and onChange raised either way.
    cat.Visit(&key);
    ASSERT_TRUE(cat.GetVisitReward());
    EXPECT_EQ(cat.GetVisitReward()->ID, key);
    cat.Visit(nullptr);
    ASSERT_TRUE(cat.GetVisitReward());
    EXPECT_EQ(cat.GetVisitReward()->ID, key);
    EXPECT_EQ(cat.visitCount, 2);
    EXPECT_EQ(changes, 2);
    cat.SetType(CatType::resident);
    EXPECT_FALSE(cat.GetVisitReward());  // only a guest brings one
}

TEST_F(CatDataTest, TheDefaultPosesAreThePoseStates) {
    const auto poses = CatData::AllPoses();
    ASSERT_EQ(poses.size(), 26u);
    EXPECT_EQ(poses.front(), CatAnimState::sit_pose_angry);
    EXPECT_EQ(static_cast<int>(poses.front()), 4096);
    EXPECT_EQ(static_cast<int>(poses.back()), 4121);
    // The poses must fill one unbroken run of enum values, 4096 to 4121, in order. A state put
    // into that run without "pose" in its name fails here.
    for (size_t i = 0; i < poses.size(); ++i) {
        EXPECT_EQ(static_cast<int>(poses[i]), 4096 + static_cast<int>(i));
        EXPECT_NE(Enums::Name(poses[i]).find("pose"), std::string::npos);
    }
}

TEST_F(CatDataTest, AddPoseReplacesTheSlotsPoseWithAnotherAndShowsIt) {
    const PoseSlotInfo slot{"slot1", "grade", 2};
    auto services = InstallCatRecordServices();
    // Two candidates make the random draw predictable: with one already held, a single pose is
    // left to pick.
    services->poses = std::vector<CatAnimState>{CatAnimState::sit_pose_ok, CatAnimState::sit_pose_wink};
    const std::vector<PoseData>& shown = services->shown;

    CatData cat = Rare(2);
    cat.poseDatas.emplace_back(slot, CatAnimState::sit_pose_ok);
    LogCapture logs;
    cat.AddPose(slot);
    ASSERT_EQ(cat.poseDatas.size(), 1u);
    EXPECT_EQ(cat.poseDatas[0].anim, CatAnimState::sit_pose_wink);  // the replaced pose is no candidate
    EXPECT_EQ(cat.poseDatas[0].poseSlotInfo.key, "slot1");
    EXPECT_EQ(logs.Count(LogLevel::Warning, "already have pose at slot1"), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].anim, CatAnimState::sit_pose_wink);

    // Another slot takes the last pose; then none is left and the record stays as it is.
    const PoseSlotInfo slot2{"slot2", "level", 10};
    // The first pose became free when slot1 was overwritten, so it is now the one candidate not
    // held by the cat.
    cat.AddPose(slot2);
    ASSERT_EQ(cat.poseDatas.size(), 2u);
    EXPECT_EQ(cat.poseDatas[1].anim, CatAnimState::sit_pose_ok);
    logs.Clear();
    // Both poses are held now. The failed attempt must leave slot1 untouched and open no reward
    // window, hence the count of 2 below.
    cat.AddPose(slot);
    ASSERT_EQ(cat.poseDatas.size(), 2u);
    EXPECT_EQ(cat.poseDatas[0].anim, CatAnimState::sit_pose_wink);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no pose left"), 1);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(CatDataTest, AddPoseDrawsEveryCandidate) {
    engine::Random::Seed(11);
    std::set<CatAnimState> drawn;
    // Each round starts with a cat that holds no pose, so all 26 are candidates. The chance that
    // 400 fair draws miss at least one of them is about 4 in a million, and the seed keeps the run
    // repeatable.
    for (int i = 0; i < 400; ++i) {
        CatData cat = Rare(2);
        cat.AddPose(PoseSlotInfo{"s", "", 0});
        ASSERT_EQ(cat.poseDatas.size(), 1u);
        drawn.insert(cat.poseDatas[0].anim);
    }
    EXPECT_EQ(drawn.size(), 26u);
}

TEST_F(CatDataTest, ToStringNamesTheRecord) {
    CatData cat = Rare(3);
    cat.visitCount = 4;
    cat.facilityUseCount = 2;
    EXPECT_EQ(cat.ToString(),
              "key: coco, type: resident, grade: 3, inviteItemCost: 10, visitCount: 4, facilityUseCount: 2");
}

TEST_F(CatDataTest, TheShippedContentHasTheCatFiguresAndTexts) {
    GameData* shipped = GameData::Instance();
    shipped->Initialize();
    // The fixture changed the rules; read them again as shipped.
    auto fresh = GameData::LoadStored();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->catGradeStatDatas.size(), 3u);
    const Grade order[] = {Grade::Normal, Grade::Rare, Grade::Special};
    for (size_t i = 0; i < 3; ++i) {
        const auto& row = fresh->catGradeStatDatas[i];
        EXPECT_EQ(row.grade, order[i]);
        EXPECT_GT(row.inviteItemCost, 0);
        EXPECT_EQ(row.gradeUpCosts.size(), 4u);
        EXPECT_EQ(row.gradeUpBonuses.size(), static_cast<size_t>(CatData::MaxGrade));
        EXPECT_EQ(row.gradeUpGemRewards.size(), static_cast<size_t>(CatData::MaxGrade));
    }
    EXPECT_EQ(fresh->catCommonData.levelUpLimits.size(), 4u);
    EXPECT_GT(fresh->catCommonData.GetNextXP(1), 0);
    for (const auto& kind : fresh->catBaseDatas) {
        EXPECT_NE(kind.grade, Grade::None) << kind.key;
        EXPECT_FALSE(kind.favoriteCatItem.empty()) << kind.key;
    }
    EXPECT_TRUE(Locale::IsExist("visitCatNamePrefix"));
    // The texts start at grade 0, since a cat that has not been invited has that grade.
    for (int g = 0; g <= CatData::MaxGrade; ++g)
        EXPECT_TRUE(Locale::IsExist("cat.grade." + std::to_string(g))) << g;
}

TEST_F(CatDataTest, TheIslandsCatBonusCountsResidentsOnly) {
    auto resident = std::make_shared<CatData>(Rare(2, 3));
    // A saved record that was never invited (grade 0): its bonus would read the grade table at -1.
    auto ready = std::make_shared<CatData>("coco");
    ready->type = CatType::ready;
    auto guest = std::make_shared<CatData>(Rare(1));
    guest->type = CatType::guest;
    LogCapture logs;
    // The resident is worth 0.15 + 0.1 + 0.02 = 0.27. The ready cat, the guest and the null entry
    // must add nothing, and the empty error log shows that the grade 0 record was not asked for
    // its bonus.
    EXPECT_FLOAT_EQ(ResidentCatGoldBonus({resident, ready, guest, nullptr}), resident->CatGoldBonus());
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_FLOAT_EQ(ResidentCatGoldBonus({}), 0.0f);
}

TEST_F(CatDataTest, KindsNameTheirSpeechAndVoiceSets) {
    std::set<CatCharacter> characters;
    for (const auto& kind : data->catBaseDatas) {
        characters.insert(kind.catCharacter);
        EXPECT_TRUE(kind.isOpen) << kind.key;
    }
    EXPECT_EQ(characters.size(), 5u);  // every speech set is heard on the island
    const CatBaseData* coco = CatBaseData::Find("coco");
    ASSERT_NE(coco, nullptr);
    EXPECT_EQ(coco->catCharacter, CatCharacter::cattitude);
    EXPECT_EQ(coco->catSoundType, CatSoundType::normal);
    EXPECT_TRUE(coco->isQuest);
    // A row without the flags keeps the kind released, tradeable and sellable.
    const auto rows = ReadRows<CatBaseData>(
        ContentJson::parse(R"([{"key": "tama", "grade": "Rare", "catCharacter": "clumsy", "catSoundType": "fat"}])"),
        "test");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].isOpen);
    EXPECT_FALSE(rows[0].isQuest);
    EXPECT_FALSE(rows[0].isNotTrade);
    EXPECT_EQ(rows[0].catCharacter, CatCharacter::clumsy);
    EXPECT_EQ(rows[0].catSoundType, CatSoundType::fat);
}

}  // namespace
