/*
 * Runs WebRequest end to end against servers on the loopback interface, so libcurl, the worker
 * threads and the main-thread queue all take part. The usual path is: send with a queue, let a
 * worker post the completion there, drain the queue on the test thread, then check what a
 * Completion recorded. The servers count requests and hold slow answers back, which lets a test
 * prove that something was never sent or never waited for. Later cases deliver to an Engine's own
 * queue, and the last one talks to a TLS server with a self-signed certificate.
 */
#include "platform/net/web_request.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kDate = "Wed, 21 Oct 2015 07:28:00 GMT";

// These tests talk to 127.0.0.1 only: no proxy from the environment.
[[maybe_unused]] ::testing::Environment* const g_noProxy =
    ::testing::AddGlobalTestEnvironment(new engine::testing::NoProxyEnvironment);

// Gives 40 * 256 = 10240 bytes in which each byte value occurs 40 times. NUL, CR and LF are among
// them, so code that treats the body as text would cut or change it.
std::string BinaryBody() {
    std::string body;
    for (int round = 0; round < 40; ++round)
        for (int i = 0; i < 256; ++i) body.push_back(static_cast<char>(i));
    return body;
}

// Runs an httplib server on 127.0.0.1 and a port the system picks, with the endpoints the tests use.
class LoopbackServer {
public:
    // Takes the server through its base type, so the TLS test can pass an SSLServer and get the
    // same endpoints.
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {
        auto& s = *server_;
        // httplib answers HEAD from its GET handlers, so Head() requests reach this endpoint as
        // well.
        s.Get("/time", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", kDate);
            res.set_content("tick", "text/plain");
        });
        s.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // httplib runs handlers on pool threads, hence the lock. Only the latest request's
                // headers are kept, so concurrent requests overwrite each other here and have to
                // be told apart by their bodies.
                std::lock_guard lock(mutex_);
                lastHeaders_ = req.headers;
            }
            // set_header adds to a multimap and does not replace, so two X-Multi lines go out.
            res.set_header("X-Multi", "one");
            res.set_header("X-Multi", "two");
            res.set_content(req.get_header_value("X-Cat-Name"), "text/plain");
        });
        s.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(BinaryBody(), "application/octet-stream");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such notice", "text/plain");
        });
        s.Get("/redirect",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/time"); });
        s.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        // Answers only when the test releases it (or after a cap that is far longer than any test
        // waits, so a client that waits for the answer is caught).
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // One condition variable serves both directions: it tells WaitForSlowRequests() that a
            // handler has started, then lets the handler sleep until the destructor releases it.
            // The wait gives up the mutex, so several slow handlers and the accessors can run
            // meanwhile.
            std::unique_lock lock(mutex_);
            ++slowStarted_;
            cv_.notify_all();
            cv_.wait_for(lock, 20s, [this] { return released_; });
            // A client that hangs up does not wake this handler. The count rises only after a
            // release or the 20 s cap, so 0 means that no client can have received the late
            // answer.
            ++slowAnswered_;
            res.set_content("late", "text/plain");
        });
        // Runs ahead of routing, so requests for unknown paths are counted too; Unhandled passes
        // them on to the endpoints.
        s.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++requests_;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // Binding on this thread, before the listener starts, makes port_ final by the time
        // another thread or the test reads it.
        port_ = s.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() only works once the accept loop runs.
        while (!server_->is_running()) std::this_thread::sleep_for(1ms);
    }

    // The release has to come first: the listening thread ends only after its handlers have
    // returned, so join() would otherwise sit out the 20 s of a pending /slow. Joining here also
    // keeps handlers from touching members that are already destroyed.
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex, so a handler that has just tested the condition but is not
            // asleep yet cannot miss the wake-up.
            released_ = true;
        }
        cv_.notify_all();
        server_->stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_.load(); }
    int slowAnswered() {
        std::lock_guard lock(mutex_);
        return slowAnswered_;
    }
    // Counts from the start of the server, not from this call: after waiting for 1, a second
    // request is awaited with 2. Returns false if that takes more than 10 s.
    bool WaitForSlowRequests(int n) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, 10s, [&] { return slowStarted_ >= n; });
    }
    httplib::Headers lastHeaders() {
        std::lock_guard lock(mutex_);
        return lastHeaders_;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<int> requests_{0};
    // Guards released_, slowStarted_, slowAnswered_ and lastHeaders_; requests_ is atomic and
    // needs no lock.
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    int slowStarted_ = 0;
    int slowAnswered_ = 0;
    httplib::Headers lastHeaders_;
};

// Accepts one connection on 127.0.0.1, keeps the raw request text and answers 204. For checks of the
// exact bytes sent, which a full server parses away (it drops headers with empty values, say).
class RawOneShotServer {
public:
    // If any socket call fails, port_ stays 0 and no thread starts, so a test must check port()
    // first. The zeroed address asks the system for a free port, and getsockname() reads back
    // which one it gave.
    RawOneShotServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd_, 1) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string text;
            char buf[1024];
            // The blank line ends the headers, and a GET has nothing after it. The whole text is
            // searched each time because recv() may split the request anywhere, even inside the
            // marker.
            while (text.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                // The peer closed or the read failed; whatever arrived so far is still kept.
                if (n <= 0) break;
                text.append(buf, static_cast<size_t>(n));
            }
            {
                // Kept before answering: the client may read it as soon as the answer arrives.
                std::lock_guard lock(mutex_);
                request_ = text;
            }
            const char reply[] = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
            // The size leaves out the literal's closing NUL. MSG_NOSIGNAL turns a write to a
            // closed connection into an error instead of a SIGPIPE that would end the test
            // program.
            [[maybe_unused]] ssize_t sent = send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
            close(c);
        });
    }
    ~RawOneShotServer() {
        // The shutdown wakes a thread still blocked in accept() when no client ever came. The
        // descriptor is closed only after the join, so the thread cannot use a number the system
        // has since given to something else.
        if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    int port() const { return port_; }
    std::string request() {
        std::lock_guard lock(mutex_);
        return request_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string request_;
};

// Collects completions and notes on which thread they ran.
struct Completion {
    int calls = 0;
    WebResponse response;
    std::thread::id thread;

    // The callback holds a pointer to this object, which must therefore stay in place until the
    // callback has run or can no longer run. No lock is needed because it runs on the thread that
    // drains the queue.
    WebRequest::Callback Callback() {
        return [this](const WebResponse& r) {
            // A count rather than a flag, so that a completion delivered twice shows up.
            ++calls;
            response = r;
            thread = std::this_thread::get_id();
        };
    }
};

class WebRequestTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the workers are joined while the
        // server and queue still exist. The test body's Completion objects are already gone, so a
        // completion left in the queue must not run after this.
        WebRequest::CancelAll();
        EXPECT_EQ(WebRequest::InFlight(), 0);
    }

    // Drains the queue on this thread, as the frame does, until `until` holds. The limit only
    // keeps a broken build from hanging; nothing here measures speed.
    bool DrainUntil(const std::function<bool()>& until) {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        // The condition is tested before the first drain, so if it already holds, nothing is
        // drained. Completions may then still be waiting in the queue.
        while (!until()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            queue_->Drain();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool WaitFor(Completion& c) {
        return DrainUntil([&] { return c.calls > 0; });
    }
    // An idle state means that the workers have ended, not that their completions have run.
    bool WaitUntilIdle() {
        return DrainUntil([] { return WebRequest::InFlight() == 0; });
    }

    std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
    LoopbackServer server_;
};

TEST_F(WebRequestTest, HeadReadsTheDateHeaderInAnyCase) {
    Completion c;
    WebRequest::Head(server_.Url("/time"), {}, c.Callback(), queue_);
    ASSERT_TRUE(WaitFor(c));
    const WebResponse& r = c.response;
    EXPECT_FALSE(r.isError) << r.error;
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.GetHeader("Date"), kDate);
    EXPECT_EQ(r.GetHeader("date"), kDate);
    EXPECT_EQ(r.GetHeader("DATE"), kDate);
    EXPECT_TRUE(r.HasHeader("dAtE"));
    // The handler sets a type and the body "tick"; for HEAD the header still arrives while the
    // body does not.
    EXPECT_EQ(r.GetHeader("Content-Type"), "text/plain");
    EXPECT_EQ(r.GetHeader("X-Not-There"), "");
    EXPECT_FALSE(r.HasHeader("X-Not-There"));
    EXPECT_TRUE(r.body.empty()) << "HEAD has no body";
}

TEST_F(WebRequestTest, NothingRunsBeforeTheQueueIsDrained) {
    Completion c;
    WebRequest::Get(server_.Url("/time"), {}, c.Callback(), queue_);
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    // Only looks at the queue and does not drain it, so the completion is known to be waiting
    // while calls must still be 0.
    while (queue_->Pending() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(queue_->Pending(), 1u);
    EXPECT_EQ(c.calls, 0);
    queue_->Drain();
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.thread, std::this_thread::get_id());
    EXPECT_EQ(c.response.body, "tick");
    // Exactly once.
    ASSERT_TRUE(WaitUntilIdle());
    // With the worker finished nothing more can be posted, so this drain would bring out any
    // second completion.
    queue_->Drain();
    EXPECT_EQ(c.calls, 1);
}

TEST_F(WebRequestTest, GetDeliversBinaryBodyIntact) {
    Completion c;
    WebRequest::Get(server_.Url("/binary"), {}, c.Callback(), queue_);
    ASSERT_TRUE(WaitFor(c));
    EXPECT_FALSE(c.response.isError) << c.response.error;
    EXPECT_EQ(c.response.status, 200);
    EXPECT_EQ(c.response.GetHeader("content-type"), "application/octet-stream");
    const std::string expected = BinaryBody();
    ASSERT_EQ(c.response.body.size(), expected.size());
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print 10240 bytes of binary
    // data.
    EXPECT_TRUE(c.response.body == expected) << "body bytes differ (NULs and high bytes must survive)";
}

TEST_F(WebRequestTest, RequestHeadersArriveAtTheServer) {
    Completion c;
    WebRequestOptions options;
    options.headers = {{"X-Cat-Name", "Tama"}, {"Accept", "image/png"}};
    WebRequest::Get(server_.Url("/echo"), options, c.Callback(), queue_);
    ASSERT_TRUE(WaitFor(c));
    EXPECT_FALSE(c.response.isError) << c.response.error;
    EXPECT_EQ(c.response.body, "Tama");
    const httplib::Headers seen = server_.lastHeaders();
    // Returns nullopt for a header that never arrived, which keeps it apart from one sent with an
    // empty value.
    auto value = [&](const char* name) -> std::optional<std::string> {
        auto it = seen.find(name);
        if (it == seen.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(value("X-Cat-Name"), "Tama");
    // libcurl adds an Accept header of its own by default, so this shows that the caller's value
    // takes its place.
    EXPECT_EQ(value("Accept"), "image/png");
    // A header the server sends twice comes back joined.
    EXPECT_EQ(c.response.GetHeader("x-multi"), "one, two");
}

TEST_F(WebRequestTest, HeaderWithEmptyValueIsSent) {
    RawOneShotServer raw;
    ASSERT_GT(raw.port(), 0);
    Completion c;
    WebRequestOptions options;
    options.headers = {{"X-Empty", ""}, {"X-Full", "yes"}};
    WebRequest::Get("http://127.0.0.1:" + std::to_string(raw.port()) + "/", options, c.Callback(), queue_);
    ASSERT_TRUE(WaitFor(c));
    EXPECT_FALSE(c.response.isError) << c.response.error;
    EXPECT_EQ(c.response.status, 204);
    const std::string request = raw.request();
    // libcurl reads a plain "X-Empty:" entry as an order to leave the header out, so an empty
    // value needs its special form to be sent. The line breaks on both sides of the pattern make
    // it match the whole line.
    EXPECT_THAT(request, HasSubstr("\r\nX-Empty:\r\n"));
    EXPECT_THAT(request, HasSubstr("\r\nX-Full: yes\r\n"));
}

TEST_F(WebRequestTest, UnsafeRequestHeadersFailWithoutSending) {
    // The line breaks would start a second header, and the NUL would cut the value short in C
    // string handling; its explicit length 3 keeps that NUL in the test data. A space, a colon or
    // an empty string cannot form a header name.
    const std::pair<std::string, std::string> cases[] = {
        {"X-Ok", "value\r\nX-Injected: yes"},
        {"X-Ok", "value\nX-Injected: yes"},
        {"X-Ok", std::string("a\0b", 3)},
        {"Bad Name", "value"},
        {"X-Colon:", "value"},
        {"", "value"},
    };
    LogCapture log;
    for (const auto& header : cases) {
        SCOPED_TRACE(header.first);
        Completion c;
        WebRequestOptions options;
        options.headers = {header};
        WebRequest::Get(server_.Url("/echo"), options, c.Callback(), queue_);
        ASSERT_TRUE(WaitFor(c));
        EXPECT_TRUE(c.response.isError);
        EXPECT_THAT(c.response.error, HasSubstr("header"));
        EXPECT_EQ(c.response.status, 0);
    }
    EXPECT_EQ(server_.requests(), 0) << "no request with a bad header may reach the server";
    // One warning for each of the six refused requests.
    EXPECT_EQ(log.Count(LogLevel::Warning, "header"), static_cast<int>(std::size(cases)));
}

TEST_F(WebRequestTest, ErrorStatusIsAnErrorButKeepsTheAnswer) {
    Completion c;
    WebRequest::Get(server_.Url("/missing"), {}, c.Callback(), queue_);
    ASSERT_TRUE(WaitFor(c));
    EXPECT_TRUE(c.response.isError);
    EXPECT_EQ(c.response.status, 404);
    EXPECT_THAT(c.response.error, HasSubstr("404"));
    // The server's explanation survives an error status, unlike a body that breaks the size limit,
    // which is dropped.
    EXPECT_EQ(c.response.body, "no such notice");
}

TEST_F(WebRequestTest, FailuresAreLoggedWithoutTheQuery) {
    LogCapture log;
    Completion c;
    WebRequest::Get(server_.Url("/missing?token=s3cr3t"), {}, c.Callback(), queue_);
    ASSERT_TRUE(WaitFor(c));
    // The match needs " failed" directly after the path, so a query left in the logged URL would
    // break it.
    EXPECT_EQ(log.Count(LogLevel::Warning, "GET " + server_.Url("/missing") + " failed"), 1);
    EXPECT_FALSE(log.Contains("s3cr3t"));
}

TEST_F(WebRequestTest, RedirectsAreFollowedAndOnlyTheFinalHeadersKept) {
    Completion c;
    WebRequest::Get(server_.Url("/redirect"), {}, c.Callback(), queue_);
    ASSERT_TRUE(WaitFor(c));
    EXPECT_FALSE(c.response.isError) << c.response.error;
    EXPECT_EQ(c.response.status, 200);
    EXPECT_EQ(c.response.body, "tick");
    EXPECT_EQ(c.response.GetHeader("Date"), kDate);
    // The redirect answer carries Location, so finding it here would mean that the headers of both
    // answers were mixed.
    EXPECT_FALSE(c.response.HasHeader("Location"));
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAreFetched) {
    struct Case {
        const char* name;
        std::string url;
    };
    // The first case gets a real answer, the redirect, and must fail on its target; the others
    // name a bad URL from the start. The ftp case points at a port where something does listen, so
    // a refused connection cannot be the cause of its failure.
    const Case cases[] = {
        {"redirect to a local file", server_.Url("/redirect-file")},
        {"file URL", "file:///etc/hostname"},
        {"other scheme", "ftp://127.0.0.1:" + std::to_string(server_.port()) + "/x"},
        {"empty URL", ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Completion c;
        WebRequest::Get(tc.url, {}, c.Callback(), queue_);
        ASSERT_TRUE(WaitFor(c));
        EXPECT_TRUE(c.response.isError);
        EXPECT_FALSE(c.response.error.empty());
        // For the two file cases this shows that no content of the local file got through.
        EXPECT_TRUE(c.response.body.empty());
    }
}

TEST_F(WebRequestTest, SlowServerTimesOutWithAnError) {
    Completion c;
    WebRequestOptions options;
    // Far below the 20 s for which /slow holds its answer, so the limit ends the transfer first.
    options.timeoutSeconds = 0.3;
    WebRequest::Get(server_.Url("/slow"), options, c.Callback(), queue_);
    ASSERT_TRUE(WaitFor(c));
    EXPECT_TRUE(c.response.isError);
    EXPECT_THAT(c.response.error, HasSubstr("timed out"));
    EXPECT_EQ(c.response.status, 0);
    EXPECT_EQ(server_.slowAnswered(), 0);
}

TEST_F(WebRequestTest, RefusedConnectionIsAnError) {
    // A socket bound but not listening: the port is ours, so nothing else answers there, and a
    // connection to it is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname() below tells which port it was.
    addr.sin_port = 0;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int port = ntohs(addr.sin_port);

    Completion head, get;
    WebRequest::Head("http://127.0.0.1:" + std::to_string(port) + "/time", {}, head.Callback(), queue_);
    WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/time", {}, get.Callback(), queue_);
    ASSERT_TRUE(WaitFor(head));
    // Both requests share the queue, so this completion may already have run during the wait
    // above; the call then returns at once.
    ASSERT_TRUE(WaitFor(get));
    // Kept open until both requests are done, or another process could take the port and answer.
    close(fd);
    for (const WebResponse* r : {&head.response, &get.response}) {
        EXPECT_TRUE(r->isError);
        EXPECT_FALSE(r->error.empty());
        EXPECT_EQ(r->status, 0);
        EXPECT_TRUE(r->headers.empty());
    }
}

TEST_F(WebRequestTest, OversizedBodyIsAnError) {
    Completion c;
    WebRequestOptions options;
    // The endpoint sends 5000 bytes, five times this limit.
    options.maxBodyBytes = 1000;
    WebRequest::Get(server_.Url("/big"), options, c.Callback(), queue_);
    ASSERT_TRUE(WaitFor(c));
    EXPECT_TRUE(c.response.isError);
    EXPECT_THAT(c.response.error, HasSubstr("larger than 1000 bytes"));
    // The part received before the limit was hit is not handed over either.
    EXPECT_TRUE(c.response.body.empty());
}

TEST_F(WebRequestTest, ConcurrentRequestsEachGetTheirOwnAnswer) {
    constexpr int kCount = 8;
    // Sized once and never grown: the callbacks point at the elements, and a reallocation would
    // move them.
    std::vector<Completion> done(kCount);
    for (int i = 0; i < kCount; ++i) {
        WebRequestOptions options;
        options.headers = {{"X-Cat-Name", "cat" + std::to_string(i)}};
        WebRequest::Get(server_.Url("/echo"), options, done[i].Callback(), queue_);
    }
    // Answers may come in any order, so the wait is for all of them together.
    ASSERT_TRUE(DrainUntil([&] {
        for (auto& c : done)
            if (c.calls == 0) return false;
        return true;
    }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(done[i].calls, 1);
        // The server echoes each request's own header, so request 3 must get "cat3"; any mix-up
        // between transfers shows here.
        EXPECT_EQ(done[i].response.body, "cat" + std::to_string(i));
    }
}

TEST_F(WebRequestTest, CancelAllAbortsASlowRequestWithoutWaitingForIt) {
    Completion c;
    WebRequestOptions options;
    options.timeoutSeconds = 60;  // far beyond the server's cap: only an abort ends this transfer
    WebRequest::Get(server_.Url("/slow"), options, c.Callback(), queue_);
    // Makes sure that the transfer is waiting for its answer, not still connecting, when it is
    // cancelled.
    ASSERT_TRUE(server_.WaitForSlowRequests(1));
    EXPECT_EQ(WebRequest::InFlight(), 1);

    WebRequest::CancelAll();
    EXPECT_EQ(WebRequest::InFlight(), 0);
    EXPECT_EQ(server_.slowAnswered(), 0) << "CancelAll waited for the server instead of aborting";
    queue_->Drain();
    EXPECT_EQ(c.calls, 0);
    EXPECT_EQ(queue_->Pending(), 0u);

    // Requests sent after the cancellation run normally.
    Completion later;
    WebRequest::Get(server_.Url("/time"), {}, later.Callback(), queue_);
    ASSERT_TRUE(WaitFor(later));
    EXPECT_FALSE(later.response.isError) << later.response.error;
    // The drains made for the later request must not bring the cancelled completion back.
    EXPECT_EQ(c.calls, 0);
}

TEST_F(WebRequestTest, CompletionAlreadyQueuedDoesNotRunAfterCancelAll) {
    Completion c;
    WebRequest::Get(server_.Url("/time"), {}, c.Callback(), queue_);
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (queue_->Pending() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // The answer has arrived and its completion is waiting, so aborting transfers is not enough
    // here: CancelAll() must also stop what is already queued.
    ASSERT_EQ(queue_->Pending(), 1u);
    WebRequest::CancelAll();
    queue_->Drain();
    EXPECT_EQ(c.calls, 0);
}

TEST_F(WebRequestTest, CancelAllWithNothingInFlightIsHarmless) {
    WebRequest::CancelAll();
    WebRequest::CancelAll();
    EXPECT_EQ(WebRequest::InFlight(), 0);
    // Cancelling must leave no lasting state behind that would stop later requests.
    Completion c;
    WebRequest::Head(server_.Url("/time"), {}, c.Callback(), queue_);
    ASSERT_TRUE(WaitFor(c));
    EXPECT_EQ(c.response.GetHeader("Date"), kDate);
}

TEST_F(WebRequestTest, CancellingOneQueueLeavesTheOthers) {
    auto other = std::make_shared<MainThreadQueue>();
    WebRequestOptions slow;
    slow.timeoutSeconds = 60;
    // Each queue gets one request stuck in /slow and one whose completion is waiting, so both
    // kinds are checked on the cancelled side and on the other.
    Completion mineSlow, mineQueued, otherSlow, otherQueued;
    WebRequest::Get(server_.Url("/slow"), slow, mineSlow.Callback(), queue_);
    WebRequest::Get(server_.Url("/slow"), slow, otherSlow.Callback(), other);
    ASSERT_TRUE(server_.WaitForSlowRequests(2));
    WebRequest::Get(server_.Url("/time"), {}, mineQueued.Callback(), queue_);
    WebRequest::Get(server_.Url("/time"), {}, otherQueued.Callback(), other);
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while ((queue_->Pending() == 0 || other->Pending() == 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(queue_->Pending(), 1u);
    ASSERT_EQ(other->Pending(), 1u);

    WebRequest::CancelAll(*queue_);
    // The one still running is otherSlow.
    EXPECT_EQ(WebRequest::InFlight(), 1);
    queue_->Drain();
    other->Drain();
    EXPECT_EQ(mineSlow.calls, 0);
    EXPECT_EQ(mineQueued.calls, 0) << "a completion already queued ran after its queue was cancelled";
    EXPECT_EQ(otherQueued.calls, 1);
    EXPECT_EQ(otherSlow.calls, 0);
    EXPECT_EQ(server_.slowAnswered(), 0);

    WebRequest::CancelAll();
    EXPECT_EQ(WebRequest::InFlight(), 0);
    other->Drain();
    EXPECT_EQ(otherSlow.calls, 0);
}

TEST_F(WebRequestTest, ClosedQueueAbortsTheTransferAndDropsTheCompletion) {
    Completion c;
    WebRequestOptions options;
    options.timeoutSeconds = 60;
    WebRequest::Get(server_.Url("/slow"), options, c.Callback(), queue_);
    ASSERT_TRUE(server_.WaitForSlowRequests(1));
    queue_->Close();
    // Close() is not a cancel call and joins nothing here, so the test waits for the worker to
    // notice the closed queue and end. Well under the 20 s cap, as the next check shows.
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(server_.slowAnswered(), 0) << "the worker ran on after its queue closed";
    queue_->Drain();
    EXPECT_EQ(c.calls, 0);
}

TEST_F(WebRequestTest, WithoutQueueOrEngineTheRequestIsDroppedAndLogged) {
    ASSERT_EQ(MainThreadQueue::Current(), nullptr) << "this case needs no engine running";
    LogCapture log;
    Completion c;
    WebRequest::Get(server_.Url("/time"), {}, c.Callback());
    // Checked straight after Get() without any wait: the request must be dropped before the call
    // returns, with no worker left behind.
    EXPECT_EQ(WebRequest::InFlight(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "dropped"), 1);
    EXPECT_EQ(server_.requests(), 0);
    EXPECT_EQ(c.calls, 0);
}

// --- with an engine: the default queue is the running engine's ---

TEST_F(WebRequestTest, DefaultQueueIsTheRunningEnginesFrame) {
    Engine engine;
    Completion c;
    WebRequest::Head(server_.Url("/time"), {}, c.Callback());
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (c.calls == 0 && std::chrono::steady_clock::now() < deadline) {
        // Steps the engine instead of draining queue_, because the completion goes to the engine's
        // own queue and runs within its frame.
        engine.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(c.calls, 1);
    EXPECT_EQ(c.thread, std::this_thread::get_id());
    EXPECT_EQ(c.response.GetHeader("Date"), kDate);
}

TEST_F(WebRequestTest, EngineShutdownAbortsItsRequests) {
    // Held by pointer so that the engine can be destroyed in the middle of the test.
    auto engine = std::make_unique<Engine>();
    Completion c;
    WebRequestOptions options;
    options.timeoutSeconds = 60;
    WebRequest::Get(server_.Url("/slow"), options, c.Callback());
    ASSERT_TRUE(server_.WaitForSlowRequests(1));
    engine.reset();
    // Its shutdown cancelled the request and joined the worker before returning.
    EXPECT_EQ(WebRequest::InFlight(), 0);
    EXPECT_EQ(server_.slowAnswered(), 0);
    EXPECT_EQ(c.calls, 0);
}

TEST_F(WebRequestTest, EngineShutdownLeavesRequestsOfOtherQueuesAlone) {
    auto engine = std::make_unique<Engine>();
    Completion own;
    WebRequestOptions options;
    options.timeoutSeconds = 60;
    // A queue passed in wins over the running engine's, so this request does not belong to the
    // engine.
    WebRequest::Get(server_.Url("/slow"), options, own.Callback(), queue_);
    ASSERT_TRUE(server_.WaitForSlowRequests(1));
    Completion engines;
    WebRequest::Get(server_.Url("/slow"), options, engines.Callback());
    ASSERT_TRUE(server_.WaitForSlowRequests(2));
    EXPECT_EQ(WebRequest::InFlight(), 2);
    engine.reset();
    // The request left over is the one on queue_; TearDown() cancels it.
    EXPECT_EQ(WebRequest::InFlight(), 1) << "only the engine's own request ends with it";
}

// --- TLS ---

struct TlsIdentity {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // Both free functions accept null, so an identity left half built by an early return is
    // cleaned up too.
    ~TlsIdentity() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

// A self-signed certificate for 127.0.0.1, made on the spot: no trusted authority signed it.
std::unique_ptr<TlsIdentity> MakeSelfSigned() {
    auto id = std::make_unique<TlsIdentity>();
    id->key = EVP_EC_gen("P-256");
    id->cert = X509_new();
    if (!id->key || !id->cert) return nullptr;
    // The field counts from zero: 2 means X.509 version 3, which extensions such as the address
    // below require.
    X509_set_version(id->cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(id->cert), 1);
    // Valid from one hour ago to one hour ahead, so the dates give no reason to reject the
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(id->cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(id->cert), 3600);
    X509_set_pubkey(id->cert, id->key);
    X509_NAME* name = X509_get_subject_name(id->cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(id->cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, id->cert, id->cert, nullptr, nullptr, 0);
    // Matches the host in the test's URL, so the host check has nothing to object to and the
    // missing trust is what remains.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    if (!san) return nullptr;
    X509_add_ext(id->cert, san, -1);
    // X509_add_ext() stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers all the fields set above; a later change
    // would make it invalid.
    if (X509_sign(id->cert, id->key, EVP_sha256()) == 0) return nullptr;
    return id;
}

TEST(WebRequestTlsTest, UntrustedCertificateIsRejected) {
    std::unique_ptr<TlsIdentity> id = MakeSelfSigned();
    ASSERT_NE(id, nullptr);
    auto tls = std::make_unique<httplib::SSLServer>(id->cert, id->key);
    ASSERT_TRUE(tls->is_valid());
    // Serves the same endpoints over TLS, so an accepted certificate would give status 200 and the
    // body "tick".
    LoopbackServer server(std::move(tls));
    auto queue = std::make_shared<MainThreadQueue>();

    int calls = 0;
    WebResponse response;
    WebRequest::Get(
        server.Url("/time", "https"), {},
        [&](const WebResponse& r) {
            ++calls;
            response = r;
        },
        queue);
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (calls == 0 && std::chrono::steady_clock::now() < deadline) {
        queue->Drain();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(response.isError) << "a self-signed certificate was accepted: verification is off";
    // The error has to name the certificate; otherwise a refused connection or a timeout would
    // pass for a rejection.
    EXPECT_THAT(response.error, HasSubstr("certificate"));
    EXPECT_EQ(response.status, 0);
    EXPECT_THAT(response.body, Not(HasSubstr("tick")));
    // There is no fixture to do this here, so the test joins the worker itself while the server
    // and queue still exist.
    WebRequest::CancelAll();
}

}  // namespace
}  // namespace engine
