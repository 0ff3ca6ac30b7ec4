/*
 * Exercises a key/value store kept in an SQLite file: typed reads, odd keys and values, files it
 * cannot take, storage faults, and writers that compete, crash or are killed. Most tests write
 * through one connection and read back through the same one or a new one. A rejected file has to
 * be renamed and a fresh store opened in its place, while a storage fault has to leave the file
 * where it is; the "cannot be read" message and the moved copies tell the two outcomes apart.
 * Tests with several processes fork children that report through their exit status, since a gtest
 * failure recorded in a child never reaches the parent.
 */
#include "platform/storage/prefs_store.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/core/log.h"
#include "platform/storage/faulty_disk.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;

class PrefsStoreTest : public ::testing::Test {
protected:
    // Must stay declared before path_, whose initializer reads it: members are initialized in
    // order of declaration.
    std::string dir_ = engine::testing::TestDataDir();
    std::string path_ = dir_ + "/prefs.db";

    std::vector<fs::path> MovedAside() const { return engine::testing::MovedAsideCopies(path_); }
    static std::string ReadBytes(const fs::path& path) { return engine::testing::FileBytes(path); }

    // A database of someone else's making at path_.
    void MakeDatabase(const char* sql) const {
        sqlite3* db = nullptr;
        // A failing ASSERT only leaves this helper, not the test that called it, and it needs the
        // void return type.
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closing ends this connection's hold on the file before a test reads its bytes or opens
        // the store over it.
        sqlite3_close(db);
    }

    // Opens the store over a file it cannot take, which must be moved aside exactly as `found`.
    std::unique_ptr<PrefsStore> OpenMovingAside(const std::string& found) const {
        // The capture has to exist before Open, because the message it looks for is logged during
        // that call.
        LogCapture log;
        auto store = PrefsStore::Open(path_);
        EXPECT_TRUE(store);
        EXPECT_GE(log.Count(LogLevel::Error, "cannot be read"), 1);
        const auto moved = MovedAside();
        EXPECT_EQ(moved.size(), 1u);
        // ASSERT cannot be used in a function that returns a value, so the empty case is guarded
        // here instead of ending the test.
        if (!moved.empty()) {
            EXPECT_EQ(ReadBytes(moved[0]), found);
        }
        return store;
    }

    // Runs `body` in a child process, whose exit status is the failures it counted plus the errors it
    // logged; the child never returns into the test.
    template <class Body>
    static pid_t Fork(Body body) {
        const pid_t pid = fork();
        if (pid == 0) {
            int failures = 0;
            {
                // The capture lives in its own scope because _exit runs no destructors. The errors
                // are counted after the body has returned, so that whatever it logged is included.
                LogCapture log;
                failures = body();
                failures += log.Count(LogLevel::Error);
            }
            // An exit status keeps only eight bits, so 256 failures would read as 0, a success;
            // the cap keeps a large count nonzero. _exit also skips the exit handlers and stream
            // buffers the child inherited from the test runner.
            _exit(failures > 100 ? 100 : failures);
        }
        return pid;
    }
    static int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal gives -1, which no exit status (0 to 255) can be mistaken for.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(PrefsStoreTest, ValuesReadBackOnlyAsTheirOwnType) {
    auto store = PrefsStore::Open(path_);
    ASSERT_TRUE(store);
    // The same twelve is stored as text, int and float, so a store that converted between types on
    // reading would be caught below.
    ASSERT_TRUE(store->SetString("text", "12"));
    ASSERT_TRUE(store->SetInt("int", 12));
    ASSERT_TRUE(store->SetFloat("float", 12.0f));

    EXPECT_EQ(store->GetString("text"), "12");
    EXPECT_EQ(store->GetInt("text"), std::nullopt);
    EXPECT_EQ(store->GetFloat("text"), std::nullopt);

    EXPECT_EQ(store->GetInt("int"), 12);
    EXPECT_EQ(store->GetString("int"), std::nullopt);
    EXPECT_EQ(store->GetFloat("int"), std::nullopt);

    EXPECT_EQ(store->GetFloat("float"), 12.0f);
    EXPECT_EQ(store->GetInt("float"), std::nullopt);
    EXPECT_EQ(store->GetString("float"), std::nullopt);

    // A missing key and a value of another type both read as nullopt; HasKey is what tells them
    // apart.
    EXPECT_EQ(store->GetString("absent"), std::nullopt);
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_TRUE(store->HasKey("float"));

    // Setting another type replaces the value.
    ASSERT_TRUE(store->SetInt("text", 7));
    EXPECT_EQ(store->GetString("text"), std::nullopt);
    EXPECT_EQ(store->GetInt("text"), 7);
}

TEST_F(PrefsStoreTest, ValuesAndKeysOfEveryShape) {
    auto store = PrefsStore::Open(path_);
    ASSERT_TRUE(store);
    // Whole records are appended until the text has at least 102400 bytes. That is more than
    // SQLite's largest page of 65536 bytes, so the value has to span several pages.
    const std::string big = [] {
        std::string s;
        for (int i = 0; s.size() < 100 * 1024; ++i)
            s += "{\"facility\":" + std::to_string(i) + ",\"name\":\"caf\xc3\xa9\"},";
        return s;
    }();
    // The lengths 7 and 3 keep the bytes behind the embedded zeros; built from a plain C string,
    // the key would end at "nul" and the value at "a".
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"", "empty key"},
        {"savedata", big},
        {"empty", ""},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"quote' OR 1=1; DROP TABLE prefs; --", "still a value"},
        {"\xe7\x8c\xab", "\xe3\x81\xad\xe3\x81\x93"},
        {std::string(2000, 'k'), "long key"},
    };
    for (const auto& [key, value] : texts) ASSERT_TRUE(store->SetString(key, value));
    // Empty views with no data behind them are empty texts too, not missing values.
    ASSERT_TRUE(store->SetString("nullView", std::string_view()));
    // Both ends of the int range are included, so a value cut short or a lost sign on the way to
    // the file and back would show.
    const std::vector<int> ints = {0, 1, -1, std::numeric_limits<int>::max(),
                                   std::numeric_limits<int>::min()};
    for (size_t i = 0; i < ints.size(); ++i) ASSERT_TRUE(store->SetInt("int" + std::to_string(i), ints[i]));
    // These are compared without a tolerance below, so even the smallest denormal may not be
    // rounded to 0. Infinity is an ordinary value here, unlike NaN, which is refused.
    const std::vector<float> floats = {0.1f, -2.5f, std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < floats.size(); ++i)
        ASSERT_TRUE(store->SetFloat("float" + std::to_string(i), floats[i]));

    // Read back from a new connection, so the values come from the file.
    store.reset();
    store = PrefsStore::Open(path_);
    ASSERT_TRUE(store);
    // The message shows at most 40 bytes of the key, since one key is 2000 characters long.
    for (const auto& [key, value] : texts) EXPECT_EQ(store->GetString(key), value) << key.substr(0, 40);
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->GetInt("int" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(store->GetFloat("float" + std::to_string(i)), floats[i]);
    EXPECT_TRUE(store->HasKey(""));
    // A view without data has to name the same key as "", which was written above.
    EXPECT_TRUE(store->HasKey(std::string_view()));
    EXPECT_EQ(store->GetString("nullView"), "");
}

TEST_F(PrefsStoreTest, NotANumberIsRefused) {
    auto store = PrefsStore::Open(path_);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetFloat("f", 1.0f));
    LogCapture log;
    // SQLite stores NaN as NULL, so it could not come back as a float. The refusal has to be told
    // with the key's name and must leave the earlier 1.0 in place.
    EXPECT_FALSE(store->SetFloat("f", std::nanf("")));
    EXPECT_EQ(log.Count(LogLevel::Error, "'f'"), 1);
    EXPECT_EQ(store->GetFloat("f"), 1.0f);
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAll) {
    auto store = PrefsStore::Open(path_);
    ASSERT_TRUE(store);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(store->SetInt("k" + std::to_string(i), i));
    ASSERT_TRUE(store->DeleteKey("k2"));
    // Deleting a key that does not exist counts as success: the key is absent afterwards either
    // way.
    ASSERT_TRUE(store->DeleteKey("never-there"));
    EXPECT_FALSE(store->HasKey("k2"));
    EXPECT_TRUE(store->HasKey("k3"));
    ASSERT_TRUE(store->DeleteAll());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(store->HasKey("k" + std::to_string(i)));
    // The same connection has to stay usable after everything was deleted, without a reopening.
    ASSERT_TRUE(store->SetInt("after", 1));
    EXPECT_EQ(store->GetInt("after"), 1);
}

TEST_F(PrefsStoreTest, GarbageFileIsMovedAsideAndAFreshStoreOpens) {
    const std::string garbage = [] {
        std::string s;
        // Gives a fixed byte sequence, starting 0, 138, 25, so a failing run can be repeated. 251
        // is prime and does not divide 7919, so the values 0 to 250 all occur.
        for (int i = 0; i < 10000; ++i) s += static_cast<char>((i * 7919) % 251);
        return s;
    }();
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before Open runs.
    std::ofstream(path_, std::ios::binary) << garbage;
    LogCapture log;
    auto store = PrefsStore::Open(path_);
    ASSERT_TRUE(store);
    EXPECT_GE(log.Count(LogLevel::Error, "cannot be read"), 1);
    const auto moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0]), garbage);  // kept byte for byte
    // The log has to give the new name, or nobody could tell where the old data went.
    EXPECT_TRUE(log.Contains(moved[0].filename().string()));
    ASSERT_TRUE(store->SetString("fresh", "yes"));
    EXPECT_EQ(store->GetString("fresh"), "yes");
}

TEST_F(PrefsStoreTest, DamagedPagesAreFoundAtOpen) {
    {
        auto store = PrefsStore::Open(path_);
        ASSERT_TRUE(store);
        // About 100000 bytes of values push the database far beyond the pages that are overwritten
        // below.
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(store->SetString("key" + std::to_string(i), std::string(500, 'v')));
    }
    // With a log left behind, SQLite would read newer pages from it and the damage done to the
    // main file could stay hidden.
    ASSERT_FALSE(fs::exists(path_ + "-wal")) << "the last close should have folded the log into the file";
    {
        // Overwrite the second page (the table's root) and part of the third.
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        // Counted in pages of 4096 bytes, the junk covers bytes 4196 to 10195: the second page
        // from its byte 100 on and the first 2004 bytes of the third. The first page, with the
        // header and the schema, stays whole, so the file still passes for a database until its
        // other pages are read.
        f.seekp(4096 + 100);
        const std::string junk(6000, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    LogCapture log;
    auto store = PrefsStore::Open(path_);
    ASSERT_TRUE(store);
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(MovedAside().size(), 1u);
    // The store is a new, empty one; nothing is carried over from the damaged file.
    EXPECT_FALSE(store->HasKey("key1"));
    EXPECT_TRUE(store->SetInt("x", 1));
}

TEST_F(PrefsStoreTest, ForeignDatabaseIsMovedAside) {
    // A database, but someone else's: a prefs table with other columns.
    MakeDatabase("CREATE TABLE prefs(name, amount, extra); INSERT INTO prefs VALUES('a', 1, 2);");
    // The moved file is still that database, untouched: not turned to WAL, no table added.
    auto store = OpenMovingAside(ReadBytes(path_));
    ASSERT_TRUE(store);
    ASSERT_EQ(MovedAside().size(), 1u);
    EXPECT_FALSE(fs::exists(MovedAside()[0].string() + "-wal"));
    sqlite3* db = nullptr;
    // Opened read-only so that this check can neither create the file nor change it.
    ASSERT_EQ(sqlite3_open_v2(MovedAside()[0].c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT amount FROM prefs WHERE name = 'a'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_TRUE(store->SetInt("mine", 3));
    EXPECT_EQ(store->GetInt("mine"), 3);
}

TEST_F(PrefsStoreTest, OurTablesBesideAForeignOneAreNotOurs) {
    // Here the extra scores table alone has to be enough to turn the file away, even with a prefs
    // table beside it.
    MakeDatabase("CREATE TABLE prefs(key, value); CREATE TABLE scores(who, points);");
    auto store = OpenMovingAside(ReadBytes(path_));
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->SetInt("mine", 1));
}

// SQLite answers this header with the general SQLITE_ERROR, not with SQLITE_CORRUPT or
// SQLITE_NOTADB. A list of known damage codes would miss it, so whatever is neither success, busy
// nor a storage fault has to count as unreadable.
TEST_F(PrefsStoreTest, AHeaderTheLibraryCallsAPlainErrorIsMovedAside) {
    {
        auto store = PrefsStore::Open(path_);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->SetString("before", "kept in the moved file"));
    }
    {
        // The schema format number (bytes 44-47) set to FF: "unsupported file format".
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(44);
        f.write("\xff\xff\xff\xff", 4);
    }
    auto store = OpenMovingAside(ReadBytes(path_));
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("before"));
    ASSERT_TRUE(store->SetString("after", "saved"));
    // Closing first makes the next line read the value from the file at path_, which shows that
    // the fresh store took the place of the moved one.
    store.reset();
    EXPECT_EQ(PrefsStore::Open(path_)->GetString("after"), "saved");
}

TEST_F(PrefsStoreTest, AFolderThatCannotHoldTheFileIsNotMovedAside) {
    // The parent is a file: the store cannot be opened, and nothing may be renamed or deleted.
    const std::string blocker = dir_ + "/blocker";
    std::ofstream(blocker) << "not a folder";
    LogCapture log;
    // The system refuses a path that leads through a plain file. That is a failure to open, which
    // says nothing about a file's content, so the answer is a null store.
    auto store = PrefsStore::Open(blocker + "/prefs.db");
    EXPECT_FALSE(store);
    EXPECT_GE(log.Count(LogLevel::Error, "Cannot open"), 1);
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
}

// A store holding one saved value, closed again; answers the file's bytes.
std::string StoreWithASave(const std::string& path) {
    {
        // The store closes at the end of this scope, before the bytes are read, so that its log
        // has been folded into the file they are compared with later.
        auto store = PrefsStore::Open(path);
        EXPECT_TRUE(store && store->SetString("savedata", "the player's progress"));
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A full disk, a read-only folder, too few file descriptors or a failing disk at opening: the store
// is a good file the storage cannot serve. It is neither moved aside nor changed, no write lands, the
// fault is told, and once the fault is gone the next opening has the old value.
TEST_F(PrefsStoreTest, AStorageFaultAtOpeningLeavesTheFileAlone) {
    using Fault = engine::FaultyDisk::Fault;
    struct Case {
        Fault fault;
        const char* name;
    } cases[] = {{Fault::NoFileDescriptors, "no file descriptors"},
                 {Fault::ReadOnlyFolder, "read-only folder"},
                 {Fault::DiskFull, "full disk"},
                 {Fault::ReadErrors, "failing disk"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a newly made file, so one fault's outcome cannot affect the next.
        fs::remove(path_);
        const std::string bytes = StoreWithASave(path_);
        // Set only after the good file was written and closed; the fault must meet the opening,
        // not the preparation.
        engine::FaultyDisk::Set(dir_, c.fault);
        {
            LogCapture log;
            PrefsStore::OpenFault fault;
            // Declared before the store, and so destroyed after it: the callback below writes into
            // this vector for as long as the store lives.
            std::vector<PrefsStore::OpenFault> told;
            auto store = PrefsStore::Open(path_, &fault);
            bool wrote = false;
            if (store) {
                store->onStorageFault = [&](const PrefsStore::OpenFault& f) { told.push_back(f); };
                wrote = store->SetString("savedata", "a new game");
            }
            EXPECT_FALSE(wrote);
            // A fault may stop the opening or show only at the first write, so either report will
            // do. A null store likewise counts as "nothing written" above.
            EXPECT_TRUE(fault.fault != engine::sqlite_file::Fault::None || !told.empty());
            EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read"), 0);
        }
        // Lifted after the scope has closed the store, so closing under the fault is covered by
        // the byte comparison too.
        engine::FaultyDisk::Clear();
        EXPECT_TRUE(MovedAside().empty());
        // Compared before the store is opened again, since a working store may itself change the
        // file.
        EXPECT_EQ(ReadBytes(path_), bytes);
        auto reopened = PrefsStore::Open(path_);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->GetString("savedata"), "the player's progress");
    }
}

// The same with the system's own limit: a process out of file descriptors.
TEST_F(PrefsStoreTest, TooFewFileDescriptorsAtOpeningLeaveTheFileAlone) {
    const std::string bytes = StoreWithASave(path_);
    // A bare fork instead of Fork, which counts each logged error as a failure: errors are
    // expected here, just not the one that calls the file unreadable.
    const pid_t child = fork();
    if (child == 0) {
        // A low limit, every descriptor below it taken but one: the file itself opens, its log and
        // shared index beside it cannot.
        rlimit limit{64, 64};
        // The limit is lowered in the child only, so the test runner keeps its own descriptors.
        setrlimit(RLIMIT_NOFILE, &limit);
        int last = -1;
        // dup hands out the lowest free number, so the loop fills the gaps up to 63 and ends when
        // none is left. Closing the last one obtained leaves exactly one descriptor free.
        for (int fd; (fd = dup(0)) >= 0;) last = fd;
        close(last);
        // Each check has its own bit, so the exit status names what went wrong: 5, for example,
        // means that a write landed (1) and that the file was called unreadable (4).
        int failures = 0;
        {
            LogCapture log;
            PrefsStore::OpenFault fault;
            auto store = PrefsStore::Open(path_, &fault);
            if (store && store->SetString("savedata", "a new game")) failures |= 1;
            if (fault.fault == engine::sqlite_file::Fault::None) failures |= 2;
            if (log.Count(LogLevel::Error, "cannot be read") != 0) failures |= 4;
        }
        _exit(failures);
    }
    ASSERT_GT(child, 0);
    EXPECT_EQ(Wait(child), 0);
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(ReadBytes(path_), bytes);
    EXPECT_EQ(PrefsStore::Open(path_)->GetString("savedata"), "the player's progress");
}

TEST_F(PrefsStoreTest, TwoConnectionsWriteAtOnce) {
    auto a = PrefsStore::Open(path_);
    auto b = PrefsStore::Open(path_);
    ASSERT_TRUE(a && b);
    LogCapture log;
    constexpr int kWrites = 300;
    // Each thread has its own connection and its own failure counter, so the database is what they
    // contend for. The counters are read only after both joins.
    auto writer = [&](PrefsStore& store, const std::string& prefix, int* failures) {
        for (int i = 0; i < kWrites; ++i) {
            if (!store.SetInt(prefix + std::to_string(i), i)) ++*failures;
            if (!store.SetString("shared", prefix + std::to_string(i))) ++*failures;
            // Saves at 0, 50 and so on up to 250, six times for each writer, in the middle of the
            // other one's writes.
            if (i % 50 == 0 && !store.Save()) ++*failures;
        }
    };
    int failuresA = 0, failuresB = 0;
    std::thread ta(writer, std::ref(*a), "a", &failuresA);
    std::thread tb(writer, std::ref(*b), "b", &failuresB);
    ta.join();
    tb.join();
    EXPECT_EQ(failuresA, 0);
    EXPECT_EQ(failuresB, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    for (int i = 0; i < kWrites; ++i) {
        // Each connection reads the keys the other one wrote, so the values must have gone through
        // the file.
        EXPECT_EQ(a->GetInt("b" + std::to_string(i)), i);
        EXPECT_EQ(b->GetInt("a" + std::to_string(i)), i);
    }
    const auto shared = a->GetString("shared");
    ASSERT_TRUE(shared);
    // Whichever thread wrote last decides the value, and its last write is number 299, so only
    // "a299" or "b299" can remain.
    EXPECT_TRUE(*shared == "a" + std::to_string(kWrites - 1) || *shared == "b" + std::to_string(kWrites - 1));
}

TEST_F(PrefsStoreTest, TwoProcessesWriteAtOnce) {
    constexpr int kWrites = 300;
    const std::string path = path_;
    auto writer = [path](const std::string& prefix) {
        // Opened inside the child, because an SQLite connection must not be carried across a fork.
        auto store = PrefsStore::Open(path);
        if (!store) return 1;
        int failures = 0;
        for (int i = 0; i < kWrites; ++i) {
            if (!store->SetInt(prefix + std::to_string(i), i)) ++failures;
            // Both processes write the same ten keys, 30 times each. A value is one letter
            // repeated 2000 times, so a mixture of two writes would be visible.
            if (!store->SetString("shared-" + std::to_string(i % 10), std::string(2000, prefix[0])))
                ++failures;
        }
        if (!store->Save()) ++failures;
        return failures;
    };
    // Both start on a file that does not exist yet: creating it is contended too.
    const pid_t first = Fork([&] { return writer("p"); });
    const pid_t second = Fork([&] { return writer("q"); });
    // Waiting begins only after both children were started, so that they can overlap.
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);

    auto store = PrefsStore::Open(path_);
    ASSERT_TRUE(store);
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(store->GetInt("p" + std::to_string(i)), i);
        EXPECT_EQ(store->GetInt("q" + std::to_string(i)), i);
    }
    for (int i = 0; i < 10; ++i) {
        const auto v = store->GetString("shared-" + std::to_string(i));
        ASSERT_TRUE(v);
        EXPECT_TRUE(*v == std::string(2000, 'p') || *v == std::string(2000, 'q'));
    }
    // Contention must not be taken for damage: a process that finds the file busy may not move it
    // away.
    EXPECT_TRUE(MovedAside().empty());
}

TEST_F(PrefsStoreTest, SavedValuesSurviveACrash) {
    const std::string big(100 * 1024, 's');
    const std::string path = path_;
    const pid_t child = Fork([&] {
        auto store = PrefsStore::Open(path);
        if (!store) return 1;
        int failures = 0;
        // Each refused call adds one, so the exit status is the number of failed calls, from 0 to
        // 4.
        failures += !store->SetString("savedata", big);
        failures += !store->SetInt("saved", 1);
        failures += !store->Save();
        failures += !store->SetInt("setOnly", 2);  // written through, never saved
        // No close, no destructor, no checkpoint: the process just ends.
        _exit(failures);
        return failures;
    });
    ASSERT_EQ(Wait(child), 0);
    EXPECT_TRUE(fs::exists(path_ + "-wal")) << "the crash should have left the log behind";
    auto store = PrefsStore::Open(path_);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("savedata"), big);
    EXPECT_EQ(store->GetInt("saved"), 1);
    // The unsaved value survives as well, because the system keeps what a process has written to a
    // file after that process ends. A power cut is a different case, which this does not test.
    EXPECT_EQ(store->GetInt("setOnly"), 2);
}

TEST_F(PrefsStoreTest, AKilledWriteNeverLeavesAHalfValue) {
    constexpr size_t kSize = 100 * 1024;
    const std::string path = path_;
    // The kill comes 0, 7, 14, 21, 28 and 35 milliseconds after the first value is in, to hit the
    // writing at different moments.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = Fork([&] {
            close(ready[0]);
            auto store = PrefsStore::Open(path);
            if (!store) return 1;
            for (int i = 0;; ++i) {
                // The letter changes with each write, so a value made of two writes would hold two
                // different letters.
                store->SetString("big", std::string(kSize, static_cast<char>('a' + i % 26)));
                if (i == 0) {
                    // One byte tells the parent that a first complete value exists; killed any
                    // sooner, the child might leave nothing to check.
                    const char byte = 1;
                    if (write(ready[1], &byte, 1) != 1) return 1;
                }
            }
        });
        // The parent gives up its copy of the writing end. If the child ends before it reports,
        // the read below then returns 0 instead of waiting forever.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 7));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A normal exit would mean that the child gave up by itself and no write was interrupted.
        ASSERT_TRUE(WIFSIGNALED(status));

        auto store = PrefsStore::Open(path_);
        ASSERT_TRUE(store);
        const auto value = store->GetString("big");
        ASSERT_TRUE(value);
        ASSERT_EQ(value->size(), kSize);
        // Nothing may differ from the first letter: the value has to be wholly the old one or
        // wholly the new one.
        EXPECT_EQ(value->find_first_not_of((*value)[0]), std::string::npos);
        EXPECT_TRUE(MovedAside().empty());
    }
}

}  // namespace
