// The gift box's format and the turning of a gift into a reward, on the shipped content.
#include "quests/gift_box_data.h"

#include <gtest/gtest.h>

#include "foundation/game_data_manager.h"
#include "foundation/locale.h"
#include "game/install_game.h"
#include "platform/core/date_text.h"
#include "testing/test_support.h"

namespace {

class GiftDataTest : public engine::testing::ShippedContentTest {
protected:
    GiftDataTest() {
        InstallGame();
        GameDataManager::Init();
        Locale::SetLocale(SystemLanguage::English);
    }
    RewardBoxData Reward(const GiftData& gift) {
        alerts.clear();
        return gift.GetReward([this](const std::string& message) { alerts.push_back(message); });
    }
    std::vector<std::string> alerts;
};

// The count of a key in a reward's map; -1 when the key is not there.
int CountOf(const KeyAndCount& map, const std::string& key) {
    const int* found = map.Find(key);
    return found ? *found : -1;
}

GiftData Gift(std::string gem, std::string reward, std::string i, std::string c, std::string t = "") {
    return GiftData{"a gift", std::move(gem), std::move(reward), std::move(i), std::move(c), std::move(t)};
}

TEST_F(GiftDataTest, GemsAloneMakeARecordOfGemsAndNothingElse) {
    const RewardBoxData reward = Reward(Gift("50", "", "", ""));
    EXPECT_EQ(reward.gem, 50);
    EXPECT_EQ(reward.gold, 0);
    EXPECT_EQ(reward.churu, 0);
    EXPECT_TRUE(reward.InvenItems().empty());
    EXPECT_TRUE(reward.CostumeItems().empty());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(GiftDataTest, ItemsAndCostumesReadTheSameWithBlanksAndCountOneWithoutAHash) {
    const RewardBoxData spaced = Reward(Gift("", "", "woolBall_00#2, churu ,  catnip#3", "[deliverySet]cap"));
    EXPECT_TRUE(alerts.empty());
    const RewardBoxData tight = Reward(Gift("", "", "woolBall_00#2,churu,catnip#3", "[deliverySet]cap#1"));
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(spaced.InvenItems().size(), 3u);
    EXPECT_EQ(CountOf(spaced.InvenItems(), "woolBall_00"), 2);
    EXPECT_EQ(CountOf(spaced.InvenItems(), "churu"), 1);
    EXPECT_EQ(CountOf(spaced.InvenItems(), "catnip"), 3);
    EXPECT_EQ(CountOf(spaced.InvenItems(), "woolBall_00"), CountOf(tight.InvenItems(), "woolBall_00"));
    EXPECT_EQ(CountOf(spaced.CostumeItems(), "[deliverySet]cap"), 1);
    EXPECT_EQ(CountOf(tight.CostumeItems(), "[deliverySet]cap"), 1);
}

// A wrong entry is reported with its own words and skipped; the rest of the gift is still granted.
TEST_F(GiftDataTest, AWrongEntryIsReportedAndSkippedAndTheRestIsGranted) {
    const std::string wrongKey = Locale::Get("ui.popup.gift.wrongkey");
    const std::string wrongNumber = Locale::Get("ui.popup.gift.wrongnumber");
    struct Case {
        GiftData gift;
        std::string alert;
    };
    const Case cases[] = {
        {Gift("7", "no_such_box", "churu", ""), wrongKey + " reward: no_such_box"},
        {Gift("abc", "", "churu", ""), wrongKey + " gem: abc"},
        {Gift("-5", "", "churu", ""), wrongKey + " gem: -5"},
        {Gift("7", "", "churu,nothing", ""), wrongKey + " item: nothing"},
        {Gift("7", "", "churu,nothing#2", ""), wrongKey + " itemAndCount: nothing"},
        {Gift("7", "", "churu,catnip#", ""), wrongNumber + " item: catnip#"},
        {Gift("7", "", "churu,catnip#0", ""), wrongNumber + " item: catnip#0"},
        {Gift("7", "", "churu", "nohat"), wrongKey + " costume: nohat"},
        {Gift("7", "", "churu", "nohat#1"), wrongKey + " costumeAndCount: nohat"},
        {Gift("7", "", "churu", "[deliverySet]cap#x"), wrongNumber + " costume: [deliverySet]cap#x"},
    };
    for (const Case& c : cases) {
        const RewardBoxData reward = Reward(c.gift);
        ASSERT_EQ(alerts.size(), 1u) << c.alert;
        EXPECT_EQ(alerts[0], c.alert);
        EXPECT_TRUE(reward.InvenItems().ContainsKey("churu")) << c.alert;
        EXPECT_FALSE(reward.InvenItems().ContainsKey("catnip")) << c.alert;
        EXPECT_TRUE(reward.CostumeItems().empty()) << c.alert;
        EXPECT_EQ(reward.gem, c.gift.gem == "7" ? 7 : 0) << c.alert;
    }
}

TEST_F(GiftDataTest, TheGiftsGemsReplaceTheNamedBoxsAndAnUnreadableAmountLeavesNone) {
    std::optional<RewardBoxData> box = RewardBoxData::Find("hairball");
    ASSERT_TRUE(box);
    EXPECT_EQ(Reward(Gift("", "hairball", "", "")).gold, box->gold);
    EXPECT_EQ(Reward(Gift("3", "hairball", "", "")).gem, 3);
    EXPECT_EQ(Reward(Gift("x", "hairball", "", "")).gem, 0);
}

TEST(GiftBoxFormat, TheBoxReadsBackWhatItWritesAndEveryFieldIsWritten) {
    GiftBoxData box;
    box.gifts.push_back({"one", "5", "", "", "", ""});
    box.gifts.push_back(
        {"two \"quoted\"", "", "hairball", "churu#2", "[deliverySet]cap", "2030-01-01 00:00:00"});
    const std::string json = box.ToJson();
    EXPECT_NE(json.find("\"reward\":\"\""), std::string::npos) << "empty fields are written as empty texts";
    std::optional<GiftBoxData> back = GiftBoxData::FromJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gifts, box.gifts);
    // Absent keys read as empty; a number where a text belongs reads as its digits.
    back = GiftBoxData::FromJson(R"({"gifts":[{"title":"t","gem":50}]})");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->gifts.size(), 1u);
    EXPECT_EQ(back->gifts[0].gem, "50");
    EXPECT_EQ(back->gifts[0].t, "");
    EXPECT_TRUE(GiftBoxData::FromJson("{}")->gifts.empty());
}

TEST(GiftBoxFormat, TextsThatAreNoGiftBoxAreRefused) {
    for (const char* text : {"", "not json", "[\"gift\"]", R"({"gifts":5})", R"({"gifts":[3]})",
                             R"({"gifts":[{"title":["x"]}]})"}) {
        std::string error;
        EXPECT_FALSE(GiftBoxData::FromJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    const std::string deep = R"({"gifts":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(GiftBoxData::FromJson(deep));
}

TEST(GiftBoxFormat, RemoveTakesOutOneOfTwoEqualGifts) {
    GiftBoxData box;
    const GiftData gift{"same", "1", "", "", "", ""};
    box.gifts = {gift, gift, {"other", "", "", "", "", ""}};
    EXPECT_TRUE(box.Remove(gift));
    EXPECT_EQ(box.gifts.size(), 2u);
    EXPECT_TRUE(box.Contains(gift));
    EXPECT_TRUE(box.Remove(gift));
    EXPECT_FALSE(box.Remove(gift));
}

TEST(GiftExpiry, TheExpiryIsAUtcTimeAndAGiftIsGoodAtItsVeryLastSecond) {
    using engine::DateTime;
    const DateTime now = DateTime::FromParts(2026, 3, 10, 12, 0, 0).WithKind(engine::DateTimeKind::Utc);
    struct Case {
        const char* t;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"not a date", true},
        {"2026-03-10 12:00:00", true},
        {"2026-03-10 11:59:59", false},
        {"2026-03-10 12:00:01", true},
        {"2021-10-31 00:00:02", false},
        {"2026-03-10T13:30:00+01:00", true},
        {"2026-03-10T12:30:00+01:00", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDateValid(GiftData{"g", "", "", "", "", c.t}, now), c.valid) << c.t;
}

}  // namespace
