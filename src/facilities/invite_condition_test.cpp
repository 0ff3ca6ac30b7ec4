#include "facilities/invite_condition.h"

#include "facilities/marina_test_support.h"
#include "foundation/locale.h"
#include "platform/ui/ui.h"
#include "player/wallet.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// InitInviteCondition comes last because it builds the conditions from the four texts set before
// it. The key "miso" is what the logging test looks for in the error.
CatBaseData Kind(const std::string& scoreTypes, const std::string& scoreValues,
                 const std::string& facilityTypes = {}, const std::string& facilityValues = {}) {
    CatBaseData kind;
    kind.key = "miso";
    kind.inviteScoreTypes = scoreTypes;
    kind.inviteScoreValues = scoreValues;
    kind.inviteFacilityTypes = facilityTypes;
    kind.inviteFacilityValues = facilityValues;
    kind.InitInviteCondition();
    return kind;
}

}  // namespace

TEST(InviteConditionTest, TheTableTextsBuildScoreThenFacilityConditions) {
    CatBaseData kind = Kind("Relax, food", "20,10", "fishingSpot", "3");
    // Types and values pair up by position: Relax with 20, food with 10, then fishingSpot with 3.
    // The blank after the comma in "Relax, food" must not cost the second entry.
    ASSERT_EQ(kind.conditions.size(), 3u);
    EXPECT_EQ(kind.conditions[0].mainType, InviteConditionType::score);
    EXPECT_EQ(kind.conditions[0].requiredType, "Relax");
    EXPECT_EQ(kind.conditions[1].requiredScore, 10);
    EXPECT_EQ(kind.conditions[2].mainType, InviteConditionType::facility);
    EXPECT_EQ(kind.conditions[2].requiredType, "fishingSpot");
    // The score type names match whatever their case.
    EXPECT_EQ(Enums::Parse<ScoreType>(kind.conditions[0].requiredType), ScoreType::relax);
    // A derived condition keeps its meaning as a plain one.
    InviteCondition plain = InviteScoreCondition(ScoreType::nature, 4);
    // Copying into the base type drops requiredScoreType, so the base fields alone have to carry
    // the type name and the main type.
    EXPECT_EQ(plain.requiredType, "nature");
    EXPECT_EQ(plain.mainType, InviteConditionType::score);
}

TEST(InviteConditionTest, AShortOrBrokenListIsLoggedAndLeftOut) {
    struct Case {
        const char* types;
        const char* values;
    };
    // The three cases are a value too few, no value at all, and a value that is not a number. Each
    // drops the whole score list, even the good pair of relax and 5, so only the sunbed condition
    // is left.
    for (const Case& c : {Case{"relax,food", "5"}, Case{"relax", ""}, Case{"relax,food", "5,lots"}}) {
        LogCapture log;
        CatBaseData kind = Kind(c.types, c.values, "sunbed", "2");
        // The facility list still reads; nothing past the end of the short one.
        ASSERT_EQ(kind.conditions.size(), 1u) << c.types << " / " << c.values;
        EXPECT_EQ(kind.conditions[0].mainType, InviteConditionType::facility);
        // One error per broken list, naming the kind, and not one per entry.
        EXPECT_EQ(log.Count(LogLevel::Error, "miso"), 1) << c.values;
    }
}

TEST(InviteConditionTest, ANeedOfZeroOrLessIsMet) {
    struct Case {
        int current;
        int required;
        bool met;
    };
    // The cases cover both sides of the limit, with 4 of 5 failing and 7 of 5 passing, and needs
    // of 0 and -1 that pass whatever the count, even -3.
    for (const Case& c : {Case{0, 0, true}, Case{-3, 0, true}, Case{5, -1, true}, Case{0, 1, false},
                          Case{7, 5, true}, Case{4, 5, false}}) {
        InviteConditionData row(InviteConditionType::house, "", c.current, c.required, "");
        EXPECT_EQ(row.IsMet(), c.met) << c.current << " of " << c.required;
        // A list of one row must agree with the row itself.
        EXPECT_EQ(InviteConditions::IsInviteConditionMet({row}), c.met);
    }
    EXPECT_TRUE(InviteConditions::IsInviteConditionMet({}));
}

TEST_F(MarinaTest, AKindWithoutOwnConditionsHasTheItemAndTheRoom) {
    CatBaseData kind;
    kind.key = "plain";
    kind.grade = Grade::Rare;
    kind.favoriteCatItem = "woolBall_00";
    CatBaseData scored = Kind("relax,nonsense", "5,5");
    scored.key = "scored";
    GameData::Instance()->catBaseDatas = {kind, scored};
    CatBaseData::InitTable(GameData::Instance()->catBaseDatas);
    Wallet::AddInvenItem("woolBall_00", 2, "test");

    auto rows = InviteConditions::GetInviteConditions("plain");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mainType, InviteConditionType::inviteItem);
    EXPECT_EQ(rows[0].currentPoint, 2);
    EXPECT_EQ(rows[0].requiredPoint, 5);
    EXPECT_EQ(rows[0].favoriteItemKey, "woolBall_00");
    EXPECT_EQ(rows[1].mainType, InviteConditionType::house);
    // No cat house on this island: no free room, and the invite is not met.
    EXPECT_EQ(rows[1].currentPoint, 0);
    EXPECT_EQ(rows[1].requiredPoint, 1);
    EXPECT_FALSE(InviteConditions::IsInviteConditionMet(rows));

    // A type name that names no score type is logged and does not block.
    LogCapture log;
    auto more = InviteConditions::GetInviteConditions("scored");
    EXPECT_EQ(more.size(), 3u);
    EXPECT_TRUE(log.Contains("no such type!: nonsense"));
}

TEST_F(MarinaTest, TheListShowsProgressTickAndDescription) {
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    InviteConditionListUI* list = InviteConditionListUI::Build(canvas, {800, 600});
    // Rows made by hand keep the expected figures free of the island's state. They stand for a
    // need not reached, a surplus, a negative count and a need of 0.
    list->ShowList({InviteConditionData(InviteConditionType::house, "", 0, 1, ""),
                    InviteConditionData(InviteConditionType::score, "relax", 7, 5, ""),
                    InviteConditionData(InviteConditionType::inviteItem, "", -2, 3, "woolBall_00"),
                    InviteConditionData(InviteConditionType::facility, "fishingSpot", 1, 0, "")});
    std::vector<InviteConditionListItem*> rows = list->GetList();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->progressText->text(), "0/1");
    EXPECT_FALSE(rows[0]->checkImage->enabled());
    EXPECT_EQ(rows[1]->progressText->text(), "7/5");
    // 7 of 5 would be 1.4, so the fill must be clamped to 1 while the text keeps the true 7.
    EXPECT_FLOAT_EQ(rows[1]->progressImage->fillAmount(), 1.0f);
    EXPECT_TRUE(rows[1]->checkImage->enabled());
    // A negative count shows as 0 with an empty bar.
    EXPECT_EQ(rows[2]->progressText->text(), "0/3");
    EXPECT_FLOAT_EQ(rows[2]->progressImage->fillAmount(), 0.0f);
    // A need of 0 is a full bar and a tick, not a division by zero.
    EXPECT_FLOAT_EQ(rows[3]->progressImage->fillAmount(), 1.0f);
    EXPECT_TRUE(rows[3]->checkImage->enabled());
    EXPECT_EQ(rows[1]->descriptionText->text(),
              Locale::Get("InviteCondiotionType.score.desc", Locale::Get("scoreType.relax"), "5"));
}

class CatRowsTest : public engine::testing::ShippedContentTest {};

TEST_F(CatRowsTest, EveryCatRowNamesScoreAndFacilityTypesThatExist) {
    GameData* data = GameData::Instance();
    data->Initialize();
    // Counts the conditions visited. Without the final check on it, a table with no conditions
    // would pass the test unseen.
    size_t named = 0;
    for (const auto& kind : data->catBaseDatas)
        for (const InviteCondition& c : kind.conditions) {
            ++named;
            if (c.mainType == InviteConditionType::score)
                EXPECT_TRUE(Enums::Parse<ScoreType>(c.requiredType)) << kind.key << " " << c.requiredType;
            else
                EXPECT_TRUE(Enums::Parse<FacilityType>(c.requiredType)) << kind.key << " " << c.requiredType;
            // A need of 0 or less would be met by any island, so such a row would ask nothing of
            // the player.
            EXPECT_GT(c.requiredScore, 0) << kind.key;
        }
    EXPECT_GT(named, 0u);
}
