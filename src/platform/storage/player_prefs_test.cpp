/*
 * Runs PlayerPrefs against real SQLite files under the test data folder, with no mock in between.
 * The cases cover lazy opening, typed reads, deletion, a change of engine, switching folders and a
 * folder that cannot be used. State is shared by the process, so the tests steer it through the
 * fixture's engine_, Open and Close.
 */
#include "platform/storage/player_prefs.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

namespace {

using engine::PlayerPrefs;

class PlayerPrefsTest : public engine::testing::EngineTest {};

TEST_F(PlayerPrefsTest, LivesInTheDataFolder) {
    // No Open call comes first: this write has to open the store by itself.
    PlayerPrefs::SetInt("tutorialDone", 1);
    EXPECT_TRUE(PlayerPrefs::isOpen());
    EXPECT_EQ(PlayerPrefs::path(), engine::Application::persistentDataPath() + "/prefs.db");
    EXPECT_TRUE(std::filesystem::exists(engine::testing::TestDataDir() + "/prefs.db"));
}

TEST_F(PlayerPrefsTest, DefaultsForAbsentKeysAndOtherTypes) {
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 4), 4);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 1.5f), 1.5f);

    PlayerPrefs::SetString("name", "Mochi");
    PlayerPrefs::SetInt("level", 3);
    PlayerPrefs::SetFloat("volume", 0.75f);
    // Types are not converted, not even from integer to float: level holds 3, yet GetFloat answers
    // -1. Each default differs from the stored value, so a conversion would show.
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("name", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("level", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("level", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);

    EXPECT_EQ(PlayerPrefs::GetString("name"), "Mochi");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    // Exact comparison is fine: a float widened to double for storage narrows back to the same
    // value.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, ANewEngineReadsWhatThePreviousOneStored) {
    // 102400 characters, more than SQLite's largest page of 65536 bytes, so the value has to span
    // several pages.
    const std::string save(100 * 1024, 'x');
    PlayerPrefs::SetString("savedata", save);
    PlayerPrefs::SetInt("bgm", 0);
    PlayerPrefs::Save();
    // Taken while the store is open, since path() is empty once the engine is gone.
    const std::string file = PlayerPrefs::path();

    // Destroying the engine runs the shutdown hook that closes the store.
    engine_.reset();
    // The engine's connection went with it.
    EXPECT_FALSE(PlayerPrefs::isOpen());

    engine_ = std::make_unique<engine::Engine>();
    EXPECT_EQ(PlayerPrefs::GetString("savedata"), save);
    // The default of 1 differs from the stored 0, so a lost value could not pass.
    EXPECT_EQ(PlayerPrefs::GetInt("bgm", 1), 0);
    EXPECT_EQ(PlayerPrefs::path(), file);
}

TEST_F(PlayerPrefsTest, OpenPointsAtAnotherFolderUntilClosed) {
    PlayerPrefs::SetString("where", "data folder");
    const std::string other = engine::testing::TestDataDir() + "/tool";
    // The tool folder need not exist: opening the store creates it.
    ASSERT_TRUE(PlayerPrefs::Open(other));
    EXPECT_EQ(PlayerPrefs::path(), other + "/prefs.db");
    // The key was written to the data folder's file, so finding it here would mean the switch had
    // not happened.
    EXPECT_FALSE(PlayerPrefs::HasKey("where"));
    PlayerPrefs::SetString("where", "tool folder");

    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::isOpen());
    // Next use opens the data folder's store again.
    EXPECT_EQ(PlayerPrefs::GetString("where"), "data folder");

    // No Close is needed first; Open drops the data folder's store that the read above opened.
    ASSERT_TRUE(PlayerPrefs::Open(other));
    EXPECT_EQ(PlayerPrefs::GetString("where"), "tool folder");
}

TEST_F(PlayerPrefsTest, AStoreThatCannotOpenAnswersDefaultsAndLogs) {
    const std::string blocker = engine::testing::TestDataDir() + "/blocker";
    // A plain file where a folder is expected, so no prefs.db can be created beneath it.
    std::ofstream(blocker) << "a file, not a folder";
    engine::LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open(blocker));
    EXPECT_FALSE(PlayerPrefs::isOpen());
    // The default also shows that a failed Open is not followed by a silent return to the data
    // folder; otherwise the SetInt below would succeed there.
    EXPECT_EQ(PlayerPrefs::GetInt("k", 9), 9);
    PlayerPrefs::SetInt("k", 1);
    EXPECT_GE(log.Count(engine::LogLevel::Error, "'k' not stored"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("k", 9), 9);
}

}  // namespace
