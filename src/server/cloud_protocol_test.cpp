// The cloud's document protocol, case by case, against both backends of the game's cloud client:
// the data folder's store and the cloud server (with a PostgreSQL started for the test program).
#include <gtest/gtest.h>

#include <httplib.h>

#include <climits>
#include <thread>
#include <optional>
#include <string>

#include "platform/app/application.h"
#include "platform/services/cloud_account.h"
#include "server/testing/test_server.h"
#include "testing/test_support.h"

namespace engine {
namespace {

using velmora_server::testing::SharedServer;

enum class Backend { Store, Server };

class CloudProtocolTest : public testing::EngineTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Server) {
            auto& server = SharedServer();
            VELMORA_NEED_SERVER(server);
            cloud().UseServer(server.url, server.operatorKey);
        }
    }
    CloudAccount& cloud() { return CloudAccount::Instance(); }

    // Steps frames until `got` is set (answers of the server come a little later than the store's).
    template <class T>
    T Wait(std::optional<T>& got) {
        for (int i = 0; i < 600 && !got; ++i) Step();
        EXPECT_TRUE(got) << "no answer";
        return got.value_or(T{});
    }
    std::string SignIn() {
        std::optional<CloudSignInResult> got;
        cloud().SignInAnonymouslyAsync([&](const CloudSignInResult& r) { got = r; });
        CloudSignInResult r = Wait(got);
        EXPECT_FALSE(r.IsFaulted) << r.error;
        return r.user.UserId;
    }
    CloudSignInResult SignInAs(const std::string& uid) {
        std::optional<std::string> token = cloud().OperatorCustomToken(uid);
        EXPECT_TRUE(token);
        std::optional<CloudSignInResult> got;
        cloud().SignInWithCustomTokenAsync(token.value_or(""), [&](const CloudSignInResult& r) { got = r; });
        return Wait(got);
    }
    CloudDocumentResult Get(const std::string& collection, const std::string& id) {
        std::optional<CloudDocumentResult> got;
        cloud().GetDocumentAsync(collection, id, [&](const CloudDocumentResult& r) { got = r; });
        return Wait(got);
    }
    CloudWriteResult Write(cloud::Verb verb, const std::string& collection, const std::string& id,
                           CloudJson fields = CloudJson::object(), CloudPrecondition precondition = {}) {
        std::optional<CloudWriteResult> got;
        auto done = [&](const CloudWriteResult& r) { got = r; };
        switch (verb) {
            case cloud::Verb::Set:
            case cloud::Verb::Merge:
                cloud().SetDocumentAsync(collection, id, std::move(fields), done, verb == cloud::Verb::Merge,
                                         precondition);
                break;
            case cloud::Verb::Update:
                cloud().UpdateDocumentAsync(collection, id, std::move(fields), done, precondition);
                break;
            case cloud::Verb::Delete:
                cloud().DeleteDocumentAsync(collection, id, done, precondition);
                break;
            case cloud::Verb::Get: {
                CloudDocumentResult r = Get(collection, id);
                return CloudWriteResult{r.IsFaulted, r.code, r.error};
            }
        }
        return Wait(got);
    }
};

TEST_P(CloudProtocolTest, TheAnonymousUserIsTheSameForTheDeviceAcrossRuns) {
    const std::string uid = SignIn();
    ASSERT_EQ(uid.size(), 28u);
    const std::string server = cloud().serverUrl();
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    if (!server.empty()) cloud().UseServer(server, SharedServer().operatorKey);
    EXPECT_FALSE(cloud().CurrentUser());
    EXPECT_EQ(SignIn(), uid);
}

TEST_P(CloudProtocolTest, DocumentsAnswerExistenceFieldsVersionAndUpdateTime) {
    const std::string me = SignIn();
    CloudDocumentResult missing = Get("users", me);
    EXPECT_FALSE(missing.IsFaulted);
    EXPECT_FALSE(missing.Exists);
    EXPECT_EQ(missing.version, 0);

    EXPECT_EQ(Write(cloud::Verb::Update, "users", me, {{"a", 1}}).code, CloudErrorCode::NotFound);
    EXPECT_FALSE(Get("users", me).Exists) << "a refused update leaves nothing";

    ASSERT_FALSE(Write(cloud::Verb::Set, "users", me, {{"a", 1}, {"b", "two"}}).IsFaulted);
    CloudDocumentResult one = Get("users", me);
    ASSERT_TRUE(one.Exists);
    EXPECT_EQ(one.version, 1);
    EXPECT_GT(one.updateTime, 0);
    EXPECT_EQ(one.fields["b"], "two");

    ASSERT_FALSE(Write(cloud::Verb::Merge, "users", me, {{"c", true}}).IsFaulted);
    ASSERT_FALSE(Write(cloud::Verb::Update, "users", me, {{"a", 5}}).IsFaulted);
    CloudDocumentResult three = Get("users", me);
    EXPECT_EQ(three.version, 3);
    EXPECT_EQ(three.fields["a"], 5);
    EXPECT_EQ(three.fields["b"], "two");
    EXPECT_EQ(three.fields["c"], true);

    ASSERT_FALSE(Write(cloud::Verb::Set, "users", me, {{"only", 1}}).IsFaulted);
    EXPECT_FALSE(Get("users", me).fields.contains("a")) << "a set replaces the document";

    ASSERT_FALSE(Write(cloud::Verb::Delete, "users", me).IsFaulted);
    EXPECT_FALSE(Get("users", me).Exists);
}

TEST_P(CloudProtocolTest, APreconditionThatDoesNotHoldChangesNothing) {
    const std::string me = SignIn();
    struct Case {
        const char* name;
        cloud::Verb verb;
        CloudPrecondition precondition;
        CloudErrorCode expect;
    };
    ASSERT_FALSE(Write(cloud::Verb::Set, "users", me, {{"gift_data", "[1]"}}).IsFaulted);  // version 1
    const Case cases[] = {
        {"stale version set", cloud::Verb::Set, CloudPrecondition::VersionIs(7),
         CloudErrorCode::FailedPrecondition},
        {"stale version merge", cloud::Verb::Merge, CloudPrecondition::VersionIs(0),
         CloudErrorCode::FailedPrecondition},
        {"stale version update", cloud::Verb::Update, CloudPrecondition::VersionIs(2),
         CloudErrorCode::FailedPrecondition},
        {"stale version delete", cloud::Verb::Delete, CloudPrecondition::VersionIs(3),
         CloudErrorCode::FailedPrecondition},
        {"must not exist", cloud::Verb::Set, CloudPrecondition::DoesNotExist(),
         CloudErrorCode::FailedPrecondition},
        {"the version read", cloud::Verb::Merge, CloudPrecondition::VersionIs(1), CloudErrorCode::None},
    };
    for (const Case& c : cases) {
        const int64_t before = Get("users", me).version;
        EXPECT_EQ(Write(c.verb, "users", me, {{"gift_data", "[]"}}, c.precondition).code, c.expect) << c.name;
        CloudDocumentResult after = Get("users", me);
        if (c.expect != CloudErrorCode::None) {
            EXPECT_EQ(after.version, before) << c.name;
            EXPECT_EQ(after.fields["gift_data"], "[1]") << c.name;
        } else {
            EXPECT_EQ(after.version, before + 1) << c.name;
        }
    }
}

TEST_P(CloudProtocolTest, SixtyFourBitIntegersAndLongTextsComeBackExactly) {
    const std::string me = SignIn();
    const std::string mebibyte(cloud::kMaxTextBytes, 'x');
    const CloudJson fields{
        {"max", INT64_MAX}, {"min", INT64_MIN}, {"odd", int64_t{9007199254740993}}, {"text", mebibyte}};
    ASSERT_FALSE(Write(cloud::Verb::Set, "users", me, fields).IsFaulted);
    CloudDocumentResult got = Get("users", me);
    EXPECT_EQ(got.fields["max"].get<int64_t>(), INT64_MAX);
    EXPECT_EQ(got.fields["min"].get<int64_t>(), INT64_MIN);
    EXPECT_EQ(got.fields["odd"].get<int64_t>(), 9007199254740993);
    EXPECT_EQ(got.fields["text"].get<std::string>().size(), cloud::kMaxTextBytes);

    // One byte more is refused as a whole, never cut, and the document stays as it was.
    for (cloud::Verb verb : {cloud::Verb::Set, cloud::Verb::Merge, cloud::Verb::Update})
        EXPECT_EQ(Write(verb, "users", me, {{"text", mebibyte + "y"}}).code, CloudErrorCode::InvalidArgument)
            << cloud::VerbName(verb);
    EXPECT_EQ(Get("users", me).version, 1);
    // Texts with a NUL character are refused alike by both stores.
    EXPECT_EQ(Write(cloud::Verb::Merge, "users", me, {{"nul", std::string("a\0b", 3)}}).code,
              CloudErrorCode::InvalidArgument);
    EXPECT_EQ(Write(cloud::Verb::Merge, "users", me, {{std::string("k\0", 2), "v"}}).code,
              CloudErrorCode::InvalidArgument);
    // Unicode and escapes come back as written.
    ASSERT_FALSE(Write(cloud::Verb::Merge, "users", me, {{"text", "고양이 \"섬\" \\ \u00e9 \U0001F431\n"}}).IsFaulted);
    EXPECT_EQ(Get("users", me).fields["text"], "고양이 \"섬\" \\ \u00e9 \U0001F431\n");
}

TEST_P(CloudProtocolTest, OneDevicesWritesLandInTheOrderSent) {
    const std::string me = SignIn();
    int answered = 0;
    for (int i = 0; i < 40; ++i)
        cloud().SetDocumentAsync(
            "users", me, {{"n", i}},
            [&](const CloudWriteResult& r) {
                EXPECT_FALSE(r.IsFaulted);
                ++answered;
            },
            true);
    for (int i = 0; i < 600 && answered < 40; ++i) Step();
    ASSERT_EQ(answered, 40);
    CloudDocumentResult got = Get("users", me);
    EXPECT_EQ(got.fields["n"], 39);
    EXPECT_EQ(got.version, 40);
}

TEST_P(CloudProtocolTest, ATransactionRetriesOnOtherWritesThenAborts) {
    const std::string me = SignIn();
    ASSERT_FALSE(Write(cloud::Verb::Set, "users", me, {{"count", 1}}).IsFaulted);
    // Without interference: one attempt.
    std::optional<CloudWriteResult> got;
    int calls = 0;
    cloud().RunTransactionAsync(
        "users", me,
        [&](const CloudDocumentResult& read) -> std::optional<CloudJson> {
            ++calls;
            return CloudJson{{"count", read.fields["count"].get<int>() + 1}};
        },
        [&](const CloudWriteResult& r) { got = r; });
    EXPECT_FALSE(Wait(got).IsFaulted);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Get("users", me).fields["count"], 2);

    // Another writer between every read and write: a bounded number of attempts, then Aborted with
    // only the other writer's change stored.
    got.reset();
    calls = 0;
    cloud().RunTransactionAsync(
        "users", me,
        [&](const CloudDocumentResult&) -> std::optional<CloudJson> {
            ++calls;
            cloud().OperatorWrite("users", me, {{"count", 100 + calls}});
            return CloudJson{{"count", -1}};
        },
        [&](const CloudWriteResult& r) { got = r; });
    EXPECT_EQ(Wait(got).code, CloudErrorCode::Aborted);
    EXPECT_EQ(calls, CloudAccount::kTransactionAttempts);
    EXPECT_EQ(Get("users", me).fields["count"], 100 + CloudAccount::kTransactionAttempts);
}

TEST_P(CloudProtocolTest, InjectedFailuresWorkTheSameOnEitherBackend) {
    const std::string me = SignIn();
    cloud().InjectFailure(CloudErrorCode::Unavailable, 1);
    EXPECT_EQ(Write(cloud::Verb::Set, "users", me, {{"a", 1}}).code, CloudErrorCode::Unavailable);
    EXPECT_FALSE(Get("users", me).Exists);
    EXPECT_FALSE(Write(cloud::Verb::Set, "users", me, {{"a", 1}}).IsFaulted);
}

TEST_P(CloudProtocolTest, CustomTokensUnlinkAndDeletion) {
    const std::string me = SignIn();
    ASSERT_FALSE(Write(cloud::Verb::Set, "users", me, {{"save_data", "{}"}}).IsFaulted);

    std::optional<CloudSignInResult> forged;
    cloud().SignInWithCustomTokenAsync("custom." + me + ".99999999999.00",
                                       [&](const CloudSignInResult& r) { forged = r; });
    EXPECT_EQ(Wait(forged).code, CloudErrorCode::Unauthenticated);

    const CloudSignInResult again = SignInAs(me);
    ASSERT_FALSE(again.IsFaulted) << again.error;
    EXPECT_EQ(again.user.UserId, me);

    std::optional<CloudSignInResult> unlinked;
    cloud().UnlinkAsync(kGoogleProviderId, [&](const CloudSignInResult& r) { unlinked = r; });
    EXPECT_EQ(Wait(unlinked).code, CloudErrorCode::InvalidArgument) << "nothing to unlink";

    std::optional<CloudWriteResult> deleted;
    cloud().DeleteUserAsync([&](const CloudWriteResult& r) { deleted = r; });
    EXPECT_FALSE(Wait(deleted).IsFaulted);
    EXPECT_FALSE(cloud().CurrentUser());
    EXPECT_FALSE(cloud().OperatorRead("users", me)) << "the user's document goes with the user";
    EXPECT_EQ(Get("users", me).code, CloudErrorCode::Unauthenticated);
}

// Every collection and verb, tried by user B on user A's documents.
TEST_P(CloudProtocolTest, OneUsersTokenReachesNoOtherUsersDocuments) {
    const std::string a = SignIn();
    ASSERT_FALSE(Write(cloud::Verb::Set, "uid_to_sns_id", a, {{"sns_id", "0000-0000-0001-0001"}}).IsFaulted);
    ASSERT_FALSE(Write(cloud::Verb::Set, "sns_id_to_uid", "0000-0000-0001-0001", {{"uid", a}}).IsFaulted);
    ASSERT_FALSE(Write(cloud::Verb::Set, "users", a, {{"save_data", "mine"}}).IsFaulted);
    ASSERT_FALSE(Write(cloud::Verb::Set, "friendAction", a, {{a, ""}}).IsFaulted);
    // Another user of the same length: the first letter changed (a random id may begin with "B").
    const std::string b = (a[0] == 'B' ? "C" : "B") + a.substr(1);
    ASSERT_FALSE(SignInAs(b).IsFaulted);
    ASSERT_FALSE(Write(cloud::Verb::Set, "uid_to_sns_id", b, {{"sns_id", "0000-0000-0002-0002"}}).IsFaulted);

    struct Case {
        const char* collection;
        std::string id;
        cloud::Verb verb;
        CloudJson fields;
        bool allowed;
    };
    using V = cloud::Verb;
    const CloudJson any{{"x", 1}};
    std::vector<Case> cases;
    for (V verb : {V::Get, V::Set, V::Merge, V::Update, V::Delete}) {
        cases.push_back({"users", a, verb, any, false});
        cases.push_back({"uid_to_sns_id", a, verb, any, false});
        cases.push_back({"id", "sns_id", verb, {{"idseed", 1}}, false});
        cases.push_back({"unknown", a, verb, any, false});
    }
    // friendAction: only the field named by B's own social id, and only merged.
    for (V verb : {V::Get, V::Set, V::Delete})
        cases.push_back({"friendAction", a, verb, {{"0000-0000-0002-0002", "{}"}}, false});
    cases.push_back({"friendAction", a, V::Merge, {{"0000-0000-0001-0001", "{}"}}, false});
    cases.push_back({"friendAction", a, V::Merge, {{"0000-0000-0002-0002", "{}"}, {"x", 1}}, false});
    cases.push_back({"friendAction", a, V::Merge, {{"0000-0000-0002-0002", "{}"}}, true});
    cases.push_back({"friendAction", a, V::Update, {{"0000-0000-0002-0002", "{\"v\":2}"}}, true});
    // sns_id_to_uid: anyone reads; created once with the caller's own uid.
    cases.push_back({"sns_id_to_uid", "0000-0000-0001-0001", V::Get, {}, true});
    for (V verb : {V::Set, V::Merge, V::Update, V::Delete})
        cases.push_back({"sns_id_to_uid", "0000-0000-0001-0001", verb, {{"uid", b}}, false});
    cases.push_back({"sns_id_to_uid", "0000-0000-0002-0002", V::Set, {{"uid", a}}, false});
    cases.push_back({"sns_id_to_uid", "0000-0000-0002-0002", V::Set, {{"uid", b}, {"x", 1}}, false});
    cases.push_back({"sns_id_to_uid", "0000-0000-0002-0002", V::Set, {{"uid", b}}, true});
    // recommandFriend: anyone reads; merges only their own entry.
    cases.push_back({"recommandFriend", "2026-01-01", V::Get, {}, true});
    cases.push_back({"recommandFriend", "2026-01-01", V::Set, {{"0000-0000-0002-0002", "{}"}}, false});
    cases.push_back({"recommandFriend", "2026-01-01", V::Delete, {}, false});
    cases.push_back({"recommandFriend", "2026-01-01", V::Merge, {{"0000-0000-0001-0001", "{}"}}, false});

    for (const Case& c : cases) {
        const CloudWriteResult r = Write(c.verb, c.collection, c.id, c.fields);
        const std::string what =
            std::string(cloud::VerbName(c.verb)) + " " + c.collection + "/" + c.id + " " + c.fields.dump();
        if (c.allowed)
            EXPECT_FALSE(r.IsFaulted) << what << ": " << r.error;
        else
            EXPECT_EQ(r.code, CloudErrorCode::PermissionDenied) << what;
    }
    EXPECT_EQ(cloud().OperatorRead("users", a)->at("save_data"), "mine");
    EXPECT_EQ(cloud().OperatorRead("uid_to_sns_id", a)->at("sns_id"), "0000-0000-0001-0001");
    EXPECT_EQ(cloud().OperatorRead("sns_id_to_uid", "0000-0000-0001-0001")->at("uid"), a);
    const CloudJson inbox = *cloud().OperatorRead("friendAction", a);
    EXPECT_EQ(inbox.at(a), "") << "the owner's own field stays";
    EXPECT_EQ(inbox.at("0000-0000-0002-0002"), "{\"v\":2}");
}

TEST_P(CloudProtocolTest, TheSocialIdCounterMovesOnlyThroughItsTransaction) {
    SignIn();
    std::optional<CloudIssueResult> first, second;
    cloud().IssueSnsIdAsync([&](const CloudIssueResult& r) { first = r; });
    cloud().IssueSnsIdAsync([&](const CloudIssueResult& r) { second = r; });
    const CloudIssueResult one = Wait(first), two = Wait(second);
    ASSERT_FALSE(one.IsFaulted) << one.error;
    EXPECT_EQ(two.number, one.number + 1);
    EXPECT_EQ(cloud().OperatorRead("id", "sns_id")->at("idseed"), two.number);
    EXPECT_EQ(Get("id", "sns_id").code, CloudErrorCode::PermissionDenied);

    // Without a prepared counter the transaction fails and makes none.
    const CloudJson counter = *cloud().OperatorRead("id", "sns_id");
    ASSERT_TRUE(cloud().OperatorWrite("id", "sns_id", {{"other", 1}}));
    std::optional<CloudIssueResult> refused;
    cloud().IssueSnsIdAsync([&](const CloudIssueResult& r) { refused = r; });
    EXPECT_EQ(Wait(refused).code, CloudErrorCode::FailedPrecondition);
    EXPECT_FALSE(cloud().OperatorRead("id", "sns_id")->contains("idseed"));
    ASSERT_TRUE(cloud().OperatorWrite("id", "sns_id", counter));
}

// A server that cannot be reached, or answers what is no answer of ours: the call fails with a code,
// nothing crashes, and the game's account stays signed out.
class CloudServerAnswersTest : public testing::EngineTest {};

TEST_F(CloudServerAnswersTest, AnUnreachableOrGarbledServerIsAFailureWithACode) {
    httplib::Server garbled;
    garbled.Post(R"(/v1/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>a proxy's error page</html>", "text/html");
    });
    const int port = garbled.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { garbled.listen_after_bind(); });
    struct Case {
        std::string url;
        CloudErrorCode code;
    };
    const Case cases[] = {{"http://127.0.0.1:" + std::to_string(port), CloudErrorCode::Internal},
                          {"http://127.0.0.1:1", CloudErrorCode::Unavailable}};
    for (const Case& c : cases) {
        CloudAccount::Instance().UseServer(c.url);
        std::optional<CloudSignInResult> got;
        CloudAccount::Instance().SignInAnonymouslyAsync([&](const CloudSignInResult& r) { got = r; });
        for (int i = 0; i < 600 && !got; ++i) Step();
        ASSERT_TRUE(got) << c.url;
        EXPECT_EQ(got->code, c.code) << c.url;
        EXPECT_FALSE(CloudAccount::Instance().CurrentUser());
    }
    garbled.stop();
    serving.join();
}

INSTANTIATE_TEST_SUITE_P(Backends, CloudProtocolTest, ::testing::Values(Backend::Store, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::Store ? std::string("DataFolderStore")
                                                                 : std::string("CloudServer");
                         });

}  // namespace
}  // namespace engine
