// The cloud server under a crowd: 1,000 simulated players over loopback, each signing in, then
// reading, merging and updating its own document round after round, against a server with a
// PostgreSQL of its own. Prints the latency figures of each kind of call, checks that no write was
// lost or landed in another player's document, and issues 200 social ids at once.
//
//   velmora_cloud_load [--players N] [--clients N] [--rounds N] [--pause-ms N] [--server-threads N]
// --clients is how many players play at the same moment (each client thread plays its share of the
// players one after another); --pause-ms is each player's pause between two calls (0: none).
// --server-threads is the server's answering threads (default 16, as the server program has it:
// more only contend for the machine's cores and the database's).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cloudproto/cloud_protocol.h"
#include "server/cloud_server.h"
#include "server/testing/local_postgres.h"

namespace {

using engine::CloudJson;
using Clock = std::chrono::steady_clock;

struct Reply {
    int status = 0;
    CloudJson body;
};

Reply Post(int port, const std::string& op, const CloudJson& body, const std::string& authorization) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    client.set_tcp_nodelay(true);  // as the game's web requests send (libcurl's default)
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

struct Samples {
    std::mutex mutex;
    std::vector<double> ms;
    void Add(double v) {
        std::lock_guard lock(mutex);
        ms.push_back(v);
    }
    double Percentile(double p) {
        std::lock_guard lock(mutex);
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))];
    }
    size_t Count() {
        std::lock_guard lock(mutex);
        return ms.size();
    }
};

template <class F>
Reply Timed(Samples& samples, F call) {
    const auto start = Clock::now();
    Reply r = call();
    samples.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return r;
}

int IntArg(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return std::stoi(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int players = IntArg(argc, argv, "--players", 1000);
    const int clients = IntArg(argc, argv, "--clients", 100);
    const int rounds = IntArg(argc, argv, "--rounds", 5);
    const int pauseMs = IntArg(argc, argv, "--pause-ms", 0);
    auto pause = [pauseMs] {
        if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    };
    velmora_server::testing::LocalPostgres postgres;
    if (!postgres.Start()) {
        std::fprintf(stderr, "cloud-load: no PostgreSQL: %s\n", postgres.error().c_str());
        return 1;
    }
    velmora_server::CloudServerSettings settings;
    settings.database = postgres.connection();
    settings.signingKey = engine::cloud::RandomHex(32);
    settings.operatorKey = engine::cloud::RandomHex(24);
    settings.threads = IntArg(argc, argv, "--server-threads", 16);
    velmora_server::CloudServer server(settings);
    std::string error;
    if (!server.Prepare(&error) || server.Start() <= 0) {
        std::fprintf(stderr, "cloud-load: the server did not start: %s\n", error.c_str());
        return 1;
    }
    const int port = server.port();
    const std::string op = "Operator " + settings.operatorKey;

    Samples signIn, get, merge, update;
    std::atomic<int> failures{0};
    std::vector<std::pair<std::string, std::string>> uids(static_cast<size_t>(players));  // uid, bearer
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            for (int p = c; p < players; p += clients) {
                const Reply in = Timed(signIn, [&] {
                    return Post(port, "auth/anonymous", {{"deviceSecret", engine::cloud::RandomHex(32)}}, {});
                });
                if (in.status != 200) {
                    ++failures;
                    continue;
                }
                const std::string uid = in.body["user"]["uid"];
                const std::string bearer = "Bearer " + in.body["token"].get<std::string>();
                uids[static_cast<size_t>(p)] = {uid, bearer};
                for (int r = 1; r <= rounds; ++r) {
                    const CloudJson where{{"collection", "users"}, {"id", uid}};
                    pause();
                    if (Timed(get, [&] { return Post(port, "doc/get", where, bearer); }).status != 200) ++failures;
                    pause();
                    CloudJson m = where;
                    m["verb"] = "merge";
                    m["fields"] = {{"owner", uid}, {"merged", r}, {"save_data", std::string(2000, 'a' + r)}};
                    if (Timed(merge, [&] { return Post(port, "doc/write", m, bearer); }).status != 200) ++failures;
                    pause();
                    CloudJson u = where;
                    u["verb"] = "update";
                    u["fields"] = {{"updated", r}, {"writer", uid}};
                    if (Timed(update, [&] { return Post(port, "doc/write", u, bearer); }).status != 200) ++failures;
                }
            }
        });
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // Every player's document holds its own last writes, and only its own.
    int lost = 0, crossed = 0;
    for (const auto& [uid, bearer] : uids) {
        if (uid.empty()) continue;
        const Reply r = Post(port, "doc/get", {{"collection", "users"}, {"id", uid}}, op);
        const CloudJson& f = r.body["fields"];
        if (!r.body.value("exists", false) || f.value("merged", 0) != rounds || f.value("updated", 0) != rounds ||
            r.body.value("version", 0) != 2 * rounds)
            ++lost;
        if (f.value("owner", std::string()) != uid || f.value("writer", std::string()) != uid) ++crossed;
    }

    // 200 social ids at once.
    constexpr int kIssues = 200;
    std::set<int64_t> numbers;
    std::mutex numbersMutex;
    std::vector<std::thread> issuers;
    const auto issueStart = Clock::now();
    for (int i = 0; i < kIssues; ++i)
        issuers.emplace_back([&, i] {
            const Reply r = Post(port, "tx/issue-sns-id", CloudJson::object(), uids[static_cast<size_t>(i % players)].second);
            std::lock_guard lock(numbersMutex);
            if (r.status == 200) numbers.insert(r.body["number"].get<int64_t>());
        });
    for (auto& t : issuers) t.join();
    const double issueMs = std::chrono::duration<double, std::milli>(Clock::now() - issueStart).count();

    std::printf("cloud load: %d players, %d playing at once, %d rounds each, %d ms between calls, %.1f s, %d "
                "failed calls\n",
                players, clients, rounds, pauseMs, seconds, failures.load());
    const std::pair<const char*, Samples*> kinds[] = {
        {"sign-in", &signIn}, {"GET", &get}, {"merge", &merge}, {"update", &update}};
    for (const auto& [name, s] : kinds)
        std::printf("  %-8s %6zu calls  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms\n", name, s->Count(),
                    s->Percentile(0.50), s->Percentile(0.99), s->Percentile(1.0));
    std::printf("  lost writes: %d, crossed writes: %d\n", lost, crossed);
    std::printf("  %d concurrent id issues: %zu distinct numbers (%.0f ms)\n", kIssues, numbers.size(), issueMs);
    server.Stop();
    const bool ok = failures == 0 && lost == 0 && crossed == 0 && numbers.size() == kIssues;
    return ok ? 0 : 1;
}
