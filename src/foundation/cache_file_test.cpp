#include "foundation/cache_file.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A payload in pieces is the same file as the payload whole, wherever it is cut (inside a word of
// the checksum or on its edges), and a stream reads it back a piece at a time.
TEST_F(CacheFileTest, APayloadInPiecesIsTheSameFileAndIsReadBackAPieceAtATime) {
    std::string payload;
    for (int i = 0; i < 70001; ++i) payload += static_cast<char>(i * 7 % 251);
    ASSERT_TRUE(cache_file::Write(Path(), "TESTTAG1", payload));
    std::ifstream wholeFile(Path(), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(wholeFile)), std::istreambuf_iterator<char>());
    const std::vector<std::vector<size_t>> cuts = {{}, {0}, {1}, {3, 5}, {8, 16}, {7, 9, 10, 11, 70000}, {70001}};
    for (const std::vector<size_t>& at : cuts) {
        std::vector<std::string_view> pieces;
        size_t from = 0;
        cache_file::Checksummer sum(payload.size());
        for (size_t cut : at) {
            pieces.emplace_back(payload.data() + from, cut - from);
            sum.Add(payload.data() + from, cut - from);
            from = cut;
        }
        pieces.emplace_back(payload.data() + from, payload.size() - from);
        sum.Add(payload.data() + from, payload.size() - from);
        EXPECT_EQ(sum.Finish(), cache_file::Checksum(payload)) << at.size() << " cuts";
        ASSERT_TRUE(cache_file::Write(Path(), "TESTTAG1", pieces));
        std::ifstream file(Path(), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), whole)
            << at.size() << " cuts";
    }
    cache_file::ReadStream in(Path(), "TESTTAG1");
    ASSERT_TRUE(in.ok());
    std::string head(5, '\0'), tail(100, '\0');
    ASSERT_TRUE(in.Read(head.data(), head.size()));
    ASSERT_TRUE(in.Skip(payload.size() - 105));
    ASSERT_TRUE(in.Read(tail.data(), tail.size()));
    EXPECT_EQ(in.left(), 0u);
    EXPECT_FALSE(in.Read(head.data(), 1));  // nothing is read past the end
    EXPECT_EQ(head, payload.substr(0, 5));
    EXPECT_EQ(tail, payload.substr(payload.size() - 100));
}

// A stream trusts nothing it read until the whole payload's checksum matched: a damaged byte in the
// part it skipped is found, told of once and the file removed.
TEST_F(CacheFileTest, AStreamFindsDamageInWhatItSkipped) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"a byte of the skipped part",
         [](const std::string& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(3000);
             f.put('q');
         },
         true},
        {"cut short", [](const std::string& p) { fs::resize_file(p, 2000); }, false},
        {"of another kind",
         [](const std::string& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.write("OTHERTAG", 8);
         },
         false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(cache_file::Write(Path(), "TESTTAG1", std::string(4096, 'p')));
        c.damage(Path());
        LogCapture logs;
        {
            cache_file::ReadStream in(Path(), "TESTTAG1");
            EXPECT_TRUE(in.exists()) << c.what;
            EXPECT_EQ(in.ok(), c.opens) << c.what;
            char first[16];
            in.Read(first, sizeof first);
            EXPECT_FALSE(in.Finish()) << c.what;
        }
        EXPECT_EQ(logs.Count(LogLevel::Warning, "is damaged"), 1) << c.what;
        EXPECT_FALSE(fs::exists(Path())) << c.what;
    }
    LogCapture logs;
    cache_file::ReadStream absent(cache_file::Folder("test") + "/absent.bin", "TESTTAG1");
    EXPECT_FALSE(absent.exists());
    EXPECT_FALSE(absent.Finish());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "is damaged"), 0);  // not made yet is no damage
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
