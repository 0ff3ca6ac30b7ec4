#include "platform/services/cloud_account.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/core/log.h"
#include "platform/app/application.h"
#include "platform/services/game_services.h"
#include "testing/test_support.h"

namespace engine {
namespace {

// The helpers' callbacks capture locals by reference, so they fit only while answers are not held:
// an answer delivered after the helper has returned would write to a dead variable. The test that
// holds answers calls the service directly, with a capture that outlives the wait.
class CloudAccountTest : public testing::EngineTest {
protected:
    // Looked up on each use, because a fresh engine gets a fresh account; a reference kept across
    // a restart would not be the running engine's.
    CloudAccount& cloud() { return CloudAccount::Instance(); }

    std::string SignIn() {
        std::optional<CloudSignInResult> got;
        cloud().SignInAnonymouslyAsync([&](const CloudSignInResult& r) { got = r; });
        // This has to be checked before the step: a callback run inside the call itself would
        // already have filled the result.
        EXPECT_FALSE(got) << "answers come through the queue";
        Step();
        EXPECT_TRUE(got && !got->IsFaulted);
        return got ? got->user.UserId : std::string();
    }
    // A refusal comes back as a code in the result and does not fail the test here; only a missing
    // answer does. The default result returned then reads like a document that was not found.
    CloudDocumentResult Read(const std::string& id) {
        std::optional<CloudDocumentResult> got;
        cloud().GetDocumentAsync(CloudAccount::kUsers, id, [&](const CloudDocumentResult& r) { got = r; });
        Step();
        EXPECT_TRUE(got);
        return got.value_or(CloudDocumentResult{});
    }
    // `update` decides first, so `merge` has no effect when both are set. With neither, the
    // document is replaced.
    CloudWriteResult Write(const std::string& id, CloudJson fields, bool update = false, bool merge = false) {
        std::optional<CloudWriteResult> got;
        auto done = [&](const CloudWriteResult& r) { got = r; };
        if (update)
            cloud().UpdateDocumentAsync(CloudAccount::kUsers, id, std::move(fields), done);
        else
            cloud().SetDocumentAsync(CloudAccount::kUsers, id, std::move(fields), done, merge);
        Step();
        EXPECT_TRUE(got);
        return got.value_or(CloudWriteResult{});
    }
};

TEST_F(CloudAccountTest, TheAnonymousUserIsStablePerDataFolderAcrossRuns) {
    const std::string uid = SignIn();
    // The length check also rules out a failed sign-in, whose empty id would otherwise equal
    // another empty id at the end.
    ASSERT_EQ(uid.size(), 28u);
    EXPECT_EQ(cloud().CurrentUser()->UserId, uid);
    // A new run (a fresh engine) on the same data folder is the same user.
    engine_.reset();
    // The old engine is destroyed before this one is built. Assigning alone would construct the
    // new engine while the old one was still alive.
    engine_ = std::make_unique<Engine>();
    EXPECT_FALSE(cloud().CurrentUser());
    EXPECT_EQ(SignIn(), uid);
}

TEST_F(CloudAccountTest, AUserReadsAndWritesOnlyTheirOwnDocument) {
    // Nobody signed in: refused.
    EXPECT_EQ(Read("anyone").code, CloudErrorCode::Unauthenticated);
    const std::string uid = SignIn();
    // Missing: not found is no error.
    CloudDocumentResult missing = Read(uid);
    EXPECT_FALSE(missing.IsFaulted);
    EXPECT_FALSE(missing.Exists);

    EXPECT_FALSE(Write(uid, {{"save_data", "{\"gems\":1}"}, {"gift_data", "[]"}}).IsFaulted);
    CloudDocumentResult mine = Read(uid);
    ASSERT_TRUE(mine.Exists);
    EXPECT_EQ(mine.fields["save_data"], "{\"gems\":1}");

    // The document must really exist, so that the refusals below are about ownership and the last
    // line can show that the refused write left it as it was.
    ASSERT_TRUE(cloud().OperatorWrite(CloudAccount::kUsers, "someone-else", {{"save_data", "theirs"}}));
    EXPECT_EQ(Read("someone-else").code, CloudErrorCode::PermissionDenied);
    EXPECT_EQ(Write("someone-else", {{"save_data", "mine"}}).code, CloudErrorCode::PermissionDenied);
    EXPECT_EQ(cloud().OperatorRead(CloudAccount::kUsers, "someone-else")->at("save_data"), "theirs");
}

TEST_F(CloudAccountTest, UpdatesKeepOtherFieldsAndAMissingDocumentCannotBeUpdated) {
    const std::string uid = SignIn();
    // This comes before the first plain write, which creates the document and would let the update
    // succeed.
    EXPECT_EQ(Write(uid, {{"save_data", "a"}}, /*update=*/true).code, CloudErrorCode::NotFound);
    Write(uid, {{"save_data", "a"}, {"gift_data", "gifts"}});
    EXPECT_FALSE(Write(uid, {{"save_data", "b"}}, /*update=*/true).IsFaulted);
    // CloudJson keeps its keys in insertion order and compares them in that order, so this also
    // checks that an updated field stays in its place.
    EXPECT_EQ(Read(uid).fields, (CloudJson{{"save_data", "b"}, {"gift_data", "gifts"}}));
    // A plain set replaces the document, a merged set keeps the rest.
    Write(uid, {{"save_data", "c"}}, false, /*merge=*/true);
    EXPECT_EQ(Read(uid).fields["gift_data"], "gifts");
    Write(uid, {{"save_data", "d"}});
    EXPECT_FALSE(Read(uid).fields.contains("gift_data"));
}

TEST_F(CloudAccountTest, InjectedFailuresFailTheNextCallsAndChangeNothing) {
    const std::string uid = SignIn();
    Write(uid, {{"save_data", "kept"}});
    // The write and the first read use up the two failures; the second read goes through and finds
    // "kept", so the failed write stored nothing.
    cloud().InjectFailure(CloudErrorCode::Unavailable, 2);
    EXPECT_EQ(Write(uid, {{"save_data", "lost"}}).code, CloudErrorCode::Unavailable);
    EXPECT_EQ(Read(uid).code, CloudErrorCode::Unavailable);
    EXPECT_EQ(Read(uid).fields["save_data"], "kept");
    // Without a count the failure lasts until it is cleared, so three reads in a row stand for any
    // number.
    cloud().InjectFailure(CloudErrorCode::Unavailable);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Read(uid).IsFaulted);
    cloud().InjectFailure(CloudErrorCode::None);
    EXPECT_FALSE(Read(uid).IsFaulted);
}

TEST_F(CloudAccountTest, HeldAnswersWaitUntilReleasedInOrder) {
    const std::string uid = SignIn();
    // The hold starts after the sign-in, whose own answer would otherwise be kept back too.
    cloud().HoldAnswers(true);
    std::vector<int> order;
    cloud().GetDocumentAsync(CloudAccount::kUsers, uid,
                             [&](const CloudDocumentResult&) { order.push_back(1); });
    cloud().SetDocumentAsync(CloudAccount::kUsers, uid, {{"save_data", "x"}},
                             [&](const CloudWriteResult&) { order.push_back(2); });
    // An answer normally needs one frame, so five without any show the hold at work and not a slow
    // worker.
    Step(5);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(cloud().heldAnswers(), 2u);
    cloud().HoldAnswers(false);
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// The stored document of a user as raw text, written past every rule (a broken server, a tool).
void StoreRawBody(const std::string& path, const std::string& id, const std::string& body) {
    sqlite3* db = nullptr;
    // An ASSERT returns from this helper only; the calling test carries on after a failure here.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO documents (collection, id, body) VALUES (?, ?, ?)", -1,
                           &stmt, nullptr),
        SQLITE_OK);
    sqlite3_bind_text(stmt, 1, CloudAccount::kUsers, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, body.c_str(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Uses a connection of its own, so it sees what is stored and not what the account would answer.
// An empty string means the file did not open or has no such row.
std::string RawBody(const std::string& path, const std::string& id) {
    sqlite3* db = nullptr;
    std::string body;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return body;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT body FROM documents WHERE id = ?", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    // The text belongs to the statement and must be copied before the statement is finalized.
    if (sqlite3_step(stmt) == SQLITE_ROW) body = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return body;
}

using testing::FileBytes;
using testing::MovedAsideCopies;

// A gift box nested far deeper than any reader takes: reading it is refused, and the first save
// after it (a merge) neither crashes nor writes over it.
TEST_F(CloudAccountTest, ADeeplyNestedStoredDocumentIsRefusedNotWalked) {
    const std::string uid = SignIn();
    // The brackets balance, so the text is valid JSON of 400,014 bytes and only its depth can be
    // the reason for the refusal.
    const std::string deep = R"({"gift_data":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
    StoreRawBody(cloud().storePath(), uid, deep);
    LogCapture log;
    const CloudDocumentResult read = Read(uid);
    EXPECT_TRUE(read.IsFaulted);
    EXPECT_EQ(read.code, CloudErrorCode::Internal);
    // A merge has to read the stored document to keep its other fields, so it meets the same
    // refusal. The raw comparison below shows that not one byte was replaced.
    const CloudWriteResult merged = Write(uid, CloudJson{{"save_data", "{}"}}, false, true);
    EXPECT_TRUE(merged.IsFaulted);
    EXPECT_EQ(RawBody(cloud().storePath(), uid), deep);
    EXPECT_GE(log.Count(LogLevel::Error, "nested deeper"), 1);
    // A document made that deep by the game is refused before it is stored.
    CloudJson nested = CloudJson::array();
    // Starting from an empty array, 300 wraps give 301 levels.
    for (int i = 0; i < 300; ++i) nested = CloudJson::array({std::move(nested)});
    EXPECT_TRUE(Write(uid, CloudJson{{"gift_data", nested}}).IsFaulted);
}

// Every write raises the document's version; a write that names a version or "does not exist" is
// refused, and changes nothing, when the stored document has moved on since it was read.
TEST_F(CloudAccountTest, WritesCarryVersionsAndAStalePreconditionChangesNothing) {
    const std::string uid = SignIn();
    EXPECT_EQ(Read(uid).version, 0);
    auto write = [&](CloudJson fields, CloudPrecondition precondition, bool update = false) {
        std::optional<CloudWriteResult> got;
        auto done = [&](const CloudWriteResult& r) { got = r; };
        if (update)
            cloud().UpdateDocumentAsync(CloudAccount::kUsers, uid, std::move(fields), done, precondition);
        else
            cloud().SetDocumentAsync(CloudAccount::kUsers, uid, std::move(fields), done, true, precondition);
        Step();
        return got.value_or(CloudWriteResult{true, CloudErrorCode::Internal, "no answer"}).code;
    };
    EXPECT_EQ(write({{"gift_data", "a"}}, CloudPrecondition::VersionIs(1)), CloudErrorCode::FailedPrecondition);
    EXPECT_EQ(write({{"gift_data", "a"}}, CloudPrecondition::DoesNotExist()), CloudErrorCode::None);
    EXPECT_EQ(Read(uid).version, 1);
    EXPECT_EQ(write({{"gift_data", "b"}}, CloudPrecondition::DoesNotExist()), CloudErrorCode::FailedPrecondition);

    // Another writer (the operators adding a gift) moves the document on between a read and a write.
    const CloudDocumentResult read = Read(uid);
    ASSERT_TRUE(cloud().OperatorWrite(CloudAccount::kUsers, uid, {{"gift_data", "operators"}}));
    EXPECT_EQ(cloud().OperatorVersion(CloudAccount::kUsers, uid), read.version + 1);
    for (bool update : {false, true})
        EXPECT_EQ(write({{"gift_data", "stale"}}, CloudPrecondition::VersionIs(read.version), update),
                  CloudErrorCode::FailedPrecondition);
    EXPECT_EQ(Read(uid).fields["gift_data"], "operators");
    EXPECT_EQ(write({{"gift_data", "fresh"}}, CloudPrecondition::VersionIs(read.version + 1), true),
              CloudErrorCode::None);
    EXPECT_EQ(Read(uid).fields["gift_data"], "fresh");
    EXPECT_EQ(Read(uid).version, read.version + 2);
}

// A store written before documents had versions is read as it was, each document at version 1.
TEST_F(CloudAccountTest, AStoreWithoutVersionsKeepsItsDocuments) {
    const std::string uid = SignIn();
    Write(uid, {{"save_data", "old"}});
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(cloud().storePath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE old_documents AS SELECT collection, id, body FROM documents;"
                               "DROP TABLE documents;"
                               "CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, "
                               "body TEXT NOT NULL, PRIMARY KEY (collection, id));"
                               "INSERT INTO documents SELECT * FROM old_documents; DROP TABLE old_documents;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const CloudDocumentResult read = Read(uid);
    EXPECT_EQ(read.fields["save_data"], "old");
    EXPECT_EQ(read.version, 1);
    EXPECT_FALSE(Write(uid, {{"save_data", "new"}}).IsFaulted);
    EXPECT_EQ(Read(uid).version, 2);
}

// A damaged store is moved aside like the preferences, and a database that is not ours is moved
// aside exactly as it was found (nothing written to it first).
TEST_F(CloudAccountTest, ADamagedOrForeignStoreIsMovedAsideUnchanged) {
    const std::string path = cloud().storePath();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "damaged" : "foreign");
        std::filesystem::remove(path);
        // Copies left by the first round would break the count of exactly one in the second.
        for (const auto& moved : MovedAsideCopies(path)) std::filesystem::remove(moved);
        if (round == 0) {
            // The NUL that ends the 16-byte SQLite header is added separately, because streaming a
            // literal stops at its first NUL. What follows is no valid database.
            std::ofstream(path, std::ios::binary)
                << "SQLite format 3" << std::string(1, '\0') << std::string(4000, 'x');
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            // This one is a sound database that opens without error, so only its contents can show
            // that it is foreign.
            ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('theirs');",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        // Taken after the database is closed and before the sign-in touches the store, so any
        // write made ahead of the move would show up as a difference.
        const std::string found = FileBytes(path);
        // In the second round the user of the first is still signed in.
        cloud().SignOut();
        LogCapture log;
        const std::string uid = SignIn();
        EXPECT_EQ(uid.size(), 28u);
        const auto moved = MovedAsideCopies(path);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(FileBytes(moved[0].string()), found);
        EXPECT_GE(log.Count(LogLevel::Error, "cannot be read"), 1);
    }
}


// ---- other providers ------------------------------------------------------------------------------

class CloudProvidersTest : public CloudAccountTest {
protected:
    // A one-use token of the provider account `key`, as the game services hand it out.
    static std::string TokenFor(const std::string& provider, const std::string& key) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the services are asked. The key goes in unescaped and must hold no quotes or
        // backslashes.
        std::ofstream(Application::persistentDataPath() + "/" + GameServices::kAccountFile)
            << R"({"signedIn": true, "playerId": ")" << key << R"(", "googleAccount": ")" << key << R"("})";
        auto& services = GameServices::Instance();
        if (provider == kGoogleProviderId) return {};  // the Google sign-in answers a frame later
        services.AuthenticateAsync(nullptr);
        return services.GetServerAuthCode();
    }
    CloudSignInResult Call(const CloudCredential& credential, bool link) {
        std::optional<CloudSignInResult> got;
        auto done = [&](const CloudSignInResult& r) { got = r; };
        if (link)
            cloud().LinkWithCredentialAsync(credential, done);
        else
            cloud().SignInWithCredentialAsync(credential, done);
        Step();
        EXPECT_TRUE(got);
        return got.value_or(CloudSignInResult{});
    }
    // Skips causes raised elsewhere, whose codes mean something else. Zero stands both for success
    // and for a failure without a service code.
    static int Code(const CloudSignInResult& r) {
        for (const auto& c : r.causes)
            if (c.fromSignInService) return c.code;
        return 0;
    }
};

TEST_F(CloudProvidersTest, AKnownProviderAccountSignsInAsItsUserAndATokenIsGoodOnce) {
    const std::string code = TokenFor(kPlayGamesProviderId, "player-1");
    const CloudSignInResult first = Call({kPlayGamesProviderId, code}, false);
    ASSERT_FALSE(first.IsFaulted);
    EXPECT_FALSE(first.user.IsAnonymous);
    ASSERT_EQ(first.user.ProviderData.size(), 1u);
    EXPECT_EQ(first.user.ProviderData[0].ProviderId, kPlayGamesProviderId);
    EXPECT_TRUE(Call({kPlayGamesProviderId, code}, false).IsFaulted);  // used already
    // A new token for the same key: the user follows the provider account, not the token.
    const CloudSignInResult again = Call({kPlayGamesProviderId, TokenFor(kPlayGamesProviderId, "player-1")}, false);
    EXPECT_EQ(again.user.UserId, first.user.UserId);
    const CloudSignInResult other = Call({kPlayGamesProviderId, TokenFor(kPlayGamesProviderId, "player-2")}, false);
    EXPECT_NE(other.user.UserId, first.user.UserId);
    EXPECT_EQ(cloud().CurrentUser()->UserId, other.user.UserId);
}

TEST_F(CloudProvidersTest, ALinkIsRefusedWithTheServicesCodes) {
    // Another user owns the Google account "taken".
    TokenFor(kGoogleProviderId, "taken");
    std::string taken;
    // TokenFor only prepared the account file for this provider; the token itself arrives in the
    // callback during the next step.
    GameServices::Instance().GoogleSignInAsync([&](bool, bool, const std::string& t) { taken = t; });
    Step();
    const std::string owner = Call({kGoogleProviderId, taken}, false).user.UserId;
    // Replaces the owner as the signed-in user, so the links below are made for a different user
    // than the one holding "taken".
    const std::string me = SignIn();
    ASSERT_NE(owner, me);

    auto googleToken = [&](const std::string& account) {
        TokenFor(kGoogleProviderId, account);
        std::string token;
        GameServices::Instance().GoogleSignInAsync([&](bool, bool, const std::string& t) { token = t; });
        Step();
        return token;
    };
    const CloudSignInResult linked = Call({kGoogleProviderId, googleToken("mine")}, true);
    ASSERT_FALSE(linked.IsFaulted);
    EXPECT_EQ(linked.user.UserId, me);
    // "mine-too" belongs to nobody, so the refusal can only come from the Google account this user
    // already has.
    EXPECT_EQ(Code(Call({kGoogleProviderId, googleToken("mine-too")}, true)), 15);
    // Both refusals would fit here, as this user has a Google account and "taken" has another
    // owner; the other owner is reported first.
    EXPECT_EQ(Code(Call({kGoogleProviderId, googleToken("taken")}, true)), 10);
    cloud().set_accountExistsWithDifferentCredential(true);
    // "fresh" would otherwise get 15 like "mine-too", so the switch goes ahead of the ordinary
    // checks.
    EXPECT_EQ(Code(Call({kGoogleProviderId, googleToken("fresh")}, true)), 6);
    cloud().set_accountExistsWithDifferentCredential(false);
    EXPECT_EQ(cloud().CurrentUser()->UserId, me);  // a refused link keeps the user
    EXPECT_EQ(cloud().OperatorProviders(me).size(), 1u);
}

}  // namespace
}  // namespace engine
