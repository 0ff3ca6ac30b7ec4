/*
 * Drives the realtime database against real files: JSON text is put at the published path, then
 * values are read and written through references. Answers are queued, so each test calls Step()
 * before looking at what a callback delivered. The cases cover child order, missing and broken
 * files, invalid keys, the overlay of stored writes, and the replacement of a store file that
 * cannot be used.
 */
#include "platform/services/realtime_database.h"

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

namespace engine {
namespace {

class RealtimeDatabaseTest : public testing::EngineTest {
protected:
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a read can open it.
    void Publish(const std::string& text) {
        std::ofstream(RealtimeDatabase::DefaultInstance().documentsPath()) << text;
    }
    // Turns the queued answer into a return value. The callback refers to locals of this function,
    // which works because Step() runs it before the function returns.
    DatabaseReadResult ReadNow(const std::string& path) {
        DatabaseReadResult out;
        bool answered = false;
        RealtimeDatabase::DefaultInstance().GetReference(path).GetValueAsync(
            [&](const DatabaseReadResult& r) {
                out = r;
                answered = true;
            });
        // The file has been read by now, yet the callback must not have run inside GetValueAsync.
        EXPECT_FALSE(answered) << "answers come through the main-thread queue";
        Step();
        EXPECT_TRUE(answered);
        return out;
    }
};

TEST_F(RealtimeDatabaseTest, ReadsPublishedValuesWithChildrenInStoredOrder) {
    Publish(R"({"seasoninfo":{"seasonName":"2024winter","startTime":"2024-12-01 00:00:00","endTime":"x"},
                "package1-21-5":{"zeta":{"p":""},"alpha":{"p":"a"}},"n":5})");
    auto season = ReadNow("seasoninfo");
    ASSERT_FALSE(season.IsFaulted);
    EXPECT_EQ(season.snapshot.Key(), "seasoninfo");
    EXPECT_EQ(season.snapshot.Child("seasonName").ValueText(), "2024winter");

    auto offers = ReadNow("package1-21-5");
    auto children = offers.snapshot.Children();
    ASSERT_EQ(children.size(), 2u);
    // "zeta" is published before "alpha", so a container that sorts its keys would fail here.
    EXPECT_EQ(children[0].Key(), "zeta");
    EXPECT_EQ(children[1].Key(), "alpha");
    EXPECT_EQ(ReadNow("n").snapshot.ValueText(), "5");
}

TEST_F(RealtimeDatabaseTest, MissingPathAnswersNoValueAndBrokenFileAnError) {
    auto none = ReadNow("couponwithid/NOPE");  // no file at all: an empty database
    EXPECT_FALSE(none.IsFaulted);
    EXPECT_FALSE(none.snapshot.Exists());

    // Unlike the absent file above, a file that is present but does not parse must fault the read.
    Publish("{ broken");
    auto broken = ReadNow("seasoninfo");
    EXPECT_TRUE(broken.IsFaulted);
    EXPECT_FALSE(broken.error.empty());
}

TEST_F(RealtimeDatabaseTest, ADeeplyNestedFileIsAnErrorNotFollowed) {
    // 100000 nested arrays would exhaust the stack of a parser that recurses without a limit; the
    // expected result is an ordinary parse error.
    Publish(R"({"deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
    LogCapture logs;
    auto deep = ReadNow("deep");
    EXPECT_TRUE(deep.IsFaulted);
    EXPECT_NE(deep.error.find("nested deeper"), std::string::npos) << deep.error;
    // Read logs a parse failure itself, and one read must give exactly one entry.
    EXPECT_EQ(logs.Count(LogLevel::Error, "nested deeper"), 1);
}

TEST_F(RealtimeDatabaseTest, KeysTheDatabaseCannotHoldMakeTheReferenceInvalid) {
    // One sample for each kind of forbidden character; the brackets share one, and the tab stands
    // for the control characters.
    for (const char* bad : {"a.b", "x$", "c#d", "[e]", "tab\tkey"}) {
        auto ref = RealtimeDatabase::DefaultInstance().GetReference("couponwithid").Child(bad);
        EXPECT_FALSE(ref.IsValid()) << bad;
        DatabaseWriteResult w;
        // The error still comes through the callback, although the invalid path keeps the write
        // from reaching the store.
        ref.SetValueAsync(1, [&](const DatabaseWriteResult& r) { w = r; });
        Step();
        EXPECT_TRUE(w.IsFaulted) << bad;
    }
    EXPECT_EQ(RealtimeDatabase::DefaultInstance().GetReference("/a//b/").Path(), "a/b");
}

TEST_F(RealtimeDatabaseTest, WritesAreStoredAndReadBackOverThePublishedTree) {
    Publish(R"({"log":{"old":1}})");
    auto& db = RealtimeDatabase::GetInstance("https://velmora-log.example");
    // This instance has a store of its own but shares the published file, so the read below has to
    // combine two sources.
    db.set_documentsPath(RealtimeDatabase::DefaultInstance().documentsPath());
    bool written = false;
    // None of the levels below "log" are published, so the overlay has to create them.
    db.GetReference("log/2024-01/user1/k1")
        .SetValueAsync({{"p0", "gem"}, {"p1", 10}},
                       [&](const DatabaseWriteResult& r) { written = !r.IsFaulted; });
    Step();
    EXPECT_TRUE(written);
    auto stored = db.StoredWrites();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].path, "log/2024-01/user1/k1");
    EXPECT_EQ(stored[0].value["p1"], 10);
    EXPECT_TRUE(std::filesystem::exists(db.storePath()));
    // Different addresses must lead to different store files, or the databases would mix their
    // writes.
    EXPECT_NE(db.storePath(), RealtimeDatabase::DefaultInstance().storePath());

    DatabaseReadResult read;
    db.GetReference("log").GetValueAsync([&](const DatabaseReadResult& r) { read = r; });
    Step();
    // The published sibling survives, because a stored write replaces just the value at its own
    // path.
    EXPECT_EQ(read.snapshot.Child("old").ValueText(), "1");
    EXPECT_EQ(read.snapshot.Child("2024-01/user1/k1/p0").ValueText(), "gem");
}

using testing::FileBytes;
using testing::MovedAsideCopies;

// The store of the game's writes is looked at before it is written to: a damaged file, or a
// database that is not ours, is moved aside exactly as found and a new store takes the write. A
// store written twice (its id counter included) is ours and stays.
TEST_F(RealtimeDatabaseTest, ADamagedOrForeignStoreIsMovedAsideUnchanged) {
    auto& db = RealtimeDatabase::DefaultInstance();
    const std::string path = db.storePath();
    // Reports whether the write succeeded, after running the queue so that the callback has set
    // the flag.
    auto write = [&] {
        bool written = false;
        db.GetReference("log/k").SetValueAsync({{"p0", "gem"}},
                                               [&](const DatabaseWriteResult& r) { written = !r.IsFaulted; });
        Step();
        return written;
    };
    ASSERT_TRUE(write());
    db.set_storePath(path);  // a new connection looks at the file again
    ASSERT_TRUE(write());
    // The second look meets a file that already has the table and its id counter, and must still
    // accept it.
    EXPECT_TRUE(MovedAsideCopies(path).empty());
    EXPECT_EQ(db.StoredWrites().size(), 2u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "damaged" : "foreign");
        // Drops the open connection first, so the file can be deleted and the next write has to
        // look at its replacement.
        db.set_storePath(path);
        std::filesystem::remove(path);
        // Copies from the earlier round would otherwise be counted in the check for exactly one.
        for (const auto& moved : MovedAsideCopies(path)) std::filesystem::remove(moved);
        if (round == 0) {
            // The file begins with the real SQLite header text and goes on with junk, so a check
            // of the first bytes alone would accept it. The zero byte is added separately because
            // a literal would end there.
            std::ofstream(path, std::ios::binary)
                << "SQLite format 3" << std::string(1, '\0') << std::string(4000, 'x');
        } else {
            sqlite3* foreign = nullptr;
            // A healthy database with someone else's table: it opens without error and can be told
            // apart just by its tables.
            ASSERT_EQ(sqlite3_open(path.c_str(), &foreign), SQLITE_OK);
            ASSERT_EQ(
                sqlite3_exec(foreign, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('theirs');",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(foreign);
        }
        // Taken after the file is closed and before the write, as the reference for the
        // byte-for-byte comparison.
        const std::string found = FileBytes(path);
        LogCapture log;
        EXPECT_TRUE(write());
        const auto moved = MovedAsideCopies(path);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(FileBytes(moved[0].string()), found);
        EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read"), 1);
        // The new store starts empty, so it holds this round's write and nothing from before.
        EXPECT_EQ(db.StoredWrites().size(), 1u);
    }
}

}  // namespace
}  // namespace engine
