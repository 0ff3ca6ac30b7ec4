/*
 * Exercises the cache against real files: what is written must come back, damaged files must be
 * refused and deleted, and the save must keep its room on the disk. The plain fixture supplies one
 * path that its tests write, damage and read again. A second fixture answers for the disk with a
 * number the test can change, since a real disk cannot be made small on demand. That answer and
 * the save's size are shared by the whole process, so the fixture sets both before a test and puts
 * them back afterwards.
 */
#include "foundation/cache_file.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

using engine::LogCapture;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

class CacheFileTest : public engine::testing::EngineTest {
protected:
    std::string Path() { return cache_file::Folder("test") + "/thing.bin"; }
};

TEST_F(CacheFileTest, WhatIsWrittenIsReadBack) {
    // The explicit length of 10 keeps the zero byte and what follows it; built from the bare
    // literal, the string would stop after "some" and binary data would go untested.
    const std::string payload = std::string("some\0bytes", 10) + std::string(100000, 'x');
    ASSERT_TRUE(cache_file::Write(Path(), "TESTTAG1", payload));
    EXPECT_EQ(cache_file::Read(Path(), "TESTTAG1"), payload);
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(std::distance(fs::directory_iterator(cache_file::Folder("test")), fs::directory_iterator{}), 1);
    EXPECT_EQ(cache_file::Read(cache_file::Folder("test") + "/absent.bin", "TESTTAG1"), std::nullopt);
}

TEST_F(CacheFileTest, ADamagedFileIsNeverTrustedAndIsRemoved) {
    const std::string payload(4096, 'p');
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"a byte of the payload",
         [](const std::string& p) {
             // Opening for both reading and writing changes the file in place, where writing alone
             // would empty it. Offset 1000 lies beyond the 24 header bytes, so size and tag still
             // fit and only the checksum can tell.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(1000);
             f.put('q');
         }},
        {"cut short", [](const std::string& p) { fs::resize_file(p, 2000); }},
        {"cut inside the header", [](const std::string& p) { fs::resize_file(p, 10); }},
        {"longer",
         [](const std::string& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "more"; }},
        {"empty", [](const std::string& p) { fs::resize_file(p, 0); }},
        {"of another kind",
         [](const std::string& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.write("OTHERTAG", 8);
         }},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh whole file, because the read of the case before removed its own.
        ASSERT_TRUE(cache_file::Write(Path(), "TESTTAG1", payload));
        c.damage(Path());
        LogCapture logs;
        EXPECT_EQ(cache_file::Read(Path(), "TESTTAG1"), std::nullopt) << c.what;
        EXPECT_EQ(logs.Count(LogLevel::Warning, "is damaged"), 1) << c.what;
        EXPECT_FALSE(fs::exists(Path())) << c.what;
    }
}

// A small free disk: the save comes first. A cache file that would leave less than the room kept
// for the save is not written; the room grows with the save.
class SmallDiskTest : public CacheFileTest {
protected:
    SmallDiskTest() {
        cache_file::KeepRoomForSave(0);
        // The probe reads `free` at each call, so a test can change the disk halfway. It holds a
        // pointer to this fixture, which is why the destructor must take it out again.
        cache_file::FreeSpaceProbe() = [this](const std::string&) -> std::optional<uint64_t> { return free; };
    }
    ~SmallDiskTest() override {
        cache_file::FreeSpaceProbe() = nullptr;
        cache_file::KeepRoomForSave(0);
    }
    uint64_t free = 2'000'000;
};

TEST_F(SmallDiskTest, ACacheFileIsWrittenOnlyWithRoomToSpareForTheSave) {
    EXPECT_EQ(cache_file::RoomToKeep(), cache_file::kMinimumRoomBytes);
    // With 2,000,000 bytes free, a payload of 1,900,000 would leave about 100,000, below the
    // 1,048,576 to keep; one of 100,000 leaves about 1,900,000 and passes.
    LogCapture logs;
    // The sound cache's size on a disk with 2 MB free: the save would find no room.
    EXPECT_FALSE(cache_file::Write(Path(), "TESTTAG1", std::string(1'900'000, 's')));
    EXPECT_FALSE(fs::exists(Path()));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "is not written"), 1);
    // A small file leaves the room.
    EXPECT_TRUE(cache_file::Write(Path(), "TESTTAG1", std::string(100'000, 's')));
    // A larger save keeps more room: four times its size.
    cache_file::KeepRoomForSave(600'000);
    // The larger figure is expected, not the sum: 4 x 600,000 is above the minimum of 1,048,576.
    // As that exceeds the whole free space, even 1,000 bytes are refused next.
    EXPECT_EQ(cache_file::RoomToKeep(), 2'400'000u);
    EXPECT_FALSE(cache_file::Write(Path(), "TESTTAG1", std::string(1'000, 's')));
    free = 10'000'000;
    EXPECT_TRUE(cache_file::Write(Path(), "TESTTAG1", std::string(1'000, 's')));
}

TEST_F(SmallDiskTest, DroppingTheCacheFreesEveryKindButLeavesOtherFiles) {
    ASSERT_TRUE(
        cache_file::Write(cache_file::Folder("sound") + "/a.clip", "TESTTAG1", std::string(5000, 'a')));
    ASSERT_TRUE(
        cache_file::Write(cache_file::Folder("atlas") + "/b.atlas", "TESTTAG1", std::string(7000, 'b')));
    const std::string shot = engine::Application::temporaryCachePath() + "/shot.png";
    std::ofstream(shot) << "picture";
    // Whole files are counted, headers included: 5,024 + 7,024 = 12,048. The sum holds only if no
    // other cache file was there before.
    EXPECT_EQ(cache_file::DropAll(), 5000u + 7000u + 2u * 24u);
    EXPECT_TRUE(fs::is_empty(cache_file::Folder("sound")));
    EXPECT_TRUE(fs::is_empty(cache_file::Folder("atlas")));
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(CacheFileTest, NamesFollowTheRecipe) {
    EXPECT_EQ(cache_file::NameFor("recipe one", ".clip"), cache_file::NameFor("recipe one", ".clip"));
    EXPECT_NE(cache_file::NameFor("recipe one", ".clip"), cache_file::NameFor("recipe two", ".clip"));
    // 32 hexadecimal digits, thus 128 bits of hash, and the five characters of ".clip".
    EXPECT_EQ(cache_file::NameFor("recipe one", ".clip").size(), 32u + 5u);
    EXPECT_NE(cache_file::Checksum("abcdefgh1"), cache_file::Checksum("abcdefgh2"));
}

}  // namespace
