// The cloud server at its HTTP door, without the game's client: tokens, the operator credential,
// many players at once, a client that goes away mid-request, and answers to malformed requests.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/cloudproto/cloud_protocol.h"
#include "server/testing/test_server.h"

namespace velmora_server {
namespace {

using engine::CloudJson;
using testing::SharedServer;

struct Reply {
    int status = 0;
    CloudJson body;
    std::string code() const { return body.value("code", std::string()); }
};

Reply Post(int port, const std::string& op, const CloudJson& body, const std::string& authorization = {}) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(20, 0);
    httplib::Headers headers;
    if (!authorization.empty()) headers.emplace("Authorization", authorization);
    auto res = client.Post(("/v1/" + op).c_str(), headers, body.dump(), "application/json");
    Reply r;
    if (!res) return r;
    r.status = res->status;
    try {
        r.body = CloudJson::parse(res->body);
    } catch (...) {
    }
    return r;
}

int Port() {
    return SharedServer().server->port();
}

// A digit that differs between runs on one database (the day keys of separate runs stay apart).
int NowDigit() {
    return static_cast<int>(std::chrono::system_clock::now().time_since_epoch().count() % 9);
}

// A new device: its own secret, so its own user.
Reply NewDevice(int port = Port()) {
    return Post(port, "auth/anonymous", {{"deviceSecret", engine::cloud::RandomHex(32)}});
}

// A signed-in player of a new device: the user's id and the authorization its calls carry (both
// empty when the sign-in failed, which the player's first call then shows).
struct Player {
    std::string uid;
    std::string bearer;
};
Player NewPlayer(int port = Port()) {
    const Reply r = NewDevice(port);
    if (r.status != 200) return {};
    return {r.body["user"].value("uid", std::string()), "Bearer " + r.body.value("token", std::string())};
}

// Runs `client(i)` for each i below `count`, every one on a thread of its own started at once (many
// devices at the same moment), and waits for them all.
template <class Client>
void AtOnce(int count, Client client) {
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) threads.emplace_back(client, i);
    for (auto& t : threads) t.join();
}

TEST(CloudServerTest, AnExpiredTokenIsRefusedAndTheRefreshTokenRenewsIt) {
    auto& shared = SharedServer();
    VELMORA_NEED_SERVER(shared);
    CloudServerSettings quick = shared.settings;
    // Tokens expire on whole seconds: one made to last N seconds holds for more than N - 1 and at
    // most N. Three seconds leave every call below two seconds to be answered on a busy machine
    // (one second left it a few milliseconds when the token was made late in its second).
    quick.tokenSeconds = 3;
    auto server = testing::ExtraServer(quick);
    ASSERT_TRUE(server);
    const Reply signedIn = NewDevice(server->port());
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.dump();
    const std::string uid = signedIn.body["user"]["uid"];
    const std::string bearer = "Bearer " + signedIn.body["token"].get<std::string>();
    EXPECT_EQ(Post(server->port(), "doc/get", {{"collection", "users"}, {"id", uid}}, bearer).status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    const Reply late = Post(server->port(), "doc/get", {{"collection", "users"}, {"id", uid}}, bearer);
    EXPECT_EQ(late.status, 401);
    EXPECT_EQ(late.body.value("expired", false), true);
    const Reply renewed =
        Post(server->port(), "auth/refresh", {{"refreshToken", signedIn.body["refreshToken"]}});
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(renewed.body["user"]["uid"], uid);
    EXPECT_EQ(Post(server->port(), "doc/get", {{"collection", "users"}, {"id", uid}},
                   "Bearer " + renewed.body["token"].get<std::string>())
                  .status,
              200);
    EXPECT_EQ(Post(server->port(), "auth/refresh", {{"refreshToken", engine::cloud::RandomHex(32)}}).status,
              401);
}

TEST(CloudServerTest, TheOperatorCredentialIsNeverReachedByUserTokens) {
    auto& shared = SharedServer();
    VELMORA_NEED_SERVER(shared);
    const Reply user = NewDevice();
    const std::string bearer = "Bearer " + user.body["token"].get<std::string>();
    const std::string uid = user.body["user"]["uid"];
    struct Case {
        const char* name;
        std::string authorization;
        int status;
    };
    const Case cases[] = {
        {"a user token", bearer, 403},
        {"no credential", "", 403},
        {"a wrong operator key", "Operator " + engine::cloud::RandomHex(24), 403},
        {"the user token as operator key", "Operator " + user.body["token"].get<std::string>(), 403},
        {"the operator", "Operator " + shared.operatorKey, 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Post(Port(), "operator/custom-token", {{"uid", uid}}, c.authorization).status, c.status)
            << c.name;
        const int write = Post(Port(), "doc/write",
                               {{"verb", "set"},
                                {"collection", "users"},
                                {"id", "gift-target"},
                                {"fields", {{"gift_data", "[]"}}}},
                               c.authorization)
                              .status;
        if (c.status == 200)
            EXPECT_EQ(write, 200) << c.name;
        else
            EXPECT_TRUE(write == 403 || write == 401) << c.name << ": " << write;
    }
    // A forged token (another user's id with a made-up signature) is nobody.
    EXPECT_EQ(Post(Port(), "doc/get", {{"collection", "users"}, {"id", "gift-target"}},
                   "Bearer gift-target.99999999999.0000")
                  .status,
              401);
}

TEST(CloudServerTest, TwoHundredConcurrentIdIssuesGiveTwoHundredDistinctNumbers) {
    auto& shared = SharedServer();
    VELMORA_NEED_SERVER(shared);
    constexpr int kPlayers = 200;
    std::vector<std::string> bearers;
    for (int i = 0; i < kPlayers; ++i) bearers.push_back(NewPlayer().bearer);
    const Reply before =
        Post(Port(), "doc/get", {{"collection", "id"}, {"id", "sns_id"}}, "Operator " + shared.operatorKey);
    const int64_t seed = before.body["fields"]["idseed"];
    std::mutex mutex;
    std::set<int64_t> numbers;
    int failures = 0;
    AtOnce(kPlayers, [&](int i) {
        const Reply r = Post(Port(), "tx/issue-sns-id", CloudJson::object(), bearers[static_cast<size_t>(i)]);
        std::lock_guard lock(mutex);
        if (r.status == 200)
            numbers.insert(r.body["number"].get<int64_t>());
        else
            ++failures;
    });
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(numbers.size(), static_cast<size_t>(kPlayers));
    EXPECT_EQ(*numbers.begin(), seed + 1);
    EXPECT_EQ(*numbers.rbegin(), seed + kPlayers);
    const Reply after =
        Post(Port(), "doc/get", {{"collection", "id"}, {"id", "sns_id"}}, "Operator " + shared.operatorKey);
    EXPECT_EQ(after.body["fields"]["idseed"], seed + kPlayers);
}

TEST(CloudServerTest, AClientGoneMidWriteLeavesTheOldDocument) {
    auto& shared = SharedServer();
    VELMORA_NEED_SERVER(shared);
    const auto [uid, bearer] = NewPlayer();
    ASSERT_EQ(
        Post(Port(), "doc/write",
             {{"verb", "set"}, {"collection", "users"}, {"id", uid}, {"fields", {{"save_data", "old"}}}},
             bearer)
            .status,
        200);
    // Half of a write's body, then the connection closes.
    const std::string body = CloudJson{{"verb", "set"},
                                       {"collection", "users"},
                                       {"id", uid},
                                       {"fields", {{"save_data", std::string(20000, 'n')}}}}
                                 .dump();
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string head =
        "POST /v1/doc/write HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Authorization: " +
        bearer + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    const std::string half = head + body.substr(0, body.size() / 2);
    ASSERT_EQ(::send(s, half.data(), half.size(), 0), static_cast<ssize_t>(half.size()));
    ::close(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Reply got = Post(Port(), "doc/get", {{"collection", "users"}, {"id", uid}}, bearer);
    EXPECT_EQ(got.body["fields"]["save_data"], "old");
    EXPECT_EQ(got.body["version"], 1);
}

TEST(CloudServerTest, MalformedRequestsAreRefusedWithTheirCode) {
    auto& shared = SharedServer();
    VELMORA_NEED_SERVER(shared);
    const auto [uid, bearer] = NewPlayer();
    httplib::Client client("127.0.0.1", Port());
    auto notJson =
        client.Post("/v1/doc/get", httplib::Headers{{"Authorization", bearer}}, "{nope", "application/json");
    ASSERT_TRUE(notJson);
    EXPECT_EQ(notJson->status, 400);
    struct Case {
        const char* name;
        std::string op;
        CloudJson body;
        int status;
    };
    const Case cases[] = {
        {"no collection", "doc/get", {{"id", uid}}, 400},
        {"a slash in the id", "doc/get", {{"collection", "users"}, {"id", uid + "/x"}}, 400},
        {"an unknown verb", "doc/write", {{"verb", "append"}, {"collection", "users"}, {"id", uid}}, 400},
        {"fields no object",
         "doc/write",
         {{"verb", "set"}, {"collection", "users"}, {"id", uid}, {"fields", 3}},
         400},
        {"a bad precondition",
         "doc/write",
         {{"verb", "set"},
          {"collection", "users"},
          {"id", uid},
          {"fields", CloudJson::object()},
          {"precondition", 1}},
         400},
        {"an unknown operation", "doc/append", CloudJson::object(), 404},
        {"a short device secret", "auth/anonymous", {{"deviceSecret", "abc"}}, 400},
    };
    for (const Case& c : cases) EXPECT_EQ(Post(Port(), c.op, c.body, bearer).status, c.status) << c.name;
}

TEST(CloudServerTest, ProviderCredentialsNeedTheDevelopmentSwitch) {
    auto& shared = SharedServer();
    VELMORA_NEED_SERVER(shared);
    CloudServerSettings strict = shared.settings;
    strict.acceptStandInCredentials = false;
    auto server = testing::ExtraServer(strict);
    ASSERT_TRUE(server);
    const Reply r =
        Post(server->port(), "auth/provider", {{"provider", "google.com"}, {"credential", "someone"}});
    EXPECT_EQ(r.code(), "Unavailable");
    const Reply dev = Post(Port(), "auth/provider", {{"provider", "google.com"}, {"credential", "someone"}});
    EXPECT_EQ(dev.status, 200);
    EXPECT_EQ(dev.body["user"]["isAnonymous"], false);
}

TEST(CloudServerTest, LinkingAnswersTheSignInServicesCodes) {
    auto& shared = SharedServer();
    VELMORA_NEED_SERVER(shared);
    const Reply owner =
        Post(Port(), "auth/provider", {{"provider", "google.com"}, {"credential", "owned-account"}});
    ASSERT_EQ(owner.status, 200);
    const auto [myUid, bearer] = NewPlayer();
    const Reply taken =
        Post(Port(), "auth/link", {{"provider", "google.com"}, {"credential", "owned-account"}}, bearer);
    EXPECT_EQ(taken.body.value("authCode", 0), 10);
    const Reply linked =
        Post(Port(), "auth/link", {{"provider", "google.com"}, {"credential", "my-account"}}, bearer);
    ASSERT_EQ(linked.status, 200);
    EXPECT_EQ(linked.body["user"]["providers"][0], "google.com");
    const Reply twice =
        Post(Port(), "auth/link", {{"provider", "google.com"}, {"credential", "my-other"}}, bearer);
    EXPECT_EQ(twice.body.value("authCode", 0), 15);
    // Signing in with the linked account is signing in as this user.
    const Reply again =
        Post(Port(), "auth/provider", {{"provider", "google.com"}, {"credential", "my-account"}});
    EXPECT_EQ(again.body["user"]["uid"], myUid);
}

// Two devices claiming the same gift box at once: each writes on the version it read, so exactly one
// claim goes through and every other is refused with nothing written.
TEST(CloudServerTest, WritesOnTheSameVersionReadGoThroughOnce) {
    auto& shared = SharedServer();
    VELMORA_NEED_SERVER(shared);
    // Plain names: the devices' threads share them.
    const Player player = NewPlayer();
    const std::string& uid = player.uid;
    const std::string& bearer = player.bearer;
    ASSERT_EQ(Post(Port(), "doc/write",
                   {{"verb", "set"}, {"collection", "users"}, {"id", uid}, {"fields", {{"gift_data", "[\"gems\"]"}}}},
                   bearer)
                  .status,
              200);
    const int64_t version = Post(Port(), "doc/get", {{"collection", "users"}, {"id", uid}}, bearer).body["version"];
    constexpr int kDevices = 20;
    std::atomic<int> granted{0}, refused{0};
    AtOnce(kDevices, [&](int i) {
        const Reply r = Post(Port(), "doc/write",
                             {{"verb", "merge"},
                              {"collection", "users"},
                              {"id", uid},
                              {"fields", {{"gift_data", "[]"}, {"claimedBy", i}}},
                              {"precondition", {{"version", version}}}},
                             bearer);
        if (r.status == 200) ++granted;
        if (r.status == 412 && r.code() == "FailedPrecondition") ++refused;
    });
    EXPECT_EQ(granted.load(), 1);
    EXPECT_EQ(refused.load(), kDevices - 1);
    EXPECT_EQ(Post(Port(), "doc/get", {{"collection", "users"}, {"id", uid}}, bearer).body["version"], version + 1);
}

// Many devices of one player merging their own fields into one document at the same moment: each
// write waits for the one before it and reads what it left, so every field lands and the version
// counts every write.
TEST(CloudServerTest, MergesIntoOneDocumentAtOnceLoseNoField) {
    auto& shared = SharedServer();
    VELMORA_NEED_SERVER(shared);
    // Plain names: the devices' threads share them.
    const Player player = NewPlayer();
    const std::string& uid = player.uid;
    const std::string& bearer = player.bearer;
    constexpr int kDevices = 24;
    std::atomic<int> written{0};
    AtOnce(kDevices, [&](int i) {
        const Reply r = Post(Port(), "doc/write",
                             {{"verb", "merge"},
                              {"collection", "users"},
                              {"id", uid},
                              {"fields", {{"device" + std::to_string(i), i}}}},
                             bearer);
        if (r.status == 200) ++written;
    });
    EXPECT_EQ(written.load(), kDevices);
    const Reply got = Post(Port(), "doc/get", {{"collection", "users"}, {"id", uid}}, bearer);
    ASSERT_EQ(got.status, 200) << got.body.dump();
    EXPECT_EQ(got.body["version"], kDevices);
    for (int i = 0; i < kDevices; ++i) EXPECT_EQ(got.body["fields"].value("device" + std::to_string(i), -1), i) << i;
}

// Players adding themselves to a full day at the same moment: the rollover of the day into
// "current" is one transaction, so no entry is lost between the two documents.
TEST(CloudServerTest, PlayersFillingADayAtOnceLoseNoEntry) {
    auto& shared = SharedServer();
    VELMORA_NEED_SERVER(shared);
    const std::string op = "Operator " + shared.operatorKey;
    const std::string day = "2031-07-0" + std::to_string(1 + NowDigit());
    CloudJson full = CloudJson::object();
    for (int i = 0; i < 99; ++i) full["9999-0000-0000-" + std::to_string(1000 + i)] = "{}";
    ASSERT_EQ(Post(Port(), "doc/write",
                   {{"verb", "set"}, {"collection", "recommandFriend"}, {"id", day}, {"fields", full}}, op)
                  .status,
              200);
    constexpr int kPlayers = 30;
    std::vector<std::pair<std::string, std::string>> players;  // bearer, social id
    for (int i = 0; i < kPlayers; ++i) {
        const auto [uid, bearer] = NewPlayer();
        const std::string sns = "0000-0000-0001-" + std::to_string(2000 + i);
        ASSERT_EQ(Post(Port(), "doc/write",
                       {{"verb", "set"}, {"collection", "uid_to_sns_id"}, {"id", uid}, {"fields", {{"sns_id", sns}}}},
                       bearer)
                      .status,
                  200);
        players.emplace_back(bearer, sns);
    }
    std::atomic<int> failures{0};
    AtOnce(kPlayers, [&](int i) {
        const auto& [bearer, sns] = players[static_cast<size_t>(i)];
        if (Post(Port(), "tx/recommend", {{"day", day}, {"snsId", sns}, {"entry", "{}"}}, bearer).status != 200)
            ++failures;
    });
    EXPECT_EQ(failures.load(), 0);
    const CloudJson dayDoc =
        Post(Port(), "doc/get", {{"collection", "recommandFriend"}, {"id", day}}, op).body["fields"];
    const CloudJson current =
        Post(Port(), "doc/get", {{"collection", "recommandFriend"}, {"id", "current"}}, op).body["fields"];
    std::set<std::string> seen;
    for (auto it = dayDoc.begin(); it != dayDoc.end(); ++it) seen.insert(it.key());
    for (auto it = current.begin(); it != current.end(); ++it) seen.insert(it.key());
    for (int i = 0; i < 99; ++i) EXPECT_TRUE(seen.count("9999-0000-0000-" + std::to_string(1000 + i)));
    for (const auto& [bearer, sns] : players) EXPECT_TRUE(seen.count(sns)) << sns;
    // And a player may add only their own entry.
    const Reply other = Post(Port(), "tx/recommend",
                             {{"day", day}, {"snsId", players[1].second}, {"entry", "{}"}}, players[0].first);
    EXPECT_EQ(other.status, 403);
}

}  // namespace
}  // namespace velmora_server
