// Loading and saving: the refusals after a failed load, the server save, the bytes and the
// temporary file, and the negative-item check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "foundation/cache_file.h"
#include "foundation/prefs_access.h"
#include "platform/core/log.h"
#include "platform/services/local_notifications.h"
#include "player/cipher.h"
#include "player/notification_manager.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"
#include "player/progress.h"
#include "player/save_commit.h"
#include "player/storage_fault_notice.h"
#include "player/wallet.h"

namespace {

// Each test gets its own fake account, whose loaded text stands for the cloud save and whose list
// records what was sent.
class SaveTest : public PlayerTest {
protected:
    // The cloud save goes to `sent`.
    std::shared_ptr<FakeCloudSaveAccount> account = InstallCloudSaveAccount();
    // A reference into the account, so `account` must be declared first: members are initialised
    // in the order of their declaration.
    std::vector<std::string>& sent = account->sent;
};

// With both the local and the cloud text unreadable there is no record at all, and whatever would
// write, send or schedule from one has to refuse by itself.
TEST_F(SaveTest, AfterAFailedLoadNothingIsWrittenSentOrScheduled) {
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, "{ the local save, damaged");
    account->loaded = "{ the cloud save, damaged too";
    engine::LogCapture log;
    EXPECT_FALSE(PlayData::Load());
    EXPECT_EQ(PlayData::Data(), nullptr);
    EXPECT_FALSE(PlayData::isDataLoadedSuccesful());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "LocalSaveLoadError"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "ServerSaveLoadError"), 1);

    // Drops the errors of the load, so the counts below hold only the refusals.
    log.Clear();
    SaveService::Commit(SaveReason::localSave);
    SaveService::Commit(SaveReason::autoSave);
    // Marking without a record logs no such error itself; the refusal comes when CommitMarked
    // reaches the save point.
    SaveService::Mark(SaveReason::localSave);
    SaveService::CommitMarked(SaveReason::localSave);
    AndroidNotification notifications;
    notifications.RegisterAllNotification();
    // The two commits and the save point of a marked change: each refused with its error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "SaveService.Commit: no save record loaded"), 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "RegisterAllNotification: no save record loaded"), 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(engine::LocalNotifications::Scheduled().empty());
    // The text that could not be read is still there, and kept aside as well.
    EXPECT_EQ(PlayData::GetRawJsonString(), "{ the local save, damaged");
    EXPECT_EQ(engine::PlayerPrefs::GetString(PlayData::UnreadableSaveKey), "{ the local save, damaged");
}

// Differs from the failed load above only in the cloud text: an empty one means the cloud holds no
// save, which is no damage, so the load goes on with a fresh record.
TEST_F(SaveTest, AnUnreadableLocalSaveWithAReadableCloudPartLoadsAFreshRecord) {
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, "{ damaged");
    account->loaded = "";
    ASSERT_TRUE(PlayData::Load());
    EXPECT_DOUBLE_EQ(PlayData::Data()->playingTime, 0);
    // Load returned true, yet IsLoaded is false for the fresh record: the two do not answer the
    // same question.
    EXPECT_FALSE(PlayData::IsLoaded());
    EXPECT_EQ(engine::PlayerPrefs::GetString(PlayData::UnreadableSaveKey), "{ damaged");
}

TEST_F(SaveTest, TheServerSaveWritesLocallyAndSendsOnlyOnceTheTutorialIsComplete) {
    LoadNew();
    Wallet::SetGem(42);
    engine::LogCapture log;
    SaveService::Commit(SaveReason::inviteCat);
    EXPECT_NE(PlayData::GetRawJsonString().find("\"gems\":42"), std::string::npos);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "saveToServer:"), 0);

    Progress::SetTutorialComplete(TutorialProgress::Complete);
    SaveService::Commit(SaveReason::receiveGift);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"gems\":42"), std::string::npos);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "saveToServer:receiveGift"), 1);

    PlayData::set_isSaveRestricted(true);
    Wallet::SetGem(7);
    SaveService::Commit(SaveReason::localSave);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_NE(PlayData::GetRawJsonString().find("\"gems\":42"), std::string::npos);
}

// Each row gives the stored counts and the one event expected. The rows lie close to the limits:
// -4 sends nothing and -5 sends the first event, while -11, -21 and -31 are the first sums of the
// next three.
TEST_F(SaveTest, NegativeInventoryCountsAreReportedByTheirSum) {
    struct Case {
        std::vector<int> counts;
        const char* event;  // none for nothing sent
    } cases[] = {{{-3, -2}, "bug_item_over_5"},   {{-4}, nullptr},
                 {{-1, 5, -3}, nullptr},          {{-11}, "bug_item_over_10"},
                 {{-20, -1}, "bug_item_over_20"}, {{-31}, "bug_item_over_30"}};
    for (const auto& c : cases) {
        // The old engine is destroyed before the next is made. The assignment alone would build
        // the new one while the old still existed.
        engine::testing::EngineTest::engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        // Removes the events of the previous row, which would otherwise be counted in this one.
        std::filesystem::remove(engine::AnalyticsService::eventsPath());
        SaveData save;
        int i = 0;
        // Numbered keys (item0, item1, ...) keep the counts of a row as separate entries.
        for (int count : c.counts)
            save.invenItems.push_back(
                std::make_shared<InvenItemData>("item" + std::to_string(i++), count, false));
        // The save goes in as stored text, so the check is exercised through the real load and not
        // by a direct call.
        engine::PlayerPrefs::SetString(PlayData::SaveFileName, save.ToJsonText());
        AnalyticsManager::Instance()->Init();
        ASSERT_TRUE(PlayData::Load());
        // The expected sum skips positive counts just as the check does.
        int64_t sum = 0;
        for (int count : c.counts) sum += count < 0 ? count : 0;
        // All four names are looked up in each row, so an event sent under a second name fails the
        // test too.
        for (const char* name :
             {"bug_item_over_5", "bug_item_over_10", "bug_item_over_20", "bug_item_over_30"}) {
            auto events = AppEvents(name);
            if (c.event && std::string(name) == c.event) {
                ASSERT_EQ(events.size(), 1u) << name;
                // The count is read back as text and keeps its sign: -3 and -2 are reported as
                // "-5".
                EXPECT_EQ(events[0]["params"]["count"], std::to_string(sum)) << name;
            } else {
                EXPECT_TRUE(events.empty()) << name << " for sum " << sum;
            }
        }
    }
}

TEST_F(SaveTest, TheSaveAsBytesLoadsBackAndBytesThatAreNoSaveKeepTheRecord) {
    LoadNew();
    Wallet::SetGem(321);
    const std::vector<uint8_t> bytes = PlayData::ToBytes();
    Wallet::SetGem(0);
    ASSERT_TRUE(PlayData::LoadFromBytes(bytes));
    EXPECT_EQ(Wallet::Gems().Value(), 321);
    EXPECT_FALSE(PlayData::LoadFromBytes({'n', 'o'}));
    EXPECT_EQ(Wallet::Gems().Value(), 321);

    EXPECT_FALSE(PlayData::GetCloudData());
    auto savedGames = std::make_shared<FakePlatformSavedGames>();
    savedGames->bytes = bytes;
    PlatformSavedGamesPort::Install(savedGames);
    auto cloud = PlayData::GetCloudData();
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->gems, 321);
}

// Writes the file with the cipher itself and reads it back under the same password, then goes
// through three ways to fail.
TEST_F(SaveTest, TheTemporarySaveFileIsDecryptedWithTheGameDataPassword) {
    GameData::Instance()->secretKey = "vuldan";
    const std::string plain = R"({"version":9,"gems":5})";
    {
        // The braces around the stream matter: leaving them closes the file, so the whole text is
        // on disk before LoadTempFile opens it.
        std::ofstream out(engine::testing::TestDataDir() + "/temp_3");
        out << *Cipher::Encrypt(plain, std::string("vuldan"));
    }
    auto bytes = PlayData::LoadTempFile("temp_3");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), plain);

    engine::LogCapture log;
    // Refused for the slashes in its name, before any path is built; temp_9 passes the name check
    // and fails because no such file exists.
    EXPECT_FALSE(PlayData::LoadTempFile("../prefs.db"));
    EXPECT_FALSE(PlayData::LoadTempFile("temp_9"));
    // This stream is a temporary, closed at the end of the statement. The password differs from
    // the one in the game data, so decryption has to report failure and not return garbled bytes.
    std::ofstream(engine::testing::TestDataDir() + "/temp_4")
        << *Cipher::Encrypt(plain, std::string("other"));
    EXPECT_FALSE(PlayData::LoadTempFile("temp_4"));
    // One error for each failure: the refused name, the missing file and the wrong password.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "LoadTempFile"), 3);
}

// A stored cat of a kind the game data lacks is left out with a note, its text kept aside; the rest
// loads. A record handed over whole (a cloud copy chosen, a test) is only logged.
TEST_F(SaveTest, ACatTheGameDataLacksIsLeftOutWithANoteAndTheLoadSucceeds) {
    ASSERT_FALSE(GameData::Instance()->catBaseDatas.empty());
    SaveData save;
    save.gems = 9;
    save.residentCatDatas.push_back(std::make_shared<CatData>("cat_gone"));
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, save.ToJsonText());
    engine::LogCapture log;
    ASSERT_TRUE(PlayData::Load());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "is \"cat_gone\", no kind of cat"), 1);
    EXPECT_TRUE(PlayData::Data()->residentCatDatas.empty());
    EXPECT_EQ(Wallet::Gems().Value(), 9);
    ASSERT_TRUE(PlayData::Load(save));
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "PlayData cat_gone is not in the gameData. please Reset Save or migrate"),
              1);
    EXPECT_EQ(PlayData::Data()->residentCatDatas.size(), 1u);
}

// A full disk during play: the caches are dropped to make room for the save, and the save that
// failed is written again within a moment.
TEST_F(SaveTest, AFullDiskDropsTheCachesAndTheSaveIsWrittenAgainSoon) {
    LoadNew();
    StorageFaultNotice::Install([](const std::string&, const std::string&) { return true; });
    SaveService::Commit(SaveReason::localSave);
    const std::string clip = cache_file::Folder("sound") + "/a.clip";
    ASSERT_TRUE(cache_file::Write(clip, "SOUNDCLP", std::string(5000, 'a')));

    // The last save found the disk full.
    Wallet::SetGem(42);
    engine::storage::OnFault()(
        engine::StorageFault{engine::sqlite_file::Fault::DiskFull, "database or disk is full", false});
    Step();  // the fault is told on the main thread
    EXPECT_FALSE(std::filesystem::exists(clip));
    ASSERT_TRUE(SaveCommit::IsPending());

    SaveCommit::Tick(SaveCommit::DelaySeconds);
    const std::optional<SaveData> stored = SaveData::LoadFromString(PlayData::GetRawJsonString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gems, 42);
    EXPECT_FALSE(SaveCommit::IsPending());

    // A full disk at opening refuses saving for the run: the caches go, no write is asked.
    ASSERT_TRUE(cache_file::Write(clip, "SOUNDCLP", std::string(5000, 'a')));
    engine::storage::OnFault()(
        engine::StorageFault{engine::sqlite_file::Fault::DiskFull, "database or disk is full", true});
    Step();
    EXPECT_FALSE(std::filesystem::exists(clip));
    EXPECT_FALSE(SaveCommit::IsPending());
}

}  // namespace
