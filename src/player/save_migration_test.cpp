// The migration of old save records, from fixtures of the old versions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/numbers.h"
#include "foundation/prefs_access.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/player_test_support.h"
#include "player/save_data.h"
#include "player/wallet.h"

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(VELMORA_PLAYER_TESTDATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    // A fixture that cannot be opened reads as empty text; it is reported here by name, before the
    // load fails for a less obvious reason.
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

class MigrationTest : public PlayerTest {
protected:
    MigrationTest() {
        GameData* data = GameData::Instance();
        // The expectations rest on the order of this list: firstPose at 4 comes after
        // make_decoItem_recipe at 3, and openFacility_catTree at 8 comes after all the quests the
        // steps ask about.
        data->mainQuests.clear();
        for (const char* id :
             {"firstCatVisit", "firstInteraction", "freeLuckyBox", "make_decoItem_recipe", "firstPose",
              "island02_bonus01", "favoriteCatUpgrade", "island03_bonus01", "openFacility_catTree"}) {
            QuestData q;
            q.id = id;
            data->mainQuests.push_back(q);
        }
        InvenItemInfo hidden;
        hidden.name = "secret_map";
        hidden.isHidden = true;
        data->invenItems.push_back(hidden);
    }

    // Stores the text as the local save and loads it (the migration runs inside the load).
    static bool LoadText(const std::string& text) {
        engine::PlayerPrefs::SetString(PlayData::SaveFileName, text);
        return PlayData::Load();
    }
    // The list the grade step should give: grade 3 opens entry 2 only, grade 1 opens none.
    static std::vector<GradeRewardStatus> Grades(int grade) {
        using G = GradeRewardStatus;
        std::vector<G> s{G::None, G::None, G::GradeNotMet, G::GradeNotMet, G::GradeNotMet, G::GradeNotMet};
        for (int g = 2; g < grade && g < 6; ++g) s[g] = G::Available;
        return s;
    }
};

TEST_F(MigrationTest, ACurrentRecordIsUntouchedAndNotMarkedDirty) {
    LoadNew();
    // Clears any mark left by the load, so that one seen below could only come from Migration.
    SaveService::ForgetMark();
    const std::string before = PlayData::Data()->ToJsonText();
    PlayData::Data()->Migration();
    EXPECT_FALSE(SaveService::IsMarked());
    EXPECT_EQ(PlayData::Data()->ToJsonText(), before);
}

TEST_F(MigrationTest, AVersionZeroRecordRunsAllSixteenStepsAndLeavesAResetScheduled) {
    engine::LogCapture log;
    ASSERT_TRUE(LoadText(Fixture("save_v0_marina.json")));
    SaveData* s = PlayData::Data();
    EXPECT_EQ(s->version, 17);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Migration"), 16);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "SaveData migration complete. Version: 17"), 1);
    EXPECT_TRUE(PlayData::IsFullResetPending());
    // The steps ran on the old record all the same: the costume split, the built facilities, ...
    ASSERT_TRUE(Wallet::FindCostumeItem("hat_red"));
    EXPECT_TRUE(Wallet::FindCostumeItem("fishing_bird"));
    EXPECT_FALSE(Wallet::FindInvenItem("hat_red"));
    EXPECT_TRUE(Wallet::FindInvenItem("fishDoll"));
    ASSERT_EQ(s->facilityDatas.size(), 2u);
    EXPECT_EQ(s->facilityDatas[0]->key, "marina");
    EXPECT_EQ(s->facilityDatas[1]->key, "catHouse");
    EXPECT_EQ(s->residentCatDatas[0]->gradeRewardStatus, Grades(3));
    // firstPose is the current quest: the three quests before it count as done.
    EXPECT_EQ(
        s->miniTutorialProgress,
        (std::vector<MiniTutorial>{MiniTutorial::Quest, MiniTutorial::Interaction, MiniTutorial::Shop}));
    EXPECT_EQ(Wallet::FindInvenItem("catnip")->value, 100);
    EXPECT_EQ(s->numberFormatMode, NumberFormatMode::Alphabet);  // was Etc
    EXPECT_EQ(Wallet::FindInvenItem("cloth")->value, 400);     // the recipe quest lies behind
    EXPECT_EQ(s->catVisits.size(), 2u);                          // marina level 2, one slot
    // The migrated record was written stamped 17.
    EXPECT_NE(PlayData::GetRawJsonString().find("\"version\":17"), std::string::npos);
}

TEST_F(MigrationTest, AVersionElevenRecordOnTheThirdIslandIsRemappedAndGetsItsGems) {
    engine::LogCapture log;
    ASSERT_TRUE(LoadText(Fixture("save_v11_cave.json")));
    SaveData* s = PlayData::Data();
    ASSERT_TRUE(s->mainQuest);
    EXPECT_EQ(s->mainQuest->questId, "openFacility_catTree");
    EXPECT_EQ(s->mainQuest->questPhase, QuestPhase::None);
    EXPECT_EQ(s->mainQuest->questProgress, 0);
    EXPECT_EQ(Wallet::Gems().Value(), 2100);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "currentQuest changed from island03_openFacility_cave to openFacility_catTree"),
              1);
    EXPECT_EQ(s->numberFormatMode, NumberFormatMode::Auto);  // Korean was no Etc
    EXPECT_FALSE(PlayData::IsFullResetPending());
}

TEST_F(MigrationTest, TheMarinaStepAddsOwedSlotsAndNeverRemovesAny) {
    ASSERT_TRUE(LoadText(Fixture("save_v16_marina3.json")));
    const auto& visits = PlayData::Data()->catVisits;
    // Level 3 with one saved slot owes two more. New slots go to the back, so the visit under way
    // stays first.
    ASSERT_EQ(visits.size(), 3u);
    EXPECT_EQ(visits[0]->phase, CatVisitPhase::OnGoing);
    EXPECT_EQ(visits[1]->phase, CatVisitPhase::Idle);
    EXPECT_EQ(visits[2]->phase, CatVisitPhase::Idle);

    std::string four = Fixture("save_v16_marina3.json");
    const std::string oneSlot = R"("catVisits":[{"phase":1,"catKey":"cat_mimi"}])";
    // The text must match the fixture exactly. If it is not found, find gives npos and replace
    // throws, so the test cannot pass on an unedited record.
    four.replace(four.find(oneSlot), oneSlot.size(),
                 R"("catVisits":[{"phase":1},{"phase":1},{"phase":0},{"phase":2}])");
    // Four slots at level 3: nothing is owed and nothing is cut.
    ASSERT_TRUE(LoadText(four));
    EXPECT_EQ(PlayData::Data()->catVisits.size(), 4u);
}

TEST_F(MigrationTest, AnOldRecordWithoutAMarinaLoadsWithTheMarinaAtLevelZero) {
    engine::LogCapture log;
    const std::string text = Fixture("save_v16_no_marina.json");
    // Every start finds the same record: it must load each time.
    for (int start = 0; start < 2; ++start) {
        // Stores the old text again over what the first round left, so the second round migrates
        // too.
        ASSERT_TRUE(LoadText(text)) << start;
        EXPECT_TRUE(PlayData::isDataLoadedSuccesful());
        EXPECT_TRUE(PlayData::Data()->catVisits.empty());
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "MigrationError"), 0);
    }
}

// A saved grade above the highest (9 here) is read as the highest grade, so its rewards open as a
// cat of the highest grade's do.
TEST_F(MigrationTest, GradeRewardsOpenUpToTheCatsGradeAndAGradeAboveTheHighestCountsAsTheHighest) {
    // For a record of version 6 the grade rewards are the first step to run.
    ASSERT_TRUE(LoadText(Fixture("save_v6_grades.json")));
    const auto& cats = PlayData::Data()->residentCatDatas;
    ASSERT_EQ(cats.size(), 3u);
    using G = GradeRewardStatus;
    EXPECT_EQ(cats[0]->gradeRewardStatus,
              (std::vector<G>{G::None, G::None, G::Available, G::Available, G::GradeNotMet, G::GradeNotMet}));
    EXPECT_EQ(cats[1]->gradeRewardStatus, Grades(1));
    EXPECT_EQ(cats[2]->grade, CatData::MaxGrade);
    // Entry 5 stays closed: it would take grade 6, and the load has already brought the saved 9
    // down to MaxGrade.
    EXPECT_EQ(cats[2]->gradeRewardStatus,
              (std::vector<G>{G::None, G::None, G::Available, G::Available, G::Available, G::GradeNotMet}));
}

TEST_F(MigrationTest, MiniTutorialsFollowTheQuestOrderWithUnknownQuestsAtIndexMinusOne) {
    struct Case {
        const char* currentQuest;
        std::vector<MiniTutorial> expected;
    } cases[] = {
        {"not_a_quest", {}},
        {"firstInteraction", {MiniTutorial::Quest}},
        {"openFacility_catTree",
         {MiniTutorial::Quest, MiniTutorial::Interaction, MiniTutorial::Shop, MiniTutorial::Pose}},
    };
    for (const auto& c : cases) {
        LoadNew();
        SaveData* s = PlayData::Data();
        // From version 7 the mini tutorial step is the first to run. The launch reset is passed as
        // well, but it only schedules, so the record can still be checked.
        s->version = 7;
        s->mainQuest = std::make_shared<QuestStatus>(c.currentQuest);
        s->facilityDatas.push_back(std::make_shared<FacilityData>());
        s->facilityDatas.back()->key = "marina";
        s->Migration();
        // Compared as lists, so the order in which the step adds the tutorials counts too.
        EXPECT_EQ(s->miniTutorialProgress, c.expected) << c.currentQuest;
    }
    // A missing "firstCatVisit" is index -1, before any known current quest.
    GameData::Instance()->mainQuests.erase(GameData::Instance()->mainQuests.begin());
    LoadNew();
    PlayData::Data()->version = 7;
    // With the first quest gone, firstInteraction is at 0. The missing firstCatVisit (-1) is below
    // that and counts as passed; firstInteraction is not below itself, so Interaction is not
    // added.
    PlayData::Data()->mainQuest = std::make_shared<QuestStatus>("firstInteraction");
    PlayData::Data()->Migration();
    EXPECT_EQ(PlayData::Data()->miniTutorialProgress, std::vector<MiniTutorial>{MiniTutorial::Quest});
}

TEST_F(MigrationTest, HiddenItemsOfTheItemTableAreMarkedHidden) {
    LoadNew();
    SaveData* s = PlayData::Data();
    s->invenItems.push_back(std::make_shared<InvenItemData>("secret_map", 1, false));
    s->invenItems.push_back(std::make_shared<InvenItemData>("woolBall_00", 1, false));
    s->version = 13;
    engine::LogCapture log;
    s->Migration();
    EXPECT_TRUE(Wallet::FindInvenItem("secret_map")->isHidden);
    EXPECT_FALSE(Wallet::FindInvenItem("woolBall_00")->isHidden);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "hiddenItem: secret_map"), 1);
}

TEST_F(MigrationTest, ANewerRecordRunsNoStepAndKeepsItsVersionAndUnknownFields) {
    ASSERT_TRUE(LoadText(Fixture("save_v18_newer.json")));
    EXPECT_EQ(PlayData::Data()->version, 18);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 77);
    SaveService::Commit(SaveReason::localSave);
    const std::string written = PlayData::GetRawJsonString();
    EXPECT_NE(written.find("\"version\":18"), std::string::npos);
    EXPECT_NE(written.find("\"harborPets\":[{\"kind\":\"seal\",\"name\":\"Bo\"}]"), std::string::npos);
}

}  // namespace
