#include "player/db_manager.h"
#include "player/wallet.h"

#include "foundation/game_data_manager.h"

#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "accounts/authentication_manager.h"
#include "platform/app/application.h"
#include "platform/app/development_build.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"

namespace {

class DBManagerTest : public PlayerTest {
protected:
    DBManagerTest() {
        // The last second of a month in UTC: a month taken from local time in a zone ahead of UTC
        // would come out as April and fail the path checks.
        engine::DeviceClock::SetUtcNow(engine::DateTime::FromParts(2024, 3, 31, 23, 59, 59, 0, engine::DateTimeKind::Utc));
    }
    // Without this, a test that runs later would inherit the set time or the development flag.
    ~DBManagerTest() override {
        engine::DeviceClock::UseSystemClock();
        engine::Application::Facts().isDevelopmentBuild = false;
    }
    void Publish(const std::string& text) {
        // Replaces the whole file, so one call has to hold every document a test needs. The
        // temporary stream closes at the end of the statement, which puts the text on disk before
        // a read starts.
        std::ofstream(engine::RealtimeDatabase::DefaultInstance().documentsPath()) << text;
    }
    DBManager& db() { return *DBManager::Instance(); }
};

TEST_F(DBManagerTest, AnEntryGoesUnderTheMonthAndUserWithASanitisedKey) {
    AuthenticationManager::Instance()->SetSignedInUser("uid42");
    DBManager::SetLogLevel(DBLogLevel::All);
    // The dot and the slash must turn into underscores in the key but stay as they are in the
    // stored value; the checks below look at both.
    db().LogEvent(DBLogEventType::DecoUnlock, {std::string("deco.sofa/01")});
    db().LogEvent(DBLogEventType::GemAdd, {std::string("gem"), int64_t{10}});
    Step();
    auto log = EventLog();
    ASSERT_EQ(log.size(), 2u);
    // rfind with position 0 matches only at the start, so this is a prefix check. It stops before
    // the generated part of the key, which the test can't predict.
    EXPECT_EQ(log[0].path.rfind("log/2024-03/uid42/2024-03-31 23:59:59-", 0), 0u) << log[0].path;
    EXPECT_TRUE(log[0].path.ends_with("-DecoUnlock-deco_sofa_01")) << log[0].path;
    EXPECT_EQ(log[0].value.dump(), R"({"p0":"deco.sofa/01"})");
    // The int64_t must arrive as a JSON number, 10 and not "10".
    EXPECT_EQ(log[1].value.dump(), R"({"p0":"gem","p1":10})");
    // Two entries of one second differ in their letter.
    EXPECT_NE(log[0].path.substr(0, log[0].path.find("-DecoUnlock")), log[1].path.substr(0, log[1].path.find("-GemAdd")));
}

TEST_F(DBManagerTest, AnEmptyParameterListWritesDummy) {
    AuthenticationManager::Instance()->SetSignedInUser("u");
    DBManager::SetLogLevel(DBLogLevel::All);
    db().LogEvent(DBLogEventType::GiftReceive);
    auto log = EventLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].path.ends_with("-GiftReceive-dummy"));
    EXPECT_EQ(log[0].value.dump(), R"({"p0":"dummy"})");
}

TEST_F(DBManagerTest, WithoutAUserReleaseWritesNothingAndDevelopmentAPlaceholder) {
    // With every event type let through, an empty log below can only come from the missing user,
    // not from the level.
    DBManager::SetLogLevel(DBLogLevel::All);
    db().LogEvent(DBLogEventType::GemAdd, {std::string("gem"), int64_t{1}});
    EXPECT_TRUE(EventLog().empty());
    if (!engine::kDevelopmentBuild) return;  // a build for players has no development run to turn on
    engine::Application::Facts().isDevelopmentBuild = true;
    db().LogEvent(DBLogEventType::GemAdd, {std::string("gem"), int64_t{1}});
    // One entry in total: the release call above left nothing behind, and the development call
    // added its own.
    auto log = EventLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path.rfind("log/2024-03/" + DBManager::NoUserSegment + "/", 0), 0u) << log[0].path;
}

TEST_F(DBManagerTest, TheLogLevelFiltersEventTypes) {
    // One row is a level, an event type and whether that pair is logged. The last row pins down
    // that a level without a branch of its own logs nothing, not even the type it shares a name
    // with.
    struct Case {
        DBLogLevel level;
        DBLogEventType type;
        bool logged;
    };
    const Case cases[] = {
        {DBLogLevel::CouponGift, DBLogEventType::GemAdd, true},
        {DBLogLevel::CouponGift, DBLogEventType::CouponUse, true},
        {DBLogLevel::CouponGift, DBLogEventType::ItemMileageRemove, true},
        {DBLogLevel::CouponGift, DBLogEventType::ItemAdd, false},
        {DBLogLevel::CouponGift, DBLogEventType::ItemMileageAdd, false},
        {DBLogLevel::PurchaseOnly, DBLogEventType::GemRemove, true},
        {DBLogLevel::PurchaseOnly, DBLogEventType::GemAdd, false},
        {DBLogLevel::None, DBLogEventType::GemRemove, false},
        {DBLogLevel::All, DBLogEventType::DecoMake, true},
        {DBLogLevel::Item, DBLogEventType::ItemAdd, false},
    };
    for (const auto& c : cases) {
        DBManager::SetLogLevel(c.level);
        EXPECT_EQ(DBManager::FilterLogLevel(c.type), c.logged)
            << static_cast<int>(c.level) << " " << static_cast<int>(c.type);
    }
    // The remote value maps onto the levels through the game data start-up.
    const std::vector<std::pair<int64_t, DBLogLevel>> remote = {
        {0, DBLogLevel::None}, {1, DBLogLevel::PurchaseOnly}, {2, DBLogLevel::CouponGift},
        {3, DBLogLevel::All},  {7, DBLogLevel::CouponGift},   {-1, DBLogLevel::CouponGift}};
    // The remote numbers are not the enum's own: remote 2 means CouponGift, which is 4 here, and
    // remote 3 means All, which is 8. The out-of-range samples 7 and -1 fall back to CouponGift.
    for (const auto& [value, level] : remote)
        EXPECT_EQ(static_cast<DBLogLevel>(GameDataManager::ToDBLogLevel(value)), level) << value;
}

TEST_F(DBManagerTest, GemChangesOfThePlayerReachTheLogAtTheDefaultLevel) {
    AuthenticationManager::Instance()->SetSignedInUser("u");
    LoadNew();
    Wallet::AddGem(5, "shop");
    Wallet::AddChuru(1, "t");  // items are logged only at All
    auto log = EventLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].path.ends_with("-GemAdd-gem"));
}

TEST_F(DBManagerTest, InitAnswersEveryCall) {
    int calls = 0;
    db().Init([&] { ++calls; });
    // The manager is already initialised at this point, yet the callback must still run, or a
    // caller that waits on it would hang.
    db().Init([&] { ++calls; });
    EXPECT_TRUE(db().Initialized());
    EXPECT_EQ(calls, 2);
}

TEST_F(DBManagerTest, OnlyPlainCouponCodesBecomePaths) {
    EXPECT_EQ(DBManager::CouponKey("  WELCOME_2024-a \n"), "WELCOME_2024-a");
    // Covers blank input, path separators, characters a key can't hold, an inner space and a
    // non-ASCII letter. The two lines after it check both sides of the length limit: 65 is
    // refused, 64 accepted.
    for (const char* bad : {"", "   ", "a/b", "../x", "a.b", "x$", "a b", "ü", "#x"}) EXPECT_FALSE(DBManager::CouponKey(bad)) << bad;
    EXPECT_FALSE(DBManager::CouponKey(std::string(65, 'a')));
    EXPECT_TRUE(DBManager::CouponKey(std::string(64, 'a')));

    // BAD has all four children, so it passes the presence check and fails only on its gem text.
    // WELCOME has an empty uid, which must not count as missing.
    Publish(R"({"couponwithid":{"WELCOME":{"gem":"50","reward":"box1","t":"2030-01-01","uid":""},
                                "BAD":{"gem":"x","reward":"","t":"","uid":""}}})");
    auto ask = [&](const std::string& code) {
        // The outer optional tells whether the callback ran, the inner one what it said. With a
        // single optional, "no coupon" and "never answered" would look the same.
        std::optional<std::optional<CouponData>> answer;
        db().GetCoupon(code, [&](std::optional<CouponData> c) { answer = c; });
        Step();
        EXPECT_TRUE(answer.has_value()) << code;
        return answer ? *answer : std::nullopt;
    };
    auto coupon = ask(" WELCOME ");
    ASSERT_TRUE(coupon);
    EXPECT_EQ(coupon->gem, 50);
    EXPECT_EQ(coupon->reward, "box1");
    EXPECT_FALSE(ask("BAD"));
    EXPECT_FALSE(ask("MISSING"));
    // This path does exist in the published file, as the gem field of WELCOME, so only the check
    // of the code keeps it from being read.
    EXPECT_FALSE(ask("WELCOME/gem"));
}

TEST_F(DBManagerTest, FailedReadsStillAnswerTheirCallers) {
    // Text that is not JSON makes the reads fail, which is a different case from a document that
    // is just absent.
    Publish("{ not json");
    std::optional<bool> image;
    std::optional<std::optional<CouponData>> coupon;
    db().GetNoticeImageInfo([&](bool ok) { image = ok; });
    db().GetCoupon("WELCOME", [&](std::optional<CouponData> c) { coupon = c; });
    db().GetSeasonInfo();
    Step();
    // An empty optional does not equal false, so this also proves that the callback ran.
    EXPECT_EQ(image, false);
    ASSERT_TRUE(coupon.has_value());
    EXPECT_FALSE(*coupon);
    EXPECT_TRUE(db().seasonInfoUpdated);  // a failed read still counts as done
    // Only the season was asked for; the flags of the two offer documents are still down.
    EXPECT_FALSE(db().IsReadyToOpenShop());
}

TEST_F(DBManagerTest, ReadsHandOverTheirRecords) {
    // The costume offer has an empty p and the package offer a filled one, so both sides of the
    // fallback to the key are covered.
    Publish(R"({"seasoninfo":{"seasonName":"2024spring","startTime":"2024-03-01 00:00:00","endTime":"2024-04-01 00:00:00"},
                "costume1-23-11":{"c1":{"start":"s","end":"e","p":""}},
                "package1-21-5":{"p1":{"start":"s","end":"e","p":"pp"}},
                "notice_image":{"Show":"true","Version":"3","ScreenWidthRatio":"0.8"}})");
    std::optional<SeasonData> season;
    db().onSeasonData = [&](const SeasonData& s) {
        season = s;
        // The handler has to return whether it accepts the season; here it simply accepts.
        return true;
    };
    bool imageOk = false;
    db().GetSeasonInfo();
    db().GetEventCostumeInfo();
    db().GetEventPackageInfo();
    db().GetNoticeImageInfo([&](bool ok) { imageOk = ok; });
    // One step answers all four reads started above.
    Step();
    ASSERT_TRUE(season);
    EXPECT_EQ(season->seasonName, "2024spring");
    ASSERT_EQ(db().eventCostumeProducts.size(), 1u);
    EXPECT_EQ(db().eventCostumeProducts[0].p, "c1");  // an empty p is the key
    EXPECT_EQ(db().eventCostumeProducts[0].type, EventShopProductInfo::Type::costume);
    EXPECT_EQ(db().eventPackageProducts[0].p, "pp");
    EXPECT_TRUE(db().IsReadyToOpenShop());
    EXPECT_TRUE(imageOk);
    // Compared with a tolerance because 0.8 has no exact binary form.
    EXPECT_FLOAT_EQ(db().noticeImageData->ScreenWidthRatio, 0.8f);
}

TEST_F(DBManagerTest, NoticesReadTheirDevelopmentDocumentsOnlyInDevelopmentBuildsInDevMode) {
    struct Case {
        bool developmentBuild;
        std::optional<bool> devMode;  // nothing: no notice manager installed
        const char* text;
        const char* image;
    };
    const Case cases[] = {
        {false, std::nullopt, "notice_text", "notice_image"},
        {false, true, "notice_text", "notice_image"},
        {true, std::nullopt, "notice_text", "notice_image"},
        {true, false, "notice_text", "notice_image"},
        {true, true, "notice_text_dev", "notice_image_dev"},
    };
    for (const auto& c : cases) {
        engine::Application::Facts().isDevelopmentBuild = c.developmentBuild;
        // The cases share one port, so the empty case has to clear it. Otherwise the third case
        // would still see the dev mode of true installed by the second and, being a development
        // build, pick the "_dev" documents.
        if (c.devMode)
            InstallPlayerFeatures()->noticeDevMode = *c.devMode;
        else
            PlayerFeaturesPort::Reset();
        // A build for players reads the published notices whatever the fact says.
        const bool published = !engine::kDevelopmentBuild;
        EXPECT_EQ(DBManager::NoticeTextPath(), published ? "notice_text" : c.text)
            << c.developmentBuild << " " << c.devMode.value_or(false);
        EXPECT_EQ(DBManager::NoticeImagePath(), published ? "notice_image" : c.image)
            << c.developmentBuild << " " << c.devMode.value_or(false);
    }
}

TEST_F(DBManagerTest, TheShopDocumentsHaveNoDevelopmentVariant) {
    // Even with development notices on, the season and the event offers come from the published
    // documents; a "_dev" document beside them is never read.
    Publish(R"({"seasoninfo":{"seasonName":"live"},"seasoninfo_dev":{"seasonName":"testing"},
                "costume1-23-11":{"live":{"p":"1"}},"costume1-23-11_dev":{"testing":{"p":"9"}},
                "package1-21-5":{"live":{"p":"2"}},"package1-21-5_dev":{"testing":{"p":"8"}}})");
    // Both switches are on, the state in which the notices do move to their "_dev" documents, so
    // the shop reads are tested where a mix-up would show. Live and testing values differ, 1
    // against 9 and 2 against 8.
    engine::Application::Facts().isDevelopmentBuild = true;
    InstallPlayerFeatures()->noticeDevMode = true;
    db().GetSeasonInfo();
    db().GetEventCostumeInfo();
    db().GetEventPackageInfo();
    Step();
    ASSERT_TRUE(db().seasonData);
    EXPECT_EQ(db().seasonData->seasonName, "live");
    ASSERT_EQ(db().eventCostumeProducts.size(), 1u);
    EXPECT_EQ(db().eventCostumeProducts[0].p, "1");
    ASSERT_EQ(db().eventPackageProducts.size(), 1u);
    EXPECT_EQ(db().eventPackageProducts[0].p, "2");
    EXPECT_TRUE(db().IsReadyToOpenShop());
}

TEST_F(DBManagerTest, TheNoticeReadsUseTheChosenDocuments) {
    Publish(R"({"notice_text":{"English":"live"},"notice_text_dev":{"English":"testing"},
                "notice_image":{"Version":"1"},"notice_image_dev":{"Version":"9"}})");
    // Both records are cleared first, so a value left from the previous round can't pass for a new
    // answer. That matters most in a build for players, where both rounds expect "live/1".
    auto read = [&] {
        db().noticeTextData.reset();
        db().noticeImageData.reset();
        db().GetNoticeTextInfo();
        db().GetNoticeImageInfo();
        Step();
        if (!db().noticeTextData || !db().noticeImageData) return std::string("not read");
        return db().noticeTextData->English + "/" + db().noticeImageData->Version;
    };
    EXPECT_EQ(read(), "live/1");
    engine::Application::Facts().isDevelopmentBuild = true;
    InstallPlayerFeatures()->noticeDevMode = true;
    // The same manager and the same file give a different result: the path is chosen at each
    // request, so the switch takes effect with the next read.
    EXPECT_EQ(read(), engine::kDevelopmentBuild ? "testing/9" : "live/1");
}

}  // namespace
