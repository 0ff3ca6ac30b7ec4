// The save service's two verbs: a mark waits for the next save point, a commit writes now and goes
// to the cloud only for the cloud's reasons once the first-run tutorial is over; each keeps its
// reason for the log and the tests.
#include "player/save_service.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"
#include "player/progress.h"
#include "player/save_commit.h"
#include "player/save_hold.h"
#include "player/wallet.h"
#include "records/tutorial_progress.h"

namespace {

// Adds a fake cloud account and a look at the stored save text to the player fixture, so a test
// can tell a local write from a cloud send. gtest builds a new fixture for each test, so the
// account is installed anew each time.
class SaveServiceTest : public PlayerTest {
protected:
    static bool StoredHasGems(int gems) {
        // The stored save is searched as plain text, so 3 would also be found in 31; pick test
        // values that are not the leading digits of another one.
        return engine::PlayerPrefs::GetString(PlayData::SaveFileName).find("\"gems\":" + std::to_string(gems)) !=
               std::string::npos;
    }
    std::shared_ptr<FakeCloudSaveAccount> account = InstallCloudSaveAccount();
    // A reference into the account, so it must stay declared after it: members are initialised in
    // declaration order.
    std::vector<std::string>& sent = account->sent;
};

TEST_F(SaveServiceTest, EveryReasonHasItsOwnNameAndOnlyTheCloudsOwnGoThere) {
    std::set<std::string> names;
    // This hand-written list is the expectation, so a change to which reasons go to the cloud has
    // to be made here too.
    const std::set<SaveReason> cloud = {
        SaveReason::autoSave,       SaveReason::facilityUnlock,      SaveReason::transferIsland,
        SaveReason::buyShopItem,    SaveReason::quit,                SaveReason::questComplete,
        SaveReason::inviteCat,      SaveReason::saveConflictResolve, SaveReason::forceSave,
        SaveReason::receiveGift,
    };
    for (int value = 0; value <= static_cast<int>(SaveReason::localSave); ++value) {
        if (value == 9) continue;  // a value the cloud never had
        const auto reason = static_cast<SaveReason>(value);
        const std::string name = SaveReasonName(reason);
        EXPECT_NE(name, "unknown") << value;
        EXPECT_TRUE(names.insert(name).second) << name << " named twice";
        EXPECT_EQ(SaveReasonGoesToCloud(reason), cloud.count(reason) == 1) << name;
    }
    // 9 is the gap between forceSave (8) and receiveGift (10); the cast is well defined because
    // the enum has int as its fixed type.
    EXPECT_STREQ(SaveReasonName(static_cast<SaveReason>(9)), "unknown");
}

TEST_F(SaveServiceTest, AMarkWaitsForTheSavePointWhichCommitsOnlyWhatIsMarked) {
    LoadNew();
    EXPECT_FALSE(SaveService::IsMarked());
    const uint64_t commits = SaveService::CommitCount();
    EXPECT_FALSE(SaveService::CommitMarked(SaveReason::autoSaveOffline)) << "nothing marked, nothing written";
    EXPECT_EQ(SaveService::CommitCount(), commits);

    Wallet::SetGem(31);
    SaveService::Mark(SaveReason::catRename);
    EXPECT_TRUE(SaveService::IsMarked());
    EXPECT_EQ(SaveService::LastMarkReason(), SaveReason::catRename);
    EXPECT_FALSE(StoredHasGems(31)) << "a mark writes nothing";

    engine::LogCapture log;
    EXPECT_TRUE(SaveService::CommitMarked(SaveReason::pause));
    EXPECT_TRUE(StoredHasGems(31));
    EXPECT_FALSE(SaveService::IsMarked());
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::pause);
    EXPECT_EQ(SaveService::CommitCount(), commits + 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "SaveService.Commit: pause"), 1);
}

TEST_F(SaveServiceTest, AHoldKeepsTheCommitsAskedInsideAsMarksUntilTheActionCommitsOnce) {
    LoadNew();
    const uint64_t commits = SaveService::CommitCount();
    const uint64_t held = SaveHold::HeldCount();
    EXPECT_FALSE(SaveHold::IsHolding());
    {
        SaveHold outer;
        Wallet::AddGem(7, "test");  // the gem asks for a write at once
        {
            SaveHold inner;
            EXPECT_TRUE(SaveService::Commit(SaveReason::reward));
        }
        EXPECT_TRUE(SaveHold::IsHolding()) << "the outer hold still holds";
        EXPECT_TRUE(SaveService::Commit(SaveReason::counterItem));
        EXPECT_EQ(SaveService::CommitCount(), commits);
        EXPECT_FALSE(StoredHasGems(Wallet::Gems().Value())) << "nothing is written inside the hold";
        EXPECT_TRUE(SaveService::IsMarked());
        EXPECT_EQ(SaveService::LastMarkReason(), SaveReason::counterItem);
    }
    EXPECT_FALSE(SaveHold::IsHolding());
    EXPECT_EQ(SaveHold::HeldCount(), held + 3);
    EXPECT_TRUE(sent.empty());
    // The action's one write.
    EXPECT_TRUE(SaveService::Commit(SaveReason::gradeReward));
    EXPECT_EQ(SaveService::CommitCount(), commits + 1);
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::gradeReward);
    EXPECT_TRUE(StoredHasGems(Wallet::Gems().Value()));
    EXPECT_FALSE(SaveService::IsMarked());
}

TEST_F(SaveServiceTest, ACommitGoesToTheCloudOnlyForItsReasonsAfterTheTutorial) {
    LoadNew();
    struct Case {
        const char* name;
        SaveReason reason;
        bool tutorialOver;
        bool sent;
    };
    const Case cases[] = {
        {"a cloud reason during the tutorial", SaveReason::inviteCat, false, false},
        {"a device reason after the tutorial", SaveReason::catRename, true, false},
        {"a cloud reason after the tutorial", SaveReason::inviteCat, true, true},
    };
    int gems = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tutorialOver) Progress::SetTutorialComplete(TutorialProgress::Complete);
        sent.clear();
        Wallet::SetGem(++gems);
        EXPECT_TRUE(SaveService::Commit(c.reason));
        EXPECT_TRUE(StoredHasGems(gems)) << "written on this device first";
        EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
    }
}

TEST_F(SaveServiceTest, ARefusedCommitWritesNothingAndKeepsTheMark) {
    LoadNew();
    Wallet::SetGem(5);
    ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
    PlayData::set_isSaveRestricted(true);
    Wallet::SetGem(6);
    SaveCommit::Soon(SaveReason::currency);
    engine::LogCapture log;
    for (SaveReason reason : {SaveReason::inviteCat, SaveReason::catRename}) {
        EXPECT_FALSE(SaveService::Commit(reason)) << SaveReasonName(reason);
        EXPECT_TRUE(SaveService::IsMarked());
    }
    EXPECT_TRUE(StoredHasGems(5));
    EXPECT_TRUE(sent.empty());
    PlayData::set_isSaveRestricted(false);
    EXPECT_TRUE(SaveService::CommitMarked(SaveReason::autoSave));
    EXPECT_TRUE(StoredHasGems(6));
    EXPECT_FALSE(SaveCommit::IsPending()) << "the write ends the short wait";
}

}  // namespace
