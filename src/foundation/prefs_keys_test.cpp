/*
 * Pins down how the typed preference helpers treat absent keys and odd integers, and the exact key
 * texts.
 */
#include "foundation/prefs_keys.h"

#include <gtest/gtest.h>

#include "platform/storage/player_prefs.h"
#include "testing/test_support.h"

namespace {

class PrefsHelperTest : public engine::testing::EngineTest {};

TEST_F(PrefsHelperTest, BoolAndIntChecks) {
    EXPECT_FALSE(PrefsHelper::Is("absent", true));
    EXPECT_FALSE(PrefsHelper::Is("absent", false)) << "an absent key is neither";
    // The integer overload reads an absent key as 0, unlike the boolean one above.
    EXPECT_TRUE(PrefsHelper::Is("absent", 0));
    PrefsHelper::Set("two", 2);
    EXPECT_FALSE(PrefsHelper::Is("two", true));
    EXPECT_TRUE(PrefsHelper::Is("two", false)) << "only 1 counts as true";
    PrefsHelper::Set("flag", true);
    EXPECT_TRUE(PrefsHelper::Is("flag", true));
    EXPECT_TRUE(PrefsHelper::Is("flag", 1));
    PrefsHelper::Delete("flag");
    EXPECT_FALSE(PrefsHelper::Is("flag", true));
    // The literal takes the const char* overload; without it, C++ would prefer converting the
    // pointer to bool and store 1.
    PrefsHelper::Set(PrefsKeys::DO_NOT_SHOW_DATE_TEXT, "2026-01-02T03:04:05");
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefsKeys::DO_NOT_SHOW_DATE_TEXT), "2026-01-02T03:04:05");
}

// Stored values are found by these texts, so changing one would lose what players already have.
TEST_F(PrefsHelperTest, KeyNames) {
    EXPECT_EQ(PrefsKeys::LANGUAGE, "language");
    EXPECT_EQ(PrefsKeys::LAST_ONLINE_DATE_DB, "lastOnlineDateDB");
    EXPECT_EQ(PrefsKeys::AD_WACHED_TODAY, "adWatchedToday");
    EXPECT_EQ(PrefsKeys::NOTICE_IMAGE_VERSION, "notice_image_version");
}

}  // namespace
